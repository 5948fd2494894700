// Factory files: what a file becomes, how ports are placed, what is asked
// of paths, and damaged files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <rapidjson/document.h>

#include "app/DataFile.h"
#include "scene/EntityTestSupport.h"
#include "scene/Light.h"
#include "effects/TwinkleBudget.h"
#include "effects/TwinkleVolume.h"
#include "scene/CubemapProbe.h"
#include "scene/ParticleEmitter.h"
#include "world/ElevatorPort.h"
#include "world/FactoryTestSupport.h"
#include "world/RollPort.h"
#include "world/Room.h"

namespace {

// Each test writes small JSON files into the fixture's private factories folder, loads them
// through Factory::Load and compares the ports, rooms, objects and log lines with what the text
// asked for. FactoryText and PortRecord build the text, and LoadFile reads it from disk, so a file
// has to be written before it is loaded. The fixture supplies the temporary working directory, the
// captured log and the tween clock. Factories are locals of the test body, so they are gone before
// TearDown releases the shared resources.
const float kPi = glm::pi<float>();

// A small factory file; ports, objects and extra keys are the test's.
std::string FactoryText(const std::string& ports, const std::string& objects = "[]",
                        const std::string& extra = "", const std::string& rooms = "[]") {
    // The normals are numbered 0 to 3: towards -z, towards +x, towards +z, and straight up with
    // length 4. Tests pick them by that index, so 4 and -1 name nothing. The extra text lands
    // directly behind the objects array and must therefore open with its own comma.
    return "{\"label\": \"FACTORY7\", \"backgroundColor\": [255, 128, 0, 9], "
           "\"normals\": [[0, 0, -1], [1, 0, 0], [0, 0, 1], [0, 4, 0]], \"rooms\": " +
           rooms + ", \"ports\": " + ports + ", \"rootPosition\": [1, 2, 3], \"rootScale\": [2, 2, 2], " +
           "\"objects\": " + objects + extra + "}";
}

// Position and destination are the same for each record, so ports are told apart by type, id and
// normal. As in FactoryText, extra follows a finished value and has to begin with a comma.
std::string PortRecord(const std::string& type, int id, int normal, const std::string& extra = "") {
    return "{\"type\": \"" + type + "\", \"id\": " + std::to_string(id) +
           ", \"x\": 10, \"y\": 20.5, \"z\": -30, \"destinationRoom\": 1, \"destinationDoor\": 2, \"normal\": " +
           std::to_string(normal) + extra + "}";
}

// Changes the first match and leaves the text as it was when there is none, so the searched string
// must copy the spacing the builders use, as in "id": 0 with one blank.
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

using FactoryTest = FactoryWorldTest;

// The raw pointer from Factory::Load belongs to the caller, and the unique_ptr takes it over at
// once. The path is relative, so it resolves inside the fixture's temporary directory. With
// withObjects false the factory gets no root and its ports no parent.
std::unique_ptr<Factory> LoadFile(const std::string& name, bool withObjects) {
    return std::unique_ptr<Factory>(Factory::Load("res/json/factories/" + name + ".json", withObjects));
}

// Compares by component with a tolerance, for values that went through angles or through text.
// Values that should arrive unchanged are compared with == instead.
void ExpectVec3(const glm::vec3& got, const glm::vec3& want, float tolerance = 1e-5f) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "component " << k;
}

