#include "ui/State.h"

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "ui/StateManager.h"
#include "ui/Transition.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ScreenQuad.h"
#include "render/ShaderLibrary.h"
#include "scene/RingLeftovers.h"
#include "ui/UIButton.h"

namespace {
State::PauseMenuMaker pauseMenuMaker = nullptr;
}  // namespace

State::State() { Log::Write("Base State created."); }

void State::SetPauseMenuMaker(PauseMenuMaker maker) { pauseMenuMaker = maker; }

State::~State() {
    delete inTransition;
    inTransition = nullptr;
    delete outTransition;
    outTransition = nullptr;
}

void State::Update(float dt) {
    if (!active) return;
    if (pausable && IsInteractionActive(Interaction::PAUSE_GAME)) OpenPauseMenu();
    if (!menuItems.empty()) HandleMenuInput();
    if (inTransition) inTransition->Update(dt);
    if (outTransition) outTransition->Update(dt);
}

void State::Enter() {
    if (finished) return;
    if (inTransition) {
        status = ENTERING;
        if (!inTransition->owner) inTransition->owner = this;
        inTransition->Trigger(0, false);
    } else {
        status = RUNNING;
    }
}

void State::Exit(bool keep) {
    if (finished) return;
    if (outTransition) {
        status = EXITING;
        if (!outTransition->owner) outTransition->owner = this;
        outTransition->Trigger(1, keep);
    } else {
        // Nothing plays out, so nothing could bring a kept state back in.
        status = STOPPED;
        finished = true;
    }
}

void State::OnExitDone(bool keep) {
    status = STOPPED;
    if (!keep) finished = true;
}

void State::OnEnterDone() { status = RUNNING; }

void State::SetActive(bool value) { active = value; }

void State::OpenPauseMenu() {
    if (!pauseMenuMaker) {
        Log::Write("No pause menu is known; the game goes on.");
        return;
    }
    OnPause();
    // The last chain may still owe B, which the copy reads, its picture.
    RingLeftovers::Settle();
    auto* screenCopy = new Framebuffer();
    screenCopy->Create(WindowWidth, WindowHeight, true, false);
    GL::BindFramebuffer(GL_FRAMEBUFFER, screenCopy->name);
    DrawScreenCopy();
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (owner)
        owner->PushState(pauseMenuMaker(screenCopy));
    else
        delete screenCopy;
}

void State::DrawScreenCopy() {
    // The ring does not exist before start-up has made it.
    if (!FramebufferB) return;
    DrawScreenQuad(&FramebufferB->colorTexture, ShaderLibrary::GetInstance()->GetShader("DiffTex_Unlit"), 10.0f,
                   false, false, glm::mat4(1.0f), glm::mat4(1.0f));
}

void State::HandleMenuInput() {
    if (menuItems.empty()) return;
    if (IsInteractionActive(Interaction::MENU_LEFT)) SelectPrevious();
    if (IsInteractionActive(Interaction::MENU_RIGHT)) SelectNext();
    if (selected >= menuItems.size()) return;
    if (IsInteractionActive(Interaction::MENU_SELECT) && menuItems[selected])
        menuItems[selected]->SetButtonState(3);
    // The press may have rebuilt the menu.
    if (selected >= menuItems.size() || !menuItems[selected]) return;
    InputState* input = InputState::GetInstance();
    if (input->modeChanged) {
        if (input->inputMode == 0)
            menuItems[selected]->OnUnhover();
        else
            menuItems[selected]->OnHover();
    }
}

// The selection operations do nothing on an empty menu: there is no item to
// clamp to.
void State::SelectNext() {
    if (menuItems.empty()) return;
    MoveSelection(selected + 1);
}

void State::SelectPrevious() {
    if (menuItems.empty()) return;
    // From the first item the unsigned wrap lands past the end, which the
    // clamp turns into the last item.
    MoveSelection(selected - 1);
}

void State::SelectItem(unsigned int index) {
    if (menuItems.empty()) return;
    MoveSelection(index);
}

void State::MoveSelection(unsigned int index) {
    const unsigned int last = static_cast<unsigned int>(menuItems.size() - 1);
    if (index > last) index = last;
    if (index == selected) return;
    const unsigned int previous = selected;
    selected = index;
    if (previous < menuItems.size() && menuItems[previous]) menuItems[previous]->OnUnhover();
    if (menuItems[selected]) menuItems[selected]->OnHover();
}
