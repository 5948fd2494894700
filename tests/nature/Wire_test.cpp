// The power wire's flow: how fast it crosses, when it tells its target, and
// how it drains.
#include <gtest/gtest.h>

#include "nature/Wire.h"
#include "scene/EntityTestSupport.h"

namespace {

TEST(WireTest, AnAnimatedWireDeliversOnOnceTheFlowHasCrossedIt) {
    Journal journal;
    JournalEntity source(&journal, "source");
    JournalEntity target(&journal, "target");
    Wire wire;
    wire.rate = 2.0f;
    wire.AttachTo(&source);
    wire.Connect(&target);
    ASSERT_EQ(source.outgoingWires, (std::vector<PowerLink*>{&wire}));

    source.SetPowered(true);
    // 1.5 x rate x dt per update: 0.3 each, so the fourth update arrives.
    const float expected[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float progress : expected) {
        wire.Update(0.1f);
        EXPECT_NEAR(wire.progress, progress, 1e-5f);
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "target on"), 1) << "told once";
    EXPECT_TRUE(wire.notified);
}

TEST(WireTest, WithoutFlowTheProgressDrainsRegardlessOfRate) {
    Wire wire;
    wire.rate = 10.0f;
    wire.progress = 0.5f;
    wire.Update(0.1f);
    EXPECT_NEAR(wire.progress, 0.35f, 1e-5f);
    wire.Update(1.0f);
    EXPECT_EQ(wire.progress, 0.0f);
}

TEST(WireTest, ReattachingMovesTheWireBetweenSources) {
    Journal journal;
    JournalEntity first(&journal, "first");
    JournalEntity second(&journal, "second");
    Wire wire;
    wire.AttachTo(&first);
    wire.AttachTo(&second);
    EXPECT_TRUE(first.outgoingWires.empty());
    EXPECT_EQ(second.outgoingWires.size(), 1u);
}

}  // namespace