TEST_F(FactoryTest, TheTopKeysNormalsAndRooms) {
    files.Write("top.json", FactoryText("[]", "[]",
                                        ", \"section\": \"topSection\", \"music\": \"MUSIC_EXTERIOR\", "
                                        "\"musicLength\": 21.5, \"normalOffset\": 0.25",
                                        "[\"room_factory0_a3\", \"room_factory0_b0\"]"));
    auto factory = LoadFile("top", false);
    EXPECT_EQ(factory->GetLabel(), "FACTORY7");
    EXPECT_EQ(factory->GetSection(), "topSection");
    EXPECT_EQ(factory->musicName, "MUSIC_EXTERIOR");
    EXPECT_EQ(factory->GetMusic(), EnumDefinitions::MUSIC_EXTERIOR);
    EXPECT_FLOAT_EQ(factory->musicLength, 21.5f);
    EXPECT_FLOAT_EQ(factory->normalOffset, 0.25f);
    const Color& c = factory->backgroundColor;
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    // Channels are given from 0 to 255 and stored from 0 to 1, so 128 becomes about 0.502.
    EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);  // the fourth element is not alpha
    ASSERT_EQ(factory->GetNormals().size(), 4u);
    // The flag called first is set on normal 0 and on none of the other three.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(factory->GetNormals()[i].first, i == 0) << i;
    // Normals are kept at the length the file gives: [0, 4, 0] is not shortened to a unit vector.
    EXPECT_FLOAT_EQ(factory->GetNormals()[3].y, 4.0f);

    const std::vector<Room*> rooms = factory->GetRooms();
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[1]->GetName(), "room_factory0_b0");
    EXPECT_FALSE(rooms[1]->GetDoors().empty());
    // Rooms hold a plain pointer back to the factory that loaded them.
    for (Room* room : rooms) EXPECT_EQ(room->GetFactory(), factory.get());
    // The factory's own address stands in as a non-null value that is easy to recognise. It is no
    // RoomHost, so it may be compared but never called through.
    factory->SetNavigationState(reinterpret_cast<RoomHost*>(factory.get()));
    for (Room* room : rooms) EXPECT_EQ(static_cast<void*>(room->navigationState), factory.get());
    // The borrowed address is taken out again before the factory and its rooms are destroyed.
    factory->SetNavigationState(nullptr);
    EXPECT_EQ(factory->GetRoot(), nullptr);
}

TEST_F(FactoryTest, PortKindsAndFacings) {
    struct Row {
        const char* type;
        int normal;
        // Roll and elevator are checked twice over, by flag or value and by the class that
        // dynamic_cast finds, so a port of the right class with wrong flags still fails.
        bool roll, hex, elevator, variantB;
        float turn;  // y rotation of a plain port
    };
    // The turns agree with atan2(-z, x) of the normal: [0, 0, -1] gives atan2(1, 0), a quarter
    // turn, [1, 0, 0] gives 0, and [0, 0, 1] gives minus a quarter turn. The turn of a hex row is
    // not looked at. Types outside the known names, such as GATE, still give a plain port.
    const Row rows[] = {
        {"DOOR", 0, false, false, false, false, kPi / 2.0f},
        {"DOOR", 1, false, false, false, false, 0.0f},
        {"DOOR", 2, false, false, false, false, -kPi / 2.0f},
        {"ROLL", 0, true, false, false, false, kPi / 2.0f},
        {"HEX_ROLL", 1, true, true, false, false, 0.0f},
        {"HEX_DOOR", 2, false, true, false, false, 0.0f},
        {"ELEVATOR", 1, false, false, true, false, 0.0f},
        {"ELEVATOR_B", 2, false, false, true, true, -kPi / 2.0f},
        {"hex_door", 0, false, false, false, false, kPi / 2.0f},  // the comparison is exact
        {"GATE", 1, false, false, false, false, 0.0f},
    };
    std::string ports = "[";
    // The id is the row number, which lets the loop below prove that ports keep the file's order.
    // Only row 3 gets a scale and the final mark, so row 0 can show the defaults.
    for (size_t i = 0; i < std::size(rows); ++i)
        ports += (i ? ", " : "") + PortRecord(rows[i].type, static_cast<int>(i), rows[i].normal,
                                              i == 3 ? ", \"scale\": 2.5, \"final\": true" : "");
    files.Write("kinds.json", FactoryText(ports + "]"));
    auto factory = LoadFile("kinds", false);
    const std::vector<Port*> loaded = factory->GetPorts();
    ASSERT_EQ(loaded.size(), std::size(rows));
    for (size_t i = 0; i < loaded.size(); ++i) {
        const Row& r = rows[i];
        Port* port = loaded[i];
        SCOPED_TRACE(std::string(r.type) + " on normal " + std::to_string(r.normal));
        EXPECT_EQ(port->id, static_cast<int>(i));
        EXPECT_EQ(port->roll, r.roll);
        EXPECT_EQ(dynamic_cast<RollPort*>(port) != nullptr, r.roll);
        EXPECT_EQ(port->hex, r.hex);
        auto* elevator = dynamic_cast<ElevatorPort*>(port);
        EXPECT_EQ(elevator != nullptr, r.elevator);
        if (elevator) {
            EXPECT_EQ(elevator->variantB, r.variantB);
        }
        EXPECT_EQ(port->destinationRoom, 1);
        EXPECT_EQ(port->destinationDoor, 2);
        EXPECT_EQ(port->normalIndex, r.normal);
        // Addresses are compared: a port points into the factory's own list of normals instead of
        // holding a copy. Those elements must stay where they are for as long as the port is used.
        EXPECT_EQ(port->normal, &factory->GetNormals()[r.normal]);
        EXPECT_EQ(port->factory, factory.get());
        EXPECT_EQ(port->parent, nullptr);  // no objects: nothing to hang on
        // A hex port keeps its facing in a matrix and its place in origin, so the plain rotation
        // and position below do not apply to it. The next test covers both.
        if (r.hex) continue;
        ExpectVec3(port->rotation, {0.0f, r.turn, 0.0f});
        ExpectVec3(port->position, {10.0f, 20.5f, -30.0f});
        EXPECT_FALSE(port->customRotation);
    }
    // A single number in the file scales all three axes alike.
    EXPECT_EQ(loaded[3]->scale, glm::vec3(2.5f));
    EXPECT_TRUE(loaded[3]->final);
    EXPECT_EQ(loaded[0]->scale, glm::vec3(1.0f));
    EXPECT_FALSE(loaded[0]->final);
}

