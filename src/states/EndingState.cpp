/*
 * Plays a film of sections in one scene, where each section brings settings, objects, lights,
 * emitters and a camera path that sets its length. Update advances the section clock; at the
 * path's end it crossfades into the next section, darkens and empties the scene before building
 * it, or fades out to the credits. The crossfade keeps raw pointers to old and new content, so
 * each step checks them against what the scene still holds. Fades and pending steps belong to
 * tweenOwner, which the destructor cancels before anything they touch is destroyed.
 */
#include "states/EndingState.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "app/AppGlobals.h"
#include "app/CStatsAndAchievements.h"
#include "app/Callback.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "nature/BuoyantEntity.h"
#include "scene/CameraPath.h"
#include "scene/Entity3D.h"
#include "scene/EvolveTexture.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "scene/Light.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "scene/SpotLight.h"
#include "states/CinemaLook.h"
#include "states/EndingSection.h"
#include "states/SceneContent.h"
#include "ui/AudioSequencer.h"
#include "ui/Transition.h"
#include "ui/StateManager.h"
#include "world/SceneReaders.h"

namespace {

// Shared by all instances and null until SetCreditsMaker runs; GoToCredits then hands over a null
// state.
EndingState::CreditsMaker creditsMaker = nullptr;

const int kSine = 1;
const int kEaseInOut = 2;
// Scales closer to 1 than this fade the previous scene instead.
const float kScaleTolerance = 0.00001f;

// The default of 1 gives a plain crossfade by alpha, while 0.5 counts as a scale and the old roots
// shrink instead.
bool IsScaled(float scale) { return std::fabs(scale - 1.0f) > kScaleTolerance; }

// The roots, lights and emitters the scene still holds: the crossfade
// touches only these, as an object may have left the scene on its own since
// the crossfade began.
std::unordered_set<const void*> HeldBy(const SceneManager& scene) {
    // The set stores addresses and a lookup never follows them, so a caller can ask about a
    // pointer before reading through it.
    std::unordered_set<const void*> held;
    for (Light* light : scene.sceneLights) held.insert(light);
    for (ParticleEmitter* emitter : scene.particleEmitters) held.insert(emitter);
    for (Entity3D* root : scene.entities3D) held.insert(root);
    return held;
}

void Offset(Entity3D* entity, const glm::vec3& offset) {
    const glm::vec3 at = entity->position + offset;
    entity->SetPosition(at.x, at.y, at.z);
}

}  // namespace

void EndingState::SetCreditsMaker(CreditsMaker maker) { creditsMaker = maker; }

EndingState::EndingState() {
    Log::Write("EndingState created.");
    name = "EndingState";

    scene = std::make_unique<SceneManager>();
    scene->Init();
    scene->scanlinesOn = false;
    // The 2D zoom follows the window's width against 1280: a width of 1920 gives 1.5.
    scene->camera2D.zoom = static_cast<float>(WindowWidth) / 1280.0f;

    evolveTexture = std::make_unique<EvolveTexture>(scene.get());
    // At least one pixel each way, so a window size of zero does not ask for an empty texture.
    evolveTexture->Create(std::max(WindowWidth, 1), std::max(WindowHeight, 1), true, false);
    evolveTexture->margin = 0.0f;
    evolveTexture->mode = 0;
    // A plain pointer into evolveTexture, which is why the destructor clears it and lets the scene
    // go before the texture.
    scene->displacementTexture = &evolveTexture->colorTexture;

    voiceOver = std::make_unique<AudioSequencer>(kVoiceOver, scene.get());

    listing.Read("listing");
    listing.Preload();

    sectionIndex = 0;
    if (listing.names.empty()) {
        Log::Write("The ending lists no sections; the credits follow at once.");
        // The handover itself waits for the first active Update, as the state is still being
        // constructed here.
        nothingToPlay = true;
    } else {
        LoadSection(0, false);
    }

    AudioManager::GetInstance()->SetMusicState(0, false, 0.0f, 1.0f, 0.0f);
}

