#pragma once
#include <gtest/gtest.h>

#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/TempDir.h"

// A test that drives the real game as a player would, on an X server of its
// own so that no other test's window takes its clicks or covers its
// pictures; the player's directory is dir. A fixture that sets up more
// calls this SetUp first and stops on its fatal failure.
class OwnDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
        ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    }
    PrivateDisplay display;
    TempDir dir;
};
