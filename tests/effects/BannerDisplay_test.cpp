// The banner's clockwork: pages of three seconds with a long frame's
// overshoot carried, a brightness that eases 5 % of the way per update and
// flashes on being switched on, and a scroll that the pages drive.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/glm.hpp>

#include "effects/BannerDisplay.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class BannerDisplayTest : public ::testing::Test {
protected:
    void TearDown() override {
        banner.reset();
        ResourceManager::GetInstance()->Release();
    }
    RecordingGL gl;
    LogCapture log;
    std::unique_ptr<BannerDisplay> banner = std::make_unique<BannerDisplay>();
};

// One page per update at most: 4 s with 0.5 s left turns one page and
// leaves -0.5, so the next update turns another.
TEST_F(BannerDisplayTest, PagesTurnOnePerUpdateCarryingTheOvershoot) {
    struct Row {
        int page;
        float left;
        float dt;
        int pageAfter;
        float leftAfter;
    };
    const Row rows[] = {
        {0, 3.0f, 1.0f, 0, 2.0f},
        {0, 0.5f, 0.5f, 1, 3.0f},
        {0, 0.5f, 4.0f, 1, -0.5f},
        {1, -0.5f, 0.0f, 2, 2.5f},
        {3, 0.25f, 1.0f, 0, 2.25f},
    };
    for (const Row& r : rows) {
        banner->pageIndex = r.page;
        banner->pageTimer = r.left;
        banner->Update(r.dt);
        EXPECT_EQ(banner->pageIndex, r.pageAfter) << r.page << " " << r.left << " " << r.dt;
        EXPECT_FLOAT_EQ(banner->pageTimer, r.leftAfter) << r.page << " " << r.left << " " << r.dt;
    }
}

// Switched on from off: a flash of 2 that eases back to 1 by 5 % of the
// rest per update, however long the update. On while on keeps the fade;
// off lets it ease out.
TEST_F(BannerDisplayTest, SwitchingOnFlashesAndTheFadeEasesFivePercentAnUpdate) {
    EXPECT_TRUE(banner->on);
    EXPECT_FLOAT_EQ(banner->fade, 1.0f);
    banner->SetOn(false);
    EXPECT_FALSE(banner->on);
    EXPECT_FLOAT_EQ(banner->fade, 1.0f) << "off leaves the fade to ease out";
    banner->Update(0.016f);
    EXPECT_FLOAT_EQ(banner->fade, 0.95f);
    banner->Update(5.0f);
    EXPECT_FLOAT_EQ(banner->fade, 0.9025f);

    banner->SetOn(true);
    EXPECT_TRUE(banner->on);
    EXPECT_FLOAT_EQ(banner->fade, 2.0f);
    banner->Update(0.016f);
    EXPECT_FLOAT_EQ(banner->fade, 1.95f);
    banner->SetOn(true);
    EXPECT_FLOAT_EQ(banner->fade, 1.95f) << "on while on";
    for (int i = 0; i < 200; ++i) banner->Update(0.016f);
    EXPECT_NEAR(banner->fade, 1.0f, 1e-3f);
}

// Pages 0 and 3 run the scroll by a wave of the clock (a quarter of it
// backwards); pages 1 and 2 run it at one a second.
TEST_F(BannerDisplayTest, ThePagesDriveTheScroll) {
    struct Row {
        int page;
        float clock;
        float dt;
        float step;
    };
    const Row rows[] = {
        {1, 0.0f, 0.5f, 0.5f},
        {2, 7.0f, 0.25f, 0.25f},
        {0, 0.0f, 0.5f, 0.5f * std::sin(1.0f)},
        {3, 2.0f, 0.5f, 0.5f * std::sin(3.0f)},
        {0, 2.0f, 1.0f, 1.0f * std::sin(4.0f) * 0.25f},
    };
    for (const Row& r : rows) {
        banner->pageIndex = r.page;
        banner->pageTimer = 3.0f;
        banner->clock = r.clock;
        banner->scroll = 10.0f;
        banner->Update(r.dt);
        EXPECT_FLOAT_EQ(banner->clock, r.clock + 2.0f * r.dt);
        EXPECT_NEAR(banner->scroll - 10.0f, r.step, 1e-5f) << "page " << r.page;
    }
}

// The frame wears the banner's material from the first update; the screen
// is a 53 x 12 quad two units before the banner, facing out along its +z.
TEST_F(BannerDisplayTest, TheFrameWearsTheBannersMaterialAndTheScreenFacesOut) {
    ASSERT_NE(banner->frame, nullptr);
    ASSERT_NE(banner->screen, nullptr);
    EXPECT_EQ(banner->frame->wantedModelName, "bannerDisplay");
    EXPECT_FLOAT_EQ(banner->frame->material.color.r, 0.25f);
    banner->material.SetColor(Color(0.3f, 0.4f, 0.5f, 1.0f));
    banner->Update(0.016f);
    EXPECT_FLOAT_EQ(banner->frame->material.color.g, 0.4f);
    EXPECT_FLOAT_EQ(banner->frame->material.color.b, 0.5f);

    banner->UpdateMatrix();
    banner->screen->UpdateMatrix();
    const auto placed = [&](float x, float y) {
        return glm::vec3(banner->screen->modelMatrix * glm::vec4(x, y, 0.0f, 1.0f));
    };
    const glm::vec3 a = placed(-26.5f, -6.0f), b = placed(26.5f, -6.0f), c = placed(-26.5f, 6.0f);
    EXPECT_NEAR(glm::distance(a, b), 53.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(a, c), 12.0f, 1e-3f);
    EXPECT_NEAR(a.z, 2.0f, 1e-4f);
    // The first triangle (-w,-h), (-w,h), (w,-h) is wound to face +z.
    const glm::vec3 normal = glm::cross(c - a, b - a);
    EXPECT_GT(glm::normalize(normal).z, 0.99f);
    EXPECT_TRUE(banner->screen->material.unlit);
    EXPECT_EQ(banner->screen->model->mesh->indices.size(), 6u);
    EXPECT_EQ(banner->screen->pickingColor.r, banner->pickingColor.r);
}

}  // namespace
