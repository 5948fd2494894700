/*
 * Starts a music track when constructed and draws nothing but a dark clear colour; the update and
 * enter steps go straight to State.
 */
#include "ui/MainMenuState.h"

#include "app/Log.h"
#include "audio/AudioManager.h"
#include "render/GL.h"

MainMenuState::MainMenuState(bool shown) : buttonsShown(shown) {
    name = "MainMenuState";
    Log::Write("MainMenuState created.");
    AudioManager::PlayMusic(4, false, 0.0f, 1.0f, 0.0f);
}

MainMenuState::~MainMenuState() = default;

void MainMenuState::Update(float dt) { State::Update(dt); }

void MainMenuState::Draw() {
    // Framebuffer 0 is the window's own, so the clear does not land in an offscreen target left
    // bound.
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::ClearColor(0.12f, 0.10f, 0.16f, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void MainMenuState::OnEnterDone() { State::OnEnterDone(); }

void MainMenuState::BuildButtons() {}
