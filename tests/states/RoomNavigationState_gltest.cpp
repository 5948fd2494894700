// The room stand-in in the real binary: started on the square factory's
// second room as a developer would, it loads the room without a missing
// resource and shows its shell around the first door; on a fresh save it
// explains the map there once. In process, with SDL's virtual controller,
// its gamepad cursor shows, follows the stick and hides for the mouse, and
// stays at its anchor while the stick turns a valve wheel.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "app/AppGlobals.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/SettingsIO.h"
#include "game/Frame.h"
#include "puzzles/ValveWheel.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"
#include "states/RoomNavigationState.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/PrivateDisplay.h"
#include "support/SceneGlWindow.h"
#include "support/TempDir.h"
#include "support/VirtualPad.h"
#include "ui/GamepadCursor.h"
#include "ui/StateManager.h"
#include "world/InWorldInstruction.h"
#include "world/Room.h"

namespace {

const double kStartTimeout = 120.0;
const double kExitTimeout = 60.0;

bool IsClearGrey(const Rgb& p) {
    return std::abs(p.r - 16) <= 2 && std::abs(p.g - 16) <= 2 && std::abs(p.b - 16) <= 2;
}

// Samples above the floor line, away from the sides, of the clear colour;
// with blue and red, the sums of those channels over the samples.
int ClearIn(SDL_Surface* picture, int& samples, long* blue = nullptr, long* red = nullptr) {
    int clear = 0;
    samples = 0;
    for (int y = 10; y < picture->h * 3 / 4; y += 4)
        for (int x = 40; x < picture->w - 40; x += 4, ++samples) {
            const Rgb p = PixelAt(picture, x, y);
            clear += IsClearGrey(p);
            if (blue) *blue += p.b;
            if (red) *red += p.r;
        }
    return clear;
}

TEST(RoomNavigationStateGlTest, TheStartRoomShowsItsShellAroundTheFirstDoor) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    // The view leans toward the pointer: on a display of its own no other
    // test's pointer moves it.
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\r"
                                                     "START_ROOM room_factory0_b0\rRES_W 320\rRES_H 180"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout))
        << game.ReadLog();
    // The camera eases into the room's view; the picture is judged once it
    // holds still on the room (a busy machine draws the first frames of a
    // state slowly).
    SDL_Surface* rgba = StillScreenshot(game, dir.Path(), 90.0, [](SDL_Surface* p) {
        int samples = 0;
        return ClearIn(p, samples) < samples / 10;
    });
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("RoomNavigationState created."), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("Room file"), std::string::npos) << run.log;
    // The first door was passed on arrival: its visited mark is saved.
    EXPECT_NE(ReadWholeFile(dir.File("user/save")).find("DOOR_room_factory0_b0_0_VISITED true"), std::string::npos);

    ASSERT_NE(rgba, nullptr) << run.log;
    ASSERT_EQ(rgba->w, 320);
    // Above the floor line the room fills the view around the door: the lit
    // back piece and the walls, hardly any of the clear colour.
    int samples = 0;
    long blue = 0, red = 0;
    const int clear = ClearIn(rgba, samples, &blue, &red);
    // The whole room is in view: its far side, the middle of the picture, is
    // lit panels, beams and doors, not one flat plate. Which of them the
    // very centre falls on depends on where the view leans, so the middle
    // half is judged by its darkest and brightest pixels.
    int darkest = 3 * 255, brightest = 0;
    for (int y = rgba->h / 4; y < rgba->h * 3 / 4; y += 2)
        for (int x = rgba->w / 4; x < rgba->w * 3 / 4; x += 2) {
            const Rgb p = PixelAt(rgba, x, y);
            darkest = std::min(darkest, p.r + p.g + p.b);
            brightest = std::max(brightest, p.r + p.g + p.b);
        }
    const Rgb middle = PixelAt(rgba, rgba->w / 2, rgba->h / 2);
    SDL_FreeSurface(rgba);
    EXPECT_GT(brightest - darkest, 40) << darkest << " to " << brightest;
    EXPECT_FALSE(IsClearGrey(middle));
    EXPECT_LT(clear, samples / 10) << clear << " of " << samples;
    // The back plate is a blue-grey.
    EXPECT_GT(blue, red) << red / samples << " " << blue / samples;
}

