/*
 * Shows the settings as an overlay with a full-screen switch, a display mode, two volume sliders
 * and a back button. The constructor builds the widgets and then fills them from the stored
 * settings, falling back to the volumes in use. While active, Update turns gamepad input into
 * widget changes, applies what has changed and then steps the scene. The volumes are heard at once
 * but stored only on closing, while the full-screen switch is stored when pressed. Once the window
 * size changes, the background turns opaque.
 */
#include "menus/OptionsState.h"

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "app/SettingValue.h"
#include "app/SettingsIO.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "ui/MainMenuButton.h"
#include "menus/MainMenuState.h"
#include "menus/OptionsRules.h"
#include "menus/ResolutionPickState.h"
#include "ui/UICheckbox.h"
#include "ui/UILabel.h"
#include "ui/UISlider.h"

namespace {

const int kEscape = 41;

// The origin is the right edge at mid height, so x is where the text ends: a longer translation
// grows to the left and the control beside it keeps its place. A label without a text texture
// keeps its default origin.
UILabel* RightAlignedLabel(const std::string& key, float x, float y, int size) {
    auto* label = new UILabel(GetLocalString(key), "PoetsenOne", size, Color(1.0f, 1.0f, 1.0f, 1.0f), false, -1);
    if (Texture2D* text = label->GetTextTexture())
        label->SetOrigin(static_cast<float>(text->width), static_cast<float>(text->height) / 2.0f);
    label->SetShadow(true);
    label->SetPosition(x, y);
    return label;
}

}  // namespace

OptionsState::OptionsState() {
    Log::Write("OptionState created.");
    name = "OptionState";
    overlay = true;
    InputState* input = InputState::GetInstance();
    // Uses up the Escape press that may still be held, which would otherwise close the screen in
    // its first Update.
    input->SwallowPress(kEscape);

    scene = new SceneManager();
    scene->Init();
    scene->camera3D.orthographic = true;
    scene->fogOn = false;
    scene->dofOn = false;
    scene->displaceOn = false;
    scene->sort2DRoots = false;
    // The size the picture below was made for: a later build or draw at
    // another size hides that picture for the rest of this screen's life.
    recordedWidth = WindowWidth;
    recordedHeight = WindowHeight;

    // The size recorded above must be set by now, since BuildWidgets compares it through
    // NoteWindowSize. LoadSettings comes next because it writes into the new widgets.
    BuildWidgets();
    LoadSettings();
    input->Update();
    if (input->inputMode == 2 && selected < menuItems.size()) menuItems[selected]->OnHover();
}

OptionsState::~OptionsState() {
    delete scene;
    scene = nullptr;
}