TEST_F(FactoryTest, HexPortsTurnAboutTheFactorysCentreAndWriteBackWhatTheyRead) {
    // The first port names normal 1, [1, 0, 0], but also carries an override, so its matrix shows
    // which of the two wins. The others cover a hex port without override, a plain door and an
    // elevator of the B variant.
    files.Write("hex.json", FactoryText("[" + PortRecord("HEX_DOOR", 4, 1,
                                                         ", \"overrideNormal\": [0, 5, 3], "
                                                         "\"overrideRotation\": [0.5, 0, 0], "
                                                         "\"overridePosition\": [0, 0, 7]") +
                                        ", " + PortRecord("HEX_ROLL", 5, 0) + ", " + PortRecord("DOOR", 6, 2) +
                                        ", " + PortRecord("ELEVATOR_B", 7, 1, ", \"final\": true") + "]"));
    auto factory = LoadFile("hex", false);
    ASSERT_EQ(factory->GetPorts().size(), 4u);
    Port* hex = factory->GetPorts()[0];
    EXPECT_TRUE(hex->customRotation);
    // The y of the override is dropped and the rest normalised: (0, 0, 1).
    const glm::mat4 facing = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    // Exact equality holds because the expected matrix comes from the same lookAt with the same
    // unit direction.
    EXPECT_EQ(hex->customRotationMatrix, facing);
    // The record's x, y and z do not go into position, which stays zero, but negated into origin:
    // (10, 20.5, -30) becomes (-10, -20.5, 30). The port thus turns about the factory's centre.
    // The overridePosition of (0, 0, 7) is kept without moving position.
    EXPECT_EQ(hex->position, glm::vec3(0.0f));
    ExpectVec3(hex->origin, {-10.0f, -20.5f, 30.0f});
    EXPECT_EQ(hex->overrideNormal, glm::vec3(0, 5, 3));
    EXPECT_EQ(hex->overrideRotation, glm::vec3(0.5f, 0, 0));
    EXPECT_EQ(hex->overridePosition, glm::vec3(0, 0, 7));
    // Without an override the indexed normal [0, 0, -1] faces it.
    EXPECT_EQ(factory->GetPorts()[1]->customRotationMatrix,
              glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));

    // Written back and read again, every port stands where it stood.
    std::string records = "[";
    // The string holds just the bracket before the first port, so a size above 1 means that a
    // record is already there and a comma is due.
    for (Port* port : factory->GetPorts()) records += (records.size() > 1 ? ", " : "") + RecordOf(*port);
    files.Write("again.json", FactoryText(records + "]"));
    auto again = LoadFile("again", false);
    ASSERT_EQ(again->GetPorts().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        Port* a = factory->GetPorts()[i];
        Port* b = again->GetPorts()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b->hex, a->hex);
        EXPECT_EQ(b->roll, a->roll);
        EXPECT_EQ(b->id, a->id);
        EXPECT_EQ(b->normalIndex, a->normalIndex);
        // The matrix is not tolerant of rounding: the normal and its override have to survive the
        // trip through text exactly.
        EXPECT_EQ(b->customRotationMatrix, a->customRotationMatrix);
        EXPECT_EQ(b->rotation, a->rotation);
        ExpectVec3(b->position, a->position);
        // Origin holds the negated place, so writing has to negate it back. Otherwise a second
        // reading would put the port on the opposite side of the centre.
        ExpectVec3(b->origin, a->origin);
        EXPECT_EQ(b->overrideNormal, a->overrideNormal);
        EXPECT_EQ(b->overrideRotation, a->overrideRotation);
        EXPECT_EQ(b->overridePosition, a->overridePosition);
        EXPECT_EQ(b->final, a->final);
        EXPECT_EQ(b->destinationRoom, a->destinationRoom);
        EXPECT_EQ(b->destinationDoor, a->destinationDoor);
        auto* elevator = dynamic_cast<ElevatorPort*>(b);
        // The ELEVATOR_B record was the fourth, and the order is kept by writing and reading.
        EXPECT_EQ(elevator != nullptr, i == 3);
        if (elevator) {
            EXPECT_TRUE(elevator->variantB);
        }
    }
    // Covers both loads: neither the hand-made text nor the written one may draw a complaint.
    EXPECT_FALSE(log.Contains("Factory file")) << log.Text();
}

