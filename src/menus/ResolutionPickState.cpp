/*
 * Lists the display modes, applies a picked one at once and pushes a dialog that can undo it.
 * BuildWidgets refills the scene and ends in BuildModeList, which makes one label per mode;
 * LayoutRows then places them and shows the eight starting at firstVisibleRow. The vectors modes
 * and rows run parallel, so one index serves both. ApplyDisplayMode saves the old size and mode
 * before it changes anything, and RevertDisplayMode, lent to the dialog as its cancel callback,
 * puts them back. Exit rebuilds the options screen below for the window as it then is.
 */
#include "menus/ResolutionPickState.h"

#include <algorithm>
#include <string>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"
#include "app/Tweener.h"
#include "render/Framebuffer.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/Entity2D.h"
#include "scene/SceneManager.h"
#include "menus/DisplayModeFilter.h"
#include "ui/MainMenuButton.h"
#include "menus/OptionsState.h"
#include "menus/ResolutionConfirmDialog.h"
#include "ui/UILabel.h"

namespace {

const int kEscape = 41;
const int kVisibleRows = 8;
const float kHalfPi = 1.57079632679f;

// The negative scale on both axes amounts to a half turn at three quarters of the size;
// iconRotation comes on top of that.
MainMenuButton* IconButton(float scale, const std::string& text, float iconRotation) {
    auto* button = new MainMenuButton(scale, text);
    button->SetIcon("play_icon");
    if (button->iconSprite) {
        button->iconSprite->scale = glm::vec2(-0.75f, -0.75f);
        button->iconSprite->rotation = iconRotation;
    }
    return button;
}

// SDL's desktop full-screen flag contains this bit too, so both kinds of full screen count.
// Without a window the answer is false.
bool WindowIsFullscreen() { return AppWindow && (SDL_GetWindowFlags(AppWindow) & SDL_WINDOW_FULLSCREEN) != 0; }

// Leaves full screen around a mode change and puts it back after; a window
// is resized to the new size and centred instead.
class FullscreenAround {
public:
    FullscreenAround() : wasFullscreen(WindowIsFullscreen()) {
        if (wasFullscreen) SDL_SetWindowFullscreen(AppWindow, 0);
    }
    // Reads WindowWidth and WindowHeight when the scope ends, so the new size must be stored in
    // them while the object is alive.
    ~FullscreenAround() {
        if (!AppWindow) return;
        if (wasFullscreen)
            SDL_SetWindowFullscreen(AppWindow, SDL_WINDOW_FULLSCREEN);
        else
            SDL_SetWindowSize(AppWindow, WindowWidth, WindowHeight);
        SDL_SetWindowPosition(AppWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }

private:
    bool wasFullscreen;
};

// SDL uses this mode only for a full-screen window, which is why a plain window is resized
// separately by FullscreenAround. A failure is logged and the change carries on.
void SetDisplayMode(const SDL_DisplayMode& mode) {
    if (!AppWindow) return;
    if (SDL_SetWindowDisplayMode(AppWindow, &mode) != 0)
        Log::Write(std::string("SDL_SetWindowDisplayMode Error: ") + SDL_GetError());
}

}  // namespace

ResolutionPickState::ResolutionPickState() {
    Log::Write("ResolutionPickState created.");
    name = "ResolutionPickState";
    overlay = true;
    InputState* input = InputState::GetInstance();
    // Update closes the list on this key, so a press made before it opened must not count.
    input->SwallowPress(kEscape);
    scene = new SceneManager();
    scene->Init();
    scene->displaceOn = false;
    scene->sort2DRoots = false;
    BuildWidgets();
    input->Update();
}

ResolutionPickState::~ResolutionPickState() {
    // The tweens that refer to the callback go first, then the callback. The row callbacks are not
    // deleted here, as they belong to the labels in the scene.
    if (revertCallback) {
        Tweener::GetInstance()->RemoveTweensByCallback(revertCallback);
        delete revertCallback;
        revertCallback = nullptr;
    }
    delete scene;
    scene = nullptr;
}

// Can be called again at any time to fit a new window size, as the confirm dialog does. The
// pointer lists are emptied together with the scene, since they refer to widgets it owns.
void ResolutionPickState::BuildWidgets() {
    menuItems.clear();
    scene->ClearParticleEmitters(true);
    scene->ClearEntities2D(true);
    scene->ClearEntities3D(true);
    scene->ClearLights(true);
    rows.clear();
    // The old callback went with its label; kept, it would be passed as a dangling pointer to the
    // tweener in BuildModeList.
    lastRowCallback = nullptr;

    const float t = static_cast<float>(WindowHeight) / 720.0f;
    background = new Entity2D();
    background->SetUseCameraView(false);
    background->SetPosition(0.0f, 0.0f);
    background->material.color = Color(0.0f, 0.0f, 0.0f, 0.9f);
    background->size = glm::vec2(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
    scene->AddEntity2D(background);

    frame = new Entity2D();
    if (Texture2D* texture = ResourceManager::GetInstance()->GetTexture("resolution_pick_frame", true)) {
        frame->material.diffuseTexture = texture;
        frame->origin = glm::vec2(texture->width / 2.0f, texture->height / 2.0f);
    }
    frame->SetPosition(0.0f, 0.0f);
    scene->AddEntity2D(frame);

    backButton = IconButton(0.225f, GetLocalString("BACK_BUTTON"), 0.0f);
    // Follows the window height, 297 at 1080 lines, while the frame, the arrows and the rows keep
    // fixed positions around the centre.
    backButton->SetPosition(0.0f, 198.0f * t);
    backButton->SetOnPress(new Callback([this] { Exit(false); }));
    scene->AddEntity2D(backButton);
    menuItems.push_back(backButton);

    scrollUpButton = IconButton(0.1f, "", kHalfPi);
    scrollUpButton->SetPosition(147.0f, -117.0f);
    scrollUpButton->SetOnPress(new Callback([this] { ScrollUp(); }));
    scene->AddEntity2D(scrollUpButton);
    menuItems.push_back(scrollUpButton);

    scrollDownButton = IconButton(0.1f, "", -kHalfPi);
    scrollDownButton->SetPosition(147.0f, 117.0f);
    scrollDownButton->SetOnPress(new Callback([this] { ScrollDown(); }));
    scene->AddEntity2D(scrollDownButton);
    menuItems.push_back(scrollDownButton);

    // Added before the row labels, which BuildModeList creates afterwards.
    highlight = new Entity2D();
    highlight->material.color = Color(1.0f, 1.0f, 1.0f, 0.5f);
    highlight->size = glm::vec2(243.0f, 35.0f);
    scene->AddEntity2D(highlight);

    // Gives the whole list a single place in menuItems and is parked far off screen. It must stay
    // the last item, because Update takes the last index to mean the list.
    listItem = new MainMenuButton(0.225f, "");
    listItem->SetIcon("play_icon");
    listItem->SetPosition(4000.0f, 4000.0f);
    scene->AddEntity2D(listItem);
    menuItems.push_back(listItem);
    // The selection survives a rebuild unless its index no longer exists.
    if (selected >= menuItems.size()) selected = 0;

    BuildModeList();
}

void ResolutionPickState::BuildModeList() {
    const int width = WindowWidth;
    const int height = WindowHeight;
    // Zeroed first, so a failed query passes a height of 0 to the filter rather than garbage.
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    modes = DisplayModeFilter::Filter(DisplayModeFilter::QueryModes(), WindowIsFullscreen(), desktop.h);
    // The list may have shrunk since the last build.
    currentRow = -1;
    // Keeps the last page full: with 20 modes the first row can be at most 12. With 5 modes the
    // inner value is -3 and the outer limit makes it 0.
    firstVisibleRow = std::max(0, std::min(firstVisibleRow, static_cast<int>(modes.size()) - kVisibleRows));

    rows.clear();
    for (size_t i = 0; i < modes.size(); ++i) {
        const SDL_DisplayMode& mode = modes[i];
        const int row = static_cast<int>(i);
        // Matches by size alone, so among modes of equal size the last one is marked. With no
        // match currentRow stays -1 and the highlight is hidden.
        if (mode.w == width && mode.h == height) currentRow = row;
        auto* label = new UILabel(std::to_string(mode.w) + "x" + std::to_string(mode.h), "PoetsenOne", 28,
                                  Color(1.0f, 1.0f, 1.0f, 1.0f), false, -1);
        label->SetPosition(-118.0f, -138.0f + 34.0f * row);
        label->clickable = true;
        if (lastRowCallback) Tweener::GetInstance()->RemoveTweensByCallback(lastRowCallback);
        // Copied for the callback, because mode refers into a vector that the next build replaces.
        const int w = mode.w;
        const int h = mode.h;
        lastRowCallback = new Callback([this, row, w, h] { ApplyDisplayMode(row, w, h); });
        label->SetOnClick(lastRowCallback);
        scene->AddEntity2D(label);
        rows.push_back(label);
    }
    LayoutRows();
}

// Places rows relative to the first visible one. With firstVisibleRow at 3, row 5 has k = 2 and y
// = -70, while rows 2 and 11 have k = -1 and 8 and are hidden. The highlight follows the current
// row and disappears when that row is scrolled out.
void ResolutionPickState::LayoutRows() {
    for (size_t i = 0; i < rows.size(); ++i) {
        const int k = static_cast<int>(i) - firstVisibleRow;
        rows[i]->SetVisible(k >= 0 && k < kVisibleRows);
        rows[i]->SetPosition(-118.0f, 34.0f * k - 138.0f);
    }
    if (currentRow >= 0 && currentRow < static_cast<int>(rows.size())) {
        highlight->SetPosition(-122.0f, rows[static_cast<size_t>(currentRow)]->position.y);
        highlight->SetVisible(rows[static_cast<size_t>(currentRow)]->visible);
    } else {
        highlight->SetVisible(false);
    }
}

void ResolutionPickState::ScrollUp() {
    firstVisibleRow = std::max(firstVisibleRow - 1, 0);
    LayoutRows();
}

void ResolutionPickState::ScrollDown() {
    // The inner limit stops at the last full page; the outer one covers lists shorter than eight
    // rows, where the inner result is negative.
    firstVisibleRow = std::max(std::min(firstVisibleRow + 1, static_cast<int>(rows.size()) - kVisibleRows), 0);
    LayoutRows();
}

// Called from a row's click or from the menu selection in Update. A row outside the list is
// ignored before any state changes.
void ResolutionPickState::ApplyDisplayMode(int row, int width, int height) {
    if (row < 0 || row >= static_cast<int>(modes.size())) return;
    Log::Write("Setting screen resolution to " + std::to_string(width) + "x" + std::to_string(height));
    currentRow = row;
    LayoutRows();
    {
        // The inner scope matters: its end restores full screen or resizes the window, and that
        // has to happen before the dialog is built and laid out below.
        FullscreenAround around;
        // Saved before the globals are overwritten; these values are what RevertDisplayMode goes
        // back to.
        previousWidth = WindowWidth;
        previousHeight = WindowHeight;
        if (AppWindow) SDL_GetWindowDisplayMode(AppWindow, &previousMode);
        if (AppRenderer) SDL_RenderSetLogicalSize(AppRenderer, width, height);
        int drawableW = width;
        int drawableH = height;
        if (AppWindow) SDL_GL_GetDrawableSize(AppWindow, &drawableW, &drawableH);
        Log::Write("Actual screen resolution: " + std::to_string(drawableW) + "x" + std::to_string(drawableH));
        WindowWidth = width;
        WindowHeight = height;
        SetDisplayMode(modes[static_cast<size_t>(row)]);
        CreateFramebuffers();
    }
    // A callback from an earlier pick may remain, so it is released before being replaced.
    if (revertCallback) {
        Tweener::GetInstance()->RemoveTweensByCallback(revertCallback);
        delete revertCallback;
    }
    revertCallback = new Callback([this] { RevertDisplayMode(); });
    auto* dialog = new ResolutionConfirmDialog();
    dialog->SetCancelCallback(revertCallback);
    // Without an owner nobody can be asked, so the dialog is dropped and the new mode stays.
    if (owner) owner->PushState(dialog); else delete dialog;
}

void ResolutionPickState::RevertDisplayMode() {
    // Nothing was applied yet: there is no previous mode to go back to.
    if (previousWidth <= 0 || previousHeight <= 0) return;
    // The same guard as when applying: at the end of this function it returns to full screen or
    // gives the window its old size.
    FullscreenAround around;
    WindowWidth = previousWidth;
    WindowHeight = previousHeight;
    if (AppRenderer) SDL_RenderSetLogicalSize(AppRenderer, previousWidth, previousHeight);
    SetDisplayMode(previousMode);
    CreateFramebuffers();
}

void ResolutionPickState::Update(float dt) {
    if (!active) return;
    State::Update(dt);
    if (finished) return;
    // Follows the window each frame, so the sheet still covers it after a mode is applied or
    // reverted without a rebuild.
    background->size = glm::vec2(static_cast<float>(WindowWidth), static_cast<float>(WindowHeight));
    scene->Update(dt);
    InputState* input = InputState::GetInstance();
    if (input->IsKeyPressed(kEscape)) {
        Exit(false);
        return;
    }
    // Outside mode 2 the arrow buttons do the scrolling, and the row stepping below is skipped.
    if (input->inputMode != 2) {
        scrollUpButton->SetVisible(true);
        scrollDownButton->SetVisible(true);
        return;
    }
    scrollUpButton->SetVisible(false);
    scrollDownButton->SetVisible(false);
    const int last = static_cast<int>(menuItems.size()) - 1;
    const int count = static_cast<int>(rows.size());
    // Selects the list and steps down one row. Past the end it moves to the back button and sets
    // -1, so the next step lands on row 0: with 10 rows, 8, 9, back, 0.
    if (IsInteractionActive(Interaction::MENU_DOWN)) {
        SelectItem(static_cast<unsigned int>(last));
        ++currentRow;
        if (currentRow >= count) {
            SelectItem(0);
            currentRow = -1;
        }
        LayoutRows();
    }
    // From the back button it enters the list at its last row; inside the list it moves up and
    // stops at row 0.
    if (IsInteractionActive(Interaction::MENU_UP)) {
        if (selected == 0) {
            SelectItem(static_cast<unsigned int>(last));
            currentRow = count - 1;
        } else {
            currentRow = std::max(currentRow - 1, 0);
        }
        LayoutRows();
    }
    // Acts only while the list is the selected item, so a select press on the back button does not
    // also apply a mode.
    if (IsInteractionActive(Interaction::MENU_SELECT) && static_cast<int>(selected) == last && currentRow >= 0 &&
        currentRow < count) {
        const SDL_DisplayMode mode = modes[static_cast<size_t>(currentRow)];
        ApplyDisplayMode(currentRow, mode.w, mode.h);
    }
}

void ResolutionPickState::Exit(bool keep) {
    // Looks for the options screen directly below before State::Exit runs; without an owner, or
    // with another kind of state there, nothing is rebuilt.
    if (owner) {
        const auto& states = owner->GetStates();
        auto self = std::find(states.begin(), states.end(), this);
        if (self != states.end() && self != states.begin())
            // Laid out anew for the window as it is now, with the values the
            // player set and not yet stored; it hides the picture below only
            // when the window's size changed under it.
            if (auto* options = dynamic_cast<OptionsState*>(*(self - 1))) options->BuildWidgets();
    }
    State::Exit(keep);
}

void ResolutionPickState::Draw() {
    // The transitions are drawn after the scene so that they cover it.
    scene->Render(false, false);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}