EndingState::~EndingState() {
    // Nothing the film scheduled may reach it or its scene once they start
    // to go: the fades, the crossfade and the pending steps.
    tweenOwner.CancelAll();
    EndCrossfade();
    // The voice-over was given the scene's raw pointer, so it goes before the scene.
    voiceOver.reset();
    scene->ClearParticleEmitters(true);
    scene->ClearEntities2D(true);
    scene->ClearEntities3D(true);
    scene->ClearLights(true);
    scene->displacementTexture = nullptr;
    scene.reset();
    evolveTexture.reset();
}

void EndingState::Update(float dt) {
    if (!active) return;
    CursorHint = 0;
    AudioManager::SetMusicLevel(1.0f);
    State::Update(dt);
    if (nothingToPlay) {
        if (!finishing) {
            finishing = true;
            advanceLock = true;
            GoToCredits();
        }
        return;
    }
    voiceOver->Update(dt);
    evolveTexture->Evolve(dt);
    AudioManager::GetInstance()->SetMusicState(kEndingMusic, false, 0.0f, 1.0f, 0.0f);

    // Both waits count down together, so 1 and 2 hold the clock for 2, not 3. With autorun off the
    // clock stays where it is.
    if (startHold > 0.0f) startHold -= dt;
    if (fadeInDelay > 0.0f) fadeInDelay -= dt;
    if (startHold <= 0.0f && fadeInDelay <= 0.0f && listing.autorun) sectionClock += dt;

    const float duration = cameraPath ? cameraPath->totalDuration : 0.0f;
    // The lock keeps a fade that is under way from being started again on each frame the clock
    // rests at the path's end.
    if (!advanceLock && cameraPath && sectionClock >= duration) {
        if (sectionIndex + 1 >= static_cast<int>(listing.names.size()))
            FinishEnding();
        else if (fadeOut)
            FadeToNextSection();
        else
            LoadSection(sectionIndex + 1, true);
    }
    // Read again because the branch above may have put another path in place.
    const float length = cameraPath ? cameraPath->totalDuration : 0.0f;
    sectionClock = std::clamp(sectionClock, 0.0f, length);

    if (crossfadeActive) ApplyCrossfade();
    // The crossfade blends the focus start and the range, not the end, so the end is rebuilt each
    // frame: start 10 and range 5 give 15.
    scene->dofFocusEnd = scene->dofFocusStart + dofRange;
    scene->Update(dt);
    UpdateCamera(false);
}

void EndingState::Draw() {
    // The film blends its own background colour, so it has to be copied to the scene before
    // rendering.
    scene->clearColor = background;
    scene->Render(false, true);
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}

void EndingState::LoadSection(int index, bool crossfade) {
    // A section that cannot be played gives its place to the next.
    for (int i = std::max(index, 0); i < static_cast<int>(listing.names.size()); ++i)
        if (BuildSection(i, crossfade)) return;
    NoSectionLeft();
}

void EndingState::NoSectionLeft() {
    // A path means a section is still on screen and can fade out. After OnFadedOut it is null and
    // the scene is empty, so the next Update goes straight to the credits.
    if (cameraPath) {
        Log::Write("The ending has no playable section left; it ends with the section shown.");
        FinishEnding();
        return;
    }
    Log::Write("The ending has no playable section; the credits follow at once.");
    nothingToPlay = true;
}

