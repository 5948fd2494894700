#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "support/GlWindow.h"

class SceneManager;

// The game's window with what a scene needs to render, made as start-up
// makes it: the window and context, the process-wide framebuffers, back
// faces culled and the shader library. Going, it releases those and every
// resource the shared manager holds, before the context closes.
class SceneGlWindow {
public:
    SceneGlWindow(int width, int height);
    ~SceneGlWindow();
    SceneGlWindow(const SceneGlWindow&) = delete;
    SceneGlWindow& operator=(const SceneGlWindow&) = delete;
    bool Ok() const { return window.Ok(); }

private:
    GlWindow window;
};

// A test suite whose tests share one square window of Size pixels, made
// before the first test and closed after the last.
template <int Size>
class SceneGlSuite : public ::testing::Test {
protected:
    static constexpr int kSize = Size;
    static void SetUpTestSuite() { window = new SceneGlWindow(Size, Size); }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    static SceneGlWindow* window;
};
template <int Size>
SceneGlWindow* SceneGlSuite<Size>::window = nullptr;

// A scene with nothing between the models and the pixels: no fog, colour
// balance or post effects, a black clear and a full white ambient light.
std::unique_ptr<SceneManager> MakePlainScene();
