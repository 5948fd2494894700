// The magnetic field: a run from the click to the tapes back on the shelf,
// its one write of the warped states, the room state's flags that refuse
// it, the jitter of its last three seconds, the room effects of the field's
// own room (and a room short of what they reach), and a field or shelf
// deleted while the tapes are in its hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/SettingValue.h"
#include "items/MagneticField.h"
#include "items/TapesTestSupport.h"
#include "scene/AmbientLight.h"
#include "scene/EvolveTexture.h"
#include "scene/PointLight.h"
#include "scene/SpotLight.h"
#include "world/Door.h"
#include "world/Room.h"

namespace {

const float kPi = 3.14159265f;
const float kFrame = 0.01f;

std::vector<std::vector<SettingValue>>& Writes() {
    static std::vector<std::vector<SettingValue>> writes;
    return writes;
}

bool RecordWrite(const std::vector<SettingValue>& values) {
    Writes().push_back(values);
    return ApplySavedValues(values);
}

void Own(std::initializer_list<const char*> tapes, int value = 0) {
    for (const char* tape : tapes) GameIO::GetInstance()->SetInt(Tape::StateKeyOf(tape), value, false);
}

class MagneticFieldTest : public TapesTest {
protected:
    void SetUp() override {
        TapesTest::SetUp();
        MagneticField::playSound = &RecordSound;
        MagneticField::applyValues = &RecordWrite;
        Writes().clear();
        room.evolve = &evolve;
        scene.colorBalanceContrast = 1.25f;
    }
    void TearDown() override {
        MagneticField::playSound = &AudioManager::PlaySound;
        MagneticField::applyValues = &ApplySavedValues;
        room.evolve = nullptr;
        TapesTest::TearDown();
    }

    // The field of the squared factory's field room, facing the view.
    MagneticField* AddField(int index, Entity* under = nullptr) {
        auto* field = new MagneticField(index);
        field->SetPosition(-29.0f, -12.0f, -1.0f);
        field->SetRotation(0.0f, kPi, 0.0f);
        field->SetNavigationState(&room);
        if (under) under->AddChild(field);
        if (!under || !under->scene) scene.AddEntity3D(field);
        field->Update(0.0f);
        return field;
    }
    // The engine's clock, then the objects, one frame at a time.
    void Frames(float seconds, std::initializer_list<Entity*> objects) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            AdvanceTweenClock(kFrame);
            for (Entity* object : objects) object->Update(kFrame);
        }
    }
    void Click(MagneticField* field) {
        scene.pickedColors = {field->pickingColor};
        SetClick(true);
        field->Update(kFrame);
        SetClick(false);
        scene.pickedColors.clear();
    }
    static void ExpectOnShelf(TapeCollection* shelf) {
        for (size_t i = 0; i < shelf->tapes.size(); ++i) {
            Tape* tape = shelf->tapes[i];
            EXPECT_EQ(tape->parent, shelf) << i;
            EXPECT_EQ(tape->position, glm::vec3(shelf->slots[i], 0.0f)) << i;
            EXPECT_NEAR(tape->rotation.x, -kPi / 2.0f, 1e-5f) << i;
            EXPECT_NEAR(tape->rotation.y, 0.4712389f, 1e-5f) << i;
        }
        EXPECT_FALSE(shelf->locked);
    }

    EvolveTexture evolve{&scene};
};