// Every check that can refuse the section comes before the first change to the scene, so a false
// result leaves the running section as it was. Refused names are remembered, and a duplicate is
// passed over without a second log entry.
bool EndingState::BuildSection(int index, bool crossfade) {
    const std::string& fileName = listing.names[static_cast<size_t>(index)];
    if (std::find(reportedNames.begin(), reportedNames.end(), fileName) != reportedNames.end()) return false;
    if (!EndingListing::IsUsableName(fileName)) {
        Log::Write("The ending section \"" + LogValue(fileName) +
                   "\" is not a plain file name ending in .json; it is skipped.");
        reportedNames.push_back(fileName);
        return false;
    }
    EndingSection section;
    if (!section.Read(listing.TextOf(fileName), fileName)) {
        reportedNames.push_back(fileName);
        return false;
    }

    sectionIndex = index;
    // Tied to the file's name: renaming that section would stop the flag from being raised.
    if (fileName == "FinalForest.json" && StatsClient) StatsClient->RaiseFlag(ACH_REWIND);

    fadeIn = section.fadeIn;
    fadeOut = section.fadeOut;
    // Used twice: Update holds the section clock until it has run out, and the fade-in below
    // starts after the same delay.
    if (section.fadeInDelay) fadeInDelay = *section.fadeInDelay;
    previousSceneScale = section.scalePreviousScene;

    // Has to come after the scale is set and before the settings change, as it records the present
    // values as the blend's start and takes everything now in the scene as old content.
    if (crossfade) StartCrossfade();

    if (section.background) background = *section.background;
    if (section.fogDensity) scene->fogDensity = *section.fogDensity;
    if (section.fogHeightStart) scene->fogStartHeight = *section.fogHeightStart;
    if (section.fogHeightFalloff) scene->fogFalloffHeight = *section.fogHeightFalloff;
    if (section.fogColor) scene->fogColor = *section.fogColor;
    scene->LoadPostProcessSettings(section.document);
    dofRange = scene->dofFocusEnd - scene->dofFocusStart;
    if (section.evolveSize) evolveTexture->size = *section.evolveSize;
    if (section.evolveFrequency) evolveTexture->interval = *section.evolveFrequency;
    if (section.evolveFade) evolveTexture->fadeRate = *section.evolveFade;
    if (section.evolveMode) evolveTexture->mode = *section.evolveMode;
    if (section.kaleidoscope) {
        scene->kaleidoscopeAmount = 1.0f;
        if (section.kaleidoscopeInvert) scene->kaleidoscopeInvert = *section.kaleidoscopeInvert;
        if (section.kaleidoscopeSteps) scene->kaleidoscopeSteps = *section.kaleidoscopeSteps;
    }

    pathOffset = glm::vec3(0.0f);
    sectionClock = 0.0f;
    cameraPathName = section.cameraPath;
    if (cameraPath) {
        // It leaves with the scene it belonged to: out of the crossfade's
        // lists first, which would otherwise reach it once it is deleted.
        previousRoots.erase(std::remove(previousRoots.begin(), previousRoots.end(), cameraPath), previousRoots.end());
        newRoots.erase(std::remove(newRoots.begin(), newRoots.end(), cameraPath), newRoots.end());
        cameraPath->SetDeleteOnRemoval(true);
        cameraPath->MarkForRemoval();
    }
    cameraPath = new CameraPath(cameraPathName);
    scene->AddEntity3D(cameraPath);
    cameraPath->SetVisible(false);
    // Shifts the new path to begin where the camera is heading. With the target at (10, 0, 0) and
    // a first keyframe at (2, 0, 0) the offset is (8, 0, 0), and AddSectionContent moves the
    // section's content by the same amount.
    if (crossfade && !cameraPath->keyframes.empty())
        pathOffset = scene->camera3D.targetPosition - cameraPath->keyframes.front().position;
    // Needs the offset and the clock set above. Snapping moves the camera itself and clears its
    // velocities, so no motion carries over from the earlier section.
    UpdateCamera(true);

    AddSectionContent(section, crossfade);

    // The settings now hold the new section's values, which become the blend's end. Applying the
    // blend at once, with progress still 0, puts the blended values back to their start so the
    // picture does not jump.
    if (crossfade) {
        const std::array<float*, kCrossfadeValues> targets = CrossfadeTargets();
        for (int i = 0; i < kCrossfadeValues; ++i) crossfadeTo[static_cast<size_t>(i)] = *targets[static_cast<size_t>(i)];
        ApplyCrossfade();
        scene->FlashBrightness(5.0f, 2.0f);
    }

    if (fadeIn) {
        // A fade still running on the brightness would pull against the new one.
        Tween::RemoveTweensOf(&scene->colorBalanceBrightness);
        scene->colorBalanceBrightness = 0.0f;
        Tween::To({Tween::Property(&scene->colorBalanceBrightness, 1.0f)}, kSine, kEaseInOut, fadeInDelay, nullptr,
                  Tweener::GetInstance(), kFadeSeconds, &tweenOwner);
    }

    // Goes by the place in the listing: reordering the sections moves the start of the voice-over,
    // and if the section at this place is refused, none starts.
    if (voiceOver && sectionIndex == kVoiceOverSection) {
        voiceOver->wait = 0.0f;
        voiceOver->cueIndex = -1;
        voiceOver->playing = true;
        voiceOver->StartLoops();
    }
    return true;
}

