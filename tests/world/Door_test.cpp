/*
 * Checks how doors are built, move, lock, answer the cursor and hand the player on to another room
 * or state. Simple cases use a loose door from MakeDoor and call it directly; cases about clicks
 * and passing use TwoRooms, where a door leads from a first room to a second and a click is aimed
 * by picking colour. Two clocks matter: Advance runs the timed motions, while a door's Update
 * reads locks, hover and room state and poses the parts, so a changed field shows only after the
 * next Update. Sounds land in the shared PlayedSounds list, which some cases clear before they
 * count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include <glm/gtc/constants.hpp>

#include "scene/EntityTestSupport.h"
#include "scene/InteractionOwner.h"
#include "app/AppGlobals.h"
#include "ui/StateManager.h"
#include "puzzles/DoorHandle.h"
#include "puzzles/DoorLock.h"
#include "scene/AmbientLight.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/PointLight.h"
#include "states/FactoryState.h"
#include "states/FirstPersonState.h"
#include "items/Inventory.h"
#include "world/DoorTestSupport.h"

namespace {

namespace ED = EnumDefinitions;

// Gives "-" for a null entity, one that is not an Entity3D, and one without a model, so a table
// mismatch prints as text instead of crashing.
std::string ModelOf(Entity* e) {
    auto* e3 = dynamic_cast<Entity3D*>(e);
    return e3 && e3->model ? e3->model->name : std::string("-");
}

// Keeps the children's order, because the tables compare the whole list and other cases reach
// parts by index.
std::vector<std::string> ChildModels(Entity* e) {
    std::vector<std::string> names;
    for (Entity* child : e->children) names.push_back(ModelOf(child));
    return names;
}

// Compares exactly, without a tolerance: a picking colour identifies what is under the cursor, so
// a close colour is still another object.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The door has ID 0 and neither room nor scene, and the caller owns it. Doors made here therefore
// share one visited key, DOOR_0_VISITED.
std::unique_ptr<Door> MakeDoor(ED::HingeType kind, const std::string& texture = "") {
    auto door = std::make_unique<Door>(texture);
    door->Setup(kind, 0, nullptr, -1, 0.0f, 0.0f, 0.0f, "");
    return door;
}

using DoorTest = DoorWorldTest;

// ---- Construction ----

TEST_F(DoorTest, PartsOfEveryHingeKind) {
    struct Row {
        ED::HingeType kind;
        std::vector<std::string> children;  // the door's, in order
        // Null marks a kind without a door in it; the columns after it are then not read.
        const char* panel;
        glm::vec3 panelAt;
        int handles;
        // True means that the part carries the door's own picking colour, false that it has a
        // different one. This decides which part a click is taken to have hit.
        bool panelTakesDoorColour, blackoutTakesDoorColour, frameTakesDoorColour;
        glm::vec3 blackoutScale;
    };
    const glm::vec3 plain(0.035f);
    const std::vector<std::string> swing{"doorFrameAO", "doorFrame", "doorPanel", "doorBlackout"};
    const Row rows[] = {
        {ED::HINGE_NONE, {"doorFrameAO", "doorFrame"}, nullptr, {}, 0, false, false, false, {}},
        {ED::SWING_LEFT_IN, swing, "doorPanel", {2.59f, 0, 0}, 2, false, false, false, plain},
        {ED::SWING_LEFT_OUT, swing, "doorPanel", {0, 0, 0}, 0, true, false, false, plain},
        {ED::SWING_RIGHT_IN, swing, "doorPanel", {-2.59f, 0, 0}, 2, false, false, false, plain},
        {ED::SWING_RIGHT_OUT, swing, "doorPanel", {0, 0, 0}, 0, true, false, false, plain},
        {ED::ROLLUP, {"rollupFrame", "rollupDoor", "doorBlackout"}, "rollupDoor", {0, 11.5f, -0.75f}, 0, false,
         false, false, {0.09275f, 0.04375f, 0.035f}},
        {ED::ROLLDOWN, swing, "doorPanel", {0, 0, 0}, 0, true, false, false, plain},
        {ED::SWING_SPLIT, swing, "doorPanel", {0, 0, 0}, 0, true, false, false, plain},
        {ED::SLIDE_SPLIT, swing, "doorPanel", {0, 0, 0}, 0, true, false, false, plain},
        {ED::HEAVY_LEFT, {"heavyDoor_frame", "doorPanel", "doorBlackout"}, "doorPanel", {0, 0, 0}, 0, true, false,
         true, plain},
        {ED::HEAVY_RIGHT, {"heavyDoor_frame", "heavyDoor_flap", "heavyDoor_door", "doorBlackout"}, "heavyDoor_door",
         {-3.396f, 0, -0.258f}, 0, false, false, true, {0.0525f, 0.035f, 0.035f}},
        {ED::DUCT, {"wallVentDoor", "doorBlackout"}, "wallVentDoor", {0, 6, 0}, 0, true, true, false,
         {0.02625f, 0.014665f, 0.035f}},
        {ED::ELEVATOR, {"elevator_frame", "elevator_door_mirror", "elevator_door", "doorBlackout"}, "elevator_door",
         {4, 0, 0}, 0, false, true, true, {0.06125f, 0.04375f, 0.035f}},
        {ED::SEWER, {"sewerGrate_noback", "sewerBlackout"}, "sewerGrate_noback", {2.6f, 0, 0}, 0, false, true, false,
         {1, 1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        auto door = MakeDoor(r.kind);
        EXPECT_EQ(door->GetTypeName(), "DOOR");
        EXPECT_EQ(ChildModels(door.get()), r.children);
        // A bare doorway counts as open from the start. The loop must go on here, since the checks
        // below dereference panel and blackout.
        if (!r.panel) {
            EXPECT_EQ(door->panel, nullptr);
            EXPECT_EQ(door->blackout, nullptr);
            EXPECT_EQ(door->state, ED::DOOR_OPEN);
            EXPECT_EQ(door->openness, 0.0f);
            continue;
        }
        EXPECT_EQ(door->state, ED::DOOR_CLOSED);
        // Openness runs backwards from its name: 1 is shut and 0 is fully open.
        EXPECT_EQ(door->openness, 1.0f);
        EXPECT_EQ(ModelOf(door->panel), r.panel);
        EXPECT_EQ(door->panel->position, r.panelAt);
        EXPECT_TRUE(door->panel->pickable && door->panel->glow);
        // The dark quad is the last child whatever the kind, though the number of children before
        // it differs.
        EXPECT_EQ(door->children.back(), door->blackout);
        EXPECT_EQ(door->blackout->scale, r.blackoutScale);
        EXPECT_TRUE(door->blackout->material.unlit);
        EXPECT_EQ(SameColor(door->panel->pickingColor, door->pickingColor), r.panelTakesDoorColour);
        EXPECT_EQ(SameColor(door->blackout->pickingColor, door->pickingColor), r.blackoutTakesDoorColour);
        // Where frame is null, the frame flag in the table goes unchecked.
        if (door->frame) {
            EXPECT_EQ(SameColor(door->frame->pickingColor, door->pickingColor), r.frameTakesDoorColour);
        }
        // Each comparison counts as 0 or 1, so the sum is the number of handles present.
        EXPECT_EQ((door->innerHandle != nullptr) + (door->outerHandle != nullptr), r.handles);
        if (r.handles) {
            // An ASSERT, because the next lines index the children and use both handle pointers.
            ASSERT_EQ(door->panel->children.size(), 2u);
            EXPECT_EQ(door->panel->children[0], door->innerHandle);
            EXPECT_FALSE(door->innerHandle->side);
            EXPECT_TRUE(door->outerHandle->side);
            EXPECT_EQ(door->outerHandle->position, glm::vec3(4.5f, 4.5f, 0.2f));
            EXPECT_TRUE(SameColor(door->innerHandle->pickingColor, door->pickingColor));
            EXPECT_EQ(ChildModels(door->innerHandle), (std::vector<std::string>{"lever_handle_base", "lever_handle"}));
        }
    }
}

// The nearest depth of the shipped model's vertices, as the door's view
// sees it (from the side of negative z); NaN when it has none.
float NearestDepth(const std::string& model) {
    // The path is relative, so the tests must run from the directory that holds res. If the file
    // does not open, the loop below never runs and the result stays NaN.
    std::ifstream in("res/models/" + model + ".obj");
    float nearest = std::numeric_limits<float>::quiet_NaN();
    for (std::string line; std::getline(in, line);) {
        // The space after v matters: it keeps out the vt and vn lines, which hold texture
        // coordinates and normals.
        if (line.rfind("v ", 0) != 0) continue;
        std::istringstream fields(line.substr(2));
        float x = 0.0f, y = 0.0f, z = 0.0f;
        // The first vertex has to replace the NaN outright. std::min(NaN, z) compares false and
        // would hand the NaN back for every later vertex too.
        if (fields >> x >> y >> z) nearest = std::isnan(nearest) ? z : std::min(nearest, z);
    }
    return nearest;
}

// A shut door is opened by a click on its leaves: the dark quad that fills
// the doorway takes the click only once the door stands open. Leaves drawn
// behind that quad never show and never answer.
TEST_F(DoorTest, AShutDoorsLeavesStandBeforeItsDoorway) {
    for (ED::HingeType kind : {ED::SWING_LEFT_IN, ED::SWING_RIGHT_IN, ED::HEAVY_RIGHT, ED::ELEVATOR}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto door = MakeDoor(kind);
        ASSERT_NE(door->blackout, nullptr);
        // The quad is scaled, so its depth is taken relative to the origin, multiplied by the
        // scale and then moved to its position. With a scale of 1 this becomes the shorter sum
        // used for the leaves below.
        const Entity3D* dark = door->blackout;
        const float doorway =
            dark->position.z + dark->scale.z * (NearestDepth(ModelOf(door->blackout)) - dark->origin.z);
        ASSERT_FALSE(std::isnan(doorway)) << ModelOf(door->blackout);
        // The elevator has a second, mirrored leaf, which has to pass the same test as the panel.
        std::vector<Entity3D*> leaves{door->panel};
        if (door->mirrorPanel) leaves.push_back(door->mirrorPanel);
        for (Entity3D* leaf : leaves) {
            // The sum for front holds only for a leaf that is neither turned nor scaled, so both
            // are asserted before it is used.
            ASSERT_EQ(leaf->rotation, glm::vec3(0.0f)) << ModelOf(leaf);
            ASSERT_EQ(leaf->scale, glm::vec3(1.0f)) << ModelOf(leaf);
            const float front = leaf->position.z - leaf->origin.z + NearestDepth(ModelOf(leaf));
            ASSERT_FALSE(std::isnan(front)) << ModelOf(leaf);
            // The view is from negative z, so the smaller z is the nearer one and a leaf in front
            // must have the lower value.
            EXPECT_LT(front, doorway) << ModelOf(leaf) << " stands behind the doorway";
        }
    }
}

TEST_F(DoorTest, MaterialsComeFromTheirNames) {
    ResourceManager* rm = ResourceManager::GetInstance();
    auto plain = MakeDoor(ED::SWING_LEFT_IN);
    // The material must hold the very pointer the manager gives for that name, so textures are
    // compared by identity and not by content.
    EXPECT_EQ(plain->panel->material.diffuseTexture, rm->GetTexture("interior_door", false));
    EXPECT_EQ(plain->panel->material.specularTexture, rm->GetTexture("interior_door_spec", false));
    EXPECT_EQ(plain->frame->outlineModel, rm->GetModel("door_outline"));
    EXPECT_EQ(plain->frameShade->material.alpha, 0.5f);

    auto custom = MakeDoor(ED::SWING_RIGHT_OUT, "rollupDoor_texture");
    EXPECT_EQ(custom->panel->material.diffuseTexture, rm->GetTexture("rollupDoor_texture", false));

    auto heavy = MakeDoor(ED::HEAVY_RIGHT);
    EXPECT_EQ(heavy->panel->material.specularTexture, nullptr);
    // The four children are the bolts that HeavyDoorBoltsAndFlapKeepTheirTimes moves. The offset
    // checked for the last one cancels the panel's own x and z, -3.396 and -0.258.
    ASSERT_EQ(heavy->panel->children.size(), 4u);
    EXPECT_EQ(static_cast<Entity3D*>(heavy->panel->children[3])->position, glm::vec3(3.396f, -6.967f, 0.258f));
    // Child 1 is the flap. It shares the panel's picking colour, so a click on it counts as a
    // click on the panel.
    EXPECT_TRUE(SameColor(static_cast<Entity3D*>(heavy->children[1])->pickingColor, heavy->panel->pickingColor));

    auto elevator = MakeDoor(ED::ELEVATOR);
    EXPECT_EQ(elevator->frame->material.glossTexture, rm->GetTexture("elevator_frame_gloss", false));
    EXPECT_EQ(elevator->mirrorPanel->position, glm::vec3(-4, 0, 0));
    EXPECT_EQ(elevator->mirrorPanel->material.envStrength, 0.75f);
    // Two null pointers would also compare equal above, so the silent log is needed to tell that
    // the named parts were found.
    EXPECT_FALSE(log.Contains("is missing"));
}

// A model or texture the pack lacks leaves the part bare and says so.
TEST_F(DoorTest, MissingPartsAreLoggedAndLeftBare) {
    auto door = MakeDoor(ED::SWING_LEFT_OUT, "no_such_texture");
    EXPECT_EQ(door->panel->material.diffuseTexture, nullptr);
    EXPECT_TRUE(log.Contains("Door texture \"no_such_texture\" is missing"));
    // No check follows: the call passes by returning, which shows that a panel without a diffuse
    // texture can still be updated.
    door->Update(0.01f);
}

TEST_F(DoorTest, VisitedKeyIsSavedOnce) {
    Room room;
    room.name = "room_factory1_b2";
    auto* door = new Door("");
    door->Setup(ED::SWING_LEFT_IN, 7, &room, -1, 0, 0, 0, "");
    room.AddChild(door);
    // The key is built from the room's name and the door's ID, here 7. Without a room the name
    // drops out and only the ID is left, as the next check shows.
    EXPECT_EQ(door->VisitedKey(), "DOOR_room_factory1_b2_7_VISITED");
    EXPECT_EQ(MakeDoor(ED::HEAVY_RIGHT)->VisitedKey(), "DOOR_0_VISITED");

    EXPECT_TRUE(door->outlineUsesMask);
    // One call does three things: it sets the key, takes the mask off the outline and writes the
    // save file, which is read back below.
    door->MarkVisited();
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("DOOR_room_factory1_b2_7_VISITED"));
    EXPECT_FALSE(door->outlineUsesMask);
    EXPECT_NE(ReadWholeFile("user/save").find("DOOR_room_factory1_b2_7_VISITED true"), std::string::npos);
    // Saved once: a second mark writes nothing again.
    GameIO::GetInstance()->SetBool("DOOR_room_factory1_b2_7_VISITED", false, false);
    door->MarkVisited();
    // The key was put back to false without telling the door. Had the second mark written again,
    // it would read true here.
    EXPECT_FALSE(GameIO::GetInstance()->GetBool("DOOR_room_factory1_b2_7_VISITED"));

    // A door built after the mark starts with its outline unmasked.
    GameIO::GetInstance()->SetBool("DOOR_0_VISITED", true, true);
    // ID 0 without a room gives exactly the key set above. It has to be set before the door is
    // built, since no Update runs before the checks.
    auto later = MakeDoor(ED::SWING_LEFT_IN);
    EXPECT_TRUE(later->visited);
    EXPECT_FALSE(later->outlineUsesMask);
}

// The record's name is BIG_DOOR, although GetTypeName gives DOOR for the same kind; code that
// reads records has to look for the former.
TEST_F(DoorTest, WritesItselfAsTheBigDoor) {
    auto door = MakeDoor(ED::HEAVY_RIGHT, "heavyDoor_door_texture");
    const std::string text = RecordOf(*door);
    rapidjson::Document back;
    back.Parse(text.c_str());
    ASSERT_TRUE(back.IsObject());
    EXPECT_STREQ(back["name"].GetString(), "BIG_DOOR");
    EXPECT_STREQ(back["customTexture"].GetString(), "heavyDoor_door_texture");
}

// ---- Motion ----

// Every kind against every motion, on the driven clock: where it ends, how
// open, and what it plays. Doors here stand outside any scene: pan 0.
TEST_F(DoorTest, MotionTable) {
    // OPEN runs Open(false), CLOSE runs Close() and AJAR runs OpenAjar().
    enum Op { OPEN, CLOSE, AJAR };
    struct Row {
        ED::HingeType kind;
        Op op;
        ED::DoorState state;
        float openness;
        const char* sound;  // "" none; a trailing '*' matches one digit
        float volume;
    };
    // Open(false) leaves the state at DOOR_OPENING even after openness has reached 0; a door
    // opened by a click goes on to DOOR_OPEN, as ClickToFinishPassing shows. The kinds with
    // openness 1 after OPEN change their state but do not move, and HINGE_NONE ignores all three
    // operations.
    const Row rows[] = {
        {ED::SWING_LEFT_IN, OPEN, ED::DOOR_OPENING, 0.0f, "interior//door0*", 0.35f},
        {ED::SWING_RIGHT_OUT, OPEN, ED::DOOR_OPENING, 0.0f, "interior//door0*", 0.35f},
        {ED::ROLLUP, OPEN, ED::DOOR_OPENING, 0.0f, "interior/rolldoor_open", 1.0f},
        {ED::ROLLDOWN, OPEN, ED::DOOR_OPENING, 0.0f, "interior/rolldoor_open", 1.0f},
        {ED::HEAVY_RIGHT, OPEN, ED::DOOR_OPENING, 0.0f, "interior/heavydoor_open", 0.35f},
        {ED::DUCT, OPEN, ED::DOOR_OPENING, 0.0f, "interior/secret_open", 0.5f},
        {ED::ELEVATOR, OPEN, ED::DOOR_OPENING, 0.0f, "interior/elevator", 1.0f},
        {ED::SEWER, OPEN, ED::DOOR_OPENING, 1.0f, "", 0},
        {ED::SWING_SPLIT, OPEN, ED::DOOR_OPENING, 1.0f, "", 0},
        {ED::HEAVY_LEFT, OPEN, ED::DOOR_OPENING, 1.0f, "", 0},
        {ED::HINGE_NONE, OPEN, ED::DOOR_OPEN, 0.0f, "", 0},

        {ED::SWING_LEFT_IN, CLOSE, ED::DOOR_CLOSED, 1.0f, "", 0},
        {ED::ROLLUP, CLOSE, ED::DOOR_CLOSED, 1.0f, "interior/rolldoor_close", 1.0f},
        {ED::DUCT, CLOSE, ED::DOOR_CLOSED, 1.0f, "", 0},
        {ED::SEWER, CLOSE, ED::DOOR_CLOSED, 1.0f, "", 0},
        {ED::HEAVY_RIGHT, CLOSE, ED::DOOR_CLOSING, 1.0f, "interior/heavydoor_close", 1.0f},
        {ED::ELEVATOR, CLOSE, ED::DOOR_CLOSING, 1.0f, "", 0},
        {ED::SLIDE_SPLIT, CLOSE, ED::DOOR_CLOSING, 0.0f, "", 0},
        {ED::HINGE_NONE, CLOSE, ED::DOOR_OPEN, 0.0f, "", 0},

        {ED::SWING_RIGHT_IN, AJAR, ED::DOOR_AJAR, 0.9f, "interior/door_blocked", 1.0f},
        {ED::ELEVATOR, AJAR, ED::DOOR_AJAR, 0.9f, "interior/door_blocked", 1.0f},
        {ED::HINGE_NONE, AJAR, ED::DOOR_OPEN, 0.0f, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + " op " + std::to_string(r.op));
        // The list outlives the row, so it is emptied for the count below to cover this door
        // alone.
        PlayedSounds().clear();
        auto door = MakeDoor(r.kind);
        // Closing needs an open door to start from. It is set by hand, because Open(false) would
        // leave DOOR_OPENING and add its own sound. HINGE_NONE is open already.
        if (r.op == CLOSE && r.kind != ED::HINGE_NONE) {
            door->state = ED::DOOR_OPEN;
            door->openness = 0.0f;
        }
        if (r.op == OPEN) door->Open(false);
        if (r.op == CLOSE) door->Close();
        if (r.op == AJAR) door->OpenAjar();
        // 2.2 s is longer than the slowest motion here: the heavy door needs 1.75 s to open.
        Advance(2.2f);
        EXPECT_EQ(door->state, r.state);
        EXPECT_NEAR(door->openness, r.openness, 1e-5f);
        const std::string want = r.sound;
        if (want.empty()) {
            EXPECT_TRUE(PlayedSounds().empty());
            continue;
        }
        ASSERT_EQ(PlayedSounds().size(), 1u);
        const PlayedSound& s = PlayedSounds()[0];
        // "interior//door0*" accepts "interior//door03" but not "interior//door012", whose length
        // differs. back() is valid here because an empty name has already left the loop.
        if (want.back() == '*') {
            ASSERT_EQ(s.name.size(), want.size());
            EXPECT_EQ(s.name.substr(0, want.size() - 1), want.substr(0, want.size() - 1));
            // The cast is needed because isdigit is undefined for a negative char.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(s.name.back())));
        } else {
            EXPECT_EQ(s.name, want);
        }
        EXPECT_FLOAT_EQ(s.volume, r.volume);
        EXPECT_EQ(s.pan, 0.0f);
    }
}

TEST_F(DoorTest, PosesFollowTheOpenness) {
    const float pi = glm::pi<float>();
    struct Row { ED::HingeType kind; glm::vec3 rotation; glm::vec3 scale; };
    // The values are for openness 0.5. The turning kinds then stand pi / 4 away from pi or from 0,
    // the roll-up door has half its height and the elevator's leaves half their width.
    const Row rows[] = {
        {ED::SWING_LEFT_IN, {0, pi - pi / 4, 0}, {1, 1, 1}},
        {ED::SWING_RIGHT_OUT, {0, pi / 4 + pi, 0}, {1, 1, 1}},
        {ED::HEAVY_RIGHT, {0, pi / 4, 0}, {1, 1, 1}},
        {ED::SEWER, {0, -pi / 4, 0}, {1, 1, 1}},
        {ED::ROLLUP, {0, pi, 0}, {1, 0.5f, 1}},
        {ED::ELEVATOR, {0, 0, 0}, {0.5f, 1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        auto door = MakeDoor(r.kind);
        door->openness = 0.5f;
        door->Update(0.01f);
        EXPECT_NEAR(glm::distance(door->panel->rotation, r.rotation), 0.0f, 1e-5f);
        // Exact comparison works because 0.5 and 1 have exact float values; the angles above need
        // a tolerance.
        EXPECT_EQ(door->panel->scale, r.scale);
        if (door->mirrorPanel) {
            EXPECT_EQ(door->mirrorPanel->scale, r.scale);
        }
    }
    // The outward swings hide their doorway.
    auto out = MakeDoor(ED::SWING_LEFT_OUT);
    // The door is still shut at this point: one Update is enough to hide the quad, without any
    // opening.
    out->Update(0.01f);
    EXPECT_FALSE(out->blackout->visible);
}

TEST_F(DoorTest, RollDoorsShrinkTheirTextureWithThePanel) {
    auto door = MakeDoor(ED::ROLLUP);
    MeshData* mesh = door->panel->model->mesh;
    ASSERT_NE(mesh, nullptr);
    // A copy, not a reference, so that a change made to the mesh by Update would show in the last
    // check.
    const std::vector<float> stored = mesh->texCoords;
    door->openness = 0.25f;
    // Drops the calls recorded while the door was built, so that an upload from loading the mesh
    // cannot pass for one made by Update.
    gl.Take();
    door->Update(0.01f);
    const std::vector<std::string> calls = gl.Take();
    // Only the start of the call is matched: the target and the size in bytes. The arguments after
    // them are left open. A mesh with 100 stored floats would be looked for as 400 bytes.
    const std::string upload = "BufferData(" + std::to_string(GL_ARRAY_BUFFER) + ", " +
                               std::to_string(stored.size() * sizeof(float));
    bool uploaded = false;
    for (const std::string& c : calls) uploaded = uploaded || c.rfind(upload, 0) == 0;
    EXPECT_TRUE(uploaded);
    // The stored coordinates stay as read: each frame starts from them.
    EXPECT_EQ(mesh->texCoords, stored);
}

TEST_F(DoorTest, DuctFlapKicksAndSettles) {
    auto door = MakeDoor(ED::DUCT);
    // The first Update already kicks the flap: it draws an offset from 0.05 up to but not
    // including 0.125 and sets the timer somewhere from 4 up to 10 seconds.
    door->Update(0.01f);
    EXPECT_GE(door->flapOffset, 0.05f);
    EXPECT_LT(door->flapOffset, 0.125f);
    EXPECT_GE(door->flapTimer, 4.0f);
    EXPECT_LT(door->flapTimer, 10.0f);
    // Advance settles the offset without calling Update, so no new kick can start and the offset
    // ends at exactly 0.
    Advance(1.1f);
    EXPECT_EQ(door->flapOffset, 0.0f);
    // Bad frame times leave the timer finite.
    const float before = door->flapTimer;
    // A frame time that is NaN or negative must leave the timer as it was. The huge one below may
    // change it, but both timer and rotation have to stay finite, since a NaN would stick in every
    // later frame.
    door->Update(std::nanf(""));
    door->Update(-5.0f);
    EXPECT_EQ(door->flapTimer, before);
    door->Update(1e30f);
    EXPECT_TRUE(std::isfinite(door->flapTimer));
    EXPECT_TRUE(std::isfinite(door->panel->rotation.x));
}

TEST_F(DoorTest, ReversingMidMotion) {
    auto door = MakeDoor(ED::SWING_LEFT_IN);
    door->Open(false);
    Advance(0.5f);
    const float halfway = door->openness;
    // The bounds are wide on purpose of not fixing the curve: the door only has to be visibly
    // under way.
    EXPECT_GT(halfway, 0.1f);
    EXPECT_LT(halfway, 0.9f);
    door->Close();
    EXPECT_EQ(door->state, ED::DOOR_CLOSING);
    Advance(0.1f);
    EXPECT_GT(door->openness, halfway);  // on its way back, from where it was
    // That makes 1.1 s since Close(), enough to end in DOOR_CLOSED from a position part of the
    // way.
    Advance(1.0f);
    EXPECT_EQ(door->state, ED::DOOR_CLOSED);
    EXPECT_EQ(door->openness, 1.0f);

    // Starts again from fully open, set by hand because Open(false) does not lead to DOOR_OPEN.
    door->state = ED::DOOR_OPEN;
    door->openness = 0.0f;
    door->Close();
    Advance(0.5f);
    door->Open(false);
    EXPECT_EQ(door->state, ED::DOOR_OPENING);
    // 0.5 + 1.2 s have now passed since Close(), more than the 1.1 s in which the closing above
    // was done. A completion still pending would have fired by now.
    Advance(1.2f);
    // The cancelled closing never completes into DOOR_CLOSED.
    EXPECT_EQ(door->state, ED::DOOR_OPENING);
    EXPECT_EQ(door->openness, 0.0f);
}

// The heavy door unbolts first, swings its flap, and only then opens; closing
// runs the other way round, the bolts last.
TEST_F(DoorTest, HeavyDoorBoltsAndFlapKeepTheirTimes) {
    auto door = MakeDoor(ED::HEAVY_RIGHT);
    // Child 1 is the flap, after the frame and before the panel; the order is fixed by
    // PartsOfEveryHingeKind.
    auto* flap = static_cast<Entity3D*>(door->children[1]);
    // The panel's children are its bolts. They slide in x between 3.396, bolted, and 2.576, drawn
    // back.
    auto barX = [&](size_t i) { return static_cast<Entity3D*>(door->panel->children[i])->position.x; };
    door->Open(false);
    Advance(0.75f);  // every bolt is out by 0.2 + 0.5 s; the flap has barely begun
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(barX(i), 2.576f, 1e-4f) << i;
    EXPECT_GT(flap->rotation.y, -0.5f);
    EXPECT_EQ(door->openness, 1.0f);
    // Now at 1.25 s: the flap has reached its end at -1.221 and the panel has started to move. One
    // second later it stands open.
    Advance(0.5f);
    EXPECT_NEAR(flap->rotation.y, -1.221f, 1e-4f);
    EXPECT_LT(door->openness, 1.0f);
    Advance(1.0f);
    EXPECT_NEAR(door->openness, 0.0f, 1e-5f);

    // Only the state is set, since openness is already at 0 from the motion above.
    door->state = ED::DOOR_OPEN;
    door->Close();
    Advance(1.3f);  // shut, the bolts not yet moving
    EXPECT_NEAR(door->openness, 1.0f, 1e-5f);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(barX(i), 2.576f, 1e-4f) << i;
    Advance(0.1f);  // the flap is back by 0.85 + 0.5 s
    EXPECT_NEAR(flap->rotation.y, 0.0f, 1e-4f);
    // 2.1 s after Close() the bolts are home again at 3.396, well after the panel shut and the
    // flap came back.
    Advance(0.7f);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(barX(i), 3.396f, 1e-4f) << i;
}

// Swing and heavy doors sound from where they stand relative to the camera.
TEST_F(DoorTest, OpeningSoundPansWithTheCamera) {
    for (ED::HingeType kind : {ED::SWING_LEFT_OUT, ED::HEAVY_RIGHT}) {
        SCOPED_TRACE(kind);
        TwoRooms world(kind);
        world.door->SetPosition(10.0f, 0.0f, 0.0f);
        world.Scene()->camera3D.position.x = 50.0f;
        // Clears what the previous kind played, so that the count below is this door's own sound.
        PlayedSounds().clear();
        world.door->Open(false);
        ASSERT_EQ(PlayedSounds().size(), 1u);
        // The camera at x 50 stands 40 to the right of the door at x 10, and the pan is 0.4: a
        // hundredth of the distance, positive when the camera has the larger x.
        EXPECT_NEAR(PlayedSounds()[0].pan, 0.4f, 1e-5f);
    }
}
TEST_F(DoorTest, HandlesTurnWhenTheDoorOpensAndComeBackOnClear) {
    auto door = MakeDoor(ED::SWING_RIGHT_IN);
    // Setup gives the handles the door's colour; Update replaces it with the panel's, which is
    // what the checks below compare.
    door->Update(0.01f);
    door->Update(0.01f);  // the levers take the handle's colour a frame later
    const float pi = glm::pi<float>();
    EXPECT_EQ(door->outerHandle->rotation, glm::vec3(pi, 0, pi));
    EXPECT_EQ(door->innerHandle->rotation, glm::vec3(0, 0, pi));
    // Clicking a handle counts as clicking the panel.
    EXPECT_TRUE(SameColor(door->innerHandle->pickingColor, door->panel->pickingColor));
    EXPECT_TRUE(SameColor(door->innerHandle->lever->pickingColor, door->panel->pickingColor));
    door->Open(false);
    Advance(0.6f);
    // The two levers turn by the same amount in opposite directions, as they face each other
    // through the panel.
    EXPECT_FLOAT_EQ(door->outerHandle->lever->rotation.z, 1.0f);
    EXPECT_FLOAT_EQ(door->innerHandle->lever->rotation.z, -1.0f);
    door->passing = true;
    door->ClearHighlight();
    EXPECT_FALSE(door->passing);
    // ClearHighlight puts the lever back at its resting pose at once, without any time passing,
    // and also ends the passing set by hand above.
    EXPECT_EQ(door->outerHandle->lever->rotation, glm::vec3(0, glm::pi<float>(), 0));
    // Kinds without handles or blackout clear only what they have.
    auto none = MakeDoor(ED::HINGE_NONE);
    none->passing = true;
    none->ClearHighlight();
    EXPECT_FALSE(none->passing);
}

// ---- Locks ----

TEST_F(DoorTest, LocksHoldTheDoorWhileAnyIsLocked) {
    // One lock in state LOCKED is enough to hold the door. UNLOCKING and BROKEN already count as
    // free.
    struct Row { ED::LockState first, second; bool locked; };
    const Row rows[] = {
        {ED::LOCKED, ED::UNLOCKED, true},
        {ED::UNLOCKING, ED::UNLOCKED, false},
        {ED::BROKEN, ED::UNLOCKED, false},
    };
    for (const Row& r : rows) {
        auto door = MakeDoor(ED::SWING_LEFT_OUT);
        DoorLock a(1), b(2);
        door->locks = {&a, &b};
        door->SetBlocked(true);
        a.state = r.first;
        b.state = r.second;
        // Lifting the block comes after the lock states are set, because this call works out
        // locked again from the locks. Only when none holds does the door come free.
        door->SetBlocked(false);
        EXPECT_EQ(door->locked, r.locked) << r.first;
        // The locks are local and go before the door does, so the door must not keep pointers to
        // them.
        door->locks.clear();
    }
    auto free = MakeDoor(ED::SWING_LEFT_OUT);
    free->SetBlocked(true);
    // A blocked door without any locks refuses Open() itself, not just a click.
    free->Open(false);
    EXPECT_EQ(free->state, ED::DOOR_CLOSED);
    free->SetBlocked(false);
    EXPECT_FALSE(free->locked);
}

TEST_F(DoorTest, LockedDoorRefusesTheClick) {
    TwoRooms world(ED::SWING_LEFT_IN);
    DoorLock lock(4);
    world.door->locks = {&lock};
    world.door->Update(0.01f);  // the lock is read every frame
    EXPECT_TRUE(world.door->locked);
    // The refused click is answered by the lock's sound alone; the door neither moves nor starts
    // passing.
    world.ClickOn(world.door->panel);
    ASSERT_EQ(PlayedSounds().size(), 1u);  // the lock's, not the door's
    EXPECT_EQ(PlayedSounds()[0].name, "interior/door_locked");
    EXPECT_EQ(world.door->state, ED::DOOR_CLOSED);
    EXPECT_FALSE(world.door->passing);

    auto* gem = new Entity3D();
    gem->typeName = "GEM";
    // Inserting the gem stores the lock's unlocked key. The door learns of it at its next Update,
    // which is why one follows before locked is read.
    lock.InsertGem(gem, true, true);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool(lock.UnlockedKey()));
    world.door->Update(0.01f);
    EXPECT_FALSE(world.door->locked);
    // lock is declared after world and so is destroyed first; the pointer is removed while it is
    // still valid.
    world.door->locks.clear();
}

TEST_F(DoorTest, StuckDoorStandsAjar) {
    TwoRooms world(ED::SWING_LEFT_IN);
    Door* door = world.door;
    door->SetHoldAjar(true);
    // With the hold set, the click that would open the door and pass through runs the ajar motion
    // instead, to 0.9, a tenth of the way.
    world.ClickOn(door->panel);
    Advance(0.6f);
    EXPECT_EQ(door->state, ED::DOOR_AJAR);
    EXPECT_NEAR(door->openness, 0.9f, 1e-5f);
    ASSERT_EQ(PlayedSounds().size(), 1u);
    EXPECT_EQ(PlayedSounds()[0].name, "interior/door_blocked");
    EXPECT_FALSE(door->passing);

    // A second click shuts an ajar door rather than trying to open it again.
    world.ClickOn(door->panel);
    Advance(1.1f);
    EXPECT_EQ(door->state, ED::DOOR_CLOSED);

    door->OpenAjar();
    // Lifting the hold from a door that stands ajar opens it without another click.
    door->SetHoldAjar(false);
    EXPECT_EQ(door->state, ED::DOOR_OPENING);
    // A clicked swing door changes rooms after 2 s, so after 2.5 s the unchanged room shows that
    // this opening did not count as passing.
    Advance(2.5f);
    EXPECT_EQ(world.state->GetRoom(), world.first.get());  // no passing
    EXPECT_FALSE(door->passing);
}

// ---- Hover and passing ----

TEST_F(DoorTest, ClickToFinishPassing) {
    // opened and finished are seconds after the click: when the state becomes DOOR_OPEN and when
    // the room changes. The second comes 1 s after the first for these kinds.
    struct Row { ED::HingeType kind; float opened; float finished; };
    const Row rows[] = {{ED::SWING_LEFT_IN, 1.0f, 2.0f}, {ED::HEAVY_RIGHT, 1.75f, 2.75f}, {ED::SEWER, 1.0f, 2.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        TwoRooms world(r.kind);
        Door* door = world.door;
        // Puts the panel under the cursor without a click, to separate hovering from clicking.
        world.Scene()->pickedColors = {door->panel->pickingColor};
        door->Update(0.01f);
        EXPECT_TRUE(door->hovered);
        EXPECT_EQ(InteractionOwner::holder, door);
        EXPECT_EQ(door->state, ED::DOOR_CLOSED);  // hovering alone does nothing

        world.ClickOn(door->panel);
        EXPECT_TRUE(door->passing);
        EXPECT_TRUE(world.state->busy);
        EXPECT_EQ(door->state, ED::DOOR_OPENING);
        EXPECT_TRUE(door->visited);
        // The checks stand 0.05 s either side of each moment. For the swing door they fall at 0.95
        // and 1.05 s, then at 1.95 and 2.05 s; for the heavy door at 1.70, 1.80, 2.70 and 2.80 s.
        Advance(r.opened - 0.05f);
        EXPECT_EQ(door->state, ED::DOOR_OPENING);
        Advance(0.1f);
        EXPECT_EQ(door->state, ED::DOOR_OPEN);
        EXPECT_EQ(world.state->GetRoom(), world.first.get());
        Advance(r.finished - r.opened - 0.1f);
        EXPECT_EQ(world.state->GetRoom(), world.first.get());
        Advance(0.1f);
        EXPECT_EQ(world.state->GetRoom(), world.second.get());
        EXPECT_EQ(world.arrival->state, ED::DOOR_OPEN);
        // The door arrived at is tied to the room state by the change of rooms, not before it.
        EXPECT_EQ(world.arrival->ownerState, world.state.get());
        // The arrival holds the view for half a second.
        EXPECT_TRUE(world.state->busy);
        // Counted from 0.05 s after the room changed, so the half second is over by now.
        Advance(0.55f);
        EXPECT_FALSE(world.state->busy);
    }
}

TEST_F(DoorTest, OpenDoorwayPassesAndPanelCloses) {
    TwoRooms world(ED::SWING_RIGHT_OUT);
    Door* door = world.door;
    door->state = ED::DOOR_OPEN;
    door->openness = 0.0f;
    // With the door open, the part that is clicked decides: the dark quad lets the player pass,
    // and the panel, tried below, shuts the door.
    world.ClickOn(door->blackout);
    EXPECT_TRUE(door->passing);
    Advance(2.1f);
    EXPECT_EQ(world.state->GetRoom(), world.second.get());

    TwoRooms other(ED::SWING_RIGHT_OUT);
    other.door->state = ED::DOOR_OPEN;
    other.ClickOn(other.door->panel);
    EXPECT_EQ(other.door->state, ED::DOOR_CLOSING);
    EXPECT_FALSE(other.door->passing);
}

TEST_F(DoorTest, HoverNeedsAFreeRoomState) {
    // The lambdas capture nothing, so they convert to plain function pointers and the world is
    // handed in.
    struct Row { const char* what; void (*arrange)(TwoRooms&); bool hovered; };
    const Row rows[] = {
        {"idle", [](TwoRooms&) {}, true},
        {"busy", [](TwoRooms& w) { w.state->busy = true; }, false},
        {"deck shown", [](TwoRooms& w) { w.state->deckShown = true; }, false},
        {"shelf open", [](TwoRooms& w) { w.state->shelfOpen = true; }, false},
        {"item under cursor", [](TwoRooms& w) { w.state->GetInventory()->hovering = true; }, false},
        {"disabled", [](TwoRooms& w) { w.door->enabled = false; }, false},
        {"passing", [](TwoRooms& w) { w.door->passing = true; }, false},
        {"focus taken", [](TwoRooms& w) { InteractionOwner::Claim(w.arrival); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TwoRooms world(ED::SWING_LEFT_IN);
        // The panel is under the cursor in every row, so only what arrange changes can prevent the
        // hover.
        world.Scene()->pickedColors = {world.door->panel->pickingColor};
        r.arrange(world);
        // CursorRequest is global and would otherwise still hold the hand asked for by an earlier
        // row.
        CursorRequest = 0;
        world.door->Update(0.01f);
        EXPECT_EQ(world.door->hovered, r.hovered);
        EXPECT_EQ(world.door->frame->outlineOn, r.hovered);
        EXPECT_EQ(CursorRequest, r.hovered ? CURSOR_HAND : 0);
        // Gives up the focus while this row's doors still exist, so the claim cannot carry over
        // into the next row.
        InteractionOwner::Clear();
    }
    CursorRequest = 0;
    // A doorway without a door is never hovered.
    TwoRooms none(ED::HINGE_NONE);
    // Both the frame's and the door's colour are offered, so the refusal does not come from aiming
    // at the wrong part.
    none.Scene()->pickedColors = {none.door->frame->pickingColor, none.door->pickingColor};
    none.door->Update(0.01f);
    EXPECT_FALSE(none.door->hovered);
}

TEST_F(DoorTest, FirstPersonPortalShowsThroughTheDoorway) {
    TwoRooms world(ED::SWING_LEFT_IN);
    Door* door = world.door;
    door->portalToFirstPerson = true;
    door->Update(0.01f);
    // While the door is shut the portal is not drawn through: the scene stays out of mask mode and
    // the quad is plain white.
    EXPECT_FALSE(world.Scene()->maskMode);
    EXPECT_TRUE(SameColor(door->blackout->material.color, Color(1, 1, 1, 1)));
    // The mask comes on as soon as the door starts to open, not when it stands open, since the
    // view behind shows from the first gap.
    door->state = ED::DOOR_OPENING;
    door->Update(0.01f);
    EXPECT_TRUE(world.Scene()->maskMode);
    EXPECT_TRUE(door->blackout->alphaMask);

    // Passing makes the first-person state beneath, and its view follows
    // the room camera.
    world.state->busy = false;
    door->state = ED::DOOR_OPEN;
    world.ClickOn(door->blackout);
    FirstPersonState* fp = world.state->GetFirstPersonState();
    ASSERT_NE(fp, nullptr);
    EXPECT_TRUE(world.state->IsOverlay());
    // With an identity view matrix the first-person camera has to look along +z from its own
    // position. Both its look target and the value it moves towards must match, so it follows
    // without lag.
    world.Scene()->camera3D.viewMatrix = glm::mat4(1.0f);
    door->Update(0.01f);
    const Camera3D& view = fp->GetScene()->camera3D;
    EXPECT_EQ(view.targetLookTarget, view.targetPosition + glm::vec3(0, 0, 1));
    EXPECT_EQ(view.lookTarget, view.targetLookTarget);
}

// The first-person area's door answers only inside a zone, and only until
// the ending starts.
TEST_F(DoorTest, FirstPersonDoorAnswersInsideItsZone) {
    FirstPersonState fp;
    // A zone has a centre and a radius. The camera 5 away is inside; at 10, exactly on the edge,
    // it is already outside.
    fp.interactionZones = {InteractionZone(glm::vec3(0, 0, 0), 10.0f)};
    auto* door = new Door("");
    door->Setup(ED::HEAVY_RIGHT, 0, nullptr, -1, 0, 0, 0, "");
    // The block stops the door from opening but not from being hovered, as the first row shows.
    door->SetBlocked(true);
    door->firstPersonState = &fp;
    fp.GetScene()->AddEntity3D(door);
    fp.GetScene()->pickedColors = {door->panel->pickingColor};
    struct Row { glm::vec3 camera; bool ending; bool hovered; };
    const Row rows[] = {{{0, 0, 5}, false, true}, {{0, 0, 10}, false, false}, {{0, 0, 5}, true, false}};
    for (const Row& r : rows) {
        // The door may still hold the focus from the row before; each row starts with it free.
        InteractionOwner::Clear();
        fp.GetScene()->camera3D.position = r.camera;
        fp.endingStarted = r.ending;
        door->Update(0.01f);
        EXPECT_EQ(door->hovered, r.hovered) << r.camera.z << " " << r.ending;
    }
    // Its click is refused: it stays shut.
    InteractionOwner::Clear();
    fp.endingStarted = false;
    fp.GetScene()->camera3D.position = glm::vec3(0, 0, 5);
    SetClick(true);
    door->Update(0.01f);
    SetClick(false);
    EXPECT_EQ(door->state, ED::DOOR_CLOSED);
    // Unlike a door with a lock, this one refuses without a sound.
    EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(DoorTest, ElevatorGating) {
    struct Row { const char* room; ED::HingeType kind; bool tape; bool revisit; bool enabled; };
    // In room_factory4_a2 the elevator is off until the tape's state is stored, and in
    // room_factory4_c0 it is off on a revisit. Other kinds and other rooms are not affected.
    const Row rows[] = {
        {"room_factory4_a2", ED::ELEVATOR, false, false, false},
        {"room_factory4_a2", ED::ELEVATOR, true, false, true},
        {"room_factory4_a2", ED::SWING_LEFT_IN, false, false, true},
        {"room_factory4_c0", ED::ELEVATOR, false, true, false},
        {"room_factory4_c0", ED::ELEVATOR, false, false, true},
        {"room_factory1_a0", ED::ELEVATOR, false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.room) + " " + std::to_string(r.kind));
        // Stored values outlive a row: the tape set in the second one would otherwise still be
        // there for those after it.
        GameIO::GetInstance()->Erase();
        TwoRooms world(r.kind);
        world.first->name = r.room;
        world.state->revisit = r.revisit;
        if (r.tape) GameIO::GetInstance()->SetInt("TAPE_ALPHA_STATE", 1, false);
        // The gate is worked out in Update, so the room's name, the revisit flag and the tape must
        // be in place before it.
        world.door->Update(0.01f);
        EXPECT_EQ(world.door->enabled, r.enabled);
    }
}

TEST_F(DoorTest, PortDoorsHandThePlayerToTheExterior) {
    // The exterior lies below: it gets the arrival number and the room
    // state leaves.
    {
        TwoRooms world(ED::SWING_LEFT_IN);
        StateManager stack;  // goes first, with the room state it holds
        world.door->destinationPort = 3;
        auto* exterior = new FactoryState(-1, "squareFactory", 0);
        // Compared as a difference, since putting a state on top may itself start an outro.
        const int outrosBefore = exterior->outroStarts;
        stack.PushState(exterior);
        // release() hands the state over to the stack, so world.state is null from here on and the
        // stack deletes it.
        stack.PushState(world.state.release());
        world.door->FinishPassing();
        ASSERT_EQ(stack.GetStates().size(), 1u);
        EXPECT_EQ(stack.GetTop(), exterior);
        EXPECT_EQ(exterior->arrivalIndex, 3);
        EXPECT_EQ(exterior->outroStarts, outrosBefore + 1);
        // The room outlives its state in this case, so its pointer back to the state has to be
        // null once that state is gone.
        EXPECT_EQ(world.first->navigationState, nullptr);
    }
    // Otherwise a new exterior replaces the stack.
    {
        TwoRooms world(ED::SWING_LEFT_IN);
        StateManager stack;  // goes first, with the room state it holds
        world.factory.section = "hexFactory";
        world.door->destinationPort = 5;
        stack.PushState(world.state.release());
        world.door->FinishPassing();
        // The new exterior is still waiting to be taken up by the stack, so it is found as the
        // pending state and not on top.
        auto* pending = dynamic_cast<FactoryState*>(stack.GetPending());
        ASSERT_NE(pending, nullptr);
        EXPECT_EQ(pending->arrivalIndex, 5);
        EXPECT_EQ(pending->factoryName, "hexFactory");
        EXPECT_EQ(pending->GetName(), "FACTORY_STATE");
    }
}

TEST_F(DoorTest, PassingToANameThatIsNotThereStays) {
    TwoRooms world(ED::SWING_LEFT_IN);
    world.door->destinationRoom = "room_nowhere";
    world.door->FinishPassing();
    EXPECT_EQ(world.state->GetRoom(), world.first.get());
    // The second attempt names a different room and a door ID of 9. A door that cannot be found
    // must keep the player in place just as an unknown room does.
    world.door->destinationRoom = "room_b";
    world.door->destinationDoorID = 9;
    world.door->FinishPassing();
    EXPECT_EQ(world.state->GetRoom(), world.first.get());
}

// Timers pending when their door or the room state goes must not run into
// either.
TEST_F(DoorTest, DeletingWithTimersPendingIsClean) {
    {
        TwoRooms world(ED::HEAVY_RIGHT);
        // The heavy door needs 1.75 s to open, so at 0.5 s its motion is under way when the room
        // state goes. The door itself lives on in its room and still gets to DOOR_OPEN.
        world.ClickOn(world.door->panel);
        Advance(0.5f);
        world.state.reset();
        Advance(3.0f);
        EXPECT_EQ(world.door->state, ED::DOOR_OPEN);  // its own timer still ran
    }
    {
        TwoRooms world(ED::SWING_LEFT_IN);
        world.ClickOn(world.door->panel);
        // The swing door opened at 1 s and would change rooms at 2 s, so both the state and the
        // room with its door go in between. Running on for 3 s fires whatever was left behind.
        Advance(1.5f);  // opened, zoom and finish pending
        world.state.reset();
        world.first.reset();
        Advance(3.0f);
    }
    {
        auto door = MakeDoor(ED::DUCT);
        // Update starts the flap's motion and Open the door's own, so two motions are pending on
        // the door when it is deleted.
        door->Update(0.01f);
        door->Open(false);
        door.reset();
        Advance(1.5f);
    }
}

TEST_F(DoorTest, EnterEventLightsTheFieldRoom) {
    TwoRooms world(ED::SWING_LEFT_IN);
    world.first->name = "room_factory0_c3";
    TwoRooms::AddDoor(*world.first, ED::SWING_LEFT_OUT, 2, "", -1);
    world.door->enterScriptName = "onEnterFromFieldRoom";
    world.door->RunEnterEvent();  // only two doors yet: nothing to enable
    Door* third = TwoRooms::AddDoor(*world.first, ED::SWING_LEFT_OUT, 3, "", -1);
    third->enabled = false;
    world.door->enterScriptName = "onEnterFromFieldRoom";
    // Nothing else in the scene: the missing roots and lights are skipped.
    world.door->RunEnterEvent();
    // The event picks the room's third door by its place among the doors, so the order in which
    // they were added counts.
    EXPECT_TRUE(third->enabled);

    // With the scene's objects in place the lamp and lights come up.
    SceneManager* scene = world.Scene();
    // The scene already holds the room, the inventory row, the tape shelf
    // and the deck; the lamp's root goes fourth.
    std::vector<Entity3D*> roots;
    for (int i = 0; i < 2; ++i) {
        roots.push_back(new Entity3D());
        scene->AddEntity3D(roots.back(), 2 + i);
    }
    // The lamp is the third child of the scene's fourth root, so the two before it are fillers
    // that bring it to index 2.
    for (int i = 0; i < 3; ++i) roots[1]->AddChild(new Entity3D());
    auto* lamp = static_cast<Entity3D*>(roots[1]->children[2]);
    lamp->material.color = Color(0.2f, 0.2f, 0.2f, 1.0f);
    std::vector<PointLight*> lights;
    for (int i = 0; i < 3; ++i) {
        lights.push_back(new PointLight());
        lights.back()->intensity = 0.0f;
        scene->AddPointLight(lights.back());
    }
    auto* ambient = new AmbientLight();
    scene->AddAmbientLight(ambient);
    // Guards the set-up itself: if the scene held a different number of objects, the event would
    // look for the lamp elsewhere.
    ASSERT_EQ(scene->entities3D[3], roots[1]);
    world.door->RunEnterEvent();
    // The lamp and lights fade up over time, so their values are read after 0.8 s. Of the three
    // point lights the third goes to 1 and the first stays dark.
    Advance(0.8f);
    EXPECT_TRUE(lamp->material.unlit);
    EXPECT_FLOAT_EQ(lamp->material.color.g, 1.0f);
    EXPECT_FLOAT_EQ(lights[2]->intensity, 1.0f);
    EXPECT_FLOAT_EQ(lights[0]->intensity, 0.0f);
    EXPECT_FLOAT_EQ(ambient->intensity, 0.25f);

    // Other rooms and other names change nothing.
    lights[2]->intensity = 0.0f;
    // The light was put back to 0, so any run of the event would raise it. First the room is right
    // and the name is not; then the name is right and the room is not.
    world.door->enterScriptName = "onEnterFromElsewhere";
    world.door->RunEnterEvent();
    world.first->name = "room_factory0_c2";
    world.door->enterScriptName = "onEnterFromFieldRoom";
    world.door->RunEnterEvent();
    // The same wait as for the real event, since a wrongly started fade would not show at once.
    Advance(0.8f);
    EXPECT_EQ(lights[2]->intensity, 0.0f);
}

}  // namespace