// Every tape of the shelf is taken, laid in a row before the field and,
// five seconds on, saved warped by this field in one write (index -1 saves
// plain ownership, a tape warped elsewhere is rewritten); the shelf opens
// again with that write and the tapes are home 2.25 s later.
TEST_F(MagneticFieldTest, ARunSavesEveryTapeOfTheShelfInOneWriteAndPutsThemBack) {
    const struct {
        int index;
        int roadBefore;
        int saved;
    } cases[] = {{0, 0, 1}, {-1, 0, 0}, {2, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        GameIO::GetInstance()->Erase();
        Writes().clear();
        PlayedSounds().clear();
        Own({"forest"});
        Own({"road"}, c.roadBefore);
        TapeCollection* shelf = AddShelf();
        ASSERT_EQ(shelf->tapes.size(), 2u);
        MagneticField* field = AddField(c.index);

        Click(field);
        EXPECT_EQ(field->state, EnumDefinitions::FIELD_ACTIVE);
        EXPECT_TRUE(Played("interior/magnetic_field_zap"));
        EXPECT_EQ(room.focusedBehind, field);
        EXPECT_TRUE(shelf->locked);
        EXPECT_TRUE(scene.displaceOn);
        EXPECT_EQ(scene.displacementTexture, &evolve.colorTexture);
        EXPECT_FLOAT_EQ(evolve.size, 48.0f);
        ASSERT_EQ(field->affectedTapes, shelf->tapes);

        // The row: centred on the point 7.5 before the field, 1.75 apart.
        Frames(2.0f, {field, shelf});
        const glm::vec3 w(field->modelMatrix[3]);
        EXPECT_NEAR(shelf->tapes[0]->position.x, w.x, 1e-3f);
        EXPECT_NEAR(shelf->tapes[0]->position.y, w.y + 7.5f + 0.875f, 1e-3f);
        EXPECT_NEAR(shelf->tapes[1]->position.y, w.y + 7.5f - 0.875f, 1e-3f);
        EXPECT_EQ(shelf->tapes[0]->parent, nullptr);
        EXPECT_GT(field->spinSpeed, 1.0f);

        Frames(2.9f, {field, shelf});
        EXPECT_TRUE(Writes().empty());
        EXPECT_TRUE(shelf->locked);
        Frames(0.2f, {field, shelf});
        ASSERT_EQ(Writes().size(), 1u);
        ASSERT_EQ(Writes()[0].size(), 2u);
        for (const SettingValue& value : Writes()[0]) {
            EXPECT_EQ(value.typeName, "int");
            EXPECT_EQ(value.intValue, c.saved) << value.key;
        }
        EXPECT_EQ(GameIO::GetInstance()->GetInt("TAPE_FOREST_STATE"), c.saved);
        EXPECT_EQ(GameIO::GetInstance()->GetInt("TAPE_ROAD_STATE"), c.saved);
        EXPECT_EQ(field->state, EnumDefinitions::FIELD_WAITING);
        EXPECT_FALSE(shelf->locked) << "open again before the tapes are back";
        EXPECT_EQ(field->GetReturningTapes().size(), 2u);
        EXPECT_FALSE(room.busy);
        EXPECT_NE(scene.displacementTexture, &evolve.colorTexture);

        Frames(2.4f, {field, shelf});
        EXPECT_TRUE(field->GetReturningTapes().empty());
        ExpectOnShelf(shelf);
        EXPECT_EQ(Writes().size(), 1u);
        Frames(2.0f, {field, shelf});
        EXPECT_NEAR(scene.colorBalanceContrast, 1.25f, 1e-4f) << "the picture settles back";

        scene.RemoveEntity3D(field);
        delete field;
        scene.RemoveEntity3D(shelf);
        delete shelf;
        room.shelf = nullptr;
    }
}

// While the view is busy, shows the deck or has the shelf open the field
// gives no sign and cannot start; without tapes to take (or without a
// room state) it refuses with the no-entry look.
TEST_F(MagneticFieldTest, TheRoomStatesFlagsAndAnEmptyShelfRefuseTheField) {
    Own({"forest"});
    TapeCollection* shelf = AddShelf();
    const struct {
        const char* what;
        bool busy, deck, shelfOpen, emptyShelf, noHost;
        int pad;
        int cursor, hint;
    } cases[] = {
        {"free", false, false, false, false, false, 0, CURSOR_HAND, 0},
        {"free, pad", false, false, false, false, false, 1, CURSOR_ARROW, 1},
        {"busy", true, false, false, false, false, 0, CURSOR_ARROW, 0},
        {"deck", false, true, false, false, false, 0, CURSOR_ARROW, 0},
        {"shelf open", false, false, true, false, false, 0, CURSOR_ARROW, 0},
        {"no tapes", false, false, false, true, false, 0, CURSOR_NO, 0},
        {"no tapes, pad", false, false, false, true, false, 2, CURSOR_ARROW, 3},
        {"no room state", false, false, false, false, true, 0, CURSOR_NO, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MagneticField* field = AddField(0);
        room.busy = c.busy;
        room.deckShown = c.deck;
        room.shelfOpen = c.shelfOpen;
        room.shelf = c.emptyShelf ? nullptr : shelf;
        if (c.noHost) field->SetNavigationState(nullptr);
        InputState::GetInstance()->inputMode = c.pad;
        CursorRequest = CURSOR_ARROW;
        CursorHint = 0;
        const bool mayStart = c.cursor == CURSOR_HAND || c.hint == 1;
        if (!mayStart) {
            Click(field);
            EXPECT_EQ(field->state, EnumDefinitions::FIELD_WAITING);
            EXPECT_FALSE(Played("interior/magnetic_field_zap"));
            EXPECT_FALSE(shelf->locked);
        } else {
            scene.pickedColors = {field->pickingColor};
            field->Update(kFrame);
            scene.pickedColors.clear();
            EXPECT_TRUE(field->basePart->outlineOn);
        }
        EXPECT_EQ(CursorRequest, c.cursor);
        EXPECT_EQ(CursorHint, c.hint);
        scene.RemoveEntity3D(field);
        delete field;
    }
    InputState::GetInstance()->inputMode = 0;
    room.shelf = shelf;
}

// The picture and the tapes shake only from 2.0 s into the run: before,
// the warp still grows by its tween, after, each frame draws it anew.
TEST_F(MagneticFieldTest, TheJitterBeginsTwoSecondsIntoTheRun) {
    Own({"forest", "road", "coast"});
    TapeCollection* shelf = AddShelf();
    MagneticField* field = AddField(0);
    Click(field);
    Frames(1.89f, {field, shelf});
    EXPECT_GT(scene.displacementMagnitude.x, 16.0f) << "still the tween's";
    Frames(0.15f, {field, shelf});
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(scene.displacementMagnitude.x, 12.0f);
        EXPECT_LE(scene.displacementMagnitude.x, 16.0f);
        EXPECT_GE(scene.displacementMagnitude.y, 12.0f);
        EXPECT_LE(scene.displacementMagnitude.y, 16.0f);
        Frames(kFrame, {field, shelf});
    }
    std::vector<float> sizes;
    for (Tape* tape : field->affectedTapes)
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(tape->scale[axis], 0.0075f);
            EXPECT_LE(tape->scale[axis], 0.0175f);
            sizes.push_back(tape->scale[axis]);
        }
    EXPECT_GT(*std::max_element(sizes.begin(), sizes.end()) - *std::min_element(sizes.begin(), sizes.end()), 1e-4f);
    // Out of the scene mid-run: the tapes go back, the view is released.
    scene.RemoveEntity3D(field);
    ExpectOnShelf(shelf);
    EXPECT_FALSE(room.busy);
    EXPECT_EQ(field->state, EnumDefinitions::FIELD_WAITING);
    delete field;
}

