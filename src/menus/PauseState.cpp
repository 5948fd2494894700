/*
 * Freezes the running tweens and draws a menu in two layers: a picture scene holding a blurred
 * copy of the last frame, then a widget scene over it. The constructor blurs the copy once into a
 * framebuffer of its own; after that Update only moves effect settings of the picture scene. The
 * buttons close the menu or push another state on the owner's stack, and Update shows them again
 * when this state is next active. The handle from PauseAll decides the fate of the frozen tweens:
 * Exit resumes them, while a destructor reached without Exit drops them.
 */
#include "menus/PauseState.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"
#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/ScreenQuad.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/Entity2D.h"
#include "app/Random.h"
#include "scene/SceneManager.h"
#include "states/RoomNavigationState.h"
#include "ui/MainMenuButton.h"
#include "menus/MainMenuState.h"
#include "menus/OptionsState.h"
#include "ui/QuitGameState.h"

namespace {

constexpr int kEscape = 41;

// Divides in double by 2 to the 32nd, so 2147483648 gives 0.5. Narrowing to float can round the
// largest inputs up to exactly 1, so treat the range as 0 to 1 inclusive.
float Uniform01() { return static_cast<float>(RandomUInt32() / 4294967296.0); }

}  // namespace

State* PauseState::Make(Framebuffer* screenCopy) { return new PauseState(screenCopy); }

PauseState::PauseState(Framebuffer* screenCopy) {
    Log::Write("PauseState created.");
    name = "PauseState";
    // Taken before the scenes and buttons exist, so tweens they start are created after the
    // freeze.
    pause = Tweener::GetInstance()->PauseAll();

    InputState* input = InputState::GetInstance();
    // Update closes the menu on the pause and back interactions, so a press of this key made
    // before the menu opened must not count here.
    input->SwallowPress(kEscape);

    // Widgets get a scene of their own with the effects switched off, so the distortion of the
    // picture scene does not reach the buttons.
    menuScene = new SceneManager();
    menuScene->Init();
    menuScene->GetCamera3D()->orthographic = true;
    menuScene->fogOn = false;
    menuScene->dofOn = false;
    menuScene->displaceOn = false;
    menuScene->chromaOn = false;
    menuScene->scanlinesOn = false;
    menuScene->layer3DOn = false;
    menuScene->sort2DRoots = false;

    imageScene = new SceneManager();
    imageScene->Init();
    imageScene->dofOn = false;
    imageScene->displaceOn = true;
    imageScene->displacementTexture = ResourceManager::GetInstance()->GetTexture("pause_displace", true);
    imageScene->chromaOn = true;
    // Starts at zero so that the colour fringes grow in; Update eases the value towards 8.
    imageScene->chromaMagnitude = 0.0f;
    imageScene->noiseOn = true;
    imageScene->noiseAlpha = 0.1f;
    // Where the copy is missing or see-through, black rather than the
    // scene's default red.
    imageScene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);

    // A quarter-opaque black sheet over the picture, added before the buttons. Draw makes it fully
    // opaque once the window size changes.
    dimmer = new Entity2D();
    dimmer->SetPosition(0.0f, 0.0f);
    dimmer->useCameraView = false;
    dimmer->material.color = Color(0.0f, 0.0f, 0.0f, 0.25f);
    dimmer->size = glm::vec2(WindowWidth, WindowHeight);
    menuScene->AddEntity2D(dimmer);
    recordedWidth = WindowWidth;
    recordedHeight = WindowHeight;

    DrawBlurredBackground(screenCopy);

    // The row order here is also the left-to-right order on screen, the order in menuItems and the
    // index order of GetButton, so change them together.
    const struct { const char* text; const char* icon; Callback* press; MainMenuButton** field; } buttons[] = {
        {"RESUME_BUTTON", "play_icon", new Callback([this] { Exit(false); }), &resumeButton},
        {"OPTIONS_BUTTON", "options_icon", new Callback([this] { OpenOptions(); }), &optionsButton},
        {"EXIT_BUTTON", "deny_icon", new Callback([this] { ConfirmExit(); }), &exitButton},
    };
    // Only the height follows the window: at 1080 lines t is 1.5 and y is 297. The x positions are
    // fixed at -154, 0 and 154.
    const float t = WindowHeight / 720.0f;
    const int n = 3;
    for (int i = 0; i < n; ++i) {
        auto* button = new MainMenuButton(0.225f, GetLocalString(buttons[i].text));
        button->SetIcon(buttons[i].icon);
        button->SetOnPress(buttons[i].press);
        button->SetPosition(i * 308.0f / (n - 1) - 154.0f, 198.0f * t);
        menuScene->AddEntity2D(button);
        menuItems.push_back(button);
        *buttons[i].field = button;
    }

    // Input is refreshed before inputMode is read; in mode 2 the first button starts out hovered.
    input->Update();
    if (input->inputMode == 2 && !menuItems.empty()) menuItems[0]->OnHover();
}

