#pragma once
// The fixture of the tests that render small scenes through the whole
// pipeline into the game's window and read the window back.
#include <gtest/gtest.h>

#include <memory>

#include "app/AppGlobals.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/ModelData.h"
#include "render/RenderFixtures.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"
#include "scene/TestQuad.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"

inline constexpr int kEdge = 64;

inline int Brightness(const Texel& t) { return int(t[0]) + int(t[1]) + int(t[2]); }

inline const Texel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};

class SceneRenderGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A test that ran the frame elsewhere may have read the manifest
        // from another directory.
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        window = new SceneGlWindow(kEdge, kEdge);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        quad = MakeQuad(2.0f, 2.0f);
        scene = std::make_unique<SceneManager>();
        scene->Init();
        // Nothing between the scene and its picture: no fog.
        scene->fogOn = false;
        scene->clearColor = Color(0, 0, 1, 1);
        // These tests follow the picture through the pipeline; the passes
        // that change its look have tests of their own.
        scene->dofOn = scene->chromaOn = scene->displaceOn = scene->scanlinesOn = scene->colorBalanceOn = false;
    }
    void TearDown() override {
        scene.reset();
        quad.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }

    Entity3D* AddQuad(const glm::vec3& position, const Color& colour, bool unlit = true) {
        auto* entity = new Entity3D();
        entity->SetModel(quad.get());
        entity->SetPosition(position.x, position.y, position.z);
        entity->material.color = colour;
        entity->material.unlit = unlit;
        scene->AddEntity3D(entity);
        return entity;
    }
    // (x, y) in window pixels from the top-left corner; the 2D camera as Init
    // leaves it puts a 2D entity's (0, 0) at the window's centre.
    Entity2D* AddRect(float x, float y, float w, float h, const Color& colour) {
        auto* entity = new Entity2D();
        entity->SetPosition(x - WindowWidth * 0.5f, y - WindowHeight * 0.5f);
        entity->size = glm::vec2(w, h);
        entity->material.color = colour;
        scene->AddEntity2D(entity);
        return entity;
    }
    void Frame(bool clear = true) {
        scene->Update(1.0f / 60.0f);
        scene->Render(false, clear);
    }
    static void FillWindow(const Texel& colour) {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ClearColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // (x, y) from the window's top-left corner.
    static Texel WindowPixel(int x, int y) { return ReadWindowPixel(x, y, kEdge); }
    glm::ivec2 PixelOf(const glm::vec3& world) const { return WindowPixelOf(*scene, world, kEdge, kEdge); }

    static SceneGlWindow* window;
    LogCapture log;
    std::unique_ptr<ModelData> quad;
    std::unique_ptr<SceneManager> scene;
};
inline SceneGlWindow* SceneRenderGlTest::window = nullptr;
