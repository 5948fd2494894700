// Damaged home files and voice-over sequences: each is logged by file and
// key, the defaults stay, and the hub can always be left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "items/Inventory.h"
#include "items/LensPickup.h"
#include "puzzles/HomeRadio.h"
#include "puzzles/Laser.h"
#include "puzzles/LensHolder.h"
#include "scene/CubemapProbe.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "states/HubTestSupport.h"
#include "ui/AudioSequencer.h"
#include "ui/LoadingState.h"
#include "world/InWorldInstruction.h"

namespace {

namespace ED = EnumDefinitions;

// A small home: the radio, holders and lasers A to D, an ambient light and
// three spots; parts are left out or replaced by the table below.
std::string Home(const std::string& head = R"("bgColor": [10, 20, 30], "music": "MUSIC_MENU_WARP1")",
                 int holders = 4, int lasers = 4, bool radio = true, bool ambient = true) {
    std::string objects;
    // The comma goes in front of an object only once the list has something in it, so leaving out
    // the radio, which would come first, still yields valid JSON.
    auto add = [&objects](const std::string& object) { objects += (objects.empty() ? "" : ", ") + object; };
    if (radio) add(R"({"name": "HOMERADIO"})");
    // The holders carry no letter. A smaller count drops the later ones, so one holder leaves only
    // A, and two leave A and B. Their x position is their index.
    for (int i = 0; i < holders; ++i) add(R"({"name": "LENSHOLDER", "position": [)" + std::to_string(i) + ", 38, 0]}");
    for (int i = 0; i < lasers; ++i) add(R"({"name": "LASER", "beamColor": [255, 0, 0]})");
    std::string lights = R"({"type": "SPOT_LIGHT", "intensity": 1, "color": [255, 255, 255], "position": [0, 60, 0],
        "radius": 200, "direction": [0, -1, 0], "innerCutoff": 0.5, "outerCutoff": 0.8})";
    // The whole right side is built from the single spot before it is assigned, which gives three
    // equal spots. This must come before the ambient light is put in front, or that light would be
    // tripled too.
    lights = lights + ", " + lights + ", " + lights;
    if (ambient) lights = R"({"type": "AMBIENT_LIGHT", "intensity": 0.3, "color": [255, 255, 255]}, )" + lights;
    // The head is pasted in as it stands and a comma follows it, so it must hold at least one key
    // for the result to parse.
    return "{" + head + R"(, "objects": [)" + objects + R"(], "lights": [)" + lights + "]}";
}

using HubInputTest = HubTest;