PauseState::~PauseState() {
    // Deleted without Exit (quitting to the main menu): what it froze must
    // never run again, most of it belongs to states going with it.
    Tweener::GetInstance()->RemovePaused(pause);
    // Tweens that refer to the callback are removed before it is deleted, or they could run a
    // dangling pointer.
    Tweener::GetInstance()->RemoveTweensByCallback(quitConfirm);
    delete quitConfirm;
    quitConfirm = nullptr;
    delete menuScene;
    menuScene = nullptr;
    delete imageScene;
    imageScene = nullptr;
    // Goes after the picture scene, whose blurred image points at this framebuffer's colour
    // texture.
    delete blurTarget;
    blurTarget = nullptr;
}

MainMenuButton* PauseState::GetButton(int i) const {
    return i == 0 ? resumeButton : i == 1 ? optionsButton : i == 2 ? exitButton : nullptr;
}

// Takes over the copy and deletes it at the end. With a null copy it returns at once, leaving
// blurTarget and blurredImage null, which is why Update tests the image.
void PauseState::DrawBlurredBackground(Framebuffer* screenCopy) {
    if (!screenCopy) return;
    blurTarget = new Framebuffer();
    blurTarget->Create(screenCopy->width, screenCopy->height, true, false);
    GL::BindFramebuffer(GL_FRAMEBUFFER, blurTarget->name);
    GL::Viewport(screenCopy->width, screenCopy->height);

    Shader* bokeh = ShaderLibrary::GetInstance()->GetShader("Bokeh");
    if (bokeh && bokeh->GetProgram() != 0) {
        GL::UseProgram(bokeh->GetProgram());
        GL::Uniform2f(bokeh->GetUniformLocation("screenSize"), static_cast<float>(WindowWidth),
                      static_cast<float>(WindowHeight));
        // The depth sampler reads this plain texture from unit 1, so the blur does not depend on
        // the depth of the paused scene.
        Texture2D* blank = ResourceManager::GetInstance()->GetTexture("blank_texture", true);
        GL::ActiveTexture(GL_TEXTURE1);
        GL::BindTexture2D(blank ? blank->GetTextureId() : 0);
        GL::Uniform1i(bokeh->GetUniformLocation("depthSampler"), 1);
        const struct { const char* key; float value; } values[] = {
            {"maxBlur", 3.0f}, {"threshold", 0.85f}, {"gain", 55.0f},       {"bias", 0.6f},
            {"ndofstart", 1000.0f}, {"fdofstart", 1001.0f}, {"falloff", 1.0f}, {"nearPlane", 1.0f},
            {"farPlane", 2000.0f},
        };
        for (const auto& v : values) GL::Uniform1f(bokeh->GetUniformLocation(v.key), v.value);
        GL::ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Back to unit 0, so that later texture binds do not replace the plain one on unit 1.
        GL::ActiveTexture(GL_TEXTURE0);
        DrawScreenQuadPass(&screenCopy->colorTexture, bokeh, true, 10.0f, false, false, glm::mat4(1.0f),
                           glm::mat4(1.0f));
    } else {
        Log::Write("The pause menu has no \"Bokeh\" shader; its picture stays clear.");
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Without this, later drawing would still land in the blur target, at the copy's size.
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::Viewport(WindowWidth, WindowHeight);

    blurredImage = new Entity2D();
    blurredImage->SetPosition(0.0f, 0.0f);
    blurredImage->material.diffuseTexture = &blurTarget->colorTexture;
    // Half the size as origin centres the picture on its position: a 1280 by 720 copy gets 640,
    // 360.
    blurredImage->SetOrigin(screenCopy->width / 2.0f, screenCopy->height / 2.0f);
    blurredImage->scale = glm::vec2(1.0f, 1.0f);
    imageScene->AddEntity2D(blurredImage);
    delete screenCopy;
}

void PauseState::ShowButtons(bool on) {
    for (MainMenuButton* button : {resumeButton, optionsButton, exitButton}) button->visible = on;
}

void PauseState::Update(float dt) {
    if (!active) return;
    State::Update(dt);
    if (status == RUNNING) AudioManager::GetInstance()->SetFilterEnabled(true);
    // Undoes the hiding done when the options screen or the quit dialog was pushed.
    ShowButtons(true);

    // Eased a per cent a frame, on purpose not by time.
    const auto ease = [](float& value, float target) { value += (target - value) * 0.01f; };
    // Each step covers a hundredth of the remaining distance. The chroma magnitude goes from 0 to
    // 0.08 in the first frame and is near 5.07 after a hundred.
    ease(imageScene->colorBalanceContrast, 1.033f);
    ease(imageScene->colorBalanceSaturation, 1.917f);
    ease(imageScene->colorBalanceBrightness, 1.25f);
    ease(imageScene->chromaMagnitude, 8.0f);

    // Fresh random numbers each frame make the shimmer: displacement of 32 to 33 by 16 to 16.25,
    // an offset within 0.01 either way, and a picture shift of at most 0.75 to the left.
    const float u1 = Uniform01(), u2 = Uniform01(), u3 = Uniform01(), u4 = Uniform01();
    imageScene->displacementMagnitude = glm::vec2(32.0f + u2, 16.0f + 0.25f * u1);
    imageScene->displacementOffset = glm::vec2(0.0f, 0.02f * u3 - 0.01f);
    imageScene->scanlineOffset += 3.0f * dt;
    if (blurredImage) blurredImage->SetPosition(-0.75f * u4, 0.0f);

    SDL_SetRelativeMouseMode(SDL_FALSE);
    imageScene->Update(dt);
    menuScene->Update(dt);

    // A button may already have closed the menu during the scene update above; the finished test
    // in Exit makes this second call do nothing.
    if (IsInteractionActive(Interaction::PAUSE_GAME) || IsInteractionActive(Interaction::MENU_BACK)) Exit(false);
}

void PauseState::Draw() {
    // Being in Draw, this check does not depend on active, which stops Update. Once the sheet is
    // opaque it stays so for the life of the menu.
    if (WindowWidth != recordedWidth || WindowHeight != recordedHeight) {
        recordedWidth = WindowWidth;
        recordedHeight = WindowHeight;
        // The paused picture no longer fits: hide it.
        if (dimmer) {
            dimmer->material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
            dimmer->size = glm::vec2(WindowWidth, WindowHeight);
        }
    }
    imageScene->Render(false, true);
    menuScene->clearColor = Color(0.5f, 0.5f, 0.5f, 0.0f);
    menuScene->Render(false, false);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}

// Runs its work once. The handle is zeroed after Resume so that the destructor does not drop
// tweens that are running again.
void PauseState::Exit(bool keep) {
    if (finished) return;
    State::Exit(keep);
    Tweener::GetInstance()->Resume(pause);
    pause = 0;
    AudioManager::GetInstance()->SetFilterEnabled(false);
    if (!owner) return;
    const std::vector<State*>& states = owner->GetStates();
    // The state directly below the top: the one that was paused.
    if (states.size() >= 2) states[states.size() - 2]->OnResume();
}

void PauseState::OpenOptions() {
    ShowButtons(false);
    owner->PushState(new OptionsState());
}

void PauseState::ConfirmExit() {
    ShowButtons(false);
    auto* dialog = new QuitGameState();
    // The dialog only borrows the callback, so one left from an earlier dialog is still here and
    // is released before a new one is made.
    Tweener::GetInstance()->RemoveTweensByCallback(quitConfirm);
    delete quitConfirm;
    quitConfirm = new Callback([this] { ReturnToMainMenu(); });
    dialog->SetConfirmCallback(quitConfirm);
    owner->PushState(dialog);
}

// Needs an owner. The whole stack is searched before anything changes, because the room's flag
// depends on whether a FACTORY_STATE is present anywhere in it, and the flag must be set before
// ChangeState replaces the stack.
void PauseState::ReturnToMainMenu() {
    RoomNavigationState* room = nullptr;
    bool exterior = false;
    for (State* state : owner->GetStates()) {
        if (state->GetName() == "RoomNavigationState") room = dynamic_cast<RoomNavigationState*>(state);
        if (state->GetName() == "FACTORY_STATE") exterior = true;
    }
    if (room && !exterior) room->ownsFactory = true;
    // Deletes this menu, the callback running this with it.
    owner->ChangeState(new MainMenuState(false));
}
