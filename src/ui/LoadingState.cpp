/*
 * Keeps an animated screen going while a section's resources are loaded. The constructor builds a
 * private scene with a background and four spinner sprites; Update requests the section once the
 * state is running and moves the animation on by dt. Completion comes back through loadHolder to
 * OnLoaded, which runs the creator's callback. Draw renders the scene first and then the
 * transitions over it.
 */
#include "ui/LoadingState.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/EnumDefinitions.h"
#include "app/Log.h"
#include "ui/Transition.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/Entity2D.h"
#include "ui/FadeTransition.h"
#include "scene/SceneManager.h"

LoadingState::LoadingState(const std::string& section, Callback* onLoaded) : section(section), onLoaded(onLoaded) {
    Log::Write("LoadingState created.");
    name = "LoadingState";
    active = true;
    overlay = false;
    finished = false;

    ResourceManager* resources = ResourceManager::GetInstance();
    scene = new SceneManager();
    scene->Init();
    scene->layer3DOn = false;
    scene->dofOn = false;
    scene->displaceOn = true;
    scene->displacementTexture = resources->GetTexture("loading_displace", true);
    scene->displacementMagnitude = glm::vec2(20.0f, 20.0f);
    scene->chromaOn = true;
    scene->noiseOn = true;
    scene->noiseAlpha = 0.01f;
    scene->scanlinesOn = true;
    scene->colorBalanceContrast = scene->colorBalanceSaturation = scene->colorBalanceBrightness = 1.0f;
    scene->sort2DRoots = false;

    const float w = static_cast<float>(WindowWidth), h = static_cast<float>(WindowHeight);
    // Sizes are given for a window 1280 wide; at 1920 the factor is 1.5.
    const float widthFactor = w / 1280.0f;
    background = new Entity2D();
    background->SetPosition(0.0f, 0.0f);
    background->SetOrigin(w / 2.0f, h / 2.0f);
    background->size = glm::vec2(w, h);
    background->material.color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    background->material.alpha = 0.0f;
    scene->AddEntity2D(background);

    Texture2D* frame = resources->GetTexture("mainmenubutton_frame", true);
    for (int k = 0; k < 4; ++k) {
        auto* sprite = new Entity2D();
        sprite->material.diffuseTexture = frame;
        if (frame) sprite->SetOrigin(frame->width / 2.0f, frame->height / 2.0f);
        sprite->scale = glm::vec2(widthFactor * 0.125f);
        // The four copies of the frame start 45 degrees apart: 0, 45, 90 and 135.
        sprite->rotation = k * glm::quarter_pi<float>();
        sprite->SetPosition(0.0f, 0.0f);
        scene->AddEntity2D(sprite);
        spinner.push_back(sprite);
    }

    inTransition = new Transition();
    inTransition->duration = 0.1f;
    outTransition = new FadeTransition(scene, Color(0.0f, 0.0f, 0.0f, 1.0f));
    outTransition->duration = 0.5f;

    *scene->GetChromaMagnitudePtr() = 1.0f;
    scene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);

    // Scene positions count from the middle of the window. At 1280 by 720 the centre is (640 - 96,
    // 360 - 96) = (544, 264), and both margins use the width factor so that they stay equal.
    spinnerCentreX = w / 2.0f - 96.0f * widthFactor;
    spinnerCentreY = h / 2.0f - 96.0f * widthFactor;

    AudioManager::PlayMusic(EnumDefinitions::MUSIC_NONE, false, 0.5f, 1.0f, 0.0f);
}

LoadingState::~LoadingState() {
    // The resource manager still holds the holder: leave it with nothing to
    // call into this state.
    if (loadHolder) loadHolder->Reset();
    delete scene;
    scene = nullptr;
}

void LoadingState::StartLoading() {
    // Set before the request so that Update does not ask for the section a second time.
    loadingStarted = true;
    loadHolder = new Callback([this] { OnLoaded(); });
    ResourceManager::GetInstance()->LoadSectionMultithreaded(section, loadHolder);
}

void LoadingState::OnLoaded() {
    // Dropped first, so that the destructor does not later reset a holder the resource manager has
    // already deleted.
    loadHolder = nullptr;
    if (onLoaded && onLoaded->function) onLoaded->Run();
}

void LoadingState::Update(float dt) {
    if (!active) return;
    // An empty section is never requested from here, so the screen then just keeps animating and
    // onLoaded is not run by this path.
    if (!loadingStarted && status == RUNNING && !section.empty()) StartLoading();
    if (status == RUNNING) {
        AudioManager::SetMusicLevel(1.0f);
        AudioManager::PlayMusic(EnumDefinitions::MUSIC_NONE, false, 0.0f, 1.0f, 0.0f);
    }
    CursorRequest = CURSOR_HIDDEN;
    State::Update(dt);

    spinTime += dt;
    pulsePhase += 2.5f * dt;
    // The radius swings between 16 and -16 pixels at a width of 1280. A negative radius puts each
    // sprite on the opposite side, so the four close in, cross the centre and spread out again.
    const float r = 16.0f * WindowWidth / 1280.0f * std::cos(pulsePhase);
    for (size_t i = 0; i < spinner.size(); ++i) {
        // Steps of 270 degrees give 0, 270, 180 and 90 after whole turns are taken off, so the
        // sprites sit at the corners of a turning square.
        const float angle = i * 3.0f * glm::half_pi<float>() + spinTime;
        spinner[i]->SetPosition(std::floor(spinnerCentreX + std::cos(angle) * r),
                                std::floor(spinnerCentreY + std::sin(angle) * r));
        spinner[i]->rotation += 2.0f * dt;
    }

    displacementOffset += 0.5f * dt;
    // Jumps back to -1 on reaching 1, so after the first pass a cycle covers 2 units at 0.5 per
    // second, which is 4 seconds.
    if (displacementOffset >= 1.0f) displacementOffset = -1.0f;
    *scene->GetChromaMagnitudePtr() = 1.2f;
    // Follows the opening transition at half strength: a progress of 0.4 gives 0.2. Without a
    // transition it is 0.5.
    background->material.alpha = (inTransition ? inTransition->progress : 1.0f) * 0.5f;
    background->material.color.a = background->material.alpha;
    scene->Update(dt);
    scene->displacementOffset = glm::vec2(0.0f, displacementOffset);
}

void LoadingState::Draw() {
    scene->Render(false, status != RUNNING);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}