// A field deleted while it holds the tapes, or while they fly home, lets
// go of them: each back in its slot, the shelf open, the view released,
// and nothing it scheduled runs on into freed memory. A shelf that goes
// first (its state was left) ends the run without a write.
TEST_F(MagneticFieldTest, AFieldOrShelfGoneMidRunLeavesNothingBehind) {
    const float moments[] = {1.0f, 3.5f, 6.0f};
    for (float at : moments) {
        SCOPED_TRACE(at);
        GameIO::GetInstance()->Erase();
        Own({"forest", "road"});
        TapeCollection* shelf = AddShelf();
        MagneticField* field = AddField(0);
        Click(field);
        Frames(at, {field, shelf});
        scene.RemoveEntity3D(field);
        delete field;
        ExpectOnShelf(shelf);
        EXPECT_FALSE(room.busy);
        EXPECT_NEAR(scene.colorBalanceContrast, 1.25f, 1e-4f);
        Frames(4.0f, {shelf});
        ExpectOnShelf(shelf);
        scene.RemoveEntity3D(shelf);
        delete shelf;
        room.shelf = nullptr;
    }

    Writes().clear();
    Own({"forest", "road"});
    TapeCollection* shelf = AddShelf();
    MagneticField* field = AddField(0);
    Click(field);
    Frames(1.0f, {field, shelf});
    scene.RemoveEntity3D(shelf);
    delete shelf;
    room.shelf = nullptr;
    Frames(7.0f, {field});
    EXPECT_EQ(field->state, EnumDefinitions::FIELD_WAITING);
    EXPECT_TRUE(field->affectedTapes.empty());
    EXPECT_TRUE(Writes().empty());
    scene.RemoveEntity3D(field);
    delete field;

    // A scene that ends with a field in it: the field, its arc and its
    // lights are each freed once.
    auto* ending = new SceneManager();
    auto* kept = new MagneticField(1);
    ending->AddEntity3D(kept);
    kept->Update(kFrame);
    EXPECT_EQ(std::count(ending->particleEmitters.begin(), ending->particleEmitters.end(), kept->arcEmitter), 1);
    EXPECT_EQ(ending->pointLights.size(), 3u);
    delete ending;
}