TEST_F(FactoryTest, PathsAreTakenInLowerCaseAndOnlyPlainNamesOfTheFolder) {
    // One file name is already in lower case and the other is not. Only the request is lowered,
    // never the name on disk, so this test needs a file system that tells upper from lower case.
    files.Write("mixedcase.json", FactoryText("[]"));
    files.Write("Upper.json", FactoryText("[]"));
    EXPECT_EQ(LoadFile("MixedCase", false)->GetLabel(), "FACTORY7");
    // The file keeps its capital, so the lower-case name finds nothing.
    EXPECT_EQ(LoadFile("Upper", false)->GetLabel(), "");
    EXPECT_TRUE(log.Contains("res/json/factories/upper.json")) << log.Text();

    // A sound factory file is placed one folder up, where the first path below would reach it. An
    // empty label therefore shows that the path was refused, not merely that nothing was there.
    WriteWholeFile(files.dir.File("res/json/escape.json"), FactoryText("[]"));
    // In turn: a step upwards, a blank in the name, no name before the extension, a second
    // extension, the wrong folder, a leading slash, no path at all, and a subfolder.
    for (const char* path : {"res/json/factories/../escape.json", "res/json/factories/a b.json",
                             "res/json/factories/.json", "res/json/factories/x.json.bak", "res/json/escape.json",
                             "/res/json/factories/mixedcase.json", "", "res/json/factories/sub/x.json"}) {
        SCOPED_TRACE(path);
        // The search below starts at this offset. Without it, the line logged for an earlier path
        // would satisfy the later ones.
        const size_t before = log.Text().size();
        std::unique_ptr<Factory> factory(Factory::Load(path, true));
        // A refused path still gives a factory, an empty one, so callers get an object and not
        // null.
        EXPECT_EQ(factory->GetLabel(), "");
        EXPECT_TRUE(factory->GetRooms().empty());
        EXPECT_EQ(factory->GetRoot(), nullptr);
        EXPECT_NE(log.Text().find("is not a plain name", before), std::string::npos) << log.Text();
    }
}

// The exterior makes its volumes' twinkles twice, both times from the
// file's one bound: a volume without "density" asks for its whole volume.
TEST_F(FactoryTest, TheExteriorsTwinklesStayWithinTheFilesBound) {
    // The volume is 100 * 100 * 1.5 = 15000, and that many twinkles are asked for in each of the
    // two readings.
    files.Write("twinkles.json", FactoryText("[]", R"([{"name": "TWINKLE_VOLUME", "width": 100, "height": 100,
        "depth": 1.5}])"));
    auto factory = LoadFile("twinkles", true);
    ASSERT_NE(factory->GetRoot(), nullptr);
    ASSERT_EQ(factory->GetRoot()->children.size(), 1u);
    auto* volume = dynamic_cast<TwinkleVolume*>(factory->GetRoot()->children[0]);
    ASSERT_NE(volume, nullptr);
    // The count equals the bound exactly, although two readings went into it. If the second
    // reading started with a bound of its own, the total could go past it.
    EXPECT_EQ(volume->TwinkleCount(), static_cast<size_t>(TwinkleBudget::kPerSceneFile));
    EXPECT_TRUE(log.Contains("twinkles in all; the rest are not made.")) << log.Text();
}