// The white of the prompt's icon and text below the room, in the window's
// lower fifth around its middle: how many pixels, and over how many rows.
struct Ink {
    int pixels = 0;
    int rows = 0;
};
Ink PromptInk(SDL_Surface* p) {
    Ink ink;
    for (int y = p->h * 4 / 5; y < p->h; ++y) {
        int inRow = 0;
        for (int x = p->w / 2 - p->w / 8; x < p->w / 2 + p->w / 8; ++x) {
            const Rgb c = PixelAt(p, x, y);
            inRow += c.r > 180 && c.g > 180 && c.b > 180;
        }
        ink.pixels += inRow;
        ink.rows += inRow > 0;
    }
    return ink;
}

TEST(RoomNavigationStateGlTest, AFreshSaveIsShownTheMapPromptInTheMapRoomOnce) {
    ASSERT_FALSE(Shell("command -v xdotool").empty()) << "xdotool is needed (tools/install-deps.sh)";
    PrivateDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb is needed";
    TempDir dir;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(),
            "START_STATE RoomNavigationState\rSTART_FACTORY squareFactory\rSTART_ROOM room_factory0_b0\r"
            "RES_W 640\rRES_H 360"));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState",
                                kStartTimeout))
        << game.ReadLog();
    // The prompt opens a second after arrival, is fully open two seconds
    // later and gone 12.5 s after it: looked for until it shows, then until
    // it has gone by itself (bounded; a busy machine takes long for a
    // picture and draws the prompt's frames late).
    Ink shown, left;
    const bool open = LookUntil(game, dir.Path(), 60.0, [&](SDL_Surface* picture) {
        shown = PromptInk(picture);
        return shown.pixels > 50 && shown.rows > 10;
    });
    const bool gone = open && LookUntil(game, dir.Path(), 60.0, [&](SDL_Surface* picture) {
        left = PromptInk(picture);
        return left.pixels < 10;
    });
    game.Signal(SIGTERM);
    GameRun run = game.Wait(kExitTimeout);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(ReadWholeFile(dir.File("user/save")).find("INSTRUCTIONGIVEN_MAP true"), std::string::npos);
    EXPECT_EQ(run.log.find("In-world prompt"), std::string::npos) << run.log;

    // The icon over the word: white over a dozen rows and more of the
    // black below the floor (the whole room is in view, the prompt small at
    // its foot); afterwards nothing white there.
    EXPECT_TRUE(open) << shown.pixels << " pixels over " << shown.rows << " rows\n" << run.log;
    EXPECT_TRUE(gone) << left.pixels << " pixels\n" << run.log;
}

// The game's frame in this process, with a window, the content of a fresh
// player and SDL's virtual controller attached.
class RoomCursorGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameProcess::LinkContent(dir.Path());
        cwd = std::make_unique<ScopedWorkingDirectory>(dir.Path());
        window = std::make_unique<SceneGlWindow>(kWidth, kHeight);
        ASSERT_TRUE(window->Ok());
        ASSERT_EQ(TTF_Init(), 0);
        EnumDefinitions::Register();
        LocalStringDatabase::GetInstance()->Load();
        LoadInputBindings();
        ResourceManager* resources = ResourceManager::GetInstance();
        resources->ReadManifest("res/manifest.json");
        resources->ReadSections("res/sections.json");
        resources->LoadSection("global", true);
        resources->LoadSection("squarefactory", true);
        GameIO::GetInstance()->Erase();
        SettingsIO::GetInstance()->Erase();
        SettingsIO::GetInstance()->SetString("START_FACTORY", "squareFactory", false);
        SettingsIO::GetInstance()->SetString("START_ROOM", "room_factory0_b0", false);
        AppRunning = true;
    }
    void TearDown() override {
        AppStateManager.Clear();
        InputState* input = InputState::GetInstance();
        input->inputMode = input->previousInputMode = 0;
        input->modeChanged = false;
        input->controller.Reset();
        input->gamepadCursorPosition = glm::vec2(0.0f);
        GameIO::GetInstance()->Erase();
        SettingsIO::GetInstance()->Erase();
        TTF_Quit();
        window.reset();
        cwd.reset();
    }
    // The frame's picture again, into the back buffer the test reads.
    static unsigned char Brightness(int x, int y) {
        unsigned char rgba[4] = {};
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, rgba);
        return static_cast<unsigned char>((rgba[0] + rgba[1] + rgba[2]) / 3);
    }
    // Mean over a circle about a window point (y down) of the brightest
    // pixel on each short radial stretch across it: the ring wavers through
    // its displacement, so it need not lie exactly on the circle.
    static float MeanOnCircle(glm::vec2 centre, float radius) {
        float sum = 0.0f;
        const int points = 48;
        for (int i = 0; i < points; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / points;
            unsigned char brightest = 0;
            for (float r = radius - 3.0f; r <= radius + 3.0f; r += 1.0f)
                brightest = std::max(brightest, Brightness(static_cast<int>(centre.x + r * std::cos(a)),
                                                           static_cast<int>(centre.y + r * std::sin(a))));
            sum += brightest;
        }
        return sum / points;
    }
    // The ring's lift of the picture at a window point: the frame drawn
    // with and without the cursor, everything else alike. The room is left
    // out of both: what it shows under the ring depends on how long it has
    // run (a loaded machine's few long frames reach later pictures).
    static float RingLift(SceneManager* scene, GamepadCursor* cursor, glm::vec2 at, float radius) {
        scene->layer3DOn = false;
        AppStateManager.Draw();
        const float with = MeanOnCircle(at, radius);
        cursor->visible = false;
        AppStateManager.Draw();
        const float without = MeanOnCircle(at, radius);
        cursor->visible = true;
        scene->layer3DOn = true;
        return with - without;
    }

    // One frame of the game's loop, its clock moved on by a fixed step:
    // the ring's fade and the room's prompts run on game time, and the slow
    // frames of a busy machine would carry them past what the test looks at
    // (the map prompt is gone 12 s after arrival).
    static void Step() {
        LastTicks = SDL_GetTicks() - 1000.0 / 30.0;
        Frame();
    }

    static constexpr int kWidth = 640, kHeight = 360;
    TempDir dir;
    std::unique_ptr<ScopedWorkingDirectory> cwd;
    std::unique_ptr<SceneGlWindow> window;
};