// In the field room a run dims the room and turns its two spots, and its
// end lights the lamp panel, opens door 1 and brings the room's light back;
// the room's file wires the field with its script texts. A room of that
// name short of children, doors and lights only logs, once.
TEST_F(MagneticFieldTest, TheFieldRoomsEffectsFollowTheRunAndAShortRoomOnlyLogs) {
    Own({"forest"});
    TapeCollection* shelf = AddShelf();
    auto c4 = std::make_unique<Room>();
    ASSERT_TRUE(c4->Load("room_factory0_c4", false));
    MagneticField* field = nullptr;
    for (Entity* child : c4->children)
        if ((field = dynamic_cast<MagneticField*>(child))) break;
    ASSERT_NE(field, nullptr);
    EXPECT_NE(std::find(c4->usables.begin(), c4->usables.end(), field), c4->usables.end());
    EXPECT_EQ(field->activateScript, "field hums");
    EXPECT_EQ(field->finishScript, "field rests");
    const std::vector<Door*> doors = c4->GetDoors();
    ASSERT_GE(doors.size(), 2u);
    EXPECT_FALSE(doors[1]->enabled) << "shut until the first run ends";
    field->SetNavigationState(&room);
    room.roomName = "room_factory0_c4";
    room.shownRoom = c4.get();
    scene.AddEntity3D(c4.get());
    ASSERT_GE(scene.spotLights.size(), 2u);
    ASSERT_GE(scene.pointLights.size(), 5u);
    ASSERT_FALSE(scene.ambientLights.empty());

    field->Update(kFrame);
    Click(field);
    const std::vector<Entity*> children = c4->children;
    EXPECT_TRUE(children[5]->material.unlit && children[6]->material.unlit);
    EXPECT_FLOAT_EQ(c4->viewOffset.x, (doors[1]->position.x + doors[0]->position.x) / 2.0f);
    EXPECT_FLOAT_EQ(scene.ambientLights[0]->intensity, 0.15f);
    EXPECT_FLOAT_EQ(scene.spotLights[0]->intensity, 2.0f);
    EXPECT_TRUE(scene.spotLights[0]->spinning && scene.spotLights[1]->spinning);

    Frames(5.1f, {c4.get(), shelf});
    EXPECT_EQ(field->state, EnumDefinitions::FIELD_WAITING);
    EXPECT_FALSE(children[5]->material.unlit || children[6]->material.unlit);
    EXPECT_TRUE(children[8]->material.unlit);
    EXPECT_TRUE(doors[1]->enabled);
    EXPECT_FLOAT_EQ(scene.spotLights[0]->intensity, 0.0f);
    EXPECT_FALSE(scene.spotLights[0]->spinning || scene.spotLights[1]->spinning);
    Frames(0.8f, {c4.get(), shelf});
    EXPECT_FLOAT_EQ(children[8]->material.color.r, 1.0f);
    EXPECT_FLOAT_EQ(children[8]->material.color.b, 1.0f);
    EXPECT_FLOAT_EQ(scene.ambientLights[0]->intensity, 0.2f);
    EXPECT_FLOAT_EQ(scene.pointLights[4]->intensity, 1.0f);
    EXPECT_EQ(log.Text().find("finds no"), std::string::npos) << log.Text();
    Frames(2.0f, {c4.get(), shelf});
    scene.RemoveEntity3D(c4.get());
    for (PointLight* light : field->lights)
        EXPECT_EQ(std::count(scene.pointLights.begin(), scene.pointLights.end(), light), 0)
            << "the field's lights leave with its room";

    // Short of everything the effects reach.
    Room bare;
    bare.name = "room_factory0_c4";
    room.shownRoom = &bare;
    scene.AddEntity3D(&bare);
    MagneticField* lone = AddField(0, &bare);
    lone->SetActivateScript("hums");
    lone->SetFinishScript("rests");
    Click(lone);
    Frames(6.0f, {&bare, shelf});
    EXPECT_EQ(lone->state, EnumDefinitions::FIELD_WAITING);
    const std::string text = log.Text();
    const size_t first = text.find("finds no");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("finds no", first + 1), std::string::npos) << text;
    scene.RemoveEntity3D(&bare);
}

}  // namespace
