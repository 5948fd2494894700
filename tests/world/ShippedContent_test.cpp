// The content the game ships, read as the game reads it: every room (through
// its factory), tape world, factory, the hub, the plateau and the ending.
// Each check returns its problems, each naming the file, the element and the
// key at fault, so that the bad-input cases below can show that a copy of
// res/ with one fault put in fails the same check with the same kind of
// message.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/JsonFile.h"
#include "audio/AudioManager.h"
#include "audio/SoundHandle.h"
#include "items/Deck.h"
#include "items/Tape.h"
#include "items/TapeCollection.h"
#include "puzzles/BlastDoor.h"
#include "puzzles/WallSwitch.h"
#include "scene/Light.h"
#include "scene/ParticleEmitter.h"
#include "states/HubStaging.h"
#include "states/TapeWorldFile.h"
#include "support/ShippedResources.h"
#include "support/TempDir.h"
#include "world/Door.h"
#include "world/EntityFactory.h"
#include "world/Factory.h"
#include "world/Port.h"
#include "world/Room.h"
#include "world/SceneReaders.h"
#include "world/WorldTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Problems = std::vector<std::string>;
using Value = rapidjson::Value;

// ---------------------------------------------------------------------------
// What the content must be.

// The kinds not built yet: their objects load as plain entities ("No builder
// for type"). A tag loading plain that is not here fails, and so does a row
// whose kind has a builder now: the row goes when its kind is built.
// Every kind is built now; the table stays for a kind added before its
// builder (a vector, as an empty array cannot be declared).
const std::vector<std::string> kPlainTags = {};

// Every tag of the enum table, in value order, and the files that show it
// (file stems under res/json; a trailing * takes the warp variants too).
struct TagRow {
    // The tag as the enum table spells it. Its row number is part of the data: TagProblems asks
    // EnumDefinitions::ValueOf for the tag and compares the answer with the row's place, so a row
    // put in the middle moves the expected value of those after it.
    const char* tag;
    // Patterns parted by single spaces, each read by Content::Matching. One object with the tag in
    // one matching file is enough: "tapes/forest* ending/FinalForest" passes as soon as a forest
    // world or FinalForest holds a WAVING_TREE. The list tells where the tag may be shown, not
    // that each file must show it.
    const char* files;
};
// Rows stand by value: ENTITY3D is row 0 and so must be value 0, and GEM is row 3 and must be 3.
// Where a list of files runs over several literals, each piece but the last ends in a space,
// because the compiler joins the pieces with nothing between them and the split in TagProblems
// would read two stems as one.
const TagRow kTagFiles[] = {
    {"ENTITY3D", "rooms/*"},
    {"WAVING_TREE", "tapes/forest* ending/FinalForest"},
    {"WAVING_GRASS", "tapes/field*"},
    {"GEM", "tapes/*"},
    {"TAPE", "rooms/room_factory0_a3 rooms/room_factory0_b0 rooms/room_factory0_c2 rooms/room_factory1_a0 "
             "rooms/room_factory1_b1 rooms/room_factory1_c0 rooms/room_factory2_a0 rooms/room_factory2_a2 "
             "rooms/room_factory2_a6 rooms/room_factory3_a2 rooms/room_factory3_b3 rooms/room_factory3_c2 "
             "rooms/room_factory4_a2 rooms/room_factory4_b2 rooms/room_factory4_c0 tapes/orientation"},
    {"CLOUD", "tapes/coast* tapes/mountain*"},
    {"ROAD", "tapes/road*"},
    {"LOCK", "rooms/room_factory0_c2 rooms/room_factory2_b3 rooms/room_factory2_d2 plateau"},
    {"SPINCLIFF", "tapes/mountain*"},
    {"WALLSWITCH", "rooms/room_factory0_b0 rooms/room_factory0_c1 rooms/room_factory1_b1 rooms/room_factory2_a2 "
                   "rooms/room_factory2_a6 rooms/room_factory2_b3 rooms/room_factory2_c3 rooms/room_factory2_d2 "
                   "rooms/room_factory3_b3 rooms/room_factory3_d3 rooms/room_factory4_a1"},
    {"MAGNETIC_FIELD", "rooms/room_factory0_c4 rooms/room_factory1_c0 rooms/room_factory2_a6 rooms/room_factory3_e4 "
                       "rooms/room_factory4_b1"},
    {"WATERSURFACE", "tapes/stream*"},
    {"ROCKSWIRL", "tapes/cave*"},
    {"TWINKLE_VOLUME", "factories/squarefactory tapes/tundra* ending/Shore"},
    {"WALL_FAN", "rooms/room_factory3_c2"},
    {"ROPE", "rooms/room_factory1_a0"},
    {"LEAF_GOBO", "tapes/arboretum*"},
    {"LENS", "rooms/room_factory0_c0_b rooms/room_factory1_d0_b rooms/room_factory2_e2_b rooms/room_factory3_d2_b"},
    {"COG", "factories/trianglefactory rooms/room_factory1_c0"},
    {"PLUME", "factories/trianglefactory"},
    {"OUTDOOR_DISPLAY", "rooms/room_factory1_b1"},
    {"LEAF_VOLUME", "tapes/arboretum*"},
    {"LEAF_PLANE", "tapes/forest*"},
    {"BANNER_DISPLAY", "rooms/room_factory1_b2"},
    {"WHEAT_STALK", "tapes/field*"},
    {"INTERACTIVE_COG", "rooms/room_factory1_a0 rooms/room_factory1_c0 rooms/room_factory2_a2 rooms/room_factory2_a6 "
                        "rooms/room_factory2_d2 plateau"},
    {"COG_ARM", "rooms/room_factory1_c0"},
    {"COG_SLIDE", "rooms/room_factory1_c0"},
    {"BLAST_DOOR", "rooms/room_factory2_a6 rooms/room_factory2_c3 factories/trianglefactory"},
    {"DOOR_INDICATOR", "rooms/room_factory1_a0 rooms/room_factory1_b2"},
    {"WIRE", "rooms/room_factory1_a0 rooms/room_factory1_b2 rooms/room_factory2_a6 rooms/room_factory2_c3 "
             "rooms/room_factory2_d2"},
    {"GEAR_PICKUP", "rooms/room_factory0_a3 rooms/room_factory1_a0"},
    {"GOOSE", "tapes/field*"},
    {"WHEAT_SPIRAL", "tapes/field*"},
    {"GOOSE_FLOCK", "tapes/stream*"},
    {"RIVERSURFACE", "tapes/stream*"},
    {"SNOW_VOLUME", "tapes/tundra*"},
    {"NOISE_SKY", "tapes/gamma*"},
    {"COG_PEG", "rooms/room_factory1_a0 rooms/room_factory2_a6 rooms/room_factory3_a2 plateau"},
    {"CABLECAR_TOWER", "tapes/train*"},
    {"CABLECAR", "tapes/train*"},
    {"VINE", "rooms/room_factory2_a2 rooms/room_factory2_a6 rooms/room_factory2_c3 rooms/room_factory2_d2"},
    {"GROWSLIDE", "rooms/room_factory2_c3"},
    {"FOGVOLUME", "rooms/room_factory3_c2 tapes/cave*"},
    {"HUMANHEAD", "tapes/orientation*"},
    {"SLIDESHOWPLANE", "tapes/orientation*"},
    {"DECK", "tapes/orientation* ending/Return"},
    {"HEADSET", "tapes/orientation*"},
    {"CLOCK", "rooms/room_factory0_a3"},
    {"RAINBOWRIBBON", "tapes/alpha*"},
    {"ENTITY2D", "tapes/coast*"},
    {"CLOTH", "tapes/arboretum*"},
    {"WINDSOCK", "tapes/field*"},
    {"FLAG", "factories/squarefactory tapes/coast*"},
    {"SPIDERWEB", "rooms/room_factory3_d3"},
    {"AIRLOCK", "rooms/room_factory4_b1"},
    {"WAVING_LEAVES", "tapes/arboretum*"},
    {"PARTICLE_EMITTER", "tapes/forest*"},
    {"DUMMY", "rooms/room_factory1_b2 rooms/room_factory2_d2"},
    {"WATERVOLUME", "rooms/room_factory3_c2 rooms/room_factory3_d3"},
    {"METABALL_PLANE", "tapes/beta*"},
    {"WATERCOLUMN", "rooms/room_factory3_c2"},
    {"WATERMESH", "tapes/ice*"},
    {"ROOM_SURROGATE", "ending/Stacks"},
    {"CAUSTICPLANE", "rooms/room_factory3_c2"},
    {"LOWPOLY_WATER", "tapes/coast* ending/Drift"},
    {"BUOYANT_ENTITY", "tapes/coast* ending/Drift"},
    {"VALVE_WHEEL", "rooms/room_factory3_d3"},
    {"VALVE_PUZZLE_CONTROLLER", "rooms/room_factory3_c2 rooms/room_factory3_d3"},
    {"DRAIN", "rooms/room_factory3_c2 rooms/room_factory3_d3"},
    {"SCANOBJECT", "factories/spiralfactory rooms/room_factory4_a0 rooms/room_factory4_b1"},
    {"WATERFALL", "rooms/room_factory3_b3"},
    {"SCANDISPLACEOBJECT", "tapes/ice*"},
    {"LIGHT_SNAKE", "tapes/gamma*"},
    {"CYLINDER_INDICATOR", "rooms/room_factory3_c2"},
    {"RAFT", "rooms/room_factory3_c2"},
    {"LIGHT_CUBE", "tapes/beta*"},
    {"CUBEMAP_PROBE", "rooms/room_factory4_c0"},
    {"EMITTER_FRAME", "factories/spiralfactory"},
    {"EXTERIOR_WATERSURFACE", "factories/trianglefactory"},
    {"ROTATING_SPIRAL_SECTION", "factories/spiralfactory"},
    {"PULSAR_SPIRAL_SECTION", "factories/spiralfactory"},
    {"SPIRAL_PULSAR", "factories/spiralfactory"},
    {"MORPH_COLONY", "tapes/alpha*"},
    {"ALPHASWIRL", "tapes/alpha*"},
    {"TAPEPIPECOLLAR", "ending/Reels"},
    {"SPIRAL_TOP_SECTION", "factories/spiralfactory"},
    {"BETAWEB", "tapes/beta*"},
    {"ELECTROMAGNET", "rooms/room_factory4_a1 rooms/room_factory4_b0"},
    {"ELECTROSWITCH", "rooms/room_factory4_a1 rooms/room_factory4_b0"},
    {"MAGNETBOX", "rooms/room_factory4_a1"},
    {"ELEVATORBACKGROUND", "rooms/room_factory4_b0"},
    {"PATHTUBE", "tapes/gamma* ending/Reels"},
    {"NOISETUBE", "tapes/gamma*"},
    {"ELECTROMAGNETSLIDE", "rooms/room_factory4_b0"},
    {"HINGECAGE", "rooms/room_factory4_b0"},
    {"LARGEHINGECAGE", "rooms/room_factory4_b0"},
    {"ROTATINGDEBRIS", "factories/spiralfactory"},
    {"FIRSTPERSONCOG", "plateau"},
    {"PERTURBENTITY", "tapes/orientation* tapes/ice*"},
    {"PERTURBDISPLACEENTITY", "tapes/ice*"},
    {"TIMEMACHINE", "plateau"},
    {"INTERIOR_WATERSURFACE", "rooms/room_factory3_c2"},
    {"HORIZON_RING", "factories/cylinderfactory tapes/tundra*"},
    {"FIRSTPERSONGEM", "plateau"},
    {"BIG_DOOR", "plateau"},
    {"STATIC_WIRE", "plateau"},
    {"END_PUZZLE_CONTROLLER", "plateau"},
    {"NOISE_SCREEN", "tapes/orientation* tapes/gamma*"},
    {"TAPE_REEL_UNIT", "ending/Reels"},
    {"BLUE_DISTRIBUTOR", "tapes/beta*"},
    {"BIRD_FLOCK", "tapes/mountain*"},
    {"BLUE_COLONY", "tapes/beta*"},
    {"WAVING_OBJECT", "tapes/arboretum*"},
    {"POPUPCABLECAR", "tapes/train*"},
    {"GEAR_PUZZLE_CONTROLLER", "rooms/room_factory1_c0"},
    {"POWER_INDICATOR", "rooms/room_factory1_b2"},
    {"POWER_SPLITTER", "rooms/room_factory1_b2"},
    {"HOMERADIO", "home"},
    {"HOMELIGHTSWITCH", "home"},
    {"HOMELIGHTBULBHOLDER", "home"},
    {"LIGHTBULBPICKUP", "rooms/room_factory3_e4"},
    {"BIGBUTTON", "rooms/room_factory2_c3 rooms/room_factory3_a2 rooms/room_factory3_c2 rooms/room_factory3_e4"},
    {"HOMELENSSLIDE", "home"},
    {"WRENCHPICKUP", "rooms/room_factory4_b1"},
    {"HOMELIGHTCONE", "home"},
    {"LASER", "home"},
    {"LENSHOLDER", "home"},
    {"PROTOGEM", "home"},
    {"HEX_INDICATOR", "rooms/room_factory2_b3"},
    {"SLIDECAGE", "rooms/room_factory4_a1"},
};