void EndingState::ForgetCrossfadeLists() {
    previousRoots.clear();
    previousLights.clear();
    previousEmitters.clear();
    newRoots.clear();
    newLights.clear();
    newEmitters.clear();
}

void EndingState::StartCrossfade() {
    crossfadeActive = true;
    // The lists are refilled from the whole scene, so content still fading from an unfinished
    // crossfade is carried on as old content.
    ForgetCrossfadeLists();
    for (Entity3D* root : scene->entities3D)
        if (root && !root->markedForRemoval) previousRoots.push_back(root);
    // Other types are left out because OnCrossfadeDone removes by type and would take them for
    // spot lights.
    for (Light* light : scene->sceneLights)
        if (light && light->lightType >= 0 && light->lightType <= 3) previousLights.push_back(light);
    for (ParticleEmitter* emitter : scene->particleEmitters)
        if (emitter && !emitter->markedForRemoval) previousEmitters.push_back(emitter);

    // If an earlier crossfade is cut short, these are its half-blended values, and the new blend
    // goes on from there.
    const std::array<float*, kCrossfadeValues> targets = CrossfadeTargets();
    for (int i = 0; i < kCrossfadeValues; ++i) crossfadeFrom[static_cast<size_t>(i)] = *targets[static_cast<size_t>(i)];

    Tween::RemoveTweensOf(&crossfadeProgress);
    tweenOwner.DeleteCallback(crossfadeCallback);
    crossfadeProgress = 0.0f;
    crossfadeCallback = tweenOwner.MakeCallback([this] { OnCrossfadeDone(); });
    Tween::To({Tween::Property(&crossfadeProgress, 1.0f)}, kSine, kEaseInOut, 0.0f, crossfadeCallback,
              Tweener::GetInstance(), kCrossfadeSeconds, &tweenOwner);

    if (!IsScaled(previousSceneScale)) return;
    const float s = previousSceneScale;
    // Scales about the world's origin: with 0.1, a root at (20, 0, 0) moves to (2, 0, 0) at a
    // tenth of its size. The camera below moves by the same factor, so the old scene keeps its
    // proportions in the picture.
    for (Entity3D* root : previousRoots) {
        const glm::vec3 at = root->position * s;
        root->SetPosition(at.x, at.y, at.z);
        root->scale *= s;
    }
    for (Light* light : previousLights) {
        if (light->lightType != 2 && light->lightType != 3) continue;
        auto* point = static_cast<PointLight*>(light);
        const glm::vec3 at = point->position * s;
        point->SetPosition(at.x, at.y, at.z);
        // The stored inverse radius stays: the light's reach shrinks with
        // its radius only where the scene recomputes it.
        point->radius *= s;
    }
    Camera3D& camera = scene->camera3D;
    camera.position *= s;
    camera.lookTarget *= s;
    // Without this the camera would head back to its unscaled targets, and BuildSection would work
    // out the path offset from the wrong place.
    camera.targetPosition = camera.position;
    camera.targetLookTarget = camera.lookTarget;
}

void EndingState::AddSectionContent(const EndingSection& section, bool crossfade) {
    // In a scaled crossfade the new roots are not listed, so they never get a blended alpha;
    // lights and emitters fade in either way.
    const bool fadeRoots = crossfade && !IsScaled(previousSceneScale);
    const std::vector<Entity3D*> roots = LoadFlatObjectsIntoScene(section.document, *scene);
    BuoyantEntity::LinkToFirstWater(std::vector<Entity*>(roots.begin(), roots.end()));
    for (Entity3D* entity : roots) {
        Offset(entity, pathOffset);
        scene->AddEntity3D(entity);
        if (fadeRoots) newRoots.push_back(entity);
    }
    for (Light* light : LoadSceneLights(section.document)) {
        if (light->lightType < 0 || light->lightType > 3) {
            // It never reaches the scene, so nothing else would delete it.
            delete light;
            continue;
        }
        AddSceneLight(*scene, light);
        Offset(light, pathOffset);
        if (crossfade) newLights.push_back(light);
    }
    for (ParticleEmitter* emitter : LoadSceneEmitters(section.document)) {
        scene->AddParticleEmitter(emitter);
        Offset(emitter, pathOffset);
        if (emitter->stream) emitter->emitting = true;
        if (crossfade) newEmitters.push_back(emitter);
    }
}

