// Dialogs drawn for real over another state, read back from the window; and
// a dialog driven by a controller through the game's own frame loop.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "game/Frame.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "ui/StateManager.h"
#include "app/Tweener.h"
#include "render/GL.h"
#include "render/Texture2D.h"
#include "scene/SceneManager.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"
#include "support/VirtualPad.h"
#include "ui/DialogNotification.h"
#include "ui/MainMenuButton.h"
#include "ui/NotifyRevisitState.h"
#include "ui/UILabel.h"

namespace {

// A plain blue screen under the dialog.
class BlueState : public State {
public:
    BlueState() {
        name = "Blue";
        scene.Init();
        scene.clearColor = Color(0.1f, 0.3f, 0.9f, 1.0f);
        scene.ResetPostProcessing();
        scene.dofOn = scene.scanlinesOn = scene.displaceOn = scene.chromaOn = scene.colorBalanceOn = false;
    }
    void Update(float dt) override {
        State::Update(dt);
        scene.Update(dt);
    }
    void Draw() override { scene.Render(false, true); }
    SceneManager scene;
};

int Brightness(const Texel& t) { return (int(t[0]) + int(t[1]) + int(t[2])) / 3; }

struct Stage {
    Stage() {
        TTF_Init();
        LocalStringDatabase::GetInstance()->Load();
        LoadInputBindings();
    }
    ~Stage() { TTF_Quit(); }
};

TEST(DialogGlTest, TheDialogDimsTheStateBelowAndShowsItsRingAndMessage) {
    const int w = 640, h = 360;
    SceneGlWindow window(w, h);
    ASSERT_TRUE(window.Ok());
    Stage stage;
    InputState* input = InputState::GetInstance();
    input->inputMode = input->previousInputMode = 0;
    input->modeChanged = false;
    // The engine's clock is set before the buttons schedule their grow-in.
    double clock = 1000.0;
    Tweener::GetInstance()->Update(clock);
    StateManager manager;
    manager.PushState(new BlueState());
    auto* dialog = new DialogNotification("Message", false);
    manager.PushState(dialog);
    // Hover the OK button, so its ring shows at full strength; let it grow in.
    input->mousePosition = glm::vec2(w / 2.0f, h / 2.0f + 64.0f);
    for (int i = 0; i < 40; ++i) {
        clock += 20.0;
        Tweener::GetInstance()->Update(clock);
        manager.Update(0.02f);
        manager.Draw();
    }
    ASSERT_FLOAT_EQ(dialog->GetOkButton()->scale.x, 0.225f * w / 1280.0f);
    ASSERT_EQ(dialog->GetOkButton()->GetButtonState(), UIButton::HOVERED);

    // The blue below, dimmed by the 0.85 black background.
    const Texel corner = ReadWindowPixel(5, 5, h);
    EXPECT_LT(Brightness(corner), 60) << ShowRgb(corner);
    EXPECT_GT(int(corner[2]), int(corner[0])) << ShowRgb(corner);
    // And no other dimming than the one it has always had: these are the
    // values it gave when drawn with the table's flat shader and the depth
    // test on, before it got a fill program of its own.
    const int dimmed[3] = {3, 10, 42};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(int(corner[c]), dimmed[c], 2) << ShowRgb(corner);

    // The ring: radius 189 x the drawn scale, about the button's centre.
    const float scale = 0.225f * w / 1280.0f;
    const int cx = w / 2, cy = h / 2 + 64;
    const int ringX = cx + int(189.0f * scale + 0.5f);
    int ring = 0;
    for (int dx = -1; dx <= 1; ++dx) ring = std::max(ring, Brightness(ReadWindowPixel(ringX + dx, cy, h)));
    const int outside = Brightness(ReadWindowPixel(cx + int(240 * scale), cy, h));
    EXPECT_GT(ring, outside + 100) << ring << " against " << outside;

    // The message, white over the dark middle of the window.
    int brightest = 0;
    for (int x = w / 2 - 60; x <= w / 2 + 60; ++x)
        for (int y = h / 2 - 6; y <= h / 2 + 6; y += 3) brightest = std::max(brightest, Brightness(ReadWindowPixel(x, y, h)));
    EXPECT_GT(brightest, 180);
    manager.Clear();
}

// Runs of window rows, top first, that hold white text between two heights,
// each with the leftmost and rightmost white pixel found in it.
struct InkBand {
    int top, bottom, left, right;
};
std::vector<InkBand> InkBands(int w, int h, int fromRow, int toRow) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::ReadPixels(0, 0, w, h, GL_RGBA, pixels.data());
    std::vector<InkBand> bands;
    bool inBand = false;
    for (int y = fromRow; y <= toRow; ++y) {
        const unsigned char* row = pixels.data() + static_cast<size_t>(h - 1 - y) * w * 4;
        int left = w, right = -1;
        for (int x = 0; x < w; ++x)
            if (row[x * 4] > 170 && row[x * 4 + 1] > 170 && row[x * 4 + 2] > 170) {
                left = std::min(left, x);
                right = x;
            }
        if (right < 0) {
            inBand = false;
            continue;
        }
        if (!inBand) bands.push_back({y, y, left, right});
        InkBand& band = bands.back();
        band.bottom = y;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
        inBand = true;
    }
    return bands;
}