struct PortRow {
    // The three numbers count differently. id is the port's "id", room is a place in the factory's
    // "rooms" list, and door is a door's "id" within that room. So {2, 4, 3} of FACTORY0 means
    // that port 2 enters the fifth room, room_factory0_c3, by the door whose id is 3.
    int id, room, door;
};
struct FactoryRow {
    // The label ties three sources together: the factory file's own "label", the entry of that
    // label in res/map.json, and the label handed to TapeCollection::ShownTapeIds to get the shelf
    // group.
    const char* label;
    const char* file;  // stem under res/json
    // Each room in the list below must hold this very name under "music". A room whose file is
    // missing reads as "" and so fails here too.
    const char* interiorMusic;
    // The order counts, because a port's "destinationRoom" is a place in this list. Moving a room
    // also changes what the rooms numbers in ports refer to.
    std::vector<const char*> rooms;
    std::vector<PortRow> ports;
    // Null asks for no particular tag in front; the first object must still be unturned. When set,
    // the tag is added to the planned ones in FactoryProblems, so exterior must not list that
    // object a second time.
    const char* first;                  // the exterior's first object
    // Compared as a multiset: how often a tag occurs counts, its place does not. Only the first
    // object's tag and the last object's model are held to a place.
    std::vector<const char*> exterior;  // the tags of its other objects, building last
    // The "model" of the last object, not its tag. In FACTORY2 the single ENTITY3D is both first
    // and last, so that one object has to meet first and building alike.
    const char* building;
    // TapeProblems looks for each pair as a TAPE object whose "id" is the second name, in the file
    // of the first.
    std::vector<std::pair<const char*, const char*>> tapes;  // room, tape
};
const FactoryRow kFactories[] = {
    {"FACTORY0", "factories/squarefactory", "MUSIC_INTERIOR",
     {"room_factory0_a3", "room_factory0_b0", "room_factory0_c1", "room_factory0_c2", "room_factory0_c3",
      "room_factory0_c4", "room_factory0_c0_b"},
     {{0, 0, 0}, {1, 1, 2}, {2, 4, 3}},
     "TWINKLE_VOLUME", {"FLAG", "ENTITY3D"},
     "factory_square",
     {{"room_factory0_a3", "forest"}, {"room_factory0_b0", "coast"}, {"room_factory0_c2", "road"}}},
    {"FACTORY1", "factories/trianglefactory", "MUSIC_TRIANGLEINTERIOR",
     {"room_factory1_a0", "room_factory1_b1", "room_factory1_b2", "room_factory1_c0", "room_factory1_d0_b"},
     {{0, 0, 0}, {1, 1, 2}, {2, 3, 2}},
     nullptr, {"COG", "PLUME", "BLAST_DOOR", "EXTERIOR_WATERSURFACE", "ENTITY3D"},
     "factory_triangle",
     {{"room_factory1_a0", "arboretum"}, {"room_factory1_b1", "field"}, {"room_factory1_c0", "stream"}}},
    {"FACTORY2", "factories/hexfactory", "MUSIC_HEXINTERIOR",
     {"room_factory2_a0", "room_factory2_a2", "room_factory2_a6", "room_factory2_b3", "room_factory2_c3",
      "room_factory2_d2", "room_factory2_e2_b"},
     {{0, 0, 0}, {1, 2, 2}, {2, 5, 1}},
     "ENTITY3D", {},
     "factory_hex",
     {{"room_factory2_a0", "orientation"}, {"room_factory2_a2", "train"}, {"room_factory2_a6", "cave"}}},
    {"FACTORY3", "factories/cylinderfactory", "MUSIC_CYLINDERINTERIOR",
     {"room_factory3_a2", "room_factory3_b3", "room_factory3_c2", "room_factory3_d3", "room_factory3_e4",
      "room_factory3_d2_b"},
     {{0, 0, 0}, {1, 2, 3}, {2, 4, 1}},
     nullptr, {"HORIZON_RING", "ENTITY3D"},
     "factory_cylinder",
     {{"room_factory3_a2", "mountain"}, {"room_factory3_b3", "tundra"}, {"room_factory3_c2", "ice"}}},
    // The still scan object comes first: the first object's rotation turns
    // every port.
    {"FACTORY4", "factories/spiralfactory", "MUSIC_SPIRALINTERIOR",
     {"room_factory4_a0", "room_factory4_a1", "room_factory4_a2", "room_factory4_b0", "room_factory4_b1",
      "room_factory4_b2", "room_factory4_c0", "room_factory4_d0"},
     {{0, 0, 0}, {1, 3, 3}, {2, 0, 1}, {3, 6, 2}, {4, 4, 2}},
     "SCANOBJECT", {"EMITTER_FRAME", "ROTATING_SPIRAL_SECTION", "PULSAR_SPIRAL_SECTION", "SPIRAL_PULSAR",
                    "SPIRAL_TOP_SECTION", "ROTATINGDEBRIS", "ENTITY3D"},
     "factory_spiral",
     {{"room_factory4_a2", "alpha"}, {"room_factory4_b2", "beta"}, {"room_factory4_c0", "gamma"}}},
};

// Objects that code finds by their index (a tape world counts its objects
// without the 2D ones), or, with index -1, by their tag anywhere in the
// file; keys is a JSON object of the values the object must hold.
struct IndexRow {
    // A starred pattern applies the row to the base world and its warps separately, so one warp
    // whose objects are in another order is reported by its own file name.
    const char* file;  // a trailing * takes the warp variants too
    // Counted by FileIndex from 0. In a tape file an ENTITY2D takes no number, so the index here
    // can be lower than the object's place in the JSON array; in rooms and the ending files the
    // two are the same.
    int index;
    const char* tag;
    // "{}" asks for the tag alone. Other keys the object holds are ignored. Numbers are compared
    // by value, so -2.0 here also accepts -2 in the file, while a string never equals a number.
    const char* keys;
};
// With index -1, a row is met by one object that has both the tag and all of its keys. Two rows
// for the same tag therefore need different keys to demand two objects, as the MAGNETIC_FIELD rows
// with "index" 0 and 1 do. An indexed ENTITY3D must also have a model, even where its row says
// "{}".
const IndexRow kIndices[] = {
    {"tapes/road*", 8, "ENTITY3D", "{}"},
    {"tapes/road*", 9, "GEM", "{}"},
    {"tapes/orientation*", 0, "ENTITY3D", "{}"},
    {"tapes/orientation*", 1, "HUMANHEAD", R"({"glitched": false, "model": "human_head"})"},
    {"tapes/orientation*", 11, "DECK", "{}"},
    {"tapes/orientation*", 12, "HEADSET", "{}"},
    {"tapes/orientation*", 15, "TAPE", R"({"id": "orientation"})"},
    {"tapes/orientation*", 19, "ENTITY3D", "{}"},
    {"tapes/orientation*", 21, "ENTITY3D", "{}"},
    {"tapes/orientation*", 22, "NOISE_SCREEN", "{}"},
    {"tapes/orientation*", 26, "SLIDESHOWPLANE", "{}"},
    {"tapes/orientation*", 27, "SLIDESHOWPLANE", "{}"},
    {"tapes/orientation*", 28, "SLIDESHOWPLANE", "{}"},
    {"tapes/orientation*", 29, "SLIDESHOWPLANE", "{}"},
    {"tapes/orientation*", 30, "SLIDESHOWPLANE", "{}"},
    {"tapes/orientation*", 31, "SLIDESHOWPLANE", "{}"},
    {"tapes/orientation*", 32, "SLIDESHOWPLANE", "{}"},
    {"tapes/orientation*", 33, "PERTURBENTITY", "{}"},
    {"tapes/orientation*", 34, "GEM", "{}"},
    // The floater rides the first sea of its list.
    {"tapes/coast*", 4, "LOWPOLY_WATER", R"({"width": 24, "height": 24, "direction": [1, 0, 0]})"},
    {"tapes/coast*", 5, "BUOYANT_ENTITY", R"({"model": "cassette"})"},
    {"tapes/stream*", -1, "RIVERSURFACE", "{}"},
    {"tapes/stream*", -1, "GOOSE_FLOCK", R"({"count": 5, "duration": 20.0, "wait": 5.0})"},
    {"tapes/field*", -1, "WHEAT_SPIRAL", R"({"density": 1.0, "angleCone": 0.5, "distance": 1.0})"},
    {"tapes/tundra*", -1, "SNOW_VOLUME", R"({"width": 40, "height": 40, "depth": 40, "density": 0.02})"},
    {"tapes/stream*", -1, "WATERSURFACE", "{}"},
    {"tapes/ice*", -1, "WATERMESH", R"({"model": "water"})"},
    {"ending/Drift", 0, "LOWPOLY_WATER", R"({"width": 16, "height": 16})"},
    {"ending/Drift", 1, "BUOYANT_ENTITY", R"({"model": "cassette"})"},

    {"rooms/room_factory0_a3", 0, "CLOCK", "{}"},
    {"rooms/room_factory0_a3", 1, "GEAR_PICKUP", R"({"id": 1, "model": "gearSmall"})"},
    {"rooms/room_factory0_a3", 2, "TAPE", R"({"id": "forest"})"},
    {"rooms/room_factory0_b0", 0, "WALLSWITCH", R"({"id": 1, "onScript": "lightsOn", "offScript": "lightsOff"})"},
    {"rooms/room_factory0_b0", 1, "TAPE", R"({"id": "coast"})"},
    {"rooms/room_factory0_b0", 4, "ENTITY3D", R"({"model": "domelight"})"},
    {"rooms/room_factory0_b0", 5, "ENTITY3D", R"({"model": "domelight"})"},
    {"rooms/room_factory0_b0", 6, "ENTITY3D", R"({"model": "domelight"})"},
    {"rooms/room_factory0_c1", 0, "WALLSWITCH",
     R"({"id": 1, "startUsable": false, "onScript": "switchOnC", "offScript": "switchOffC"})"},
    {"rooms/room_factory0_c1", 1, "WALLSWITCH",
     R"({"id": 2, "startUsable": false, "onScript": "switchOnB", "offScript": "switchOffB"})"},
    {"rooms/room_factory0_c1", 2, "WALLSWITCH",
     R"({"id": 3, "startUsable": true, "onScript": "switchOnA", "offScript": "switchOffA"})"},
    {"rooms/room_factory0_c1", 3, "ENTITY3D", R"({"model": "lightbulb"})"},
    {"rooms/room_factory0_c1", 4, "ENTITY3D", R"({"model": "lightbulb"})"},
    {"rooms/room_factory0_c2", 0, "TAPE", R"({"id": "road"})"},
    {"rooms/room_factory0_c2", 1, "LOCK", R"({"id": 1, "door": 1})"},
    {"rooms/room_factory0_c3", 1, "ENTITY3D", "{}"},
    {"rooms/room_factory0_c3", 2, "ENTITY3D", "{}"},
    {"rooms/room_factory0_c4", 0, "MAGNETIC_FIELD",
     R"({"index": 0, "activateScriptName": "fieldStart", "finishScriptName": "fieldEnd"})"},
    {"rooms/room_factory0_c4", 4, "ENTITY3D", "{}"},
    {"rooms/room_factory0_c4", 5, "ENTITY3D", "{}"},
    {"rooms/room_factory0_c4", 6, "ENTITY3D", "{}"},
    {"rooms/room_factory0_c4", 7, "ENTITY3D", "{}"},
    {"rooms/room_factory0_c4", 8, "ENTITY3D", "{}"},
    {"rooms/room_factory0_c0_b", 0, "LENS", R"({"id": 1})"},

    {"rooms/room_factory1_a0", 0, "TAPE", R"({"id": "arboretum"})"},
    {"rooms/room_factory1_a0", 1, "GEAR_PICKUP", R"({"id": 1, "model": "gearMedium"})"},
    {"rooms/room_factory1_a0", 2, "COG_PEG", R"({"id": 1, "acceptsMedium": true})"},
    {"rooms/room_factory1_a0", 3, "INTERACTIVE_COG",
     R"({"id": 2, "model": "gearLarge", "selfPowered": true, "speed": -2.0})"},
    {"rooms/room_factory1_a0", 4, "WIRE", R"({"sourceIndex": 2, "destinationIndex": 5})"},
    {"rooms/room_factory1_a0", 5, "DOOR_INDICATOR", R"({"door": 1})"},
    {"rooms/room_factory1_a0", 6, "ROPE", "{}"},
    {"rooms/room_factory1_b1", 0, "WALLSWITCH", R"({"id": 1, "onScript": "displayOn", "offScript": "displayOff"})"},
    {"rooms/room_factory1_b1", 1, "OUTDOOR_DISPLAY", "{}"},
    {"rooms/room_factory1_b1", 2, "TAPE", R"({"id": "field"})"},
    {"rooms/room_factory1_b2", 0, "DUMMY", R"({"id": 1})"},
    {"rooms/room_factory1_b2", 1, "WIRE", R"({"sourceIndex": 0, "destinationIndex": 2})"},
    {"rooms/room_factory1_b2", 2, "DOOR_INDICATOR", R"({"door": 1})"},
    {"rooms/room_factory1_b2", 3, "BANNER_DISPLAY", "{}"},
    {"rooms/room_factory1_b2", 4, "POWER_SPLITTER", "{}"},
    {"rooms/room_factory1_b2", 5, "POWER_INDICATOR", "{}"},
    {"rooms/room_factory1_c0", -1, "TAPE", R"({"id": "stream"})"},
    {"rooms/room_factory1_c0", -1, "MAGNETIC_FIELD", R"({"index": 0})"},
    {"rooms/room_factory1_c0", -1, "MAGNETIC_FIELD", R"({"index": 1})"},
    {"rooms/room_factory1_c0", -1, "GEAR_PUZZLE_CONTROLLER", R"({"id": 1})"},
    {"rooms/room_factory1_c0", -1, "INTERACTIVE_COG", R"({"id": 11})"},
    {"rooms/room_factory1_c0", -1, "INTERACTIVE_COG", R"({"id": 12})"},
    {"rooms/room_factory1_c0", -1, "COG_ARM", "{}"},
    {"rooms/room_factory1_c0", -1, "COG_SLIDE", R"({"id": 1})"},
    {"rooms/room_factory1_c0", -1, "COG", "{}"},
    {"rooms/room_factory1_d0_b", -1, "LENS", R"({"id": 2})"},

    {"rooms/room_factory2_a0", -1, "TAPE", R"({"id": "orientation"})"},
    {"rooms/room_factory2_a2", 0, "WALLSWITCH", R"({"id": 1, "onScript": "lightsOn0", "offScript": "lightsOff0"})"},
    {"rooms/room_factory2_a2", 1, "WALLSWITCH", R"({"id": 2, "onScript": "lightsOn1", "offScript": "lightsOff1"})"},
    {"rooms/room_factory2_a2", 2, "ENTITY3D", R"({"model": "domelight"})"},
    {"rooms/room_factory2_a2", 3, "ENTITY3D", R"({"model": "domelight"})"},
    {"rooms/room_factory2_a2", 4, "VINE", R"({"id": 1})"},
    {"rooms/room_factory2_a2", 5, "VINE", R"({"id": 2})"},
    {"rooms/room_factory2_a2", 6, "VINE", R"({"id": 3})"},
    {"rooms/room_factory2_a2", 7, "VINE", R"({"id": 4})"},
    {"rooms/room_factory2_a2", 8, "INTERACTIVE_COG", R"({"id": 11049, "model": "gearLarge"})"},
    {"rooms/room_factory2_a2", 9, "TAPE", R"({"id": "train"})"},
    {"rooms/room_factory2_a6", 0, "WALLSWITCH", R"({"id": 1, "onScript": "a6On", "offScript": "a6Off"})"},
    {"rooms/room_factory2_a6", 1, "ENTITY3D", R"({"model": "domelight"})"},
    {"rooms/room_factory2_a6", 2, "VINE", R"({"id": 1})"},
    {"rooms/room_factory2_a6", 3, "BLAST_DOOR", R"({"id": 1})"},
    {"rooms/room_factory2_a6", 4, "COG_PEG", R"({"id": 1})"},
    {"rooms/room_factory2_a6", 5, "INTERACTIVE_COG",
     R"({"id": 2, "model": "gearLarge", "selfPowered": true, "speed": -2.0})"},
    {"rooms/room_factory2_a6", 6, "WIRE", R"({"sourceIndex": 4, "destinationIndex": 3})"},
    {"rooms/room_factory2_a6", 7, "TAPE", R"({"id": "cave"})"},
    {"rooms/room_factory2_a6", 8, "MAGNETIC_FIELD", R"({"index": 0})"},
    {"rooms/room_factory2_a6", 9, "MAGNETIC_FIELD", R"({"index": 1})"},
    {"rooms/room_factory2_b3", 0, "WALLSWITCH", R"({"id": 1, "onScript": "hexOn", "offScript": "hexOff"})"},
    {"rooms/room_factory2_b3", 1, "HEX_INDICATOR", R"({"id": 99})"},
    {"rooms/room_factory2_b3", 2, "LOCK", R"({"id": 25, "door": 1})"},
    {"rooms/room_factory2_c3", 0, "BIGBUTTON", R"({"id": 2})"},
    {"rooms/room_factory2_c3", 1, "WIRE", R"({"sourceIndex": 0, "destinationIndex": 2})"},
    {"rooms/room_factory2_c3", 2, "GROWSLIDE", R"({"length": 20.0, "startProgress": 0.05})"},
    {"rooms/room_factory2_c3", 3, "VINE", R"({"id": 1})"},
    {"rooms/room_factory2_c3", 4, "ENTITY3D", R"({"model": "c3_debris"})"},
    {"rooms/room_factory2_c3", 5, "WALLSWITCH",
     R"({"id": 1, "startUsable": false, "onScript": "c3On", "offScript": "c3Off"})"},
    {"rooms/room_factory2_c3", 6, "BLAST_DOOR", R"({"id": 1})"},
    {"rooms/room_factory2_d2", 0, "DUMMY", R"({"id": 0})"},
    {"rooms/room_factory2_d2", 1, "WALLSWITCH", R"({"id": 1})"},
    {"rooms/room_factory2_d2", 2, "WIRE", R"({"sourceIndex": 1, "destinationIndex": 0})"},
    {"rooms/room_factory2_d2", 3, "ENTITY3D", R"({"model": "domelight"})"},
    {"rooms/room_factory2_d2", 4, "VINE", R"({"id": 1})"},
    {"rooms/room_factory2_d2", 5, "INTERACTIVE_COG", R"({"id": 525, "model": "gearLarge"})"},
    {"rooms/room_factory2_d2", 6, "INTERACTIVE_COG", R"({"id": 420, "model": "gearMedium"})"},
    {"rooms/room_factory2_e2_b", -1, "LENS", R"({"id": 3})"},

    {"rooms/room_factory3_a2", -1, "BIGBUTTON", R"({"id": 1, "onScript": "cyl"})"},
    {"rooms/room_factory3_a2", -1, "TAPE", R"({"id": "mountain"})"},
    {"rooms/room_factory3_a2", -1, "COG_PEG", R"({"id": 2, "solvedWith": "gearSmall"})"},
    {"rooms/room_factory3_b3", -1, "WALLSWITCH", R"({"id": 1, "onScript": "cylOn", "offScript": "cylOff"})"},
    {"rooms/room_factory3_b3", -1, "WATERFALL", R"({"model": "waterfall"})"},
    {"rooms/room_factory3_b3", -1, "TAPE", R"({"id": "tundra"})"},
    // c2 and d3 keep the indices their puzzles were wired by.
    {"rooms/room_factory3_c2", 0, "BIGBUTTON", R"({"id": 1, "onScript": "cyl"})"},
    {"rooms/room_factory3_c2", 1, "CYLINDER_INDICATOR", R"({"id": 0})"},
    {"rooms/room_factory3_c2", 2, "CYLINDER_INDICATOR", R"({"id": 1})"},
    {"rooms/room_factory3_c2", 3, "CYLINDER_INDICATOR", R"({"id": 2})"},
    {"rooms/room_factory3_c2", 4, "CYLINDER_INDICATOR", R"({"id": 3})"},
    {"rooms/room_factory3_c2", 5, "CYLINDER_INDICATOR", R"({"id": 4})"},
    {"rooms/room_factory3_c2", 7, "WATERVOLUME", "{}"},
    {"rooms/room_factory3_c2", 8, "RAFT", R"({"bobAmount": 0.5, "bobSpeed": 0.5})"},
    {"rooms/room_factory3_c2", 9, "VALVE_PUZZLE_CONTROLLER", R"({"id": 7})"},
    {"rooms/room_factory3_c2", 10, "DRAIN", "{}"},
    {"rooms/room_factory3_c2", 11, "DRAIN", "{}"},
    {"rooms/room_factory3_c2", -1, "TAPE", R"({"id": "ice"})"},
    {"rooms/room_factory3_c2", 12, "CAUSTICPLANE", "{}"},
    {"rooms/room_factory3_c2", 13, "INTERIOR_WATERSURFACE", "{}"},
    {"rooms/room_factory3_c2", 14, "WATERCOLUMN", "{}"},
    {"rooms/room_factory3_c2", -1, "WALL_FAN", "{}"},
    {"rooms/room_factory3_c2", -1, "FOGVOLUME", "{}"},
    {"rooms/room_factory3_d3", 0, "WALLSWITCH", R"({"id": 1, "onScript": "cylOn", "offScript": "cylOff"})"},
    {"rooms/room_factory3_d3", 1, "VALVE_WHEEL", R"({"uniqueID": 31})"},
    {"rooms/room_factory3_d3", 2, "VALVE_WHEEL", R"({"uniqueID": 32})"},
    {"rooms/room_factory3_d3", 3, "VALVE_WHEEL", R"({"uniqueID": 33})"},
    {"rooms/room_factory3_d3", 4, "VALVE_PUZZLE_CONTROLLER", R"({"id": 2})"},
    {"rooms/room_factory3_d3", 5, "WATERVOLUME", "{}"},
    {"rooms/room_factory3_d3", 6, "DRAIN", "{}"},
    {"rooms/room_factory3_d3", -1, "SPIDERWEB", "{}"},
    {"rooms/room_factory3_e4", -1, "BIGBUTTON", R"({"id": 1, "onScript": "cyl"})"},
    {"rooms/room_factory3_e4", -1, "MAGNETIC_FIELD", R"({"index": 0})"},
    {"rooms/room_factory3_e4", -1, "MAGNETIC_FIELD", R"({"index": 1})"},
    {"rooms/room_factory3_e4", -1, "LIGHTBULBPICKUP", "{}"},
    {"rooms/room_factory3_d2_b", -1, "LENS", R"({"id": 4})"},

    {"rooms/room_factory4_a0", -1, "SCANOBJECT", "{}"},
    {"rooms/room_factory4_a1", 0, "WALLSWITCH", R"({"id": 1, "onScript": "magOn", "offScript": "magOff"})"},
    {"rooms/room_factory4_a1", 1, "ELECTROMAGNET", R"({"ropeLength": 30})"},
    {"rooms/room_factory4_a1", 2, "ELECTROSWITCH",
     R"({"id": 1, "startUsable": false, "onScript": "leverOn", "offScript": "leverOff"})"},
    {"rooms/room_factory4_a1", 3, "SLIDECAGE", "{}"},
    {"rooms/room_factory4_a1", 4, "MAGNETBOX", R"({"attractOffset": [0, -5, 0]})"},
    {"rooms/room_factory4_a2", -1, "TAPE", R"({"id": "alpha"})"},
    {"rooms/room_factory4_b0", -1, "ELECTROSWITCH", R"({"id": 304303})"},
    {"rooms/room_factory4_b0", -1, "ELECTROSWITCH", R"({"id": 427634})"},
    {"rooms/room_factory4_b0", -1, "ELECTROMAGNETSLIDE", R"({"startLowered": true})"},
    {"rooms/room_factory4_b0", -1, "ELECTROMAGNET", R"({"startLowered": true})"},
    {"rooms/room_factory4_b0", -1, "HINGECAGE", "{}"},
    {"rooms/room_factory4_b0", -1, "LARGEHINGECAGE", "{}"},
    {"rooms/room_factory4_b0", -1, "ELEVATORBACKGROUND", "{}"},
    {"rooms/room_factory4_b1", -1, "MAGNETIC_FIELD", R"({"index": 0})"},
    {"rooms/room_factory4_b1", -1, "AIRLOCK", "{}"},
    {"rooms/room_factory4_b1", -1, "WRENCHPICKUP", "{}"},
    {"rooms/room_factory4_b1", -1, "SCANOBJECT", "{}"},
    {"rooms/room_factory4_b2", -1, "TAPE", R"({"id": "beta"})"},
    {"rooms/room_factory4_c0", -1, "TAPE", R"({"id": "gamma"})"},
    {"rooms/room_factory4_c0", -1, "CUBEMAP_PROBE", R"({"id": 1})"},
    {"rooms/room_factory4_c0", -1, "ENTITY3D", R"({"model": "sphere", "cubemapProbeID": 1, "envStrength": 1.0})"},
};