TEST_F(FactoryTest, AScrambledFileWithoutAFinalLineFeedReadsAsItsPlainText) {
    const std::string plain = FactoryText("[" + PortRecord("DOOR", 3, 1) + "]");
    // Guards the premise of the test: the builder's text ends with the closing brace.
    ASSERT_NE(plain.back(), '\n');
    const std::string marker = "___DRUV___";
    // Unscramble serves in both directions here. It works on what follows the marker, so the
    // marker is put in front for the call and once more in front of the result. The assertion
    // after this proves that a second pass brings the plain text back.
    const std::string scrambled = marker + Unscramble(marker + plain);
    ASSERT_EQ(Unscramble(scrambled), plain);
    files.Write("scrambled.json", scrambled);
    auto factory = LoadFile("scrambled", false);
    // The kept text has neither the marker nor anything added or lost at its end, which is where a
    // missing line feed would show.
    EXPECT_EQ(factory->fileText, plain);
    EXPECT_EQ(factory->GetLabel(), "FACTORY7");
    EXPECT_EQ(factory->GetPorts().size(), 1u);
    EXPECT_FALSE(log.Contains("JSON")) << log.Text();
}

TEST_F(FactoryTest, TheExteriorHangsThePortsOnTheLastObject) {
    // The volume holds 5 * 2 * 1 = 10 units, and a density of 5 makes that 50 twinkles for one
    // reading. The entity at x = 4 comes last and is the one that should carry the ports.
    const std::string objects =
        "[{\"name\": \"TWINKLE_VOLUME\", \"width\": 5.0, \"height\": 2.0, \"depth\": 1.0, \"density\": 5.0},"
        " {\"name\": \"ENTITY3D\", \"position\": [0, 0, 0]},"
        " {\"name\": \"ENTITY3D\", \"position\": [4, 0, 0]}]";
    files.Write("outside.json", FactoryText("[" + PortRecord("DOOR", 0, 1) + ", " + PortRecord("ROLL", 1, 0) + "]",
                                            objects,
                                            ", \"lights\": [{\"type\": \"AMBIENT_LIGHT\", \"intensity\": 0.5, "
                                            "\"color\": [255, 255, 255]}], \"emitters\": [{\"name\": \"dust\", "
                                            "\"position\": [0, 0, 0]}]"));
    auto factory = LoadFile("outside", true);
    Entity3D* root = factory->GetRoot();
    ASSERT_NE(root, nullptr);
    // These are the rootPosition and rootScale that FactoryText always writes.
    EXPECT_EQ(root->position, glm::vec3(1, 2, 3));
    EXPECT_EQ(root->scale, glm::vec3(2, 2, 2));
    EXPECT_TRUE(root->pickable);
    EXPECT_FALSE(root->useFrustumCulling);
    ASSERT_EQ(root->children.size(), 3u);
    // Read once by the objects reader and once more here: 50 twice over.
    auto* volume = dynamic_cast<TwinkleVolume*>(root->children[0]);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->TwinkleCount(), 100u);
    // The cast is unchecked and relies on the third object of the file being an ENTITY3D, with
    // children in file order.
    auto* last = static_cast<Entity3D*>(root->children[2]);
    EXPECT_TRUE(last->pickable);
    const std::vector<Port*> ports = factory->GetPorts();
    // The lower bound protects the two indexed reads below and leaves room for further children
    // behind the ports.
    ASSERT_GE(last->children.size(), 2u);
    // GetPorts keeps the file's order while the children run backwards, because port 1 is put in
    // front of port 0.
    EXPECT_EQ(last->children[0], ports[1]);  // each port goes in first
    EXPECT_EQ(last->children[1], ports[0]);
    EXPECT_EQ(factory->lights.size(), 1u);
    EXPECT_EQ(factory->GetEmitters().size(), 1u);

    // A file whose objects give nothing hangs its ports on the root.
    files.Write("bare.json", FactoryText("[" + PortRecord("DOOR", 0, 1) + "]"));
    // FactoryText gives an empty objects array by default, so there is no last object to take the
    // port.
    auto bare = LoadFile("bare", true);
    ASSERT_NE(bare->GetRoot(), nullptr);
    EXPECT_EQ(bare->GetPorts()[0]->parent, bare->GetRoot());
    EXPECT_TRUE(log.Contains("the ports hang on the root")) << log.Text();
}

