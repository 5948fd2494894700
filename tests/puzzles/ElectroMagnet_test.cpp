#include <gtest/gtest.h>

#include "puzzles/ElectroMagnet.h"

namespace {

// A lowered magnet's head arrives on its next update, whatever the rope:
// one that never arrived would have the magnet room's switch throw its
// levers back at every switch-off.
TEST(ElectroMagnetTest, ALoweredHeadArrivesOnTheNextUpdate) {
    for (float rope : {30.0f, 0.0f}) {
        SCOPED_TRACE(rope);
        ElectroMagnet magnet(rope);
        magnet.Lower();
        EXPECT_TRUE(magnet.lowered);
        EXPECT_FALSE(magnet.arrived);
        magnet.Update(0.016f);
        EXPECT_TRUE(magnet.arrived);
        EXPECT_FLOAT_EQ(magnet.height, magnet.raisedHeight - rope);
    }
}

}  // namespace
