/*
 * Checks that the tweak bar layer turns down bad names, definitions, variables and stale bars by
 * return value, and that it reports them through the installed handler. TwInit is not called, so
 * no window or GL is needed. One bar goes through its whole life here, and the later steps depend
 * on the earlier ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TweakBar.h"

namespace {

// The refusals as the layer reports them, in order.
std::vector<std::string> reported;
// Copies the text, so the record does not depend on how long the message stays valid.
void Collect(const char* message) { reported.emplace_back(message); }

// Looks for part of a message, leaving the wording around it free.
bool WasReported(const std::string& part) {
    for (const std::string& message : reported)
        if (message.find(part) != std::string::npos) return true;
    return false;
}

TEST(TweakBarTest, DefinitionsAreCheckedBeforeTheyApply) {
    reported.clear();
    TwHandleErrors(&Collect);
    TwBar* bar = TwNewBar("CSB");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(TwNewBar("CSB"), nullptr);  // one bar per name
    EXPECT_EQ(TwNewBar(""), nullptr);

    struct Case { const char* definition; int expected; };
    // A size needs exactly two numbers, neither negative, inside closed quotes; one number, three
    // numbers or a word is refused.
    const Case cases[] = {
        {"CSB size='240 90' ", 1},
        {"Light position='16 228' ", 0},  // no such bar
        {"CSB position='16 228'", 1},
        {"CSB size='abc'", 0},
        {"CSB size='240'", 0},
        {"CSB size='240 90 3'", 0},
        {"CSB size='-1 90'", 0},
        {"CSB size='240 90", 0},  // unclosed quote
        {"CSB colour='1 1'", 0},
        {"CSB size", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TwDefine(c.definition), c.expected) << c.definition;

    float value = 0.0f;
    // TW_TYPE_COLOR3F takes three floats, so it gets an array.
    float colour[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(TwAddVarRW(bar, "Contrast", TW_TYPE_FLOAT, &value, "step=0.05"), 1);
    EXPECT_EQ(TwAddVarRW(bar, "Cutoff", TW_TYPE_FLOAT, &value, "min=0 max=3.1415 step=0.01"), 1);
    EXPECT_EQ(TwAddVarRW(bar, "Color", TW_TYPE_COLOR3F, colour, ""), 1);
    EXPECT_EQ(TwAddVarRW(bar, "Bad step", TW_TYPE_FLOAT, &value, "step=fast"), 0);
    EXPECT_EQ(TwAddVarRW(bar, "Unknown", TW_TYPE_FLOAT, &value, "speed=1"), 0);
    EXPECT_EQ(TwAddVarRW(bar, "Odd type", 99, &value, ""), 0);
    EXPECT_EQ(TwAddVarRW(bar, "Nothing", TW_TYPE_FLOAT, nullptr, ""), 0);

    EXPECT_EQ(TwDeleteBar(bar), 1);
    // The pointer is stale from here on, so the layer has to recognise it without looking at what
    // it points to.
    EXPECT_EQ(TwDeleteBar(bar), 0);  // twice: refused, never read
    EXPECT_EQ(TwAddVarRW(bar, "Late", TW_TYPE_FLOAT, &value, ""), 0);
    EXPECT_EQ(TwDraw(), 0);          // never initialised
    EXPECT_EQ(TwTerminate(), 1);
    EXPECT_EQ(TwEventSDL(nullptr, 2, 0), 0);
    EXPECT_TRUE(WasReported("bad value \"abc\" for \"size\"."));
    EXPECT_TRUE(WasReported("the bar to delete does not exist."));
    TwHandleErrors(nullptr);
}

}  // namespace