// Doors and lights that code addresses by id or by place in their list; the
// doors that ship disabled; the rooms whose "onLoad" hook must run.
struct RoomRow {
    const char* room;
    // Door ids, looked up with DoorById, not places in the "doors" list.
    std::vector<int> doors;
    // Ids of doors that must hold "enabledOnStart": false in so many words. Leaving the key out is
    // a problem, and so is a door that does not exist, since both give no value to read.
    std::vector<int> offDoors;
    // The least number of lights of each type. More are accepted: room_factory0_b0 needs 3 spots
    // and 5 points, and a sixth point light would do no harm to the check.
    int spots, points;
    std::vector<int> lightIds;
    // True asks for an "onLoad" script with text. False asks for nothing: the room may have the
    // script or not.
    bool onLoad;
};
// A room needs a row only if something about it has to be held beyond the pairing of its doors and
// the scripts it names, which DoorProblems checks for the rooms of all the factories.
const RoomRow kRooms[] = {
    {"room_factory0_b0", {1, 2}, {}, 3, 5, {}, true},
    {"room_factory0_c1", {0, 1}, {1}, 1, 2, {788135, 808791, 272118}, true},
    {"room_factory0_c2", {0, 1}, {}, 0, 0, {}, true},
    {"room_factory0_c3", {0, 1, 2, 3}, {2}, 0, 3, {}, false},
    {"room_factory0_c4", {0, 1, 2}, {1}, 2, 5, {}, true},
    {"room_factory2_a2", {1, 2, 4}, {}, 3, 4, {}, false},
    {"room_factory2_a6", {1}, {1}, 0, 0, {}, false},
    {"room_factory4_a0", {}, {}, 0, 0, {}, true},
    {"room_factory4_a1", {1}, {}, 0, 0, {}, true},
    {"room_factory4_a2", {}, {}, 0, 0, {}, true},
    {"room_factory4_b1", {}, {}, 0, 0, {}, true},
    {"room_factory4_b2", {}, {}, 0, 0, {}, true},
    {"room_factory4_c0", {}, {}, 0, 0, {}, true},
    {"room_factory4_d0", {0}, {}, 0, 0, {}, true},
};

// Room emitters that code bursts where an object of the room stands: the
// emitter's place has the object's x.
struct RoomEmitterRow {
    const char* room;
    const char* emitter;
    // A plain place in the room's "objects". Rooms leave no object out of the count, so it is the
    // same number that kIndices uses for the room.
    int object;
};
// Object 4 of room_factory2_c3 is the ENTITY3D with the model c3_debris in kIndices. If the heap
// moves to another place in the list, both tables have to follow.
const RoomEmitterRow kRoomEmitters[] = {
    {"room_factory2_c3", "debrisCrash", 4},
};

// Every world the all-worlds achievement asks for, in its order.
const char* const kVisitNames[] = {
    "forest", "forest_warp_0", "road", "road_warp_0", "coast", "coast_warp_0", "arboretum", "arboretum_warp_0",
    "arboretum_warp_1", "field", "field_warp_0", "field_warp_1", "stream", "stream_warp_0", "stream_warp_1",
    "orientation", "orientation_warp_0", "orientation_warp_1", "train", "train_warp_0", "train_warp_1", "cave",
    "cave_warp_0", "cave_warp_1", "mountain", "mountain_warp_0", "mountain_warp_1", "ice", "ice_warp_0", "ice_warp_1",
    "tundra", "tundra_warp_0", "tundra_warp_1", "alpha", "alpha_warp_0", "beta", "beta_warp_0", "gamma",
    "gamma_warp_0"};

// ---------------------------------------------------------------------------
// The content as read from res/ under the working directory.

struct Content {
    // Every JSON file under res/json by its stem ("rooms/room_factory0_a3").
    std::map<std::string, rapidjson::Document> files;
    // Names from the manifest's three groups. An asset that exists on disk but has no manifest
    // entry is missing as far as the checks are concerned.
    std::set<std::string> models, textures, cubemaps;
    // A copy of kPlainTags held by each Content, so that a fault row can add a tag to its own copy
    // without changing the table for the other tests.
    std::set<std::string> plainTags{std::begin(kPlainTags), std::end(kPlainTags)};
    // Tags taken as having no builder although they have one: a fault row's
    // stand-in for a kind added before its builder.
    std::set<std::string> withoutBuilder;
    std::vector<std::string> unreadable;  // files that are no JSON

    // Null both for a file that is not there and for one whose root is no object. Callers pass the
    // result straight on to Member, StringOf and ArrayOf, which take null, so a missing file reads
    // as one with no keys and empty lists.
    const Value* Get(const std::string& stem) const {
        auto found = files.find(stem);
        return found == files.end() || !found->second.IsObject() ? nullptr : &found->second;
    }
    // The stems a row's pattern names: one, or with a trailing * every
    // stem that starts so.
    std::vector<std::string> Matching(const std::string& pattern) const {
        std::vector<std::string> stems;
        // The emptiness test must come first, as back() on an empty string is undefined. Without a
        // star the pattern has to be the whole stem; a stem that is not there gives an empty list,
        // which IndexProblems reports as a missing file.
        if (pattern.empty() || pattern.back() != '*') {
            if (files.count(pattern)) stems.push_back(pattern);
            return stems;
        }
        // "tapes/forest*" becomes the prefix "tapes/forest", which takes forest and forest_warp_0
        // alike. The test is on the start of the text alone, so a new world whose name begins with
        // an older world's name would be taken in by the older one's rows.
        const std::string prefix = pattern.substr(0, pattern.size() - 1);
        for (const auto& [stem, doc] : files)
            if (stem.compare(0, prefix.size(), prefix) == 0) stems.push_back(stem);
        return stems;
    }
};

// Gathers the "name" strings of one manifest group and passes over entries of another shape. A
// missing group gives an empty set, and then each name looked up in it is reported by
// ResourceProblems.
std::set<std::string> ManifestNames(const rapidjson::Document& manifest, const char* group) {
    std::set<std::string> names;
    // The order of the tests matters: rapidjson asserts when HasMember is called on a value that
    // is no object, and when a missing key is read with [].
    if (manifest.IsObject() && manifest.HasMember(group) && manifest[group].IsArray())
        for (const auto& entry : manifest[group].GetArray())
            if (entry.IsObject() && entry.HasMember("name") && entry["name"].IsString())
                names.insert(entry["name"].GetString());
    return names;
}

