// The power wire: how the flow crosses it, when its target is told, the
// grey levels it draws, and its ends going before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "nature/RopeTestSupport.h"
#include "nature/Wire.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/EntityTestSupport.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

// Steps: "on" and "off" switch the source, a number is an update of that
// many seconds. The journal holds what the target was told.
struct FlowCase {
    const char* what;
    float speed;
    bool normalizeLights;
    std::vector<std::string> steps;
    Journal told;
    // What the wire's progress must be after the last step; it may stand above 1 until the next
    // update tells the target and sets it back to 1.
    float progress;
};

TEST(WireTest, TheFlowReachesTheTargetOncePerSwitchOnAndLeavesAtOnce) {
    // The flow gains 1.5 * speed per second while the source is on. At speed 1, an update of 0.6
    // gives 0.9 and one of 0.1 gives 1.05; only the third update tells the target and holds
    // progress at 1. Switched off, it loses 1.5 per second even at speed 10, so 0.1 s takes 1 down
    // to 0.85.
    const FlowCase cases[] = {
        // 0.3 an update: 0.3, 0.6, 0.9, 1.2 (past 1), then told and held.
        {"crosses then tells", 2.0f, false, {"on", "0.1", "0.1", "0.1", "0.1"}, {}, 1.2f},
        {"told in the update after arriving", 2.0f, false, {"on", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"},
         {"target on"}, 1.0f},
        {"default speed: 2/3 s", 1.0f, false, {"on", "0.6", "0.1", "0.1"}, {"target on"}, 1.0f},
        {"off before arrival: never on", 1.0f, false, {"on", "0.3", "off", "0.3", "0.3", "0.3"}, {"target off"}, 0.0f},
        {"on twice: told again", 1.0f, false, {"on", "1", "1", "on", "0.1"}, {"target on", "target on"}, 1.0f},
        {"powered every frame: told every frame", 1.0f, false, {"on", "1", "1", "on", "0.1", "on", "0.1"},
         {"target on", "target on", "target on"}, 1.0f},
        {"drains at 1.5 whatever the speed", 10.0f, false, {"on", "1", "1", "off", "0.1"}, {"target on", "target off"},
         0.85f},
        {"normalized: still told off, keeps flowing", 1.0f, true, {"on", "1", "1", "off", "0.1"},
         {"target on", "target off"}, 1.0f},
    };
    for (const FlowCase& c : cases) {
        // Declared first, so it is destroyed last: both entities hold its address. The wire,
        // declared after its ends, goes before them.
        Journal journal;
        JournalEntity source(&journal, "source");
        JournalEntity target(&journal, "target");
        Wire wire;
        wire.speed = c.speed;
        wire.normalizeLights = c.normalizeLights;
        wire.AttachTo(&source);
        wire.Connect(&target);
        for (const std::string& step : c.steps) {
            // Switching takes no time: it reaches the wire through the source it is attached to,
            // and only the numbered steps move the flow. An "off" tells the target at once, even
            // when the flow had got no further than 0.45.
            if (step == "on") source.SetPowered(true);
            else if (step == "off") source.SetPowered(false);
            else wire.Update(std::stof(step));
        }
        // The whole journal is compared, so a repeated or extra message fails as surely as a
        // missing one. The source writes to the same journal, so its own switching must leave no
        // entry.
        EXPECT_EQ(journal, c.told) << c.what;
        EXPECT_NEAR(wire.progress, c.progress, 1e-5f) << c.what;
    }
}

TEST(WireTest, ANewWireNeverTellsItsTargetBeforeASwitchOn) {
    Journal journal;
    JournalEntity target(&journal, "target");
    Wire wire;
    wire.Connect(&target);
    // Set by hand, with no source attached: the flow may run, but no switch-on has come that the
    // target would need to hear of. Five seconds is far more than the 2/3 s a crossing takes at
    // speed 1.
    wire.flowing = true;
    for (int i = 0; i < 5; ++i) wire.Update(1.0f);
    EXPECT_TRUE(journal.empty());
}

// The lit part grows from the last ring toward the first; ring 0 stays at
// the floor; pulses only while flowing; the plain colour without lights.
TEST(WireTest, TheFlowIsDrawnAsGreyLevelsPerRing) {
    // Alpha 0.8 differs from the 1.0 of the lit modes, so the alpha check below tells the two ways
    // of colouring apart.
    const Color plain(0.2f, 0.4f, 0.6f, 0.8f);
    const struct {
        const char* what;
        float progress;
        bool flowing;
        bool lights;
        // At progress 0.5 only ring 3 of the four is lit, ring 2 being still at the floor. A pulse
        // scales a ring by 1 - 0.5 * sin(ring) here, so ring 1 comes to 0.9 * 0.579 = 0.521. A
        // progress that is not a number must light nothing.
        std::vector<float> rings;  // the first vertex's red of each ring
    } cases[] = {
        {"dark", 0.0f, false, true, {0.125f, 0.125f, 0.125f, 0.125f}},
        {"half", 0.5f, false, true, {0.125f, 0.125f, 0.125f, 0.9f}},
        {"across", 1.0f, false, true, {0.125f, 0.9f, 0.9f, 0.9f}},
        {"flowing pulses", 1.0f, true, true,
         {0.125f * (1 - 0.5f * std::sin(0.0f)), 0.9f * (1 - 0.5f * std::sin(1.0f)), 0.9f * (1 - 0.5f * std::sin(2.0f)),
          0.9f * (1 - 0.5f * std::sin(3.0f))}},
        {"no number", std::numeric_limits<float>::quiet_NaN(), false, true, {0.125f, 0.125f, 0.125f, 0.125f}},
        {"without lights", 1.0f, true, false, {0.2f, 0.2f, 0.2f, 0.2f}},
    };
    for (const auto& c : cases) {
        std::vector<float> out;
        Wire::FlowColors(4, c.progress, c.flowing, 0.0f, c.lights, plain, out);
        // Four rings of six vertices with four components each: 96 floats, a ring every 24. Offset
        // 20 is the red of a ring's sixth vertex, offset 3 the alpha of its first.
        ASSERT_EQ(out.size(), 4u * 6u * 4u) << c.what;
        for (size_t m = 0; m < 4; ++m) {
            EXPECT_NEAR(out[m * 24], c.rings[m], 1e-5f) << c.what << " ring " << m;
            EXPECT_EQ(out[m * 24 + 20], out[m * 24]) << c.what << ": six vertices alike";
            EXPECT_EQ(out[m * 24 + 3], c.lights ? 1.0f : 0.8f) << c.what;
        }
    }
}

// Its mesh: the tube plus one colour per vertex, red at first, then the
// flow every frame into a buffer of its own.
TEST(WireTest, TheWireUploadsItsColoursWithItsTube) {
    // Declared before the wire so that it is still there when the wire is destroyed.
    RecordingGL gl;
    Wire wire;
    RopeParameters params;
    params.end = glm::vec3(30, 0, 0);
    wire.Setup(30.0f, 1.0f, params);
    ASSERT_EQ(wire.particles.size(), 30u);
    ASSERT_NE(wire.colorBuffer, 0u);
    EXPECT_EQ(wire.colors.size(), 30u * 6u * 4u);
    auto uploads = UploadsByBuffer(gl.Take());
    ASSERT_FALSE(uploads[wire.colorBuffer].empty());
    EXPECT_EQ(uploads[wire.colorBuffer].back().bytes, long(30 * 6 * 4 * sizeof(float)));
    wire.Update(0.016f);
    // The first Take has emptied the recording, so this counts the uploads of one update alone.
    EXPECT_EQ(UploadsByBuffer(gl.Take())[wire.colorBuffer].size(), 1u);
    EXPECT_TRUE(AllFinite(wire.colors));
}

// Whichever goes first, nothing is reached through a dangling pointer (the
// sanitizers watch).
TEST(WireTest, AWireOutlivingItsEndsAndEndsOutlivingAWireStaySafe) {
    // On the heap, so that the test picks the order in which the ends and the wire go.
    Journal journal;
    auto* source = new JournalEntity(&journal, "source");
    auto* target = new JournalEntity(&journal, "target");
    auto* wire = new Wire();
    wire->AttachTo(source);
    wire->Connect(target);
    // Powered before its ends go, the wire has a flow under way: the updates below carry it past
    // 1, to the point where it would tell a target that is now null.
    source->SetPowered(true);
    delete source;
    delete target;
    EXPECT_EQ(wire->source, nullptr);
    EXPECT_EQ(wire->target, nullptr);
    for (int i = 0; i < 3; ++i) wire->Update(1.0f);
    delete wire;

    // The other order: the wire goes first and must take itself off both ends' lists.
    Journal kept;
    JournalEntity keptSource(&kept, "source");
    JournalEntity keptTarget(&kept, "target");
    auto* brief = new Wire();
    brief->AttachTo(&keptSource);
    brief->Connect(&keptTarget);
    delete brief;
    EXPECT_TRUE(keptSource.outgoingWires.empty());
    EXPECT_TRUE(keptTarget.incomingWires.empty());
    // A wire still listed here would be reached after its deletion, or would pass an "off" on to
    // the target.
    keptSource.SetPowered(false);
    EXPECT_TRUE(kept.empty());
}

TEST(WireTest, ReattachingMovesTheWireBetweenSources) {
    Journal journal;
    JournalEntity first(&journal, "first");
    JournalEntity second(&journal, "second");
    Wire wire;
    wire.AttachTo(&first);
    // Attaching again must also drop the wire from the first source, or that one's switch would go
    // on driving it.
    wire.AttachTo(&second);
    EXPECT_TRUE(first.outgoingWires.empty());
    EXPECT_EQ(second.outgoingWires.size(), 1u);
}

// The middle anchor pins floor(count / 2); a wire without particles logs.
TEST(WireTest, TheMiddleAnchorNeedsParticles) {
    RecordingGL gl;
    LogCapture log;
    // Never set up, so it has no particles: the call must refuse and log rather than index an
    // empty list.
    Wire empty;
    EXPECT_FALSE(empty.SetMiddleAnchor(glm::vec3(1, 2, 3)));
    EXPECT_TRUE(log.Contains("no middle to anchor")) << log.Text();
    Wire wire;
    RopeParameters params;
    params.end = glm::vec3(5, 0, 0);
    wire.Setup(5.0f, 1.0f, params);
    ASSERT_TRUE(wire.SetMiddleAnchor(glm::vec3(1, 2, 3)));
    // Length 5 in links of 1 gives five particles, and floor(5 / 2) = 2.
    EXPECT_EQ(wire.particles[2]->position, glm::vec3(1, 2, 3));
    EXPECT_TRUE(wire.particles[2]->pinnedY);
    const std::string text = RecordOf(wire);
    // Each search starts where the last key was found, so the keys must come in this order as well
    // as be present. Both indices are -1 because the wire was never given a source or a target.
    size_t at = 0;
    for (const char* key : {"\"name\": \"WIRE\"", "\"length\"", "\"connectionLength\"", "\"start\"", "\"end\"",
                            "\"thickness\"", "\"startAnchor\"", "\"endAnchor\"", "\"swayMag\"", "\"swayTurn\"",
                            "\"gravity\"", "\"sourceIndex\": -1", "\"destinationIndex\": -1", "\"speed\"",
                            "\"useLights\"", "\"normalizeLights\"", "\"middleAnchorPosition\"", "\"position\""}) {
        const size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in " << text;
        at = found;
    }
}

}  // namespace