TEST_F(FactoryTest, ExteriorObjectsReflectTheirProbe) {
    // The first entity names probe 5 before the file has defined it, so links can only be settled
    // once the whole list is read. No probe has the id 6.
    files.Write("probed.json",
                FactoryText("[]", "[{\"name\": \"ENTITY3D\", \"cubemapProbeID\": 5},"
                                  " {\"name\": \"CUBEMAP_PROBE\", \"id\": 5},"
                                  " {\"name\": \"ENTITY3D\", \"cubemapProbeID\": 6}]"));
    auto factory = LoadFile("probed", true);
    Entity3D* root = factory->GetRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children.size(), 3u);
    auto* probe = dynamic_cast<CubemapProbe*>(root->children[1]);
    ASSERT_NE(probe, nullptr);
    // The entity points at the very probe that hangs in the tree, not at a second one.
    EXPECT_EQ(static_cast<Entity3D*>(root->children[0])->cubemapProbe, probe);
    EXPECT_EQ(static_cast<Entity3D*>(root->children[2])->cubemapProbe, nullptr);
}

// What is never handed to a scene goes with the factory (the leak checker
// watches); what is handed over is the scene's.
TEST_F(FactoryTest, WhatWasNeverHandedOverDiesWithTheFactory) {
    files.Write("owned.json",
                FactoryText("[" + PortRecord("DOOR", 0, 1) + ", " + PortRecord("ELEVATOR", 1, 1) + "]",
                            "[{\"name\": \"ENTITY3D\"}]",
                            ", \"lights\": [{\"type\": \"AMBIENT_LIGHT\", \"intensity\": 0.5, "
                            "\"color\": [255, 255, 255]}], \"emitters\": [{\"name\": \"dust\", "
                            "\"position\": [0, 0, 0]}]"));
    // Without objects the ports have no parent and the factory alone can free them. With objects
    // they hang in the tree as well, and must still be freed just once. Each pass ends by
    // destroying its factory.
    for (bool withObjects : {false, true}) {
        auto factory = LoadFile("owned", withObjects);
        EXPECT_EQ(factory->GetPorts().size(), 2u);
        factory->GetPorts()[0]->PlayExit();  // a pending timer goes too
    }
    auto handed = LoadFile("owned", true);
    // The pointers are copied out first, since the factory that lists them will be gone.
    Entity3D* root = handed->GetRoot();
    std::vector<Light*> lights = handed->lights;
    std::vector<ParticleEmitter*> emitters = handed->GetEmitters();
    // From here on the root, the lights and the emitters are no longer the factory's to delete.
    // Without this call, the deletes below would free them a second time.
    handed->HandOverExterior();
    handed.reset();
    root->GetChildren();  // still alive: the test deletes it as a scene would
    // The ports hang below the root, so the test deletes none of them by itself.
    delete root;
    for (Light* light : lights) delete light;
    for (ParticleEmitter* emitter : emitters) delete emitter;
    // Runs 100 steps of 0.01 seconds. A timer left over from PlayExit would fire now, on a port
    // that no longer exists.
    Advance(1.0f);
}