// Each row writes one damaged home file, opens hub 1 on it and checks the logged message, the
// background colour and whether the hub leaves by itself. A file that cannot be read as a JSON
// object, or that lacks the radio, ends the visit at once. Any other fault costs only the part it
// touches, and the hub stays open.
TEST_F(HubInputTest, DamagedHomeFilesAreLoggedAndTheHubCanStillBeLeft) {
    struct Row {
        const char* what;
        std::string file;  // "-" for no file
        const char* logged;
        bool leavesAtOnce;
        Color background;
    };
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // The file gives its colour in bytes and the hub holds fractions, so 10 becomes 10/255, about
    // 0.039. Rows that expect this colour show that a fault in another key leaves a good bgColor
    // in force.
    const Color file(10.0f / 255.0f, 20.0f / 255.0f, 30.0f / 255.0f, 1.0f);
    // The truncated row's 80 characters end inside the radio's name, after "HOM", so the text
    // stops in an open string. NaN is no JSON value and spoils the whole file, hence white despite
    // a sound bgColor. 1e39 is valid JSON but lies above the largest float, about 3.4e38, so only
    // that key is refused.
    const std::vector<Row> rows = {
        {"missing", "-", "The home file res/json/home.json cannot be read", true, white},
        {"empty", "", "The home file res/json/home.json cannot be read", true, white},
        {"truncated", Home().substr(0, 80), "The home file res/json/home.json cannot be read", true, white},
        {"not an object", "[1, 2, 3]", "The home file res/json/home.json is not a JSON object", true, white},
        {"NaN fog", R"({"bgColor": [1, 2, 3], "fogDensity": NaN})", "cannot be read", true, white},
        {"fog too big", Home(R"("bgColor": [10, 20, 30], "music": "MUSIC_MENU_WARP1", "fogStartHeight": 1e39)"),
         "home.json's \"fogStartHeight\" is beyond the range of a float", false, file},
        {"short colour", Home(R"("bgColor": [10, 20], "music": "MUSIC_MENU_WARP1")"),
         "home.json's \"bgColor\" is not three whole numbers", false, white},
        {"colour of decimals", Home(R"("bgColor": [0.5, 20, 30], "music": "MUSIC_MENU_WARP1")"),
         "home.json's \"bgColor\" is not three whole numbers", false, white},
        {"no colour", Home(R"("music": "MUSIC_MENU_WARP1")"), "home.json's \"bgColor\" is missing", false, white},
        {"unknown music", Home(R"("bgColor": [10, 20, 30], "music": "MUSIC_NONE_SUCH")"),
         "home.json's \"music\" \"MUSIC_NONE_SUCH\" is no music of the game", false, file},
        {"music not a name", Home(R"("bgColor": [10, 20, 30], "music": 7)"),
         "home.json's \"music\" is missing or not a name", false, file},
        {"no radio", Home(R"("bgColor": [10, 20, 30], "music": "MUSIC_MENU_WARP1")", 4, 4, false),
         "has no \"HOMERADIO\"; the hub is left at once", true, file},
        {"no ambient light", Home(R"("bgColor": [10, 20, 30], "music": "MUSIC_MENU_WARP1")", 4, 4, true, false),
         "has no ambient light", false, file},
        {"two holders", Home(R"("bgColor": [10, 20, 30], "music": "MUSIC_MENU_WARP1")", 2, 4),
         "has 2 \"LENSHOLDER\" objects of the four", false, file},
        {"one laser", Home(R"("bgColor": [10, 20, 30], "music": "MUSIC_MENU_WARP1")", 4, 1),
         "has 1 \"LASER\" objects of the four", false, file},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The hub of the previous row must be gone before the home file is replaced and the next
        // hub is pushed; the state counts below rely on an empty stack.
        manager.Clear();
        if (r.file == "-")
            std::filesystem::remove(resources.dir.File("res/json/home.json"));
        else
            resources.WriteHome(r.file);
        BetweenState* hub = Open(1, false);
        EXPECT_TRUE(log.Contains(r.logged)) << log.Text();
        // Red and blue are 10 and 30 in the file's colour, so swapped channels would fail here as
        // well.
        EXPECT_FLOAT_EQ(hub->GetBackgroundColor().r, r.background.r);
        EXPECT_FLOAT_EQ(hub->GetBackgroundColor().b, r.background.b);
        Run(0.02f);
        EXPECT_EQ(hub->IsLeaving(), r.leavesAtOnce);
        if (r.leavesAtOnce) {
            // On to the next factory once faded out, as a player would go.
            Run(3.1f);
            // The 3.1 seconds outlast the hub's fade of three seconds. The hub is still at the
            // bottom with the loading screen above it, and the count is asserted because the next
            // line indexes the second state.
            ASSERT_EQ(manager.GetStates().size(), 2u);
            EXPECT_NE(dynamic_cast<LoadingState*>(manager.GetStates()[1]), nullptr);
        }
    }
}

// A lens hub that cannot be staged goes back to its room at once, and the
// lens with it.
TEST_F(HubInputTest, ALensHubWithoutARadioReturnsTheLens) {
    resources.WriteHome(Home(R"("bgColor": [10, 20, 30], "music": "MUSIC_MENU_WARP1")", 4, 4, false));
    GameIO* io = GameIO::GetInstance();
    // This is the save as it stands after a lens was picked up: one lens counted and its shape
    // marked as found. Returning the lens has to undo both and put the pickup back in its room.
    io->SetInt("INVENTORY_LENSES", 1, true);
    io->SetBool("TRIANGLE_LENSFOUND", true, true);
    BetweenState* hub = Open(1, true, "");
    Run(0.02f);
    EXPECT_TRUE(hub->IsLeaving());
    Run(3.1f);
    // No room state was pushed below the hub here, so once the hub has faded out and gone the
    // stack is empty.
    EXPECT_TRUE(manager.GetStates().empty());
    EXPECT_EQ(io->GetInt("INVENTORY_LENSES"), 0);
    EXPECT_TRUE(io->GetBool("room_factory1_d0_b_LENSPICKUP2_PRESENT"));
    EXPECT_FALSE(io->GetBool("TRIANGLE_LENSFOUND"));
}

