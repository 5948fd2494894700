// The tweak bars drawn over a real scene, and the events they keep.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/TweakBar.h"
#include "scene/SceneGlFixture.h"

namespace {

// Puts one small bar over a scene holding a red quad. The bars start after the scene's GL is up
// and end before it is torn down. The bar covers x 2 to 42 and y 2 to 36 in window pixels, and the
// tests' coordinates rely on that.
class TweakBarGlTest : public SceneRenderGlTest {
protected:
    void SetUp() override {
        SceneRenderGlTest::SetUp();
        // Pictures of separate frames are compared pixel by pixel, so nothing random may be drawn.
        scene->noiseOn = false;
        scene->clearColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
        AddQuad(glm::vec3(0, 0, 10), Color(1, 0, 0, 1));
        ASSERT_EQ(TwInit(TW_OPENGL_CORE, nullptr), 1);
        TwWindowSize(kEdge, kEdge);
        bar = TwNewBar("T");
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(TwDefine("T position='2 2' size='40 34'"), 1);
        ASSERT_EQ(TwAddVarRW(bar, "Value", TW_TYPE_FLOAT, &value, "step=0.05"), 1);
    }
    void TearDown() override {
        TwTerminate();
        SceneRenderGlTest::TearDown();
    }
    // Reads the window's own framebuffer, bottom row first. It leaves framebuffer 0 bound, so a
    // GlState snapshot meant for comparison has to be taken after this call.
    std::vector<Texel> Window() {
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        std::vector<Texel> pixels(static_cast<size_t>(kEdge * kEdge));
        GL::ReadPixels(0, 0, kEdge, kEdge, GL_RGBA, pixels.data());
        return pixels;
    }
    // Returns 17 values in a fixed order: nine bindings and blend settings, four switches and the
    // viewport's four numbers. Two snapshots can thus be compared as plain vectors. They are read
    // from GL itself rather than through the GL wrapper, whose cached state would not show what
    // the bars changed.
    static std::vector<GLint> GlState() {
        const GLenum names[] = {GL_CURRENT_PROGRAM, GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING,
                                GL_ACTIVE_TEXTURE,  GL_TEXTURE_BINDING_2D,   GL_BLEND_SRC_RGB,
                                GL_BLEND_DST_RGB,   GL_BLEND_EQUATION_RGB,   GL_FRAMEBUFFER_BINDING};
        const GLenum switches[] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST};
        std::vector<GLint> state;
        for (GLenum name : names) {
            GLint v = 0;
            glGetIntegerv(name, &v);
            state.push_back(v);
        }
        for (GLenum name : switches) state.push_back(glIsEnabled(name));
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        state.insert(state.end(), viewport, viewport + 4);
        return state;
    }
    static SDL_Event Button(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        return event;
    }

    TwBar* bar = nullptr;
    float value = 1.0f;
};

TEST_F(TweakBarGlTest, BarsDrawOverThePictureAndLeaveTheGlAsFound) {
    Frame();
    const std::vector<Texel> before = Window();
    const std::vector<GLint> state = GlState();
    ASSERT_EQ(TwDraw(), 1);
    EXPECT_EQ(GlState(), state);
    const std::vector<Texel> withBars = Window();
    int changedInBar = 0, changedOutside = 0;
    for (int y = 0; y < kEdge; ++y) {
        for (int x = 0; x < kEdge; ++x) {
            // Read-back rows run bottom to top.
            const size_t i = static_cast<size_t>((kEdge - 1 - y) * kEdge + x);
            if (!NearRgb(withBars[i], before[i], 2)) (x < 42 && y < 36 ? changedInBar : changedOutside)++;
        }
    }
    // More than half of the bar's 1360 pixels must change; the rest may happen to match the
    // picture beneath.
    EXPECT_GT(changedInBar, 40 * 34 / 2);
    EXPECT_EQ(changedOutside, 0);

    // The game's next frame, through its cached GL state, is what it was.
    Frame();
    const std::vector<Texel> after = Window();
    int differing = 0;
    for (size_t i = 0; i < after.size(); ++i) differing += !NearRgb(after[i], before[i], 1);
    EXPECT_EQ(differing, 0);
}

