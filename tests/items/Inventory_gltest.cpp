// A drag from the row onto a socket, rendered for real: the socket is found
// by the colour the picking pass reads back under the dragged item through
// the row's pixel-pack buffers, one frame late, and the first frame of a
// drag never uses what the ring still holds from an earlier one.
#include <gtest/gtest.h>

#include "app/AppGlobals.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "items/FakeRoomHost.h"
#include "items/Inventory.h"
#include "items/Pickup.h"
#include "items/TestSocket.h"
#include "scene/SceneGlFixture.h"

namespace {


class InventoryGlTest : public SceneRenderGlTest {
protected:
    void SetUp() override {
        SceneRenderGlTest::SetUp();
        EnumDefinitions::Register();
        LoadInputBindings();
        GameIO::GetInstance()->Erase();
        GameIO::GetInstance()->SetInt("INVENTORY_GEMS", 1, false);
        input->inputMode = 0;
        SetButton(false, false);

        scene->camera3D.Set(1.0f, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
        row = new Inventory(&room, false);
        // Nearer the middle than in a room, where a window this small would
        // cut the row off.
        row->rowDrop = -2.0f;
        scene->AddEntity3D(row);
        room.scene = scene.get();
        room.inventory = row;
        gem = row->items.at(0);

        // Straight behind the gem, hidden by it in the picture but not in
        // the picking pass that leaves the dragged gem out.
        socket = new TestSocket();
        socket->SetModel(quad.get());
        socket->SetPosition(0.0f, -2.0f * 25.0f / 15.0f, 25.0f);
        socket->material.unlit = true;
        scene->AddEntity3D(socket);
        room.usables = {socket};
    }
    void TearDown() override {
        SetButton(false, false);
        input->mousePosition = glm::vec2(0.0f);
        CursorRequest = CURSOR_ARROW;
        GameIO::GetInstance()->Erase();
        SceneRenderGlTest::TearDown();
    }
    void SetButton(bool down, bool wasDown) {
        input->leftRaw = input->leftNow = down;
        input->leftBefore = wasDown;
    }
    // One frame as the game runs it, with the button as given.
    void FrameWith(bool down, bool wasDown) {
        CursorRequest = CURSOR_ARROW;
        SetButton(down, wasDown);
        Frame();
    }
    // Frames with the button up until the row finds the gem under the
    // pointer, at most a bounded number.
    bool HoverTheGem() {
        for (int i = 0; i < 60 && !row->hovering; ++i) FrameWith(false, false);
        return row->hovering;
    }

    InputState* input = InputState::GetInstance();
    FakeRoomHost room;
    Inventory* row = nullptr;
    Pickup* gem = nullptr;
    TestSocket* socket = nullptr;
};

TEST_F(InventoryGlTest, ADragIsDroppedOnTheSocketItsReadBackFindsNeverOnItsFirstFrame) {
    Frame();  // lays the row out before the gem's place is asked for
    const glm::ivec2 at = PixelOf(gem->WorldPosition());
    ASSERT_TRUE(at.x > 2 && at.x < kEdge - 2 && at.y > 2 && at.y < kEdge - 2) << at.x << " " << at.y;
    EXPECT_EQ(PixelOf(glm::vec3(socket->modelMatrix[3])), at);
    input->mousePosition = glm::vec2(at);

    // Refused: the read-back finds the socket, which only changes the cursor;
    // let go, the gem glides back into the row.
    ASSERT_TRUE(HoverTheGem());
    FrameWith(true, false);
    bool refused = false;
    for (int i = 0; i < 10 && !refused; ++i) {
        FrameWith(true, true);
        refused = CursorRequest == CURSOR_NO;
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(row->dropColor.Matches(socket->pickingColor));
    EXPECT_EQ(row->items.size(), 1u);
    EXPECT_FALSE(gem->inheritParentTransform);
    FrameWith(false, true);
    EXPECT_TRUE(gem->inheritParentTransform);
    EXPECT_EQ(row->dropColor.a, 0.0f);

    // Taken: the ring's last buffer still holds the socket's colour from the
    // refused drag; the first frame must not act on it, so the gem goes at
    // the earliest in the third frame, when the first frame's own read-back
    // has come back.
    socket->accepts = true;
    ASSERT_TRUE(HoverTheGem());
    FrameWith(true, false);
    EXPECT_EQ(row->items.size(), 1u) << "taken on the drag's first frame";
    EXPECT_EQ(row->dropColor.a, 0.0f);
    FrameWith(true, true);
    EXPECT_EQ(row->items.size(), 1u) << "taken on what the ring held from before the drag";
    EXPECT_TRUE(row->dropColor.Matches(socket->pickingColor));
    FrameWith(true, true);
    EXPECT_TRUE(row->items.empty());
    EXPECT_EQ(socket->taken, gem);
    EXPECT_EQ(gem->parent, socket);
    EXPECT_EQ(GameIO::GetInstance()->GetInt("INVENTORY_GEMS"), 0);
    FrameWith(false, true);
    EXPECT_FALSE(GL::CheckError()) << log.Text();
}

}  // namespace
