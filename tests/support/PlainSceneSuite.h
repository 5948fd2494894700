#pragma once
// A plain scene (MakePlainScene) in a suite's shared window, with its frames
// read back whole and GL errors checked when each test ends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "app/EnumDefinitions.h"
#include "render/GL.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"

template <int Size>
class PlainSceneSuite : public SceneGlSuite<Size> {
protected:
    // The view from eye toward target.
    void Look(const glm::vec3& eye, const glm::vec3& target) {
        ASSERT_TRUE(this->window->Ok());
        EnumDefinitions::Register();
        scene = MakePlainScene();
        scene->camera3D.Set(1.0f, eye, target);
    }
    void TearDown() override {
        scene.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    // The window after the scene updated by dt and drew, frames times over;
    // rows from the bottom up as GL reads them.
    std::vector<Texel> Frame(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            scene->Update(dt);
            scene->Render(false, true);
        }
        std::vector<Texel> all(static_cast<size_t>(Size) * Size);
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ReadPixels(0, 0, Size, Size, GL_RGBA, all.data());
        return all;
    }
    static int Brightness(const Texel& t) { return t[0] + t[1] + t[2]; }

    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};