TEST(DialogGlTest, TheRevisitNoticeSetsItsTitleAboveItsBodyAndCentresEveryLine) {
    const int w = 1280, h = 720;
    SceneGlWindow window(w, h);
    ASSERT_TRUE(window.Ok());
    Stage stage;
    InputState* input = InputState::GetInstance();
    input->inputMode = input->previousInputMode = 0;
    input->modeChanged = false;
    input->mousePosition = glm::vec2(0.0f, 0.0f);
    StateManager manager;
    manager.PushState(new BlueState());
    auto* notice = new NotifyRevisitState();
    manager.PushState(notice);
    // The body is long enough to wrap: the case where the two texts met.
    ASSERT_GT(notice->GetSecondLabel()->GetTextTexture()->height,
              notice->GetMessageLabel()->GetTextTexture()->height * 3 / 2);
    for (int i = 0; i < 2; ++i) {
        manager.Update(0.02f);
        manager.Draw();
    }

    // Between the icon and the OK button's ring: the title, then each line
    // of the body, with dark rows between them.
    const std::vector<InkBand> bands = InkBands(w, h, h / 2 - 70, h / 2 + 75);
    ASSERT_GE(bands.size(), 3u);
    std::string seen;
    for (const InkBand& b : bands)
        seen += " rows " + std::to_string(b.top) + "-" + std::to_string(b.bottom) + " x " + std::to_string(b.left) +
                "-" + std::to_string(b.right) + ";";
    EXPECT_LT(bands[0].right - bands[0].left, (bands[1].right - bands[1].left) / 2) << "the title alone first:" << seen;
    // The title's line where the dialog puts it, 15 pixels above the
    // centre; the body's first line 20 below it.
    EXPECT_NEAR((bands[0].top + bands[0].bottom) / 2.0, h / 2 - 15, 8) << seen;
    EXPECT_NEAR((bands[1].top + bands[1].bottom) / 2.0, h / 2 + 20, 8) << seen;
    for (const InkBand& b : bands) EXPECT_NEAR((b.left + b.right) / 2.0, w / 2.0, 6) << "centred:" << seen;
    manager.Clear();
}

// SDL's virtual joystick exists only in this process, so the game's frame
// runs here with one attached, as a player's pad would be.
TEST(DialogGlTest, APadOpensATwoButtonDialogOnCancelAndItsAButtonCancels) {
    SceneGlWindow window(320, 180);
    ASSERT_TRUE(window.Ok());
    Stage stage;
    InputState* input = InputState::GetInstance();  // made before the pad, as in the game
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    SDL_Joystick* joystick = pad.Pad();
    EXPECT_TRUE(SDL_IsGameController(pad.Index()));

    AppStateManager.PushState(new BlueState());
    // The pad announces itself: the game opens it and switches to it.
    for (int i = 0; i < 50 && input->inputMode != 2; ++i) {
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, i % 2);
        Frame();
    }
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 0);
    Frame();
    ASSERT_EQ(input->inputMode, 2);

    auto* dialog = new DialogNotification("Leave?", true);
    int cancels = 0;
    Callback cancel([&] { ++cancels; });
    dialog->SetCancelCallback(&cancel);
    AppStateManager.PushState(dialog);
    EXPECT_EQ(dialog->GetSelected(), 1u);
    EXPECT_EQ(dialog->GetCancelButton()->GetButtonState(), UIButton::HOVERED);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(cancels, 0);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    for (int i = 0; i < 20 && cancels == 0; ++i) Frame();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    Frame();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(AppStateManager.GetTop(), dialog);  // a cancel callback keeps it open

    // The button stays pressed until the selection moves; a dialog without
    // a cancel callback closes on the A button.
    AppStateManager.PopState();
    auto* plain = new DialogNotification("Leave?", true);
    AppStateManager.PushState(plain);
    for (int i = 0; i < 20 && AppStateManager.GetTop() == plain; ++i) {
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, i % 2 == 0);
        Frame();
    }
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    EXPECT_EQ(AppStateManager.GetTop()->GetName(), "Blue");

    AppStateManager.Clear();
    input->inputMode = input->previousInputMode = 0;
    input->modeChanged = false;
    input->controller.Reset();
}

}  // namespace