TEST_F(RoomCursorGlTest, APadShowsTheRingAtTheCentreTheStickMovesItAndTheMouseHidesIt) {
    InputState* input = InputState::GetInstance();  // made before the pad, as in the game
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    auto* room = new RoomNavigationState(nullptr, "", nullptr, "");
    AppStateManager.ChangeState(room);
    GamepadCursor* cursor = room->GetCursor();
    ASSERT_NE(cursor, nullptr);
    // The pad announces itself (the game opens it and takes it up); then
    // the mouse is used: no ring.
    for (int i = 0; i < 10; ++i) Step();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 10;
    input->HandleEvent(motion);
    for (int i = 0; i < 5; ++i) Step();
    ASSERT_EQ(input->inputMode, 0);
    EXPECT_FALSE(cursor->visible);

    // A pad button: the controller takes over.
    for (int i = 0; i < 50 && input->inputMode != 2; ++i) {
        SDL_JoystickSetVirtualButton(pad.Pad(), SDL_CONTROLLER_BUTTON_A, i % 2);
        Step();
    }
    SDL_JoystickSetVirtualButton(pad.Pad(), SDL_CONTROLLER_BUTTON_A, 0);
    ASSERT_EQ(input->inputMode, 2);
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_TRUE(cursor->visible);
    EXPECT_NE(cursor->GetState(), GamepadCursor::HIDDEN);
    EXPECT_NEAR(cursor->position.x, 0.0f, 0.5f);
    EXPECT_NEAR(cursor->position.y, 0.0f, 0.5f);
    const glm::vec2 centre(kWidth / 2.0f, kHeight / 2.0f);
    EXPECT_NEAR(cursor->GetRingRadius(), 24.0f, 4.5f);
    SceneManager* scene = room->GetScene();
    EXPECT_GT(RingLift(scene, cursor, centre, cursor->GetRingRadius()), 20.0f)
        << "a white ring of radius 24 at the centre";
    EXPECT_LT(std::fabs(RingLift(scene, cursor, centre, 70.0f)), 2.0f) << "and nothing beyond it";
    // The map prompt of the room shows the pad's picture.
    ASSERT_NE(room->GetMapHint(), nullptr);
    EXPECT_EQ(room->GetMapHint()->GetIconChild()->material.diffuseTexture,
              ResourceManager::GetInstance()->GetTexture("map_open_icon_xbone", false));

    // The stick held right: toward the room's reach, its width of 40 over
    // 100 of the half window, right of the centre.
    SDL_JoystickSetVirtualAxis(pad.Pad(), SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_FLOAT_EQ(cursor->range.x, 0.4f);
    for (int i = 0; i < 400 && cursor->position.x < 0.38f * kWidth / 2.0f; ++i) Step();
    EXPECT_GT(cursor->position.x, 0.38f * kWidth / 2.0f);
    EXPECT_LE(cursor->position.x, 0.4f * kWidth / 2.0f + 0.5f);
    EXPECT_EQ(input->gamepadCursorPosition, cursor->position);
    const glm::vec2 right = centre + cursor->position;
    // Over something usable the ring widens from 24 to 28.
    EXPECT_GT(RingLift(scene, cursor, right, cursor->GetRingRadius()), 20.0f) << "the ring went with it";

    // The mouse moves: the ring is gone in that frame.
    input->HandleEvent(motion);
    Step();
    EXPECT_EQ(input->inputMode, 0);
    EXPECT_FALSE(cursor->visible);
    SDL_JoystickSetVirtualAxis(pad.Pad(), SDL_CONTROLLER_AXIS_LEFTX, 0);
    Step();
}

// In the cylinder factory's valve room, the pad's cursor rests on the middle
// wheel; the cross button grabs it and the stick, going round at full
// deflection, turns it. Meanwhile the cursor keeps to its anchor, moving by
// no more than a fifth of its reach; let go, the stick leads it again.
TEST_F(RoomCursorGlTest, APadTurningAValveWheelKeepsTheCursorAtItsAnchor) {
    InputState* input = InputState::GetInstance();
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    ResourceManager::GetInstance()->LoadSection("cylinderfactory", true);
    SettingsIO::GetInstance()->SetString("START_FACTORY", "cylinderFactory", false);
    SettingsIO::GetInstance()->SetString("START_ROOM", "room_factory3_d3", false);
    auto* room = new RoomNavigationState(nullptr, "", nullptr, "");
    AppStateManager.ChangeState(room);
    GamepadCursor* cursor = room->GetCursor();
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(room->GetRoom(), nullptr);
    ValveWheel* wheel = nullptr;
    for (Entity* child : room->GetRoom()->children)
        if (auto* w = dynamic_cast<ValveWheel*>(child))
            if (w->GetUniqueID() == 32) wheel = w;
    ASSERT_NE(wheel, nullptr);

    // The pad announces itself; the arrival lets go of the view and the
    // ring, at rest in the middle, comes to lie on the wheel.
    for (int i = 0; i < 600 && (input->inputMode != 2 || room->busy || !wheel->hovered); ++i) Frame();
    ASSERT_EQ(input->inputMode, 2);
    ASSERT_TRUE(wheel->hovered) << cursor->position.x << ", " << cursor->position.y;
    EXPECT_FALSE(cursor->anchored);

    SDL_JoystickSetVirtualButton(pad.Pad(), SDL_CONTROLLER_BUTTON_A, 1);
    for (int i = 0; i < 100 && !wheel->grabbing; ++i) Frame();
    ASSERT_TRUE(wheel->grabbing);
    const glm::vec2 grabbedAt = cursor->position;
    const float startAngle = wheel->Angle();
    const glm::vec2 reach(kWidth / 2.0f * cursor->range.x, kHeight / 2.0f * cursor->range.y);
    // Two turns of the stick, a little at every frame.
    glm::vec2 farthest(0.0f);
    int anchoredFrames = 0;
    const int frames = 64;
    for (int i = 1; i <= frames; ++i) {
        const float a = 0.2f * static_cast<float>(i);
        SDL_JoystickSetVirtualAxis(pad.Pad(), SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(32767 * std::cos(a)));
        SDL_JoystickSetVirtualAxis(pad.Pad(), SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(32767 * std::sin(a)));
        Frame();
        ASSERT_TRUE(wheel->grabbing) << i;
        anchoredFrames += cursor->anchored;
        farthest = glm::max(farthest, glm::abs(cursor->position - grabbedAt));
    }
    EXPECT_GE(anchoredFrames, frames - 1);
    EXPECT_GT(std::fabs(wheel->Angle() - startAngle), 1.0f) << "the wheel turned";
    EXPECT_LE(farthest.x, 0.2f * reach.x + 1.0f) << "of " << reach.x;
    EXPECT_LE(farthest.y, 0.2f * reach.y + 1.0f) << "of " << reach.y;

    // Let go with the stick held right: no anchor any more, and the
    // cursor goes where the stick points.
    SDL_JoystickSetVirtualButton(pad.Pad(), SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualAxis(pad.Pad(), SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(pad.Pad(), SDL_CONTROLLER_AXIS_LEFTY, 0);
    for (int i = 0; i < 100 && (wheel->grabbing || cursor->anchored); ++i) Frame();
    EXPECT_FALSE(wheel->grabbing);
    EXPECT_FALSE(cursor->anchored);
    for (int i = 0; i < 400 && cursor->position.x < 0.5f * reach.x; ++i) Frame();
    EXPECT_GT(cursor->position.x, 0.5f * reach.x);
    SDL_JoystickSetVirtualAxis(pad.Pad(), SDL_CONTROLLER_AXIS_LEFTX, 0);
    Frame();
}

}  // namespace