// Paths are relative to the working directory. That is how the same function reads the shipped
// res/ in one test and a changed copy in the other, which has to enter its temporary folder before
// calling it.
Content ReadContent() {
    Content content;
    // By default the iterator does not go into a folder that is itself a link. The copies made for
    // the fault tests are built of links, so without this option whole folders of them would be
    // left unread.
    for (const auto& entry :
         fs::recursive_directory_iterator("res/json", fs::directory_options::follow_directory_symlink)) {
        if (entry.path().extension() != ".json") continue;
        // Works on the text of the path and follows no link, so a linked file keeps the name it
        // has in the copy: "res/json/rooms/x.json" becomes "rooms/x".
        std::string stem = entry.path().lexically_relative("res/json").replace_extension().string();
        // The [] makes the map entry before the file is parsed. An unreadable file is thus both
        // listed in unreadable and present in files, where loops over the map have to ask IsObject
        // before they use it.
        if (!ParseJsonFile(entry.path().string(), content.files[stem])) content.unreadable.push_back(stem);
    }
    rapidjson::Document manifest;
    // The result is not needed: a manifest that gives no names leaves the three sets empty, which
    // shows up as problems for the objects that name a model or a texture.
    ParseJsonFile("res/manifest.json", manifest);
    content.models = ManifestNames(manifest, "models");
    content.textures = ManifestNames(manifest, "textures");
    content.cubemaps = ManifestNames(manifest, "cubemaps");
    return content;
}

std::string FileOf(const std::string& stem) { return "res/json/" + stem + ".json"; }

// "res/json/rooms/x.json objects[3] "door"", the place a problem names.
std::string At(const std::string& stem, const std::string& array, int index, const std::string& key) {
    // An empty array name leaves out the list, for keys of the file's root. A negative index
    // leaves out only the brackets, for a problem of the list as a whole: ("rooms/x", "objects",
    // -1, "id") gives res/json/rooms/x.json objects "id".
    std::string where = FileOf(stem);
    if (!array.empty()) where += " " + array + (index >= 0 ? "[" + std::to_string(index) + "]" : "");
    if (!key.empty()) where += " \"" + key + "\"";
    return where;
}

// Used for quoting a value in a message and also for writing the changed document of a fault test,
// so its output has to stay valid JSON that can be read again.
std::string Json(const Value& value) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value.Accept(writer);
    return text.GetString();
}

// The base of the lookups below. It takes null and values that are no object, so calls can be
// chained without a test between them. The pointer leads into the document and lasts only as long
// as that is neither changed nor destroyed.
const Value* Member(const Value* object, const char* key) {
    if (!object || !object->IsObject()) return nullptr;
    auto found = object->FindMember(key);
    return found == object->MemberEnd() ? nullptr : &found->value;
}
// A missing key, a value of another type and an empty string all come back as "". Callers
// therefore treat empty as absent, and a check that must tell them apart has to use Member.
std::string StringOf(const Value* object, const char* key) {
    const Value* value = Member(object, key);
    return value && value->IsString() ? value->GetString() : std::string();
}
// Leaves out as it was when it returns false. Callers either set a default first, such as -1, or
// read the number only after a true result. A number written as 1.0 is a double to rapidjson and
// is refused here.
bool IntOf(const Value* object, const char* key, int& out) {
    const Value* value = Member(object, key);
    if (!value || !value->IsInt()) return false;
    out = value->GetInt();
    return true;
}
const Value& EmptyArray() {
    // Static because ArrayOf hands out a reference to it; a local array would be gone by the time
    // the caller loops over it.
    static const Value empty(rapidjson::kArrayType);
    return empty;
}
// Gives the empty array for a missing key, a value of another type or a null object, so that a
// loop over the result just does nothing. Where an absent list is itself a problem, the caller has
// to check the size.
const Value& ArrayOf(const Value* object, const char* key) {
    const Value* value = Member(object, key);
    return value && value->IsArray() ? *value : EmptyArray();
}
// These names are let through by TagProblems before the enum table is asked, because a light may
// stand among a file's objects and is made by no entity builder that the table would have to
// cover.
bool IsLightTag(const std::string& tag) {
    return tag == "AMBIENT_LIGHT" || tag == "DIRECTIONAL_LIGHT" || tag == "POINT_LIGHT" || tag == "SPOT_LIGHT";
}

// The file index of object k as code counts it: a tape world leaves its 2D
// objects out; -1 when there is none.
int FileIndex(const std::string& stem, const Value& objects, int k) {
    // For a tape world whose objects are ENTITY3D, ENTITY2D, GEM, k = 1 gives file index 2, the
    // GEM. The same list in a room gives index 1.
    const bool skip2D = stem.compare(0, 6, "tapes/") == 0;
    // Starts below zero so that the first object counted becomes number 0.
    int counted = -1;
    for (rapidjson::SizeType i = 0; i < objects.Size(); ++i) {
        if (skip2D && StringOf(&objects[i], "name") == "ENTITY2D") continue;
        if (++counted == k) return static_cast<int>(i);
    }
    return -1;
}

// The keys of expected that the object lacks or holds otherwise.
std::vector<std::string> KeysDiffering(const Value& object, const Value& expected) {
    // One-sided: keys that only the object has are not looked at. rapidjson compares numbers by
    // value and arrays element by element in order, so [1, 0, 0] equals [1.0, 0, 0] but not [0, 1,
    // 0].
    std::vector<std::string> keys;
    for (const auto& member : expected.GetObject()) {
        const Value* value = Member(&object, member.name.GetString());
        if (!value || !(*value == member.value)) keys.push_back(member.name.GetString());
    }
    return keys;
}