void OptionsState::BuildWidgets() {
    // A rebuild (full screen left, a display mode chosen) must not lose what
    // the player set: the widgets come back with the values they showed.
    const bool rebuilding = fullscreenCheckbox != nullptr;
    NoteWindowSize();
    // Read before the scene is cleared; from then until they are assigned again, the old widget
    // pointers must not be used.
    const bool checked = rebuilding && fullscreenCheckbox->checked;
    const float sound = soundSlider ? soundSlider->value : 0.0f;
    const float music = musicSlider ? musicSlider->value : 0.0f;

    scene->ClearParticleEmitters(true);
    scene->ClearEntities2D(true);
    scene->ClearEntities3D(true);
    scene->ClearLights(true);
    menuItems.clear();

    const float W = static_cast<float>(WindowWidth);
    const float H = static_cast<float>(WindowHeight);
    const float s = W / 1280.0f;
    const float t = H / 720.0f;
    const int labelSize = static_cast<int>(36.0f * s);

    background = new Entity2D();
    background->SetUseCameraView(false);
    background->SetPosition(0.0f, 0.0f);
    background->material.color = Color(0.0f, 0.0f, 0.0f, 0.75f);
    background->size = glm::vec2(W, H);
    scene->AddEntity2D(background);
    // A rebuild makes a new background at 0.75 opacity, so the black one has to be brought back.
    if (belowOutOfDate) MakeBackgroundOpaque();

    highlightBand = new Entity2D();
    highlightBand->material.color = Color(1.0f, 1.0f, 1.0f, 0.25f);
    highlightBand->size = glm::vec2(W, 48.0f * t);
    highlightBand->origin = glm::vec2(0.0f, 24.0f * t);
    highlightBand->SetVisible(false);
    scene->AddEntity2D(highlightBand);

    backButton = new MainMenuButton(0.225f, GetLocalString("BACK_BUTTON"));
    backButton->SetIcon("play_icon");
    // The negative scale mirrors the icon, so it points the other way, at three quarters of its
    // size.
    if (backButton->iconSprite) backButton->iconSprite->scale = glm::vec2(-0.75f, -0.75f);
    backButton->SetOnPress(new Callback([this] { SaveAndClose(); }));
    backButton->SetPosition(-380.0f * s, 198.0f * t);
    scene->AddEntity2D(backButton);
    menuItems.push_back(backButton);

    fullscreenLabel = RightAlignedLabel("SETTING_FULLSCREEN", 178.0f * s, 118.0f * t, labelSize);
    scene->AddEntity2D(fullscreenLabel);
    modeLabel = RightAlignedLabel("SETTING_RESOLUTION", 178.0f * s, 172.0f * t, labelSize);
    scene->AddEntity2D(modeLabel);

    fullscreenCheckbox = new UICheckbox();
    fullscreenCheckbox->SetPosition(fullscreenLabel->position.x + 40.0f, 121.0f * t);
    scene->AddEntity2D(fullscreenCheckbox);

    modeFrame = new Entity2D();
    modeFrame->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("resolution_frame", true);
    modeFrame->SetPosition(modeLabel->position.x + 21.0f, modeLabel->position.y - 19.0f * s);
    modeFrame->scale = glm::vec2(s, s);
    scene->AddEntity2D(modeFrame);

    modeValue = new UILabel(std::to_string(WindowWidth) + "x" + std::to_string(WindowHeight), "PoetsenOne",
                            static_cast<int>(28.0f * s), Color(1.0f, 1.0f, 1.0f, 1.0f), false, -1);
    if (Texture2D* text = modeValue->GetTextTexture())
        modeValue->SetOrigin(0.0f, static_cast<float>(text->height) / 2.0f);
    modeValue->SetPosition(modeLabel->position.x + 30.0f, modeLabel->position.y);
    modeValue->clickable = true;
    modeValue->SetOnClick(new Callback([this] { OpenResolutionPick(); }));
    scene->AddEntity2D(modeValue);

    soundLabel = RightAlignedLabel("SETTING_SOUNDVOLUME", 178.0f * s, 226.0f * t, labelSize);
    scene->AddEntity2D(soundLabel);
    musicLabel = RightAlignedLabel("SETTING_MUSICVOLUME", 178.0f * s, 280.0f * t, labelSize);
    scene->AddEntity2D(musicLabel);

    soundSlider = new UISlider(210.0f);
    soundSlider->SetPosition(soundLabel->position.x + 24.0f, soundLabel->position.y + 1.0f);
    scene->AddEntity2D(soundSlider);
    musicSlider = new UISlider(210.0f);
    musicSlider->SetPosition(musicLabel->position.x + 24.0f, musicLabel->position.y + 1.0f);
    scene->AddEntity2D(musicSlider);

    // Parked at x 4000, out of view, this gives the gamepad a second stop after the back button.
    // UpdateGamepadRows takes selected == 1 to mean this item, so it has to stay second in
    // menuItems.
    rowsItem = new MainMenuButton(0.225f, GetLocalString("BACK_BUTTON"));
    rowsItem->SetPosition(4000.0f, 0.0f);
    scene->AddEntity2D(rowsItem);
    menuItems.push_back(rowsItem);
    if (selected >= menuItems.size()) selected = 0;

    if (rebuilding) {
        fullscreenCheckbox->SetChecked(checked);
        soundSlider->value = sound;
        musicSlider->value = music;
    }
}

void OptionsState::LoadSettings() {
    SettingsIO* settings = SettingsIO::GetInstance();
    fullscreenCheckbox->SetChecked(settings->GetBool("FULLSCREEN"));
    AudioManager* audio = AudioManager::GetInstance();
    soundSlider->value = OptionsRules::StoredVolume(*settings, "SOUND_VOLUME", audio->GetSoundVolume());
    musicSlider->value = OptionsRules::StoredVolume(*settings, "MUSIC_VOLUME", audio->GetMusicVolume());
    // Marked as changed so that the next ApplyWidgets passes the loaded volumes on to the
    // AudioManager.
    soundSlider->changed = true;
    musicSlider->changed = true;
}

void OptionsState::MakeBackgroundOpaque() {
    if (background) background->material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
}

void OptionsState::OpenResolutionPick() {
    if (owner) owner->PushState(new ResolutionPickState());
}

// Stick changes are applied in the same frame, while what the scene step does to a widget waits
// for the next one.
void OptionsState::Update(float dt) {
    if (!active) return;
    State::Update(dt);
    UpdateGamepadRows();
    ApplyWidgets();
    scene->Update(dt);
    if (InputState::GetInstance()->IsKeyPressed(kEscape)) SaveAndClose();
}

