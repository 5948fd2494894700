// The flag drawn for real: both of its faces show, from in front and from
// behind, where a cloth shows only one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/EnumDefinitions.h"
#include "nature/Flag.h"
#include "render/GL.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"

namespace {

constexpr int kSize = 128;

class FlagGlTest : public SceneGlSuite<kSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        EnumDefinitions::Register();
        scene = MakePlainScene();
    }
    void TearDown() override {
        scene.reset();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    // Red pixels seen from a camera on the given side of the z = 0 plane.
    size_t RedFrom(float z) {
        scene->camera3D.Set(1.0f, glm::vec3(0, 0, z), glm::vec3(0, 0, 0));
        for (int i = 0; i < 3; ++i) {
            scene->Update(0.0f);
            scene->Render(false, true);
        }
        std::vector<Texel> all(kSize * kSize);
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ReadPixels(0, 0, kSize, kSize, GL_RGBA, all.data());
        size_t red = 0;
        for (const Texel& t : all) red += t[0] > 200 && t[1] < 40 && t[2] < 40;
        return red;
    }

    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};

TEST_F(FlagGlTest, BothFacesShowWhereACloth) {
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag ? "flag" : "cloth");
        Cloth* cloth = flag ? new Flag() : new Cloth();
        if (flag)
            static_cast<Flag*>(cloth)->SetParameters(0.0f, 9, 5, 0.0f, 0.0f, true);
        else
            cloth->SetParameters(0.0f, 9, 5, 0.0f, 0.0f);
        cloth->material.SetColor(Color(1, 0, 0, 1));
        cloth->SetPosition(2.0f, 1.0f, 0.0f);
        cloth->SetRotation(0.0f, 3.14159265f, 0.0f);
        cloth->SetScale(2.0f, 2.0f, 2.0f);
        scene->AddEntity3D(cloth);
        const size_t front = RedFrom(-6.0f), back = RedFrom(6.0f);
        EXPECT_GT(front + back, size_t(kSize * kSize / 10));
        if (flag) {
            EXPECT_GT(front, size_t(kSize * kSize / 10));
            EXPECT_GT(back, size_t(kSize * kSize / 10));
            EXPECT_NEAR(double(front), double(back), 0.2 * double(front));
        } else {
            // A cloth's one face: seen from one side only.
            EXPECT_EQ(std::min(front, back), 0u);
        }
        scene->ClearEntities3D(true);
    }
}

}  // namespace