// Searches by the door's "id", which need not be its place in the list. The first match wins, and
// a door without an integer id can not be found this way.
const Value* DoorById(const Value* room, int id) {
    for (const Value& door : ArrayOf(room, "doors").GetArray()) {
        int doorId;
        if (IntOf(&door, "id", doorId) && doorId == id) return &door;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The checks.

// Every resource a file names is there: models, textures and cube maps in
// the manifest, skins, tracks, ambient sounds, emitters, paths, camera
// paths, height areas and collision meshes as files.
Problems ResourceProblems(const Content& c) {
    Problems problems;
    for (const std::string& stem : c.unreadable) problems.push_back(FileOf(stem) + " is no readable JSON.");
    // Each key of an object that names an asset, with the set its names must be in and the word
    // for the message. A new texture key needs only a row here. The sets are held by reference, so
    // nothing is copied from the content.
    const struct {
        const char* key;
        const std::set<std::string>& names;
        const char* what;
    } named[] = {{"model", c.models, "model"},           {"texture", c.textures, "texture"},
                 {"specular", c.textures, "texture"},    {"normal", c.textures, "texture"},
                 {"displaceTexture", c.textures, "texture"}, {"gloss", c.textures, "texture"},
                 {"envMap", c.cubemaps, "cube map"},     {"ambientCubeMap", c.cubemaps, "cube map"}};
    // Adds a problem only when there is false, so each lookup below stays one call. The caller
    // works out where and name in any case, which costs little next to the file reads.
    const auto need = [&](bool there, const std::string& where, const std::string& name, const std::string& what) {
        if (!there) problems.push_back(where + " names the " + what + " \"" + name + "\", which is not there.");
    };
    for (const auto& [stem, doc] : c.files) {
        // Files under emitters/ are the things that scenes name, not scenes with objects of their
        // own. Whether they exist is asked below, at the emitter or path that names them.
        if (!doc.IsObject() || stem.compare(0, 9, "emitters/") == 0) continue;
        const Value& objects = ArrayOf(&doc, "objects");
        for (rapidjson::SizeType i = 0; i < objects.Size(); ++i) {
            const Value& object = objects[i];
            for (const auto& resource : named) {
                // An object that lacks the key needs nothing from the manifest, and an empty
                // string counts as lacking it.
                const std::string name = StringOf(&object, resource.key);
                if (!name.empty())
                    need(resource.names.count(name), At(stem, "objects", i, resource.key), name, resource.what);
            }
            const std::string path = StringOf(&object, "path");
            if (!path.empty())
                need(FileExists("res/json/emitters/paths/" + path + ".json"), At(stem, "objects", i, "path"), path,
                     "path");
        }
        const Value& emitters = ArrayOf(&doc, "emitters");
        for (rapidjson::SizeType i = 0; i < emitters.Size(); ++i) {
            // Unlike the optional keys of an object, an emitter's name is demanded: an entry
            // without one fails even though there is no file name to look for.
            const std::string name = StringOf(&emitters[i], "name");
            need(!name.empty() && FileExists("res/json/emitters/" + name + ".json"), At(stem, "emitters", i, "name"),
                 name, "emitter");
            const std::string path = StringOf(&emitters[i], "path");
            if (!path.empty())
                need(FileExists("res/json/emitters/paths/" + path + ".json"), At(stem, "emitters", i, "path"), path,
                     "path");
        }
        // Keys of the file's root that name textures. They go through the manifest as well, not
        // through a search for an image file.
        for (const char* key : {"skin", "wallTexture", "floorTexture", "backTexture", "backNormalTexture"}) {
            const std::string name = StringOf(&doc, key);
            if (!name.empty()) need(c.textures.count(name), At(stem, "", -1, key), name, "texture");
        }
        // Asks only whether the key is there. An empty skin passes here and is left to
        // TapeProblems, which asks for text in the worlds it lists.
        if (stem.compare(0, 6, "tapes/") == 0 && !Member(&doc, "skin"))
            problems.push_back(At(stem, "", -1, "skin") + " is missing: the tape has no skin.");
        const std::string music = StringOf(&doc, "music");
        if (!music.empty() && music != "MUSIC_NONE") {
            // The name is looked up before ValueOf is called, so an unknown name never reaches it.
            // It gives an empty track instead, and the line below reports that like a track whose
            // file is missing.
            const bool known = EnumDefinitions::NameTable().count(music) > 0;
            const std::string track = known ? AudioManager::MusicFileName(EnumDefinitions::ValueOf(music)) : "";
            need(!track.empty() && FileExists(track), At(stem, "", -1, "music"), music, "track");
        }
        const std::string ambient = StringOf(&doc, "ambient");
        if (!ambient.empty())
            need(FileExists("res/audio/sound/ambient/" + ambient + ".ogg"), At(stem, "", -1, "ambient"), ambient,
                 "sound");
        // A camera path file holds its keyframes under the same key.
        const std::string cameraPath = StringOf(&doc, "cameraPath");
        // The value is a path under res/json that brings its own folder and extension, in contrast
        // to an object's "path", which is a bare name.
        if (!cameraPath.empty())
            need(FileExists("res/json/" + cameraPath), At(stem, "", -1, "cameraPath"), cameraPath, "camera path");
        const Value& areas = ArrayOf(&doc, "heightAreas");
        for (rapidjson::SizeType i = 0; i < areas.Size(); ++i) {
            // Each area must name a file. With the key missing, the name is empty and the search
            // is for "res/heightareas/.obj", which reports the area.
            const std::string file = StringOf(&areas[i], "file");
            need(FileExists("res/heightareas/" + file + ".obj"), At(stem, "heightAreas", i, "file"), file,
                 "height area");
        }
        const Value& meshes = ArrayOf(&doc, "collisionMeshes");
        for (rapidjson::SizeType i = 0; i < meshes.Size(); ++i) {
            // The entries are bare strings, so a message gives the list and the index but no key.
            // The names are looked up among the manifest's models, since a collision mesh is named
            // like any other model.
            const std::string name = meshes[i].IsString() ? meshes[i].GetString() : "";
            need(c.models.count(name), At(stem, "collisionMeshes", i, ""), name, "model");
        }
    }
    // A missing or broken listing comes back as an empty list, and so is reported once by the next
    // line instead of once for each section.
    const Value& sections = ArrayOf(c.Get("ending/listing"), "sections");
    if (sections.Empty()) problems.push_back(FileOf("ending/listing") + " lists no sections.");
    for (rapidjson::SizeType i = 0; i < sections.Size(); ++i) {
        // A section is written with its extension, as the search adds only the folder. The load
        // test at the end takes the extension off again to get a stem.
        const std::string name = sections[i].IsString() ? sections[i].GetString() : "";
        need(FileExists("res/json/ending/" + name), At("ending/listing", "sections", i, ""), name, "section");
    }
    return problems;
}

// The objects code finds by index or by tag hold their tags and keys; every
// WIRE's ends and every "door" key point into their lists.
Problems IndexProblems(const Content& c) {
    Problems problems;
    for (const IndexRow& row : kIndices) {
        rapidjson::Document expected;
        // The text of each row must itself be a JSON object, since KeysDiffering goes through its
        // members.
        expected.Parse(row.keys);
        const std::vector<std::string> stems = c.Matching(row.file);
        if (stems.empty()) problems.push_back(FileOf(row.file) + " is missing.");
        for (const std::string& stem : stems) {
            const Value& objects = ArrayOf(c.Get(stem), "objects");
            // Search by tag: the match has to come from a single object. A TAPE with another id
            // and some other object with the right id do not add up to a match.
            if (row.index < 0) {
                bool found = false;
                for (const Value& object : objects.GetArray())
                    found = found || (StringOf(&object, "name") == row.tag && KeysDiffering(object, expected).empty());
                if (!found)
                    problems.push_back(At(stem, "objects", -1, "") + " holds no " + row.tag + " with " + row.keys +
                                       ".");
                continue;
            }
            // From here on i is the place in the JSON array and row.index the place as code
            // counts. Messages show i, which a person can find in the file, and add row.index
            // where the two may differ.
            const int i = FileIndex(stem, objects, row.index);
            if (i < 0) {
                problems.push_back(At(stem, "objects", row.index, "name") + " is missing: it should be " + row.tag +
                                   ".");
                continue;
            }
            const std::string tag = StringOf(&objects[i], "name");
            // A wrong tag does not end the row. The keys are compared as well, so an object that
            // slipped by one place can give several messages at once.
            if (tag != row.tag)
                problems.push_back(At(stem, "objects", i, "name") + " is \"" + tag + "\", not " + row.tag +
                                   " (object " + std::to_string(row.index) + " as code counts).");
            // A panel or prop that code reaches for carries a model, and so a
            // material to drive.
            if (tag == "ENTITY3D" && StringOf(&objects[i], "model").empty())
                problems.push_back(At(stem, "objects", i, "model") + " is missing: code drives this object's material.");
            for (const std::string& key : KeysDiffering(objects[i], expected)) {
                const Value* held = Member(&objects[i], key.c_str());
                problems.push_back(At(stem, "objects", i, key) + " is " + (held ? Json(*held) : "missing") +
                                   ", not " + Json(expected[key.c_str()]) + ".");
            }
        }
    }
    // A second pass over all files, independent of kIndices, for rules that hold for any object:
    // unique ids, wire ends and door numbers.
    for (const auto& [stem, doc] : c.files) {
        if (!doc.IsObject()) continue;
        const Value& objects = ArrayOf(&doc, "objects");
        // The "door" of an object is a place in this list, from 0 to doors - 1. It is not a door
        // id, which is what a door's "destinationDoorID" holds.
        const int doors = static_cast<int>(ArrayOf(&doc, "doors").Size());
        // Each id keeps its state under its own key; a big button keeps its
        // own under the wall switches' name.
        std::set<std::string> keys;
        for (rapidjson::SizeType i = 0; i < objects.Size(); ++i) {
            const Value& object = objects[i];
            std::string kind = StringOf(&object, "name");
            int id;
            // Puts buttons and switches into one space of names. In room_factory2_c3 the button
            // with id 2 gives "WALLSWITCH2" and the switch with id 1 gives "WALLSWITCH1". If the
            // button had id 1 as well, the switch at objects[5] would find its key taken and be
            // the one reported.
            if (kind == "BIGBUTTON") kind = "WALLSWITCH";
            if (stem.compare(0, 6, "rooms/") == 0 && kind != "WIRE" && IntOf(&object, "id", id) &&
                !keys.insert(kind + std::to_string(id)).second)
                problems.push_back(At(stem, "objects", i, "id") + " is " + std::to_string(id) +
                                   ", which an earlier object keeps its state under as a " + kind + ".");
            // The name is read again because kind may have been rewritten above. Wires are left
            // out of the id check and are held to their two ends instead.
            if (StringOf(&object, "name") == "WIRE")
                for (const char* key : {"sourceIndex", "destinationIndex"}) {
                    // An end is a place in the file's own list of objects. It has to lie inside
                    // the list and must not be the wire itself; with 7 objects, a wire at 4 may
                    // name 0 to 3, 5 and 6.
                    int end;
                    if (!IntOf(&object, key, end) || end < 0 || end >= static_cast<int>(objects.Size()) ||
                        end == static_cast<int>(i))
                        problems.push_back(At(stem, "objects", i, key) + " is no other object of the " +
                                           std::to_string(objects.Size()) + ".");
                }
            int door;
            // That the key is there is asked apart from its value, so an object without a "door"
            // passes while one whose door is a string or a fraction is reported.
            if (stem.compare(0, 6, "rooms/") == 0 && Member(&object, "door") &&
                (!IntOf(&object, "door", door) || door < 0 || door >= doors))
                problems.push_back(At(stem, "objects", i, "door") + " is " + Json(*Member(&object, "door")) +
                                   ", not one of the room's " + std::to_string(doors) + " doors.");
        }
    }
    for (const RoomEmitterRow& row : kRoomEmitters) {
        const std::string stem = std::string("rooms/") + row.room;
        const Value& objects = ArrayOf(c.Get(stem), "objects");
        const Value& emitters = ArrayOf(c.Get(stem), "emitters");
        // Null when the list is too short, which makes the search below fail and so reports the
        // emitter as not standing at the object.
        const Value* at = row.object < static_cast<int>(objects.Size()) ? Member(&objects[row.object], "position")
                                                                         : nullptr;
        bool found = false;
        for (const Value& emitter : emitters.GetArray()) {
            // Only x is compared, and exactly. Both numbers come from the text of the same file
            // with no arithmetic between, so equal text gives equal doubles and no tolerance is
            // needed.
            const Value* place = Member(&emitter, "position");
            found = found || (StringOf(&emitter, "name") == row.emitter && at && at->IsArray() && !at->Empty() &&
                              place && place->IsArray() && !place->Empty() && (*at)[0].IsNumber() &&
                              (*place)[0].IsNumber() && (*at)[0].GetDouble() == (*place)[0].GetDouble());
        }
        if (!found)
            problems.push_back(At(stem, "emitters", -1, "name") + ": no \"" + row.emitter + "\" where object " +
                               std::to_string(row.object) + " stands.");
    }
    return problems;
}

// Doors pair both ways within their factory, lead to ports that exist, and
// hold what code relies on: the doors and lights it addresses, the doors
// that ship disabled, the hooks, and a script for every name a room uses.
Problems DoorProblems(const Content& c) {
    Problems problems;
    for (const FactoryRow& f : kFactories) {
        const Value* factory = c.Get(f.file);
        // The ids that a door's "destinationPort" may name in this factory.
        std::set<int> ports;
        for (const Value& port : ArrayOf(factory, "ports").GetArray()) {
            int id;
            if (IntOf(&port, "id", id)) ports.insert(id);
        }
        // A set is enough here, as only membership is asked. FactoryProblems looks at the order
        // and at the plan.
        std::set<std::string> rooms;
        for (const Value& room : ArrayOf(factory, "rooms").GetArray())
            if (room.IsString()) rooms.insert(room.GetString());
        for (const std::string& name : rooms) {
            const std::string stem = "rooms/" + name;
            const Value* room = c.Get(stem);
            // A room that the factory lists but that has no file is reported once and skipped, so
            // its doors cause no further messages of their own.
            if (!room) {
                problems.push_back(At(f.file, "rooms", -1, "") + " names " + name + ", whose file " + FileOf(stem) +
                                   " is missing.");
                continue;
            }
            const Value& doors = ArrayOf(room, "doors");
            for (rapidjson::SizeType i = 0; i < doors.Size(); ++i) {
                const Value& door = doors[i];
                int id = -1, port, back;
                IntOf(&door, "id", id);
                // These two sorts of door are not held to lead anywhere inside the factory, so
                // neither a port nor a partner is asked of them.
                if (StringOf(&door, "type") == "HINGE_NONE" || Member(&door, "portalToFirstPerson")) continue;
                // A door with an integer "destinationPort" is taken as a way out, and its room
                // keys are not looked at. The value 99 is accepted although the factory has no
                // port of that id; other values must be in ports.
                if (IntOf(&door, "destinationPort", port)) {
                    if (port != 99 && !ports.count(port))
                        problems.push_back(At(stem, "doors", i, "destinationPort") + " is " + std::to_string(port) +
                                           ", no port of " + FileOf(f.file) + ".");
                    continue;
                }
                // The partner has to be in the same factory. A door to an existing room of another
                // factory fails here just like a misspelt name.
                const std::string other = StringOf(&door, "destinationRoom");
                if (!rooms.count(other)) {
                    problems.push_back(At(stem, "doors", i, "destinationRoom") + " is \"" + other +
                                       "\", no room of " + FileOf(f.file) + ".");
                    continue;
                }
                // The partner is found by door id, and only when the key holds an integer. A
                // missing key and an id that the other room lacks give the same message.
                const Value* arrival = IntOf(&door, "destinationDoorID", back) ? DoorById(c.Get("rooms/" + other), back)
                                                                              : nullptr;
                if (!arrival) {
                    problems.push_back(At(stem, "doors", i, "destinationDoorID") + " names no door of " + other + ".");
                    continue;
                }
                // The way back must name both this room and this door. If door 1 of a3 is set to
                // lead to door 1 of b0, that door exists, so the lookup above passes; but it does
                // not lead back to door 1 of a3, and the pair is reported from this end.
                int returnId = -1;
                IntOf(arrival, "destinationDoorID", returnId);
                if (StringOf(arrival, "destinationRoom") != name || returnId != id)
                    problems.push_back(At(stem, "doors", i, "destinationDoorID") + " leads to " + other + " door " +
                                       std::to_string(back) + ", which leads to " +
                                       StringOf(arrival, "destinationRoom") + " door " + std::to_string(returnId) +
                                       ", not back.");
            }
            // Every script name the room uses has a script with text.
            std::map<std::string, std::string> scripts;
            // Keyed by name, so of two scripts with the same name the later one counts. A script
            // whose "src" is missing is kept with empty text.
            for (const Value& script : ArrayOf(room, "scripts").GetArray())
                scripts[StringOf(&script, "name")] = StringOf(&script, "src");
            // Run on both objects and doors, with the list's name for the message. The inner loop
            // goes through the keys that can hold a script name, so a new key of that kind has to
            // be added there.
            const auto scripted = [&](const Value& array, const char* arrayName) {
                for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
                    for (const char* key :
                         {"onScript", "offScript", "activateScriptName", "finishScriptName", "enterScriptName"}) {
                        const std::string script = StringOf(&array[i], key);
                        // Reading scripts with [] adds an empty entry for an unknown name. That
                        // does no harm, as the map is local to the room, and it lets one test
                        // cover a script that is missing and one that is empty.
                        if (!script.empty() && scripts[script].empty())
                            problems.push_back(At(stem, arrayName, i, key) + " names the script \"" + script +
                                               "\", which the room lacks or leaves empty.");
                    }
            };
            scripted(ArrayOf(room, "objects"), "objects");
            scripted(doors, "doors");
        }
    }
    // A second pass over the rooms that code addresses directly. It does not ask whether a factory
    // lists them, so a room that dropped out of its factory is still checked here.
    for (const RoomRow& row : kRooms) {
        const std::string stem = std::string("rooms/") + row.room;
        const Value* room = c.Get(stem);
        if (!room) {
            problems.push_back(FileOf(stem) + " is missing.");
            continue;
        }
        for (int id : row.doors)
            if (!DoorById(room, id))
                problems.push_back(At(stem, "doors", -1, "id") + ": no door " + std::to_string(id) + ".");
        for (int id : row.offDoors) {
            // With no such door, DoorById gives null and Member passes it on, so the test below
            // needs no case for it. IsBool comes before GetBool, which asserts on other types.
            const Value* enabled = Member(DoorById(room, id), "enabledOnStart");
            if (!enabled || !enabled->IsBool() || enabled->GetBool())
                problems.push_back(At(stem, "doors", id, "enabledOnStart") + " should be false.");
        }
        int spots = 0, points = 0;
        // Ids of the room's lights of any type. A light without an id still counts towards the
        // spots and points but can not be named in lightIds.
        std::set<int> ids;
        for (const Value& light : ArrayOf(room, "lights").GetArray()) {
            spots += StringOf(&light, "type") == "SPOT_LIGHT";
            points += StringOf(&light, "type") == "POINT_LIGHT";
            int id;
            if (IntOf(&light, "id", id)) ids.insert(id);
        }
        if (spots < row.spots || points < row.points)
            problems.push_back(At(stem, "lights", -1, "type") + ": " + std::to_string(spots) + " spots and " +
                               std::to_string(points) + " points, of the " + std::to_string(row.spots) + " and " +
                               std::to_string(row.points) + " code lights.");
        for (int id : row.lightIds)
            if (!ids.count(id))
                problems.push_back(At(stem, "lights", -1, "id") + ": no light " + std::to_string(id) + ".");
        if (row.onLoad) {
            bool hook = false;
            for (const Value& script : ArrayOf(room, "scripts").GetArray())
                hook = hook || (StringOf(&script, "name") == "onLoad" && !StringOf(&script, "src").empty());
            if (!hook) problems.push_back(At(stem, "scripts", -1, "name") + ": no \"onLoad\", so its hook never runs.");
        }
    }
    return problems;
}

// The factories as planned: their rooms in order with their music, ports
// entering the doors that lead back out, port 0 on the first side, a port
// 2, the building last and still objects first; map.json drawing the same.
Problems FactoryProblems(const Content& c) {
    Problems problems;
    // The map is read once for all the factories. It lies outside res/json and so is not part of
    // Content.
    rapidjson::Document mapFile;
    ParseJsonFile("res/map.json", mapFile);
    for (const FactoryRow& f : kFactories) {
        const Value* factory = c.Get(f.file);
        if (!factory) {
            problems.push_back(FileOf(f.file) + " is missing.");
            continue;
        }
        if (StringOf(factory, "label") != f.label)
            problems.push_back(At(f.file, "", -1, "label") + " is not " + f.label + ".");
        const Value& rooms = ArrayOf(factory, "rooms");
        // An entry that is no string becomes "" and keeps its place, since leaving it out would
        // shift the rooms after it and make the port checks below report the wrong ones.
        std::vector<std::string> names;
        for (const Value& room : rooms.GetArray()) names.push_back(room.IsString() ? room.GetString() : "");
        // Compared element by element, because the ports refer to rooms by place. Two swapped
        // rooms fail here even though the set of rooms is unchanged.
        if (names != std::vector<std::string>(f.rooms.begin(), f.rooms.end()))
            problems.push_back(At(f.file, "rooms", -1, "") + " is " + Json(rooms) + ", not in the planned order.");
        for (const char* name : f.rooms) {
            const std::string music = StringOf(c.Get(std::string("rooms/") + name), "music");
            if (music != f.interiorMusic)
                problems.push_back(At(std::string("rooms/") + name, "", -1, "music") + " is \"" + music + "\", not " +
                                   f.interiorMusic + ".");
        }
        const Value& ports = ArrayOf(factory, "ports");
        const Value& normals = ArrayOf(factory, "normals");
        bool portTwo = false;
        for (rapidjson::SizeType i = 0; i < ports.Size(); ++i) {
            const Value& port = ports[i];
            // The -1 remains where a key is missing or no integer, and then matches no row of the
            // plan, no room and no door.
            int id = -1, room = -1, door = -1, normal = -1;
            IntOf(&port, "id", id);
            IntOf(&port, "destinationRoom", room);
            IntOf(&port, "destinationDoor", door);
            portTwo = portTwo || id == 2;
            // Finds the plan's row by port id, so the order of the ports in the file is free.
            for (const PortRow& row : f.ports)
                if (row.id == id && (row.room != room || row.door != door))
                    problems.push_back(At(f.file, "ports", i, "destinationRoom") + ": port " + std::to_string(id) +
                                       " enters room " + std::to_string(room) + " door " + std::to_string(door) +
                                       ", not room " + std::to_string(row.room) + " door " + std::to_string(row.door) +
                                       ".");
            // The range is tested before the name is taken, as an index past the end of names
            // would be undefined. Then the door is looked up by id in that room's file.
            const Value* entered = room >= 0 && room < static_cast<int>(names.size())
                                       ? DoorById(c.Get("rooms/" + names[static_cast<size_t>(room)]), door)
                                       : nullptr;
            // The door that a port enters has to be a way out too, by the same port or by 99. In
            // FACTORY0, port 0 enters room_factory0_a3 by door 0, which leads back to port 0,
            // while port 2 enters room_factory0_c3 by door 3, which leads to 99.
            int out = -1;
            if (!entered)
                problems.push_back(At(f.file, "ports", i, "destinationDoor") + ": port " + std::to_string(id) +
                                   " enters no door.");
            else if (!IntOf(entered, "destinationPort", out) || (out != id && out != 99))
                problems.push_back(At(f.file, "ports", i, "destinationDoor") + ": the door port " +
                                   std::to_string(id) + " enters does not lead back out to a port.");
            if (id == 0) {
                // The port's "normal" is a place in the factory's "normals". The range and the
                // shape are tested before the three numbers are read. Comparing with 1 and 0 is by
                // value, so 1.0 is as good as 1.
                const bool first = IntOf(&port, "normal", normal) && normal >= 0 &&
                                   normal < static_cast<int>(normals.Size()) && normals[normal].IsArray() &&
                                   normals[normal].Size() == 3 && normals[normal][0] == 1 && normals[normal][1] == 0 &&
                                   normals[normal][2] == 0;
                if (!first) problems.push_back(At(f.file, "ports", i, "normal") + ": port 0 is not on [1, 0, 0].");
            }
        }
        if (!portTwo)
            problems.push_back(At(f.file, "ports", -1, "id") + ": no port 2, where a revisit's exit arrives.");
        const Value& objects = ArrayOf(factory, "objects");
        // Multisets, so that a second FLAG where the plan has one counts as a difference. The
        // object named by first is planned apart from the others and joins them on the next line.
        std::multiset<std::string> tags, planned(f.exterior.begin(), f.exterior.end());
        if (f.first) planned.insert(f.first);
        for (const Value& object : objects.GetArray()) tags.insert(StringOf(&object, "name"));
        if (tags != planned)
            problems.push_back(At(f.file, "objects", -1, "name") + ": the exterior's tags are not the planned ones.");
        if (f.first && (objects.Empty() || StringOf(&objects[0], "name") != f.first))
            problems.push_back(At(f.file, "objects", 0, "name") + " is not " + f.first + ".");
        // The emptiness test guards the subtraction: Size() is unsigned, and 0 - 1 would wrap
        // round to a huge index.
        if (objects.Empty() || StringOf(&objects[objects.Size() - 1], "model") != f.building)
            problems.push_back(At(f.file, "objects", static_cast<int>(objects.Size()) - 1, "model") + " is not the " +
                               "building " + f.building + ", on which the ports hang.");
        if (!objects.Empty()) {
            const Value* rotation = Member(&objects[0], "rotation");
            // An object without a "rotation" counts as unturned. One that has the key must give
            // three zeros; a value of any other shape leaves still false and is reported.
            bool still = !rotation;
            if (rotation && rotation->IsArray() && rotation->Size() == 3)
                still = (*rotation)[0] == 0 && (*rotation)[1] == 0 && (*rotation)[2] == 0;
            if (!still) problems.push_back(At(f.file, "objects", 0, "rotation") + " turns every port: it must be 0.");
        }

        // The map draws the same rooms, doorways and ports.
        const Value* drawn = nullptr;
        // The entry is found by label, so the order of the factories in the map is free. A map
        // that could not be read gives an empty list and is reported for each factory.
        for (const Value& entry : ArrayOf(&mapFile, "factories").GetArray())
            if (StringOf(&entry, "label") == f.label) drawn = &entry;
        if (!drawn) {
            problems.push_back("res/map.json \"factories\": no " + std::string(f.label) + ".");
            continue;
        }
        // A doorway for every door to another room and every door a port
        // enters by; sealed doors, the outro's and the portal's show none.
        std::map<std::string, std::set<int>> shown;
        // Collects, for each room, the ids of the doors that ports enter. The loop over the map's
        // rooms adds the doors to other rooms. As the ids are in a set, a door that comes in by
        // both ways is counted once.
        for (const Value& port : ports.GetArray()) {
            int room = -1, door = -1;
            if (IntOf(&port, "destinationRoom", room) && IntOf(&port, "destinationDoor", door) && room >= 0 &&
                room < static_cast<int>(names.size()))
                shown[names[static_cast<size_t>(room)]].insert(door);
        }
        const Value& mapRooms = ArrayOf(drawn, "rooms");
        std::set<std::string> mapNames;
        // Goes by the map's list of rooms, while names comes from the factory's. Whether the two
        // lists hold the same rooms is settled after the loop by comparing mapNames with the plan.
        for (rapidjson::SizeType i = 0; i < mapRooms.Size(); ++i) {
            const std::string id = StringOf(&mapRooms[i], "id");
            mapNames.insert(id);
            for (const Value& door : ArrayOf(c.Get("rooms/" + id), "doors").GetArray()) {
                int doorId;
                if (IntOf(&door, "id", doorId) && !StringOf(&door, "destinationRoom").empty() &&
                    StringOf(&door, "type") != "HINGE_NONE")
                    shown[id].insert(doorId);
            }
            const auto doorways = ArrayOf(&mapRooms[i], "doorways").Size();
            // Only the number is compared. A room with two doors to other rooms and one that a
            // port enters must show three doorways; where each is drawn is not checked.
            if (doorways != shown[id].size())
                problems.push_back("res/map.json " + std::string(f.label) + " rooms[" + std::to_string(i) +
                                   "] \"doorways\": " + std::to_string(doorways) + " for the " +
                                   std::to_string(shown[id].size()) + " doors of " + id +
                                   " to rooms and from ports.");
        }
        if (mapNames != std::set<std::string>(f.rooms.begin(), f.rooms.end()))
            problems.push_back("res/map.json " + std::string(f.label) + " \"rooms\": the ids are not " +
                               FileOf(f.file) + "'s rooms.");
        // Multisets again, so a port drawn twice differs from one drawn once. A port without an
        // integer id enters as -1 on either side.
        std::multiset<int> mapPorts, filePorts;
        for (const Value& port : ArrayOf(drawn, "ports").GetArray()) {
            int id = -1;
            IntOf(&port, "id", id);
            mapPorts.insert(id);
        }
        for (const Value& port : ports.GetArray()) {
            int id = -1;
            IntOf(&port, "id", id);
            filePorts.insert(id);
        }
        if (mapPorts != filePorts)
            problems.push_back("res/map.json " + std::string(f.label) + " \"ports\": the ids are not " +
                               FileOf(f.file) + "'s ports.");
    }
    return problems;
}

// The tapes lie in their planned rooms, each factory's three forming its
// shelf group; every world a tape or a field can open has a file with the
// keys the world needs; every field's warp state opens a file.
Problems TapeProblems(const Content& c) {
    Problems problems;
    // Stands for a player who holds tapes 0 to 15. ShownTapeIds narrows the list to the group of
    // one label, so the plan is held against the grouping that the game itself uses and not a
    // second table.
    std::vector<int> allTapes;
    for (int id = 0; id < 16; ++id) allTapes.push_back(id);
    GameIO* io = GameIO::GetInstance();
    for (const FactoryRow& f : kFactories) {
        // group holds the tapes that the shelf expects for this factory and lying those found in
        // its rooms. At the end of each round the two must be the same.
        std::set<std::string> group, lying;
        for (int id : TapeCollection::ShownTapeIds(allTapes, f.label)) group.insert(TapeNameOf(id));
        for (const auto& [room, tape] : f.tapes) {
            bool found = false;
            for (const Value& object : ArrayOf(c.Get(std::string("rooms/") + room), "objects").GetArray())
                found = found || (StringOf(&object, "name") == "TAPE" && StringOf(&object, "id") == tape);
            if (!found)
                problems.push_back(At(std::string("rooms/") + room, "objects", -1, "id") + ": no TAPE \"" + tape +
                                   "\".");
        }
        for (const char* room : f.rooms) {
            const std::string stem = std::string("rooms/") + room;
            const Value& objects = ArrayOf(c.Get(stem), "objects");
            for (rapidjson::SizeType i = 0; i < objects.Size(); ++i) {
                const std::string tag = StringOf(&objects[i], "name");
                if (tag == "TAPE") {
                    const std::string tape = StringOf(&objects[i], "id");
                    lying.insert(tape);
                    // Needed beside the search above, which only shows that the planned tapes are
                    // there: this finds a TAPE that belongs to another factory or that has no
                    // shelf at all.
                    if (!group.count(tape))
                        problems.push_back(At(stem, "objects", i, "id") + " is \"" + tape + "\", no tape of " +
                                           f.label + "'s shelf.");
                    if (!c.Get("tapes/" + tape))
                        problems.push_back(At(stem, "objects", i, "id") + ": " + FileOf("tapes/" + tape) +
                                           " is missing.");
                }
                int k;
                // The rest of the loop is for fields. k is declared ahead of it and is read only
                // after IntOf has filled it.
                if (tag != "MAGNETIC_FIELD") continue;
                if (!IntOf(&objects[i], "index", k)) {
                    problems.push_back(At(stem, "objects", i, "index") + " is missing or no integer.");
                    continue;
                }
                for (const std::string& tape : group) {
                    // The warp's name is asked of the game instead of being put together here. A
                    // field with index k stands for state k + 1: with index 0 and the tape forest,
                    // the state is set to 1 and TapeWorldName answers forest_warp_0, whose file
                    // must exist. This is done for each tape of the group, so one field needs a
                    // warp of all of them.
                    io->SetInt(Tape::StateKeyOf(tape), k + 1, false);
                    const std::string world = TapeWorldName(tape);
                    if (!c.Get("tapes/" + world))
                        problems.push_back(At(stem, "objects", i, "index") + " is " + std::to_string(k) + ": tape " +
                                           tape + " then opens " + world + ", whose file " + FileOf("tapes/" + world) +
                                           " is missing.");
                }
            }
        }
        // Both are sets, so a tape that is missing, one too many and one in the wrong factory all
        // show as a difference, whatever order the rooms come in.
        if (lying != group)
            problems.push_back(FileOf(f.file) + ": the tapes in its rooms are not " + f.label + "'s shelf group.");
    }
    // The states written above live in the shared GameIO. Without this they would outlast the
    // check and decide which world a later TapeWorldName names.
    io->Erase();

    std::vector<std::string> worlds(std::begin(kVisitNames), std::end(kVisitNames));
    // Two worlds that are not on the list of visits but have to hold the same keys. They join
    // after the copy, so kVisitNames itself and the warp loop below do not see them.
    worlds.push_back("orientation_warp_5");
    worlds.push_back("druv");
    for (const std::string& world : worlds) {
        const std::string stem = "tapes/" + world;
        const Value* doc = c.Get(stem);
        if (!doc) {
            problems.push_back(FileOf(stem) + " is missing.");
            continue;
        }
        if (StringOf(doc, "skin").empty()) problems.push_back(At(stem, "", -1, "skin") + " is missing.");
        const Value* background = Member(doc, "bgColor");
        if (!background || !background->IsArray() || background->Size() != 3)
            problems.push_back(At(stem, "", -1, "bgColor") + " is not three numbers.");
        if (StringOf(doc, "music").empty()) problems.push_back(At(stem, "", -1, "music") + " is missing.");
        // What a camera needs depends on its type. PATH needs a speed and at least two nodes,
        // TRAIN a speed and a radius. Other types are asked for nothing more than to be an object.
        const Value* camera = Member(doc, "camera");
        if (!camera || !camera->IsObject()) {
            problems.push_back(At(stem, "", -1, "camera") + " is missing.");
        } else {
            const std::string type = StringOf(camera, "type");
            // Works on the camera and stem of the present round, so a call has to name only the
            // key. Whole numbers and fractions are both accepted.
            const auto number = [&](const char* key) {
                const Value* v = Member(camera, key);
                if (!v || !v->IsNumber())
                    problems.push_back(At(stem, "camera", -1, key) + " is missing for " + type + ".");
            };
            if (type == "PATH" || type == "TRAIN") number("speed");
            if (type == "TRAIN") number("radius");
            if (type == "PATH" && ArrayOf(camera, "nodes").Size() < 2)
                problems.push_back(At(stem, "camera", -1, "nodes") + ": a path needs two nodes or more.");
        }
        bool ambient = false;
        for (const Value& light : ArrayOf(doc, "lights").GetArray())
            ambient = ambient || StringOf(&light, "type") == "AMBIENT_LIGHT";
        if (!ambient) problems.push_back(At(stem, "lights", -1, "type") + ": no AMBIENT_LIGHT.");
        // The ending's tape is a plain room: it needs no gem.
        if (world == "druv") continue;
        const Value& objects = ArrayOf(doc, "objects");
        // Exactly one gem is asked for: none and two are both problems. Each gem found is also
        // held to a "modScale" of 1.0, where a missing key fails and the integer 1 passes, as it
        // is read as a double.
        int gems = 0;
        for (rapidjson::SizeType i = 0; i < objects.Size(); ++i) {
            if (StringOf(&objects[i], "name") != "GEM") continue;
            ++gems;
            const Value* scale = Member(&objects[i], "modScale");
            if (!scale || !scale->IsNumber() || scale->GetDouble() != 1.0)
                problems.push_back(At(stem, "objects", i, "modScale") + " is not 1.0.");
        }
        if (gems != 1)
            problems.push_back(At(stem, "objects", -1, "name") + ": " + std::to_string(gems) + " GEMs, not one.");
    }
    // A warp is its base in another palette and fog, with stronger
    // post-processing and the base's music warped.
    for (const char* world : kVisitNames) {
        const std::string name = world, stem = "tapes/" + name;
        // For "forest_warp_0" the mark is found at 6, so the base is "forest". A name without the
        // mark has no base and is skipped below, and so is a pair of which one file is missing,
        // since the loop above has reported that.
        const size_t warp = name.find("_warp_");
        const Value* doc = c.Get(stem);
        const Value* base = warp == std::string::npos ? nullptr : c.Get("tapes/" + name.substr(0, warp));
        if (!doc || !base) continue;
        // With a base that plays MUSIC_FIELD, the warp must play MUSIC_FIELD_WARP. The expected
        // name is built from the base's file, so a new track for the base asks for a new one in
        // its warps as well.
        if (StringOf(doc, "music") != StringOf(base, "music") + "_WARP")
            problems.push_back(At(stem, "", -1, "music") + " is \"" + StringOf(doc, "music") + "\", not " +
                               StringOf(base, "music") + "_WARP.");
        const Value* post = Member(doc, "postprocess");
        if (!post || !post->IsObject() || post->ObjectEmpty())
            problems.push_back(At(stem, "", -1, "postprocess") + " is missing: a warp distorts its world.");
        // Two demands in one test: the warp has a "fogDensity", and its "bgColor" differs from the
        // base's. The colours are compared only when both are there; a missing one is reported by
        // the loop above.
        const Value *colour = Member(doc, "bgColor"), *baseColour = Member(base, "bgColor");
        if (!Member(doc, "fogDensity") || (colour && baseColour && *colour == *baseColour))
            problems.push_back(At(stem, "", -1, "bgColor") + ": a warp has a palette and fog of its own.");
    }
    for (const std::string& stem : c.Matching("tapes/orientation*"))
        if (ArrayOf(c.Get(stem), "emitters").Size() < 3)
            problems.push_back(At(stem, "emitters", -1, "") + ": the sequence drives emitters 0-2.");
    return problems;
}

// The hub stages each visit on its own holder and laser, in A-D file
// order, around one radio; the plateau holds the ending's chain.
Problems HubAndPlateauProblems(const Content& c) {
    Problems problems;
    const Value& home = ArrayOf(c.Get("home"), "objects");
    int radios = 0;
    // Places of the objects in home's list, in the order of the file. The first LENSHOLDER and the
    // first LASER are a pair, then the second ones, and so on, so moving one of them in the file
    // changes which partner it gets.
    std::vector<int> holders, lasers;
    for (rapidjson::SizeType i = 0; i < home.Size(); ++i) {
        const std::string tag = StringOf(&home[i], "name");
        radios += tag == "HOMERADIO";
        if (tag == "LENSHOLDER") holders.push_back(static_cast<int>(i));
        if (tag == "LASER") lasers.push_back(static_cast<int>(i));
    }
    if (radios != 1)
        problems.push_back(At("home", "objects", -1, "name") + ": " + std::to_string(radios) + " HOMERADIOs, not one.");
    for (unsigned hub = 0; hub < 4; ++hub) {
        // Each hub's slot must be its own number and must exist among both the holders and the
        // lasers. Hub 2 needs slot 2 and thus at least three of each; with hub 3 in the loop, home
        // needs four of each.
        const int slot = HubStaging::Of(hub).slot;
        if (slot != static_cast<int>(hub) || slot >= static_cast<int>(holders.size()) ||
            slot >= static_cast<int>(lasers.size()))
            problems.push_back(At("home", "objects", -1, "name") + ": hub " + std::to_string(hub) + " (lens " +
                               std::to_string(hub + 1) + ") finds no LENSHOLDER and LASER " + "ABCD"[hub % 4] + ".");
    }
    bool ambient = false;
    for (const Value& light : ArrayOf(c.Get("home"), "lights").GetArray())
        ambient = ambient || StringOf(&light, "type") == "AMBIENT_LIGHT";
    if (!ambient) problems.push_back(At("home", "lights", -1, "type") + ": no AMBIENT_LIGHT.");

    const Value* plateau = c.Get("plateau");
    const Value& objects = ArrayOf(plateau, "objects");
    std::multiset<std::string> tags;
    // Sets of what the LOCKs and STATIC_WIREs name. They have to be exactly 0, 1 and 2, so a lock
    // with any other door number fails too.
    std::set<int> lockDoors, wires;
    const Value* peg = nullptr;
    // Interactive cogs by id, for the two that the mesh test asks for. The pointers lead into the
    // document, which outlives this function.
    std::map<int, const Value*> cogs;
    for (const Value& object : objects.GetArray()) {
        const std::string tag = StringOf(&object, "name");
        tags.insert(tag);
        int n;
        if (tag == "LOCK" && IntOf(&object, "door", n)) lockDoors.insert(n);
        if (tag == "STATIC_WIRE" && IntOf(&object, "id", n)) wires.insert(n);
        if (tag == "COG_PEG") peg = &object;
        if (tag == "INTERACTIVE_COG" && IntOf(&object, "id", n)) cogs[n] = &object;
    }
    if (lockDoors != std::set<int>{0, 1, 2})
        problems.push_back(At("plateau", "objects", -1, "door") + ": the LOCKs do not open doors 0, 1 and 2.");
    if (wires != std::set<int>{0, 1, 2})
        problems.push_back(At("plateau", "objects", -1, "id") + ": the STATIC_WIREs are not 0, 1 and 2.");
    // These are lower limits, unlike the exact sets above: a fourth FIRSTPERSONGEM is accepted.
    for (const auto& [tag, least] : std::vector<std::pair<std::string, size_t>>{
             {"FIRSTPERSONGEM", 3}, {"FIRSTPERSONCOG", 1}, {"TIMEMACHINE", 1}, {"BIG_DOOR", 1}})
        if (tags.count(tag) < least)
            problems.push_back(At("plateau", "objects", -1, "name") + ": fewer than " + std::to_string(least) + " " +
                               tag + ".");
    // The block is found by its place, so a mesh put in ahead of it breaks the link even though
    // the block is still listed.
    const Value& meshes = ArrayOf(plateau, "collisionMeshes");
    if (meshes.Size() < 4 || !meshes[3].IsString() || std::string(meshes[3].GetString()) != "plateau_bigdoor_block")
        problems.push_back(At("plateau", "collisionMeshes", 3, "") + " is not the big door's block.");
    // A cog's radius is its scale times its gear's; the peg's cog sits one
    // unit behind the peg with the small gear's 2.25.
    const auto position = [](const Value* object) {
        // An object without a usable position is taken to stand at the origin, so the distance
        // tests below can go on with three numbers in any case.
        const Value* p = Member(object, "position");
        std::vector<double> xyz{0, 0, 0};
        if (p && p->IsArray() && p->Size() == 3)
            for (rapidjson::SizeType i = 0; i < 3; ++i) xyz[i] = (*p)[i].IsNumber() ? (*p)[i].GetDouble() : 0.0;
        return xyz;
    };
    const auto radius = [](const Value* cog) {
        // Gear sizes at scale 1. A small gear at scale 0.05 gives 45 * 0.05 = 2.25. Only the first
        // number of the scale is used, a missing scale counts as 1, and an unknown model gives
        // radius 0, which makes the cog too small to mesh.
        const std::map<std::string, double> gears{{"gearSmall", 45}, {"gearMedium", 63}, {"gearLarge", 82}};
        const Value* scale = Member(cog, "scale");
        const double s = scale && scale->IsArray() && scale->Size() == 3 && (*scale)[0].IsNumber()
                             ? (*scale)[0].GetDouble()
                             : 1.0;
        auto gear = gears.find(StringOf(cog, "model"));
        return s * (gear == gears.end() ? 0.0 : gear->second);
    };
    // The distance in all three directions, so cogs that overlap when seen from the front but lie
    // in different planes are apart by their depth as well.
    const auto apart = [](std::vector<double> a, std::vector<double> b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    };
    // Must come before the cogs are read with []: for an id that is not there, [] would add a null
    // pointer and the radius would come out as 0.
    if (!peg || !cogs.count(7) || !cogs.count(8291)) {
        problems.push_back(At("plateau", "objects", -1, "id") + ": the cog wall lacks its peg or cog 7 or 8291.");
    } else {
        // Two cogs mesh when the distance of their centres is no more than the sum of their radii.
        // If cog 8291 also had a radius of 2.25, it could be up to 4.5 away, with 0.001 to spare
        // for rounding. The pair 8291 and 7 is tested the other way round: there the distance must
        // be greater than the sum.
        std::vector<double> pegCog = position(peg);
        pegCog[2] -= 1.0;
        const double r = radius(cogs[8291]);
        if (apart(position(cogs[8291]), pegCog) > r + 2.25 + 1e-3)
            problems.push_back(At("plateau", "objects", -1, "position") + ": cog 8291 does not mesh the peg's cog.");
        if (apart(position(cogs[8291]), position(cogs[7])) <= r + radius(cogs[7]))
            problems.push_back(At("plateau", "objects", -1, "position") + ": cog 8291 meshes the self-powered cog 7.");
    }
    // Each lock, peg and big door must be within the radius of at least one zone, measured from
    // the zone's position; on the edge counts as inside. A zone without a number for its radius
    // holds nothing.
    const Value& zones = ArrayOf(plateau, "interactionZones");
    for (rapidjson::SizeType i = 0; i < objects.Size(); ++i) {
        const std::string tag = StringOf(&objects[i], "name");
        if (tag != "LOCK" && tag != "COG_PEG" && tag != "BIG_DOOR") continue;
        bool inside = false;
        for (const Value& zone : zones.GetArray()) {
            const Value* r = Member(&zone, "radius");
            inside = inside || (r && r->IsNumber() && apart(position(&zone), position(&objects[i])) <= r->GetDouble());
        }
        if (!inside)
            problems.push_back(At("plateau", "objects", i, "position") + ": the " + tag +
                               " lies in no interaction zone.");
    }
    return problems;
}

// Every tag of the enum table shows in a file the plan names for it; a tag
// without a builder is in the plain table, and the table lists no tag that
// has one.
Problems TagProblems(const Content& c) {
    Problems problems;
    // The row number is the value that the enum table must give. A row that fails this is skipped,
    // so its files are not searched under a value that is in doubt.
    for (int value = 0; value < static_cast<int>(std::size(kTagFiles)); ++value) {
        const TagRow& row = kTagFiles[value];
        if (!EnumDefinitions::NameTable().count(row.tag) || EnumDefinitions::ValueOf(row.tag) != value) {
            problems.push_back(std::string(row.tag) + " is not value " + std::to_string(value) + " of the enum table.");
            continue;
        }
        bool shown = false;
        std::string files = row.files, pattern;
        // Splits at single spaces. For "rooms/a rooms/b" the first pattern is 7 long, so start
        // goes from 0 to 8; the second runs to the end, because substr stops there when no space
        // is found, and start becomes 16, past the length of 15. The loop ends early once the tag
        // is found.
        for (size_t start = 0; start <= files.size() && !shown; start += pattern.size() + 1) {
            pattern = files.substr(start, files.find(' ', start) - start);
            for (const std::string& stem : c.Matching(pattern))
                for (const Value& object : ArrayOf(c.Get(stem), "objects").GetArray())
                    shown = shown || StringOf(&object, "name") == row.tag;
        }
        if (!shown) problems.push_back(std::string(row.tag) + " is in none of its files: " + row.files + ".");
    }
    // Where each tag is met first, in the order of the map. emplace keeps the earlier place when
    // the tag comes again. It is used to point at an example in the message about the plain table.
    std::map<std::string, std::string> firstUse;
    for (const auto& [stem, doc] : c.files) {
        if (!doc.IsObject()) continue;
        const Value& objects = ArrayOf(&doc, "objects");
        for (rapidjson::SizeType i = 0; i < objects.Size(); ++i) {
            const std::string tag = StringOf(&objects[i], "name");
            if (IsLightTag(tag)) continue;
            if (!EnumDefinitions::NameTable().count(tag)) {
                problems.push_back(At(stem, "objects", i, "name") + " is \"" + tag + "\", no tag of the enum table.");
                continue;
            }
            firstUse.emplace(tag, At(stem, "objects", i, "name"));
            // A tag counts as built when the game has a builder for it and the fault row has not
            // declared it as still without one. Unbuilt tags pass only if the plain table lists
            // them.
            const bool built =
                FindEntityBuilder(EnumDefinitions::ValueOf(tag)) != nullptr && !c.withoutBuilder.count(tag);
            if (!built && !c.plainTags.count(tag))
                problems.push_back(At(stem, "objects", i, "name") + " is " + tag +
                                   ", which loads plain (\"No builder for type\") but is not in the plain table.");
        }
    }
    // The other direction: a listed tag that has a builder must leave the table. Here
    // FindEntityBuilder alone decides and withoutBuilder is not asked. A tag that no file uses is
    // reported too, only without a place.
    for (const std::string& tag : c.plainTags) {
        if (!EnumDefinitions::NameTable().count(tag) || !FindEntityBuilder(EnumDefinitions::ValueOf(tag))) continue;
        auto use = firstUse.find(tag);
        problems.push_back("The plain table lists " + tag + ", which has a builder now" +
                           (use == firstUse.end() ? std::string() : " (as at " + use->second + ")") +
                           ": drop the row.");
    }
    return problems;
}

using Check = Problems (*)(const Content&);
// Plain functions from content to problems, so the test of the shipped files and the tests of the
// faults run the very same code on different content.
struct CheckRow {
    const char* name;
    Check check;
};
// GoogleTest finds this by the argument's type and uses it to show the parameter. Without it the
// row would be printed as raw bytes. It has to stay in the same namespace as CheckRow.
void PrintTo(const CheckRow& row, std::ostream* out) { *out << row.name; }
// The names become the last part of the test names, so they must differ from each other and hold
// only letters, digits and underscores.
const CheckRow kChecks[] = {{"Resources", ResourceProblems}, {"Indices", IndexProblems},
                            {"Doors", DoorProblems},         {"Factories", FactoryProblems},
                            {"Tapes", TapeProblems},         {"HubAndPlateau", HubAndPlateauProblems},
                            {"Tags", TagProblems}};

// ---------------------------------------------------------------------------
// The shipped content passes every check.

class ShippedContentCheck : public ::testing::TestWithParam<CheckRow> {
protected:
    void SetUp() override {
        // The checks look up names in EnumDefinitions::NameTable, so the names are registered
        // first. The game state is emptied as well, because TapeProblems writes to it and asks the
        // game for names that depend on it.
        EnumDefinitions::Register();
        GameIO::GetInstance()->Erase();
    }
    LogCapture log;
};

TEST_P(ShippedContentCheck, FindsNoProblem) {
    const Content content = ReadContent();
    // Stops here when nothing was read, for example from a wrong working directory, instead of
    // listing each file and object as missing.
    ASSERT_FALSE(content.files.empty());
    // One failure for each problem, so that a single run shows all there is to correct.
    for (const std::string& problem : GetParam().check(content)) ADD_FAILURE() << problem;
}

// The last argument names each instance after its row, which gives
// Shipped/ShippedContentCheck.FindsNoProblem/Doors instead of a bare number.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedContentCheck, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<CheckRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A copy of res/ with one fault: the check that owns the fault names the
// file, the element and the key.

struct FaultRow {
    const char* name;
    // Like removed, this has to be "" and not null when unused, because the test reads its first
    // character.
    const char* stem;                                  // the file changed; empty: none
    // May be null, and then no file is written and a stem would only be left out of the copy.
    std::function<void(rapidjson::Document&)> change;  // made on the file's copy
    const char* removed;                               // a file taken out of the copy; empty: none
    // Run after the copy has been read, on the Content in memory, so it can also mark a tag as
    // having no builder.
    std::function<void(Content&)> table;               // a change to the plain table
    Check check;
    // All of these must be found in one and the same problem. Pieces that are spread over several
    // messages do not count.
    std::vector<const char*> named;  // what the problem names
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

void SetMember(rapidjson::Document& doc, Value& object, const char* key, Value value) {
    // rapidjson asserts when [] is used on a key that is missing, hence the two ways. The key is
    // copied into the document's allocator because the document may outlive the caller's text.
    // Assigning or adding a Value moves it and leaves the source null, so it can be used only
    // once.
    if (object.HasMember(key))
        object[key] = value;
    else
        object.AddMember(Value(key, doc.GetAllocator()), value, doc.GetAllocator());
}

// Each row changes as little as possible and names the one check that has to notice. Other checks
// may fail on the same copy, but they are not run. The changes reach into the files by place, as
// in d["objects"][9], so they depend on the same order that kIndices holds.
const FaultRow kFaults[] = {
    {"APartnerElsewhere", "rooms/room_factory0_a3",
     [](rapidjson::Document& d) { d["doors"][1]["destinationDoorID"] = 1; }, "", nullptr, DoorProblems,
     {"res/json/rooms/room_factory0_a3.json", "doors[1]", "\"destinationDoorID\"", "not back"}},
    {"ADoorOutOfRange", "rooms/room_factory0_c2",
     [](rapidjson::Document& d) { SetMember(d, d["objects"][1], "door", Value(9)); }, "", nullptr, IndexProblems,
     {"res/json/rooms/room_factory0_c2.json", "objects[1]", "\"door\"", "is 9"}},
    {"RoadNineNotAGem", "tapes/road", [](rapidjson::Document& d) { d["objects"][9]["name"] = "ENTITY3D"; }, "",
     nullptr, IndexProblems, {"res/json/tapes/road.json", "objects[9]", "\"name\"", "not GEM"}},
    {"AMissingWarp", "rooms/room_factory0_c4",
     [](rapidjson::Document& d) {
         d["objects"][0]["name"] = "MAGNETIC_FIELD";
         SetMember(d, d["objects"][0], "index", Value(0));
     },
     "tapes/forest_warp_0", nullptr, TapeProblems,
     {"res/json/rooms/room_factory0_c4.json", "objects[0]", "\"index\"", "forest_warp_0"}},
    {"AnUnlistedModel", "rooms/room_factory0_a3",
     [](rapidjson::Document& d) { SetMember(d, d["objects"][1], "model", Value("no_such_model")); }, "", nullptr,
     ResourceProblems, {"res/json/rooms/room_factory0_a3.json", "objects[1]", "\"model\"", "no_such_model"}},
    // Every kind has its builder now: the row takes one as still without.
    {"AnUnlistedPlainTag", "tapes/road", [](rapidjson::Document& d) { d["objects"][0]["name"] = "TIMEMACHINE"; }, "",
     [](Content& c) { c.withoutBuilder.insert("TIMEMACHINE"); }, TagProblems,
     {"res/json/tapes/road.json", "objects[0]", "\"name\"", "TIMEMACHINE", "not in the plain table"}},
    {"ABuiltRowInThePlainTable", "", nullptr, "", [](Content& c) { c.plainTags.insert("GEM"); }, TagProblems,
     {"lists GEM", "has a builder", "objects[", "\"name\""}},
    {"AWarpPlayingItsBaseMusic", "tapes/field_warp_1", [](rapidjson::Document& d) { d["music"] = "MUSIC_FIELD"; },
     "", nullptr, TapeProblems, {"res/json/tapes/field_warp_1.json", "\"music\"", "MUSIC_FIELD_WARP"}},
    {"AButtonUnderTheSwitchsKey", "rooms/room_factory2_c3", [](rapidjson::Document& d) { d["objects"][0]["id"] = 1; },
     "", nullptr, IndexProblems, {"res/json/rooms/room_factory2_c3.json", "objects[5]", "\"id\"", "WALLSWITCH"}},
    {"ADebrisCrashAwayFromTheHeap", "rooms/room_factory2_c3",
     [](rapidjson::Document& d) { d["emitters"][0]["position"][0] = -10.0; }, "", nullptr, IndexProblems,
     {"res/json/rooms/room_factory2_c3.json", "emitters", "debrisCrash", "object 4"}},
};

class ContentFault : public ::testing::TestWithParam<FaultRow> {
protected:
    void SetUp() override {
        EnumDefinitions::Register();
        GameIO::GetInstance()->Erase();
    }
    LogCapture log;
};

TEST_P(ContentFault, FailsNamingFileElementAndKey) {
    const FaultRow& fault = GetParam();
    TempDir dir;
    // res/json/rooms and res/json/tapes are real folders of links, so one
    // entry can be replaced or left out without touching the shipped files.
    std::set<std::string> left;
    for (const char* stem : {fault.stem, fault.removed})
        if (stem[0]) left.insert(std::string("json/") + stem + ".json");
    LinkShippedResources(dir.Path(), {"json", "json/rooms", "json/tapes"}, left);
    if (fault.change) {
        const std::string changed = std::string("res/json/") + fault.stem + ".json";
        rapidjson::Document doc;
        // Read from the source tree, since the copy has no such file at this point. If the read
        // fails, the test stops before the change could reach into a document that holds nothing.
        ASSERT_TRUE(ParseJsonFile(std::string(HARROWTONE_SOURCE_DIR) + "/" + changed, doc));
        fault.change(doc);
        WriteWholeFile(dir.File(changed), Json(doc));
    }
    // Entered only now, when the copy is complete. It is declared after dir and so is destroyed
    // before it, which means that the working directory is left before the temporary folder's
    // object goes.
    ScopedWorkingDirectory cwd(dir.Path());
    Content content = ReadContent();
    if (fault.table) fault.table(content);
    const Problems problems = fault.check(content);
    // Collects all the problems for the failure message, so that when none fits, the reader can
    // see what the check said instead.
    std::string seen;
    bool named = false;
    for (const std::string& problem : problems) {
        // True as long as each part has been found in this problem; named keeps the result once a
        // problem has had them all. Further problems do no harm, as one change can upset several
        // rules.
        bool all = true;
        for (const char* part : fault.named) all = all && problem.find(part) != std::string::npos;
        named = named || all;
        seen += "\n  " + problem;
    }
    EXPECT_TRUE(named) << "no problem names all of the fault; the check found:" << seen;
}

INSTANTIATE_TEST_SUITE_P(CopyOfRes, ContentFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Loaded as the game loads it: every factory with its rooms through
// Factory::Load, every other scene file through the scene readers (a tape
// world's own keys through TapeWorldFile). Nothing is complained of but the
// kinds the plain table lists.

class ShippedContentLoad : public RecordedWorldTest {
protected:
    void SetUp() override {
        // The base sets up first and is torn down last, so the state is erased while the base's
        // fixture is in place at both ends.
        RecordedWorldTest::SetUp();
        GameIO::GetInstance()->Erase();
    }
    void TearDown() override {
        GameIO::GetInstance()->Erase();
        RecordedWorldTest::TearDown();
    }
    // The messages logged since the last call, each with the file it came from.
    void Attribute(const std::string& file) {
        // seen marks how many messages have been given to a file. If the first file logs three and
        // the log holds five after the second, messages 3 and 4 go to the second. It has to be
        // called after each load and before the next, or the messages of two files would be mixed.
        const std::vector<std::string> messages = log.Messages();
        for (size_t i = seen; i < messages.size(); ++i) complaints.push_back(file + ": " + messages[i]);
        seen = messages.size();
    }

    size_t seen = 0;
    std::vector<std::string> complaints;
};

TEST_F(ShippedContentLoad, EveryLevelFileLoadsWithoutComplaint) {
    const std::set<std::string> plain(std::begin(kPlainTags), std::end(kPlainTags));
    for (const FactoryRow& f : kFactories) {
        // Each room alone first, so that what it logs names it.
        for (const char* name : f.rooms) {
            // A fresh Room for each name, gone at the end of the round, so that nothing is carried
            // over from one room to the next.
            Room room;
            room.Load(name, false);
            room.BuildGeometry();
            Attribute(FileOf(std::string("rooms/") + name));
        }
        // Marks where the factory's own messages begin. complaints grows through all the
        // factories, so those before the mark include what earlier factories said.
        const size_t roomComplaints = complaints.size();
        // Load returns a raw pointer, and the unique_ptr deletes the factory at the end of the
        // round, before the next one is loaded.
        std::unique_ptr<Factory> factory(Factory::Load(FileOf(f.file), true));
        EXPECT_EQ(factory->GetRooms().size(), f.rooms.size()) << FileOf(f.file);
        Attribute(FileOf(f.file));
        // Loaded again with the factory, the rooms say the same again.
        std::set<std::string> said;
        // The text after the first ": ", which is the one that Attribute put behind the file's
        // name. The same message from a room and from its factory differs only in that front part,
        // so it is cut off on both sides before they are compared.
        for (size_t i = 0; i < roomComplaints; ++i) said.insert(complaints[i].substr(complaints[i].find(": ") + 2));
        // Starts at the mark, so the rooms' own entries stay and only the factory's repeats go.
        // What remains after the mark is what the factory says beyond its rooms.
        complaints.erase(std::remove_if(complaints.begin() + static_cast<long>(roomComplaints), complaints.end(),
                                        [&](const std::string& c) { return said.count(c.substr(c.find(": ") + 2)); }),
                         complaints.end());
    }
    // Scene files that no list names are written out here. The tape worlds come from the folder
    // and the ending's sections from the listing, so a new one of either sort is loaded without a
    // change to this test.
    std::vector<std::string> scenes{"home", "plateau", "ending/final"};
    for (const auto& entry : fs::directory_iterator("res/json/tapes"))
        scenes.push_back("tapes/" + entry.path().stem().string());
    rapidjson::Document listing;
    if (ParseJsonFile("res/json/ending/listing.json", listing))
        for (const Value& section : ArrayOf(&listing, "sections").GetArray())
            if (section.IsString()) scenes.push_back("ending/" + fs::path(section.GetString()).stem().string());
    for (const std::string& stem : scenes) {
        rapidjson::Document doc;
        if (ParseJsonFile(FileOf(stem), doc) && doc.IsObject()) {
            if (stem.compare(0, 6, "tapes/") == 0) TapeWorldFile().Read(doc, FileOf(stem));
            std::vector<Entity*> objects = LoadSceneObjects(doc);
            // Takes the whole list, so it comes after all the objects have been made: an object
            // may name a probe that stands later in the file than itself.
            LinkCubemapProbes(objects);
            std::vector<ParticleEmitter*> emitters = LoadSceneEmitters(doc);
            std::vector<Light*> lights = LoadSceneLights(doc);
            // The readers give the objects, emitters and lights to the caller as raw pointers, and
            // no room or world takes them over here, so they are deleted by hand.
            for (Entity* e : objects) delete e;
            for (ParticleEmitter* e : emitters) delete e;
            for (Light* l : lights) delete l;
        }
        // Outside the if, so that what was logged about a file that can not be read is put down to
        // that file and not to the next.
        Attribute(FileOf(stem));
    }
    const std::string builder = "No builder for type \"";
    for (const std::string& complaint : complaints) {
        // No audio device is open here: a sound that is there cannot be
        // decoded, one that is not is named as such.
        if (complaint.find("cannot be decoded") != std::string::npos) continue;
        // The tag is cut out of the message: it begins right after the quote that ends builder and
        // runs to the next quote. From No builder for type "GEM" this gives GEM, which is excused
        // only if the plain table lists it. The search depends on the exact wording of that
        // message.
        const size_t at = complaint.find(builder);
        if (at != std::string::npos) {
            const size_t start = at + builder.size();
            const std::string tag = complaint.substr(start, complaint.find('"', start) - start);
            if (plain.count(tag)) continue;
        }
        ADD_FAILURE() << complaint;
    }
}

// The doors and hooks code relies on in the square factory.
TEST_F(ShippedContentLoad, TheSquareFactorysDoorsAndHooksAreWhereCodeLooks) {
    std::unique_ptr<Factory> factory(Factory::Load("res/json/factories/squarefactory.json", false));
    std::map<std::string, Room*> rooms;
    // The rooms stay the factory's; the map only finds them by name. A name has to be shown to be
    // there before it is read with [], as that would add a null pointer for a missing one.
    for (Room* room : factory->GetRooms()) rooms[room->GetName()] = room;
    for (const char* name : {"room_factory0_a3", "room_factory0_b0", "room_factory0_c3"})
        ASSERT_TRUE(rooms.count(name)) << name;
    EXPECT_EQ(rooms["room_factory0_a3"]->doors[0]->destinationPort, 0);
    const Room& b0 = *rooms["room_factory0_b0"];
    // ASSERT and not EXPECT, because the next lines read doors[2]. Doors are taken by their place
    // in the list here, as code does.
    ASSERT_GE(b0.doors.size(), 3u);
    EXPECT_EQ(b0.doors[2]->hingeType, EnumDefinitions::ROLLUP);
    EXPECT_EQ(b0.doors[2]->destinationPort, 1);
    const Room& c3 = *rooms["room_factory0_c3"];
    ASSERT_EQ(c3.doors.size(), 4u);
    EXPECT_EQ(c3.doors[0]->hingeType, EnumDefinitions::HINGE_NONE);
    EXPECT_EQ(c3.doors[3]->hingeType, EnumDefinitions::HEAVY_RIGHT);
    // This is the door by which port 2 enters, as the {2, 4, 3} in the factory table says. It
    // leads to 99 and not to 2, the exception that FactoryProblems allows.
    EXPECT_EQ(c3.doors[3]->destinationPort, 99);
    EXPECT_EQ(c3.doors[1]->enterScriptName, "onEnterFromFieldRoom");
    // The file holds only the script's name at the door. This shows that loading has also found
    // the text of that name in the room's scripts.
    EXPECT_FALSE(c3.doors[1]->enterScript.empty());

    // The hooks centre the rooms whose outlines are off the origin on the
    // middle of their outline, however often they run.
    for (const char* name : {"room_factory0_c1", "room_factory0_c2", "room_factory0_c4"}) {
        ASSERT_TRUE(rooms.count(name)) << name;
        Room& room = *rooms[name];
        // A copy, not a reference, taken before the hook is run once more. A hook that adds to the
        // offset instead of setting it would move the room again, and so would one that had not
        // yet run when the factory was loaded.
        const glm::vec3 centre = room.viewOffset;
        room.OnLoad();
        EXPECT_EQ(room.viewOffset, centre) << name;
    }
}

// The hex factory's c3 keeps door 2 behind a blast door that stands shut
// until the room's switch opens it; switched off again, it shuts.
TEST_F(ShippedContentLoad, TheHexFactorysBlastDoorShipsShutAndItsSwitchOpensIt) {
    BlastDoor::playSound = [](const std::string&, int, float, float) -> SoundHandle { return nullptr; };
    Room c3;
    ASSERT_TRUE(c3.Load("room_factory2_c3", false));
    BlastDoor* blast = nullptr;
    WallSwitch* wallSwitch = nullptr;
    for (Entity* child : c3.children) {
        // Keeps the first child of each kind. The room has other children, for which the cast
        // gives null, and the loop goes on to the next.
        if (!blast) blast = dynamic_cast<BlastDoor*>(child);
        if (!wallSwitch) wallSwitch = dynamic_cast<WallSwitch*>(child);
    }
    ASSERT_NE(blast, nullptr);
    ASSERT_NE(wallSwitch, nullptr);
    ASSERT_GE(c3.doors.size(), 3u);
    EXPECT_EQ(blast->state, BlastDoor::CLOSED);
    // The blast door has to stand in front of door 2, so their x must agree. Moving one of them in
    // the file means moving the other.
    EXPECT_FLOAT_EQ(blast->position.x, c3.doors[2]->position.x);
    // One switch of the lever: the state in which the door must come to rest, and whether the
    // saved flag must then say open.
    struct Step {
        int settled;
        bool saved;
    } steps[] = {{BlastDoor::OPEN, true}, {BlastDoor::CLOSED, false}};
    for (const Step& step : steps) {
        wallSwitch->Toggle(true, true);
        // 60 steps of 0.1 make 6.0 in all, which has to be enough for the door to finish its move
        // in either direction. It is moved in small steps, as in play, and not in one jump.
        for (int i = 0; i < 60; ++i) blast->Advance(0.1f);
        EXPECT_EQ(blast->state, step.settled);
        // The key is made of the room's name, the kind with its id 1, and STATE. It is checked in
        // both directions, because a door that only ever saved true would come back open after it
        // had been shut.
        EXPECT_EQ(GameIO::GetInstance()->GetBool("room_factory2_c3_BLASTDOOR1_STATE"), step.saved);
    }
    BlastDoor::playSound = &AudioManager::PlaySound;
}

}  // namespace