// A slot means the same value in crossfadeFrom, crossfadeTo and BlendsValue, and OnCrossfadeDone
// commits only the first kCommittedValues slots, so the order matters. Slots 0 to 2 are the
// background, 3 to 5 the fog colour and 6 the fog density.
std::array<float*, EndingState::kCrossfadeValues> EndingState::CrossfadeTargets() {
    SceneManager& s = *scene;
    return {&background.r,          &background.g,          &background.b,
            &s.fogColor.r,          &s.fogColor.g,          &s.fogColor.b,
            &s.fogDensity,          &s.fogStartHeight,      &s.fogFalloffHeight,
            &s.colorBalanceContrast, &s.colorBalanceSaturation, &s.colorBalanceBrightness,
            &s.noiseAlpha,          &s.dofFocusStart,       &dofRange,
            &s.displacementMagnitude.x, &s.displacementMagnitude.y, &s.chromaMagnitude};
}

// Works from the stored ends, not from the last frame, so repeating it at the same progress
// changes nothing. At 0.25 a density going from 0.2 to 0.6 is 0.3, old lights stand at 0.75 and
// new ones at 0.25.
void EndingState::ApplyCrossfade() {
    const float p = crossfadeProgress;
    const std::array<float*, kCrossfadeValues> targets = CrossfadeTargets();
    for (size_t i = 0; i < targets.size(); ++i)
        if (BlendsValue(i)) *targets[i] = crossfadeFrom[i] + (crossfadeTo[i] - crossfadeFrom[i]) * p;
    scene->fogColor.a = 1.0f;

    const std::unordered_set<const void*> held = HeldBy(*scene);
    for (Light* light : previousLights)
        if (held.count(light)) light->factor = 1.0f - p;
    for (Light* light : newLights)
        if (held.count(light)) light->factor = p;
    for (ParticleEmitter* emitter : previousEmitters)
        if (held.count(emitter)) emitter->emissionRate = 1.0f - p;
    for (ParticleEmitter* emitter : newEmitters)
        if (held.count(emitter)) emitter->emissionRate = p;
    if (IsScaled(previousSceneScale)) return;
    for (Entity3D* root : previousRoots)
        if (held.count(root)) root->material.SetAlpha(1.0f - p);
    for (Entity3D* root : newRoots)
        if (held.count(root)) root->material.SetAlpha(p);
}

void EndingState::OnCrossfadeDone() {
    // With the flag off Update no longer blends, so putting the progress back to 0 does not bring
    // the old values back.
    crossfadeActive = false;
    crossfadeProgress = 0.0f;
    const std::array<float*, kCrossfadeValues> targets = CrossfadeTargets();
    // Written outright, so the result does not depend on how far the last blended frame got.
    for (size_t i = 0; i < static_cast<size_t>(kCommittedValues); ++i) {
        crossfadeFrom[i] = crossfadeTo[i];
        if (BlendsValue(i)) *targets[i] = crossfadeTo[i];
    }
    background.a = 1.0f;

    const std::unordered_set<const void*> held = HeldBy(*scene);
    for (Light* light : previousLights) {
        if (!held.count(light)) continue;
        // A light of the scene's own lists is the scene's to delete; taken
        // out of them, it is the film's.
        switch (light->lightType) {
        case 0: scene->RemoveAmbientLight(static_cast<AmbientLight*>(light)); break;
        case 1: scene->RemoveDirectionalLight(static_cast<DirectionalLight*>(light)); break;
        case 2: scene->RemovePointLight(static_cast<PointLight*>(light)); break;
        default: scene->RemoveSpotLight(static_cast<SpotLight*>(light)); break;
        }
        delete light;
    }
    scene->InvalidateLightCaches();
    for (ParticleEmitter* emitter : previousEmitters) {
        if (!held.count(emitter)) continue;
        // Unlike the lights, emitters and roots are only marked here, and their removal and
        // deletion are left to the scene.
        emitter->SetDeleteOnRemoval(true);
        emitter->MarkForRemoval();
    }
    for (Entity3D* root : previousRoots) {
        if (!held.count(root)) continue;
        root->SetDeleteOnRemoval(true);
        root->MarkForRemoval();
    }
    // These lists now point at deleted lights and departing objects, so they must not survive into
    // a later step.
    previousRoots.clear();
    previousLights.clear();
    previousEmitters.clear();
}

