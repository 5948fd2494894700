#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "items/ItemsTestSupport.h"
#include "puzzles/ValveWheel.h"
#include "render/Texture2D.h"
#include "scene/EntityTestSupport.h"
#include "scene/InteractionOwner.h"

namespace {

std::vector<bool>& MouseModes() {
    static std::vector<bool> modes;
    return modes;
}
void RecordMouseMode(bool relative) { MouseModes().push_back(relative); }

class ValveWheelTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        MouseModes().clear();
        ValveWheel::playSound = &RecordSound;
        ValveWheel::setRelativeMouse = &RecordMouseMode;
        InteractiveEntity::hoverClaimed = false;
        ValveTurning = false;
    }
    void TearDown() override {
        ValveWheel::playSound = &AudioManager::PlaySound;
        InteractiveEntity::hoverClaimed = false;
        SetClick(false);
        ItemsTest::TearDown();
    }
    // One frame: the button pressed this frame, held from before, or up.
    enum Button { UP, PRESS, HOLD };
    void Frame(ValveWheel& w, Button button, glm::vec2 mouse = glm::vec2(0.0f)) {
        InputState* input = InputState::GetInstance();
        input->leftRaw = input->leftNow = button != UP;
        input->leftBefore = button == HOLD;
        input->mousePosition = mouse;
        InteractionOwner::Clear();
        ValveTurning = false;
        w.Update(0.016f);
    }
    ValveWheel* Wheel(int id) {
        auto* w = new ValveWheel(id);
        w->navigationState = &room;
        scene.AddEntity3D(w);
        scene.pickedColors.push_back(w->pickingColor);
        return w;
    }
};

