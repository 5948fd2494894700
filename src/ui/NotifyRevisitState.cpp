/*
 * Extends a one-text notice with a second text and an icon. The base constructor has to run first,
 * since the scene and messageLabel used here come from it. Update lets the base work first, then
 * sets its own cursor request and, while running, switches the audio filter on.
 */
#include "ui/NotifyRevisitState.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "render/Text.h"
#include "render/Texture2D.h"
#include "ui/FadeTransition.h"
#include "scene/SceneManager.h"
#include "ui/UILabel.h"

NotifyRevisitState::NotifyRevisitState() : DialogNotification(GetLocalString("REVISIT_UNLOCKED_A"), false) {
    Log::Write("NotifyRevisitState created.");
    outTransition = new FadeTransition(scene, Color(0.0f, 0.0f, 0.0f, 1.0f));
    outTransition->duration = 0.5f;
    messageLabel->SetPosition(messageLabel->position.x, messageLabel->position.y - 15.0f);

    // Whole-number arithmetic: at a width of 1920 the size is 45 and the text wraps at 1248
    // pixels.
    secondLabel = new UILabel(GetLocalString("REVISIT_UNLOCKED_B"), "PoetsenOne", WindowWidth * 30 / 1280,
                              Color(1, 1, 1, 1), true, static_cast<int>(WindowWidth * 0.65f));
    secondLabel->SetPosition(0.0f, 20.0f);
    secondLabel->SetShadow(true);
    secondLabel->shadowAlpha = 1.0f;
    scene->AddEntity2D(secondLabel);
    // Each text sits on its place by its line nearest the other: the title's
    // last line and the body's first. A text that wraps grows away from the
    // other, the title upward and the body downward, so they never meet.
    const auto line = [](const UILabel* label) {
        return static_cast<float>(WrappedLineHeight(label->size, label->font));
    };
    if (Texture2D* title = messageLabel->GetTextTexture())
        messageLabel->SetOrigin(title->width / 2.0f,
                                std::max(title->height - line(messageLabel) / 2.0f, title->height / 2.0f));
    if (Texture2D* body = secondLabel->GetTextTexture())
        secondLabel->SetOrigin(body->width / 2.0f, std::min(line(secondLabel) / 2.0f, body->height / 2.0f));

    icon = new Entity2D();
    Texture2D* texture = ResourceManager::GetInstance()->GetTexture("revisit_icon", true);
    icon->material.diffuseTexture = texture;
    icon->SetUseCameraView(false);
    // Without the camera view the position counts from the window's corner, unlike the labels. At
    // 720 high the icon is 120 above the middle, at y = 240; at 1080 it is at 360.
    icon->SetPosition(WindowWidth / 2.0f, WindowHeight / 2.0f - 120.0f * WindowHeight / 720.0f);
    if (texture) icon->SetOrigin(texture->width / 2.0f, texture->height / 2.0f);
    const float iconScale = WindowHeight / 720.0f * 0.5f;
    icon->scale = glm::vec2(iconScale, iconScale);
    scene->AddEntity2D(icon);

    // Relative mode hides the pointer and reports motion only, so it is switched off to let the
    // player point at the dialog.
    SDL_SetRelativeMouseMode(SDL_FALSE);
}

void NotifyRevisitState::Update(float dt) {
    DialogNotification::Update(dt);
    CursorRequest = CURSOR_HAND;
    if (status == RUNNING) AudioManager::GetInstance()->SetFilterEnabled(true);
}