// Stops the blend where it stands, without committing the end values or removing old content. The
// tween goes before its callback, so it cannot call one that was deleted.
void EndingState::EndCrossfade() {
    Tween::RemoveTweensOf(&crossfadeProgress);
    tweenOwner.DeleteCallback(crossfadeCallback);
    crossfadeCallback = nullptr;
    crossfadeActive = false;
    ForgetCrossfadeLists();
}

void EndingState::FadeToNextSection() {
    advanceLock = true;
    tweenOwner.DeleteCallback(nextSectionCallback);
    const int next = sectionIndex + 1;
    // The index is captured by value, so the step loads the section chosen now.
    nextSectionCallback = tweenOwner.MakeCallback([this, next] { OnFadedOut(next); });
    Tween::RemoveTweensOf(&scene->colorBalanceBrightness);
    Tween::To({Tween::Property(&scene->colorBalanceBrightness, 0.0f)}, kSine, kEaseInOut, 0.0f, nextSectionCallback,
              Tweener::GetInstance(), kFadeSeconds, &tweenOwner);
}

void EndingState::OnFadedOut(int index) {
    // The crossfade's lists would outlive what they point at.
    EndCrossfade();
    scene->ClearParticleEmitters(true);
    scene->ClearEntities2D(true);
    scene->ClearEntities3D(true);
    scene->ClearLights(true);
    cameraPath = nullptr;
    advanceLock = false;
    LoadSection(index, false);
}

void EndingState::FinishEnding() {
    if (finishing) return;
    finishing = true;
    advanceLock = true;
    Log::Write("The ending fades out to the credits.");
    tweenOwner.DeleteCallback(finishCallback);
    finishCallback = tweenOwner.MakeCallback([this] { GoToCredits(); });
    Tween::RemoveTweensOf(&scene->colorBalanceBrightness);
    Tween::To({Tween::Property(&scene->colorBalanceBrightness, 0.0f)}, kSine, kEaseInOut, 0.0f, finishCallback,
              Tweener::GetInstance(), kFinishSeconds, &tweenOwner);
}

void EndingState::GoToCredits() {
    if (creditsRequested) return;
    creditsRequested = true;
    HandOver(creditsMaker ? creditsMaker() : nullptr, "ending", "credits");
}

void EndingState::UpdateCamera(bool snap) {
    if (!cameraPath) return;
    const CameraPathKeyframe at = cameraPath->Evaluate(sectionClock);
    Camera3D& camera = scene->camera3D;
    if (at.free) {
        // The angles outlive the keyframe, so a later free stretch resumes from the last view.
        // Only the look is free; the position still follows the path.
        CinemaLook::Steer(lookPitch, lookYaw);
        camera.targetLookTarget = camera.position + CinemaLook::Direction(lookPitch, lookYaw);
    } else {
        // The target lies 50 units ahead: position (1, 2, 3) with look (0, 0, 1) and no offset
        // gives (1, 2, 53). The snap below uses one unit, on the same line of sight.
        camera.targetLookTarget = pathOffset + at.position + at.look * 50.0f;
    }
    camera.targetPosition = pathOffset + at.position;
    if (snap) {
        camera.position = pathOffset + at.position;
        camera.lookTarget = pathOffset + at.position + at.look;
        camera.velocity = glm::vec3(0.0f);
        camera.lookVelocity = glm::vec3(0.0f);
    }
    scene->kaleidoscopeOn = at.enableKaleidoscope;
    scene->kaleidoscopeAmount = 1.0f;
}