TEST_F(ValveWheelTest, GrabTurnsEasedByMouseAndParentsFollow) {
    ValveWheel* w = Wheel(1);
    ValveWheel* child = Wheel(2);
    scene.pickedColors = {w->pickingColor};
    child->rotation.z = 0.5f;
    child->AddParent(w);

    Frame(*w, UP);
    EXPECT_TRUE(w->hovered);
    EXPECT_FALSE(w->grabbing);
    Frame(*w, PRESS, {10, 20});
    ASSERT_TRUE(w->grabbing);
    EXPECT_EQ(MouseModes(), std::vector<bool>{true});
    EXPECT_TRUE(room.cameraFrozen);
    EXPECT_TRUE(ValveTurning);
    // The pad cursor is anchored where the grab began, once.
    EXPECT_EQ(room.cursorAnchors, 1);
    // 200 pixels of motion: a target of 1 rad, closed 10 % a frame.
    Frame(*w, HOLD, {110, 120});
    EXPECT_NEAR(w->rotation.z, 0.1f, 1e-5f);
    Frame(*w, HOLD, {110, 120});
    EXPECT_NEAR(w->rotation.z, 0.19f, 1e-5f);
    EXPECT_TRUE(ValveTurning);
    EXPECT_EQ(room.cursorAnchors, 1);
    child->Update(0.016f);
    EXPECT_TRUE(child->following);
    EXPECT_NEAR(child->rotation.z, 0.5f + 0.19f, 1e-5f);

    // Let go: the mouse, the camera and the hover claim are given back.
    Frame(*w, UP);
    EXPECT_FALSE(w->grabbing);
    EXPECT_EQ(MouseModes(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(room.cameraFrozen);
    child->Update(0.016f);
    EXPECT_FALSE(child->following);
}

// A grab that a busy room view ends is ended as a release: before, the
// mouse stayed relative, the camera frozen and the hover claim held.
TEST_F(ValveWheelTest, BusyRoomViewEndsTheGrabAsARelease) {
    ValveWheel* w = Wheel(1);
    Frame(*w, PRESS);
    ASSERT_TRUE(w->grabbing);
    room.busy = true;
    Frame(*w, HOLD);
    EXPECT_FALSE(w->grabbing);
    EXPECT_EQ(MouseModes(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(room.cameraFrozen);
    EXPECT_FALSE(InteractiveEntity::hoverClaimed);
}

TEST_F(ValveWheelTest, LoopAndClicksFollowTheTurn) {
    // A turn of 2 rad in one frame: the loop eases toward 1 (not 2), one click.
    ValveWheel w(1);
    w.grabbing = true;
    w.prevAngle = 0.0f;
    w.rotation.z = 2.0f;
    w.Update(0.016f);
    int clicks = 0;
    for (const PlayedSound& s : PlayedSounds()) clicks += s.name.rfind("interior/valve_click", 0) == 0;
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(w.loopVolume, 0.1f, 1e-6f);
    EXPECT_EQ(w.clickAccumulator, 0.0f);
}

TEST_F(ValveWheelTest, IdsKeysAndWhatItWritesBack) {
    for (int i = 0; i < 20; ++i) {
        ValveWheel w(-1);
        EXPECT_GE(w.GetUniqueID(), 0);
        EXPECT_LE(w.GetUniqueID(), 1048575);
    }
    ValveWheel w(31);
    w.AddKeyedAngle(0, 1.5f);
    w.AddKeyedAngle(1, 1.5f);
    EXPECT_EQ(w.GetKeyedAngles().size(), 2u);
    ValveWheel bare(32);
    const std::string text = RecordOf(bare);
    EXPECT_NE(text.find("\"keyedAngles\": []"), std::string::npos) << text;
    EXPECT_EQ(text.find("parentIDs"), std::string::npos);
}

}  // namespace

namespace {

// Without "valveWheel_texture" there is nothing to measure the key texture
// by: no key texture, the wheel keeps its plain material, one log line.
TEST(ValveWheelAlone, WithoutItsTextureThereIsNoKeyTexture) {
    TempDir dir;
    ScopedWorkingDirectory cwd{dir.Path()};
    RecordingGL gl;
    LogCapture log;
    {
        ValveWheel wheel(1);
        wheel.AddKeyedAngle(0, 0.0f);
        wheel.RedrawKeyTexture();
        wheel.AddKeyedAngle(2, 1.0f);
        wheel.RedrawKeyTexture();
        EXPECT_EQ(wheel.keyFramebuffer, nullptr);
        EXPECT_EQ(wheel.material.diffuseTexture, nullptr);
        EXPECT_FALSE(wheel.keyTextureDirty);
    }
    int lines = 0;
    for (const std::string& m : log.Messages()) lines += m.find("has no \"valveWheel_texture\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
    ResourceManager::GetInstance()->Release();
}

// With the wheel's own picture but no picture for a kind of key, the key
// texture is made without those keys, and the lack is said once.
TEST(ValveWheelAlone, AMissingKeyPictureIsSaidOnce) {
    TempDir dir;
    ScopedWorkingDirectory cwd{dir.Path()};
    RecordingGL gl;
    LogCapture log;
    auto* base = new Texture2D();
    base->width = base->height = 64;
    ResourceManager::GetInstance()->AddTexture("valveWheel_texture", base);
    {
        ValveWheel wheel(1);
        wheel.AddKeyedAngle(0, 0.0f);
        wheel.AddKeyedAngle(0, 1.0f);
        wheel.RedrawKeyTexture();
        wheel.RedrawKeyTexture();
        EXPECT_NE(wheel.keyFramebuffer, nullptr);
    }
    int lines = 0;
    for (const std::string& m : log.Messages()) lines += m.find("\"valvekey_filled\"") != std::string::npos;
    EXPECT_EQ(lines, 1) << log.Text();
    ResourceManager::GetInstance()->Release();
}

// Each key is painted over the wheel's picture with the alpha writes off,
// so the picture's alpha (its shine) survives, and they are on again after.
TEST(ValveWheelAlone, KeysLeaveThePicturesAlphaAlone) {
    TempDir dir;
    ScopedWorkingDirectory cwd{dir.Path()};
    RecordingGL gl;
    for (const char* name : {"valveWheel_texture", "valvekey_filled"}) {
        auto* texture = new Texture2D();
        texture->width = texture->height = 64;
        ResourceManager::GetInstance()->AddTexture(name, texture);
    }
    {
        ValveWheel wheel(1);
        wheel.AddKeyedAngle(0, 0.0f);
        gl.Take();
        wheel.RedrawKeyTexture();
    }
    std::vector<std::string> masks;
    for (const std::string& call : gl.Take())
        if (call.rfind("ColorMask(", 0) == 0) masks.push_back(call);
    EXPECT_EQ(masks,
              (std::vector<std::string>{"ColorMask(true, true, true, false)", "ColorMask(true, true, true, true)"}));
    ResourceManager::GetInstance()->Release();
}

}  // namespace
