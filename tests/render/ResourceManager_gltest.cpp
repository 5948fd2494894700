/*
 * Loads the shipped global section twice into a manager that works on a GL context, first in one
 * blocking call and then through a worker thread, and puts both results through the same checks.
 * The checks ask GL itself about the objects and read cube map pixels back, so they need a current
 * context. Each round ends with Release, so the second load starts without the objects of the
 * first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/Callback.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "render/TextureCubemap.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"

namespace {

// Every texture, model and cube map of the shipped "global" section has its
// GL object, and the cube map's faces hold the colours the cross shows:
// sky on "top" (-Y), ground on "bottom" (+Y).
void ExpectGlobalUploaded(ResourceManager& manager) {
    for (const char* name : {"warp_displace", "displace", "noisePattern", "scanline", "outline_mask"}) {
        Texture2D* t = manager.GetTexture(name, false);
        // A failed ASSERT leaves just this function; the calling test goes on to Release and the
        // second load.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_NE(t->GetTextureId(), 0u) << name;
        EXPECT_TRUE(glIsTexture(t->GetTextureId())) << name;
    }
    for (const char* name : {"lightCube", "centeredCube", "pathArrow", "pathCube", "fpsTest"}) {
        ModelData* m = manager.GetModel(name);
        ASSERT_NE(m, nullptr) << name;
        ASSERT_NE(m->mesh, nullptr) << name;
        EXPECT_NE(m->mesh->vertexArray, 0u) << name;
        EXPECT_FALSE(m->mesh->indices.empty()) << name;
    }
    TextureCubemap* sky = manager.GetCubemap("unifiedCube", false);
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(sky->GetTextureId(), 0u);

    GL::BindTextureCubemap(sky->GetTextureId());
    // Reads level 0 of one face of the bound cube map as RGBA bytes and returns the centre pixel
    // without its alpha. For size 4 the offset is (2 * 4 + 2) * 4 = 40.
    auto centre = [](GLenum face) {
        GLint size = 0;
        glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &size);
        std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
        glGetTexImage(face, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const size_t at = (static_cast<size_t>(size / 2) * size + size / 2) * 4;
        return std::vector<int>{px[at], px[at + 1], px[at + 2]};
    };
    const std::vector<int> top = centre(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y);
    const std::vector<int> bottom = centre(GL_TEXTURE_CUBE_MAP_POSITIVE_Y);
    GL::BindTextureCubemap(0);
    EXPECT_NEAR(top[0], 120, 3);
    EXPECT_NEAR(top[2], 230, 3);
    EXPECT_NEAR(bottom[0], 90, 3);
    EXPECT_NEAR(bottom[2], 80, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ResourceManagerGlTest, LoadsGlobalBothWaysAndUploads) {
    // Declared before the manager and therefore destroyed after it, so the context outlives the
    // manager.
    GlWindow window(64, 48);
    ASSERT_TRUE(window.Ok());
    ScopedWorkingDirectory cwd(HARROWTONE_SOURCE_DIR);
    ResourceManager manager;
    manager.ReadManifest("res/manifest.json");
    manager.ReadSections("res/sections.json");

    manager.LoadSection("global", true);
    ExpectGlobalUploaded(manager);
    manager.Release();

    // The sections are read again but the manifest is not: its entries have to survive Release for
    // this round to work.
    manager.ReadSections("res/sections.json");
    bool called = false;
    manager.LoadSectionMultithreaded("global", new Callback([&] { called = true; }));
    for (int i = 0; i < 20000 && !called; ++i) {
        manager.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(called);
    ExpectGlobalUploaded(manager);
    manager.Release();
}

}  // namespace