// Lets the gamepad work the rows while the second menu item is selected. currentRow stops at 0 and
// 3 instead of wrapping, and it is kept when the selection leaves, so the player returns to the
// same row.
void OptionsState::UpdateGamepadRows() {
    if (!highlightBand) return;
    InputState* input = InputState::GetInstance();
    if (input->inputMode != 2) {
        highlightBand->SetVisible(false);
        return;
    }
    rowsActive = selected == 1;
    if (!rowsActive) {
        highlightBand->SetVisible(false);
        return;
    }
    highlightBand->SetVisible(true);
    if (IsInteractionActive(Interaction::MENU_UP) && currentRow > 0) --currentRow;
    if (IsInteractionActive(Interaction::MENU_DOWN) && currentRow < 3) ++currentRow;

    switch (currentRow) {
        case 0:
            highlightBand->SetPosition(fullscreenCheckbox->position.x - 28.0f, fullscreenCheckbox->position.y);
            // The hook, not the PRESSED state: with a controller nothing
            // takes the box out of that state, so a second press would be
            // no change and would not toggle.
            if (IsInteractionActive(Interaction::MENU_SELECT)) fullscreenCheckbox->OnPress();
            break;
        case 1: {
            const float half = modeFrame->material.diffuseTexture
                                   ? static_cast<float>(modeFrame->material.diffuseTexture->height) / 2.0f
                                   : 0.0f;
            highlightBand->SetPosition(modeFrame->position.x - 8.0f, modeFrame->position.y + half);
            if (IsInteractionActive(Interaction::MENU_SELECT)) {
                // Refreshes the input first, so the select press is not taken as a new one by the
                // screen about to open.
                input->Update();
                OpenResolutionPick();
            }
            break;
        }
        // Rows 2 and 3. A slider is marked as changed only if its value moved, so a stick at rest
        // or a slider at its end sets no volume. From 0.5, a push of 0.6 gives 0.53.
        default: {
            UISlider* slider = currentRow == 2 ? soundSlider : musicSlider;
            highlightBand->SetPosition(slider->position.x - 8.0f, slider->position.y);
            const float x = input->GetRightStick().x;
            const float moved = OptionsRules::StepByStick(slider->value, x);
            if (x != 0.0f && moved != slider->value) {
                slider->value = moved;
                slider->changed = true;
            }
            break;
        }
    }
}

void OptionsState::ApplyWidgets() {
    // The choice is stored at once, unlike the volumes; the switch itself is left to whatever
    // reads the request flag.
    if (fullscreenCheckbox->WasPressed()) {
        SettingsIO::GetInstance()->SetBool("FULLSCREEN", fullscreenCheckbox->checked, true);
        FullscreenToggleRequested = true;
    }
    if (soundSlider->changed) AudioManager::GetInstance()->SetSoundVolume(soundSlider->value);
    if (musicSlider->changed) AudioManager::GetInstance()->SetMusicVolume(musicSlider->value);
    // Played on release, not while dragging, and after the new volume is set, so the player hears
    // the level just chosen.
    if (soundSlider->released) AudioManager::PlaySound("interior/switch_off", 0, 1.0f, 0.0f);
}

void OptionsState::SaveAndClose() {
    if (owner) {
        // This screen is on top, so the state below is at size minus 2; the size check keeps that
        // unsigned index from wrapping. The menu hid its buttons when it opened this screen and
        // has to build them again.
        const auto& states = owner->GetStates();
        if (states.size() > 1)
            if (auto* menu = dynamic_cast<MainMenuState*>(states[states.size() - 2]))
                if (menu->GetName() == "MainMenuState") menu->BuildButtons();
    }
    Exit(false);
    SettingValue music("MUSIC_VOLUME", "float");
    // The sliders are read after Exit, so this object must outlive that call.
    music.floatValue = musicSlider->value;
    SettingValue sound("SOUND_VOLUME", "float");
    sound.floatValue = soundSlider->value;
    SettingsIO::GetInstance()->ApplyValues({music, sound}, true);
}

void OptionsState::NoteWindowSize() {
    if (WindowWidth == recordedWidth && WindowHeight == recordedHeight) return;
    // The picture of the state below no longer fits the window.
    belowOutOfDate = true;
    recordedWidth = WindowWidth;
    recordedHeight = WindowHeight;
}

void OptionsState::Draw() {
    background->size = glm::vec2(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
    NoteWindowSize();
    if (belowOutOfDate) MakeBackgroundOpaque();
    // A clear colour with zero alpha lets the state below show through the background while that
    // is not opaque.
    scene->clearColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    scene->Render(false, false);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}
