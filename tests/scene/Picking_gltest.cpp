// Colour picking read back through the pixel-pack buffers, one frame late.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/InputState.h"
#include "scene/SceneGlFixture.h"

namespace {

SDL_bool RelativeMouse() { return SDL_TRUE; }

class PickingGlTest : public SceneRenderGlTest {
protected:
    void SetUp() override {
        SceneRenderGlTest::SetUp();
        input->inputMode = 0;
        input->mousePosition = glm::vec2(kEdge / 2, kEdge / 2);
        input->gamepadCursorPosition = glm::vec2(0.0f);
        quad = MakeQuad(0.3f, 0.3f);
    }
    void TearDown() override {
        input->inputMode = 0;
        input->mousePosition = glm::vec2(0.0f);
        input->gamepadCursorPosition = glm::vec2(0.0f);
        input->SetRelativeMouseSource(nullptr);
        SceneRenderGlTest::TearDown();
    }
    // A small pickable quad whose centre lands on window column x of the
    // middle row.
    Entity3D* PickableAt(int x) {
        scene->camera3D.UpdateProjection(kEdge, kEdge);
        const float ndc = (static_cast<float>(x) + 0.5f) / (kEdge * 0.5f) - 1.0f;
        // The camera looks along +z with y up, so world x grows to the left.
        const float worldX = -ndc * 10.0f / scene->camera3D.GetProjectionMatrix()[0][0];
        Entity3D* entity = AddQuad(glm::vec3(worldX, 0, 10), Color(1, 1, 1, 1));
        entity->SetPickable(true);
        entity->UpdateMatrix();  // placed before its first colour pass
        return entity;
    }

    InputState* input = InputState::GetInstance();
};

TEST_F(PickingGlTest, WithTheMouseTheEntityUnderTheCursorIsKnownOneFrameLate) {
    Entity3D* entity = PickableAt(kEdge / 2);
    Frame();
    EXPECT_FALSE(scene->IsPicked(entity->pickingColor));  // the read buffer was never written
    EXPECT_TRUE(scene->pickedColors.empty());
    Frame();
    EXPECT_TRUE(scene->IsPicked(entity->pickingColor));
    ASSERT_EQ(scene->pickedColors.size(), 1u);

    input->mousePosition = glm::vec2(3, 3);
    Frame();
    EXPECT_TRUE(scene->IsPicked(entity->pickingColor));  // still the frame before
    Frame();
    EXPECT_FALSE(scene->IsPicked(entity->pickingColor));
    EXPECT_TRUE(scene->IsPicked(Color(0, 0, 0, 1)) == false);

    // Relative mouse mode looks at the centre whatever the mouse says.
    input->SetRelativeMouseSource(RelativeMouse);
    Frame();
    Frame();
    EXPECT_TRUE(scene->IsPicked(entity->pickingColor));
}

TEST_F(PickingGlTest, SwitchedOffNothingIsPickedAndSwitchedOnTheRingStartsAfresh) {
    Entity3D* entity = PickableAt(kEdge / 2);
    Frame();
    Frame();
    ASSERT_TRUE(scene->IsPicked(entity->pickingColor));

    scene->pickingOn = false;
    Frame();
    EXPECT_FALSE(scene->IsPicked(entity->pickingColor));
    EXPECT_TRUE(scene->pickedColors.empty());

    // The cursor left while picking was off: what the ring kept from before
    // must not answer once it is back.
    input->mousePosition = glm::vec2(3, 3);
    scene->pickingOn = true;
    Frame();
    EXPECT_FALSE(scene->IsPicked(entity->pickingColor));
    input->mousePosition = glm::vec2(kEdge / 2, kEdge / 2);
    Frame();
    Frame();
    EXPECT_TRUE(scene->IsPicked(entity->pickingColor));
}

// The gamepad cursor sits 24 pixels left of the middle: its ring reaches
// the middle, not 16 pixels beyond it.
TEST_F(PickingGlTest, WithAControllerTheRingOf24PixelsPicks) {
    Entity3D* within = PickableAt(kEdge / 2);
    Entity3D* beyond = PickableAt(kEdge / 2 + 16);
    input->inputMode = 2;
    input->gamepadCursorPosition = glm::vec2(-24.0f, 0.0f);
    Frame();
    Frame();
    EXPECT_TRUE(scene->IsPicked(within->pickingColor));
    EXPECT_FALSE(scene->IsPicked(beyond->pickingColor));
    EXPECT_EQ(scene->pickedColors.size(), 9u);
    input->gamepadCursorPosition = glm::vec2(16.0f, 0.0f);
    Frame();
    Frame();
    EXPECT_TRUE(scene->IsPicked(beyond->pickingColor));
}

// A buffer written for one input mode yields nothing when read in the
// other, and a cursor without a place reads nothing at all.
TEST_F(PickingGlTest, ReadsNeverReachBeyondWhatTheBufferReceived) {
    Entity3D* entity = PickableAt(kEdge / 2);
    Frame();
    input->inputMode = 2;
    Frame();
    EXPECT_TRUE(scene->pickedColors.empty());
    Frame();
    EXPECT_TRUE(scene->IsPicked(entity->pickingColor));
    input->inputMode = 0;
    Frame();
    EXPECT_TRUE(scene->pickedColors.empty());

    for (float far : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        for (int mode : {0, 2}) {
            input->inputMode = mode;
            input->mousePosition = glm::vec2(far, far);
            input->gamepadCursorPosition = glm::vec2(far, -far);
            Frame();
            Frame();
            EXPECT_TRUE(scene->pickedColors.empty()) << far << " in mode " << mode;
        }
    }
    EXPECT_FALSE(GL::CheckError());
}

TEST_F(PickingGlTest, TheExcludedEntityNeverReachesThePickingBuffer) {
    Entity3D* item = PickableAt(kEdge / 2);
    GLuint buffers[2] = {0, 0};
    for (GLuint& b : buffers) GL::GenBuffers(&b);
    scene->Update(0.0f);
    scene->RenderPicking(item, false, buffers[0], buffers[1]);
    const auto colours = scene->RenderPicking(item, false, buffers[1], buffers[0]);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].r + colours[0].g + colours[0].b, 0.0f);
    scene->RenderPicking(nullptr, false, buffers[0], buffers[1]);
    const auto withItem = scene->RenderPicking(nullptr, false, buffers[1], buffers[0]);
    ASSERT_EQ(withItem.size(), 1u);
    EXPECT_EQ(withItem[0].r, item->pickingColor.r);
    for (GLuint& b : buffers) GL::DeleteBuffers(&b);
}

TEST_F(PickingGlTest, ThePointUnderTheCursorLiesAlongItsRay) {
    scene->camera3D.UpdateProjection(kEdge, kEdge);
    const glm::vec3 point = scene->GetPointUnderCursor(10.0f);
    EXPECT_NEAR(point.z, 11.0f, 0.05f);
    EXPECT_NEAR(point.x, 0.0f, 0.3f);
    EXPECT_NEAR(point.y, 0.0f, 0.3f);
    input->mousePosition = glm::vec2(0.0f, kEdge / 2);  // the left edge shows +x
    EXPECT_GT(scene->GetPointUnderCursor(10.0f).x, 2.0f);
}

}  // namespace