TEST_F(FactoryTest, DamagedFilesAreLoggedAndKeepTheirDefaults) {
    struct Row {
        const char* what;
        std::string text;  // null-like "-" leaves the file out
        const char* logged;
        // How many ports survive the damage, which shows whether reading went on after it.
        size_t ports;
        const char* label;
    };
    // A sound port that is set beside damaged ones, so a count of 1 means that only the bad
    // entries were dropped.
    const std::string good = PortRecord("DOOR", 0, 1);
    // A file that cannot be parsed, is no object or lacks its label gives no ports and an empty
    // label, even where a good port is listed. Damage further in costs only the part it touches:
    // normals 4 and -1 lie outside 0 to 3, so those two ports go and the third stays.
    const Row rows[] = {
        {"missing", "-", "could not", 0, ""},
        {"empty", "", "factories/case.json", 0, ""},
        {"truncated", FactoryText("[" + good + "]").substr(0, 120), "factories/case.json", 0, ""},
        {"not an object", "[1, 2]", "is not a JSON object", 0, ""},
        {"no label", "{\"backgroundColor\": [1, 2, 3], \"normals\": [[1, 0, 0]], \"rooms\": [], \"ports\": [" + good +
                         "]}", "\"label\" is missing", 0, ""},
        {"short colour", "{\"label\": \"F\", \"backgroundColor\": [1, 2], \"normals\": [], \"rooms\": [], "
                         "\"ports\": []}", "\"backgroundColor\" is not three integers", 0, "F"},
        {"short normal", "{\"label\": \"F\", \"backgroundColor\": [1, 2, 3], \"normals\": [[1, 0]], \"rooms\": [], "
                         "\"ports\": [" + PortRecord("HEX_DOOR", 0, 0) + "]}", "\"normals\"[0] is not three numbers",
         1, "F"},
        {"normal out of range", FactoryText("[" + PortRecord("DOOR", 0, 4) + ", " + PortRecord("DOOR", 1, -1) +
                                            ", " + good + "]"), "names no entry of \"normals\"", 1, "FACTORY7"},
        {"huge id", FactoryText("[" + ReplaceOnce(PortRecord("DOOR", 0, 1), "\"id\": 0", "\"id\": 99999999999") + "]"),
         "\"id\" is not a 32-bit integer", 1, "FACTORY7"},
        {"hex facing up", FactoryText("[" + PortRecord("HEX_DOOR", 0, 3) + "]"), "faces straight up or down", 1,
         "FACTORY7"},
        {"ports not an array", FactoryText("{}"), "\"ports\" is not an array", 0, "FACTORY7"},
        {"port not an object", FactoryText("[7, " + good + "]"), "ports[0] is not an object", 1, "FACTORY7"},
        {"port keys missing", FactoryText("[{\"normal\": 1}]"), "\"destinationRoom\" is missing", 1, "FACTORY7"},
        {"room not a string", FactoryText("[]", "[]", "", "[5, \"room_factory0_a3\"]"), "\"rooms\"[0] is not a string",
         0, "FACTORY7"},
        {"room not plain", FactoryText("[]", "[]", "", "[\"../rooms/x\"]"), "\"rooms\"[0] gives no room", 0,
         "FACTORY7"},
        {"room without a file", FactoryText("[]", "[]", "", "[\"room_nowhere\"]"), "room_nowhere", 0, "FACTORY7"},
        {"root keys", ReplaceOnce(FactoryText("[" + good + "]"), "\"rootScale\": [2, 2, 2]", "\"rootScale\": 2"),
         "\"rootScale\" is not three numbers", 1, "FACTORY7"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The rows share one file name, so the last row's file must go, or a row that leaves its
        // file out would read that one. Removing a file that does not exist is no error.
        std::filesystem::remove(files.dir.File("res/json/factories/case.json"));
        if (r.text != "-") files.Write("case.json", r.text);
        const size_t before = log.Text().size();
        auto factory = LoadFile("case", true);
        EXPECT_NE(log.Text().find(r.logged, before), std::string::npos) << log.Text().substr(before);
        EXPECT_EQ(factory->GetPorts().size(), r.ports);
        EXPECT_EQ(factory->GetLabel(), r.label);
        // The number 5 in the list still takes up slot 0, so the room after it is found at index 1
        // as the file says.
        if (std::string(r.what) == "room not a string") {
            ASSERT_EQ(factory->GetRooms().size(), 2u);  // the indices stay
            EXPECT_EQ(factory->GetRooms()[1]->GetName(), "room_factory0_a3");
        }
        // Normal 3 points straight up. Dropping its y leaves a zero vector, which has no direction
        // to normalise, so the port is kept without a matrix of its own.
        if (std::string(r.what) == "hex facing up") {
            EXPECT_FALSE(factory->GetPorts()[0]->customRotation);
        }
        // 99999999999 is far above 2147483647, the largest 32-bit value. The port is kept and its
        // id stays at -1.
        if (std::string(r.what) == "huge id") {
            EXPECT_EQ(factory->GetPorts()[0]->id, -1);
        }
    }
}

}  // namespace