TEST_F(TweakBarGlTest, DraggingStopsAtTheBoundsADefinitionGives) {
    // Each value starts at 0.5 and is dragged 30 px left, then 60 px right
    // (0.1 a pixel). A bound of 0 is a bound like any other.
    struct Case { const char* definition; float low, high; };
    // Unbounded, 0.5 falls by 30 x 0.1 to -2.5 and then climbs by 60 x 0.1 to 3.5. With min=0 it
    // stops at 0 and climbs from there to 6, not to 3.5, because movement beyond a bound is not
    // saved up.
    const Case cases[] = {
        {"min=0 step=0.1", 0.0f, 6.0f},
        {"max=0 step=0.1", -2.5f, 0.0f},
        {"min=-1 max=1 step=0.1", -1.0f, 1.0f},
        {"step=0.1", -2.5f, 3.5f},
    };
    // Draws after each event, since the bars' places are only known once drawn.
    const auto send = [](const SDL_Event& event) {
        TwEventSDL(&event, 2, 0);
        TwDraw();
    };
    const auto move = [&](int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        send(event);
    };
    // The fixture's bar lies in the same corner and would overlap the new one.
    TwDeleteBar(bar);
    // Only what lies on the display can be pressed.
    TwWindowSize(300, 300);
    TwBar* wide = TwNewBar("Bounds");
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(TwDefine("Bounds position='0 0' size='300 200'"), 1);
    float values[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Value " + std::to_string(i);
        ASSERT_EQ(TwAddVarRW(wide, name.c_str(), TW_TYPE_FLOAT, &values[i], cases[i].definition), 1);
    }
    for (int i = 0; i < 4; ++i) {
        // Row i under the title, 23 px apart; a place of its own, so two
        // presses never make a double click.
        const int x = 30 + 40 * i, y = 36 + 23 * i;
        move(x, y);
        send(Button(SDL_MOUSEBUTTONDOWN, x, y));
        // The extremes are collected during the drag, as the value left at the end shows only the
        // right-hand stop.
        float lowest = values[i];
        for (int dx = -5; dx >= -30; dx -= 5) {
            move(x + dx, y);
            lowest = std::min(lowest, values[i]);
        }
        float highest = values[i];
        // Continues from the left end at -30 without releasing the button, so both directions
        // belong to one drag.
        for (int dx = -25; dx <= 30; dx += 5) {
            move(x + dx, y);
            highest = std::max(highest, values[i]);
        }
        send(Button(SDL_MOUSEBUTTONUP, x + 30, y));
        // The tolerance is just over one step of 0.1, so being a single pixel's movement off still
        // passes.
        EXPECT_NEAR(lowest, cases[i].low, 0.11f) << cases[i].definition;
        EXPECT_NEAR(highest, cases[i].high, 0.11f) << cases[i].definition;
    }
}

TEST_F(TweakBarGlTest, OnlyEventsForABarAreKeptFromTheGame) {
    Frame();
    TwDraw();  // the bars' places are known once drawn
    struct Case { const char* name; SDL_Event event; bool kept; };
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    // The point 10, 10 lies inside the bar and 56, 56 outside it. The order matters, as the events
    // go to the same bar in turn: each press is followed by its own release, so no drag is still
    // held when the next case begins.
    const Case cases[] = {
        {"press on the bar", Button(SDL_MOUSEBUTTONDOWN, 10, 10), true},
        {"release on the bar", Button(SDL_MOUSEBUTTONUP, 10, 10), true},
        {"press beside it", Button(SDL_MOUSEBUTTONDOWN, 56, 56), false},
        {"release beside it", Button(SDL_MOUSEBUTTONUP, 56, 56), false},
        {"a key, nothing being edited", key, false},
    };
    for (const Case& c : cases) {
        // A nonzero result means the bar layer took the event and the game should not see it.
        EXPECT_EQ(TwEventSDL(&c.event, 2, 0) != 0, c.kept) << c.name;
        TwDraw();
    }
}

}  // namespace