// Without this visit's holder the lens cannot be placed, so it does not
// hold the way on; a lit laser without its holder shines without a lens.
TEST_F(HubInputTest, AMissingHolderNeitherBlocksTheWayNorHidesALitLaser) {
    // With a single holder only A exists. That takes away both B, which visit 1 needs, and C,
    // whose laser the save marks as lit.
    resources.WriteHome(Home(R"("bgColor": [10, 20, 30], "music": "MUSIC_MENU_WARP1")", 1, 4));
    GameIO::GetInstance()->SetBool("BETWEEN_LASER_C_SOLVED", true, true);
    GameIO::GetInstance()->SetInt("INVENTORY_LENSES", 1, true);
    BetweenState* hub = Open(1, true, "");
    EXPECT_TRUE(log.Contains("has no lens holder B for this visit")) << log.Text();
    EXPECT_TRUE(log.Contains("Laser C was lit before but has no lens holder")) << log.Text();
    EXPECT_TRUE(hub->GetLaser(2)->IsOn());
    // The lens is still in the inventory and nothing is placed; the prompt must come up regardless
    // and have time to open fully, since a click before that does nothing.
    Run(2.2f);
    ASSERT_NE(hub->GetContinuePrompt(), nullptr);
    EXPECT_TRUE(hub->GetContinuePrompt()->visible);
    // The click is held for one short update and then released, so the hub sees a single press.
    SetClick(true);
    Run(0.01f);
    SetClick(false);
    EXPECT_TRUE(hub->IsLeaving());
}

// More lenses than one: placing one opens the way even though others stay
// in the row; a huge count shows only as many as the row holds.
TEST_F(HubInputTest, AHugeLensCountDoesNotHoldTheWayOn) {
    // Two billion still fits a 32-bit int, whose limit is 2,147,483,647. The saved count is that
    // large while the row stays at its cap, so the row's size cannot be read as the number of
    // lenses owned.
    GameIO::GetInstance()->SetInt("INVENTORY_LENSES", 2000000000, true);
    BetweenState* hub = Open(0, true, "");
    EXPECT_EQ(hub->GetInventory()->items.size(), static_cast<size_t>(Inventory::kMaxShownPerKind));
    hub->GetInventory()->UseItem(0, hub->GetLensHolder(0));
    // This covers two waits in a row: about 1.2 seconds for the lens to settle and light the
    // laser, then about 2.1 for the prompt to open fully.
    Run(3.3f);
    ASSERT_NE(hub->GetContinuePrompt(), nullptr);
    // Lenses remain after one was placed, so the way on must depend on the placing and not on an
    // empty inventory.
    EXPECT_TRUE(hub->HasLens());
    EXPECT_TRUE(hub->GetContinuePrompt()->visible);
    SetClick(true);
    Run(0.01f);
    SetClick(false);
    EXPECT_TRUE(hub->IsLeaving());
}

// A very long object list must load in full and still give a usable hub. The file has a radio but
// no holders or lasers, and their absence alone must not make the hub leave.
TEST_F(HubInputTest, TenThousandObjectsLoad) {
    std::string objects = R"({"name": "HOMERADIO"})";
    for (int i = 0; i < 10000; ++i) objects += R"(, {"name": "ENTITY3D", "position": [1, 2, 3]})";
    resources.WriteHome(R"({"bgColor": [1, 2, 3], "music": "MUSIC_MENU_WARP1", "objects": [)" + objects +
                        R"(], "lights": [{"type": "AMBIENT_LIGHT", "intensity": 0.3, "color": [255, 255, 255]}]})");
    BetweenState* hub = Open(0, false);
    // The 10,000 plain entities and the radio make 10,001. The check is a lower bound, so entities
    // the hub adds by itself do not upset it.
    EXPECT_GE(hub->GetScene()->entities3D.size(), 10001u);
    Run(0.02f);
    EXPECT_FALSE(hub->IsLeaving());
}

