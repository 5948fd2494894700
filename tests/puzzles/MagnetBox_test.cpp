#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "items/ItemsTestSupport.h"
#include "puzzles/ElectroMagnet.h"
#include "puzzles/MagnetBox.h"

namespace {

const float kFrame = 0.01f;

// A box resting where a1's does, under a magnet whose head the test places
// by hand (the magnet is never updated, so its head stays put).
class MagnetBoxTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        box = new MagnetBox(glm::vec3(0.0f, -5.0f, 0.0f), glm::vec3(0.0f, 0.0f, 0.25f));
        box->position = rest;
        box->rotation = glm::vec3(0.0f, 0.5f, 0.0f);
        holder.AddChild(box);
        box->SetMagnet(&magnet);
        PlaceHead(glm::vec3(-25.5f, -10.0f, -2.0f), 0.1f);
    }

    void PlaceHead(const glm::vec3& at, float turn) {
        magnet.headPart->position = at;
        magnet.headPart->rotation = glm::vec3(0.0f, 0.0f, turn);
    }
    glm::vec3 Drawn() {
        box->UpdateMatrix();
        return glm::vec3(box->modelMatrix[3]);
    }

    const glm::vec3 rest{-25.5f, -33.4f, -2.0f};
    ElectroMagnet magnet;
    Entity3D holder;
    MagnetBox* box = nullptr;  // the holder's child
};

// From rest the pull first reaches 0.99 on the 44th frame; from then on
// the box is drawn exactly at the head plus its offset, turned as the head
// plus its own turn, and follows the head frame by frame.
TEST_F(MagnetBoxTest, TheBoxSitsExactlyOnTheHeadFromTheFortyFourthFrame) {
    magnet.arrived = true;
    for (int frame = 1; frame <= 43; ++frame) box->Update(kFrame);
    EXPECT_LT(box->attraction, 0.99f);
    EXPECT_TRUE(box->attracted);
    const glm::vec3 early = Drawn();
    EXPECT_NE(early, glm::vec3(-25.5f, -15.0f, -2.0f));
    box->Update(kFrame);
    EXPECT_GE(box->attraction, 0.99f);
    EXPECT_EQ(Drawn(), glm::vec3(-25.5f, -15.0f, -2.0f));
    EXPECT_EQ(box->shownRotation, magnet.headPart->rotation + box->attractRotation);

    PlaceHead(glm::vec3(-20.0f, -8.0f, -1.0f), 0.2f);
    box->Update(kFrame);
    EXPECT_EQ(Drawn(), glm::vec3(-20.0f, -13.0f, -1.0f));
    glm::mat4 turned(1.0f);
    turned = glm::rotate(turned, 0.2f + 0.25f, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(box->shownRotation.z, 0.45f);
    EXPECT_EQ(box->customRotationMatrix, turned);
}

// One frame after the magnet's arrival clears, the box is drawn 85 % of
// the way from its resting place to the head's point, and it eases home.
TEST_F(MagnetBoxTest, OneFrameAfterTheArrivalClearsTheBoxIsEightyFivePercentThere) {
    magnet.arrived = true;
    for (int frame = 0; frame < 300; ++frame) box->Update(kFrame);
    ASSERT_FLOAT_EQ(box->attraction, 1.0f);
    magnet.arrived = false;
    box->Update(kFrame);
    EXPECT_FALSE(box->attracted);
    EXPECT_FLOAT_EQ(box->attraction, 0.85f);
    const glm::vec3 target(-25.5f, -15.0f, -2.0f);
    const glm::vec3 expected = rest + (target - rest) * 0.85f;
    const glm::vec3 drawn = Drawn();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(drawn[i], expected[i], 1e-4f) << i;
    for (int frame = 0; frame < 200; ++frame) box->Update(kFrame);
    const glm::vec3 home = Drawn();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(home[i], rest[i], 1e-4f) << i;
    EXPECT_NEAR(box->shownRotation.y, 0.5f, 1e-4f);
}

// Rooms stand 30 before the origin; the head is placed in the world, so
// the box must not be carried those 30 again.
TEST_F(MagnetBoxTest, InARoomAwayFromTheOriginTheBoxStillSitsUnderTheHead) {
    holder.position = glm::vec3(0.0f, 0.0f, 30.0f);
    holder.UpdateMatrix();
    PlaceHead(glm::vec3(-25.5f, -10.0f, 28.0f), 0.1f);
    magnet.arrived = true;
    for (int frame = 0; frame < 60; ++frame) box->Update(kFrame);
    const glm::vec3 drawn = Drawn();
    EXPECT_NEAR(drawn.x, -25.5f, 1e-4f);
    EXPECT_NEAR(drawn.y, -15.0f, 1e-4f);
    EXPECT_NEAR(drawn.z, 28.0f, 1e-4f);
}

// Without a magnet the box is drawn through its own transform.
TEST_F(MagnetBoxTest, WithoutAMagnetTheBoxStaysAsItStands) {
    box->SetMagnet(nullptr);
    magnet.arrived = true;
    for (int frame = 0; frame < 10; ++frame) box->Update(kFrame);
    EXPECT_FALSE(box->customTranslation);
    EXPECT_FLOAT_EQ(box->attraction, 0.0f);
    EXPECT_EQ(Drawn(), rest);
}

}  // namespace