// A sequence missing or too short for its cue is logged; the prompt opens
// when it ends.
TEST_F(HubInputTest, AShortOrMissingSequenceOpensThePromptWhenItEnds) {
    const std::string shortSequence = R"({"cues": [{"clipName": "", "vol": 1, "pan": 0, "pause": 0.1},
        {"clipName": "", "vol": 1, "pan": 0, "pause": 0.1}], "loops": [], "subtitles": []})";
    struct Row { const char* text; int cues; };
    // The row only points into shortSequence, which therefore has to outlive the loop.
    for (const Row& r : {Row{"", 0}, Row{shortSequence.c_str(), 2}}) {
        SCOPED_TRACE(r.cues);
        manager.Clear();
        resources.WriteSequence("sequence02", r.text);
        BetweenState* hub = Open(1, false);
        EXPECT_TRUE(log.Contains("The voice-over \"res/json/vo_sequences/sequence02.json\" has " +
                                 std::to_string(r.cues) + " cues, too few to reach cue 18"))
            << log.Text();
        // The prompt's cue falls from 18 to the number of cues, one past the last index. With cues
        // 0 and 1 that is 2, a value reached only when the sequence has ended.
        EXPECT_EQ(hub->GetPromptCue(), r.cues);
        hub->GetRadio()->used = true;
        hub->GetRadio()->state = HomeRadio::PLAYING;
        // Half a second outlasts the two pauses of 0.1 seconds, so the sequence is over and the
        // prompt exists. The 2.1 seconds that follow let it open fully before the click.
        Run(0.5f);
        ASSERT_NE(hub->GetContinuePrompt(), nullptr);
        Run(2.1f);
        SetClick(true);
        Run(0.01f);
        SetClick(false);
        EXPECT_TRUE(hub->IsLeaving());
    }
}

}  // namespace

namespace {

// Flat objects go to the 2D layer, every other object to the 3D one; probe
// id 0 links to nothing, any other id to the first probe of that id; a
// streaming emitter arrives already full.
TEST_F(HubInputTest, TheHomeFilesLayersProbesAndEmittersAreAppliedInOrder) {
    resources.WriteHome(R"({"bgColor": [1, 2, 3], "music": "MUSIC_MENU_WARP1",
        "emitters": [{"name": "dust", "position": [0, 40, 0], "stream": true}],
        "objects": [{"name": "HOMERADIO"}, {"name": "ENTITY2D"}, {"name": "CUBEMAP_PROBE", "id": 0},
                    {"name": "CUBEMAP_PROBE", "id": 4}, {"name": "CUBEMAP_PROBE", "id": 4},
                    {"name": "ENTITY3D", "cubemapProbeID": 0}, {"name": "ENTITY3D", "cubemapProbeID": 4}],
        "lights": [{"type": "AMBIENT_LIGHT", "intensity": 0.3, "color": [255, 255, 255]}]})");
    BetweenState* hub = Open(0, false);
    SceneManager* scene = hub->GetScene();
    std::vector<Entity3D*> plain, probes;
    for (Entity3D* e : scene->entities3D) {
        // Both lists keep the order of the scene's entities, which the checks below take to be the
        // order of the file.
        if (e->GetTypeName() == "ENTITY3D") plain.push_back(e);
        if (e->GetTypeName() == "CUBEMAP_PROBE") probes.push_back(e);
        EXPECT_NE(e->GetTypeName(), "ENTITY2D");
    }
    bool flat = false;
    for (Entity* e : scene->entities2D) flat = flat || e->GetTypeName() == "ENTITY2D";
    EXPECT_TRUE(flat);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(probes.size(), 3u);
    // The file does contain a probe with id 0, so a null link shows that 0 means no probe and is
    // not looked up.
    EXPECT_EQ(plain[0]->cubemapProbe, nullptr);
    // probes[0] has id 0, while probes[1] and probes[2] share id 4; the earlier of the two wins.
    EXPECT_EQ(plain[1]->cubemapProbe, probes[1]);
    ASSERT_FALSE(scene->particleEmitters.empty());
    EXPECT_TRUE(scene->particleEmitters.front()->emitting);
    // The test has not run an update of its own yet, so these particles were made while the hub
    // was being opened.
    EXPECT_FALSE(scene->particleEmitters.front()->children.empty());
}

}  // namespace
