#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/TweenOwner.h"
#include "render/Color.h"
#include "states/EndingListing.h"
#include "ui/CinemaState.h"

class AudioSequencer;
class Callback;
class CameraPath;
class Entity3D;
class EvolveTexture;
class Light;
class ParticleEmitter;
class SceneManager;

// The ending film: the sections of the listing played in order, each a
// small scene seen along its own camera path, blended into the next by a
// ten-second crossfade or by a fade through black, with the "Ending" music
// throughout and the last voice-over from the seventh section on. After the
// last section the picture fades to black over eight seconds and the
// credits follow. The player may only look around where a keyframe allows
// it; there is no pause and no skip.
//
// A section that cannot be played is logged and skipped, the next taking
// its place; with none left the film ends as after its last section (at
// once, to the credits, when nothing was ever shown).
//
// Owns its scene (everything the sections build), the evolving image that
// feeds the scene's displacement pass, and the voice-over.
class EndingState : public CinemaState {
public:
    static constexpr float kStartHold = 2.0f;
    static constexpr float kCrossfadeSeconds = 10.0f;
    static constexpr float kFadeSeconds = 2.0f;
    static constexpr float kFinishSeconds = 8.0f;
    static constexpr int kVoiceOverSection = 6;
    static constexpr int kEndingMusic = 47;
    static constexpr const char* kVoiceOver = "vo_sequences/sequence05";

    EndingState();
    ~EndingState() override;

    void Update(float dt) override;
    void Draw() override;

    // The credits stand a floor above: start-up tells the film how to make
    // them. Null: the film ends without them, logged.
    using CreditsMaker = State* (*)();
    static void SetCreditsMaker(CreditsMaker maker);

    // The steps of the film, public for the tests that drive them.
    void LoadSection(int index, bool crossfade);
    void ApplyCrossfade();
    void OnCrossfadeDone();
    void FadeToNextSection();
    void OnFadedOut(int index);
    void FinishEnding();
    void GoToCredits();
    void UpdateCamera(bool snap);

    SceneManager* GetScene() const { return scene.get(); }
    const EndingListing& GetListing() const { return listing; }
    int GetSectionIndex() const { return sectionIndex; }
    const Color& GetBackground() const { return background; }
    CameraPath* GetCameraPath() const { return cameraPath; }
    float GetSectionClock() const { return sectionClock; }
    const glm::vec3& GetPathOffset() const { return pathOffset; }
    float GetStartHold() const { return startHold; }
    float GetFadeInDelay() const { return fadeInDelay; }
    float GetPreviousSceneScale() const { return previousSceneScale; }
    float GetDofRange() const { return dofRange; }
    bool IsAutorun() const { return listing.autorun; }
    bool IsFinishing() const { return finishing; }
    bool IsAdvanceLocked() const { return advanceLock; }
    bool IsCrossfadeActive() const { return crossfadeActive; }
    float GetCrossfadeProgress() const { return crossfadeProgress; }
    const std::vector<Entity3D*>& GetPreviousRoots() const { return previousRoots; }
    const std::vector<Entity3D*>& GetNewRoots() const { return newRoots; }
    const std::vector<Light*>& GetPreviousLights() const { return previousLights; }
    const std::vector<Light*>& GetNewLights() const { return newLights; }
    const std::vector<ParticleEmitter*>& GetPreviousEmitters() const { return previousEmitters; }
    const std::vector<ParticleEmitter*>& GetNewEmitters() const { return newEmitters; }
    AudioSequencer* GetVoiceOver() const { return voiceOver.get(); }
    EvolveTexture* GetEvolveTexture() const { return evolveTexture.get(); }
    float GetLookPitch() const { return lookPitch; }
    float GetLookYaw() const { return lookYaw; }

    // The blended values, in this order: background red, green, blue; fog
    // red, green, blue; fog density, start and falloff height; contrast,
    // saturation, brightness (the first twelve are kept when the crossfade
    // ends); noise alpha, focus start, the focus range, displacement x and y
    // and chroma (these stay where the last blend left them).
    static constexpr int kCrossfadeValues = 18;
    static constexpr int kCommittedValues = 12;
    static constexpr int kBrightnessValue = 11;

private:
    // False, logged, for a section that cannot be played; nothing of the
    // scene is touched then.
    bool BuildSection(int index, bool crossfade);
    // The crossfade's lists point into the scene and own nothing.
    void ForgetCrossfadeLists();
    void StartCrossfade();
    void AddSectionContent(const class EndingSection& section, bool crossfade);
    // Ends a running crossfade where it stands: its tween and completion
    // cancelled, its lists emptied; nothing is deleted.
    void EndCrossfade();
    std::array<float*, kCrossfadeValues> CrossfadeTargets();
    // A fade through black or to the credits owns the brightness from its
    // start: a crossfade still running would hold the picture up.
    bool BlendsValue(size_t value) const { return !(advanceLock && value == static_cast<size_t>(kBrightnessValue)); }
    // The film ran out of sections to play.
    void NoSectionLeft();

    std::unique_ptr<SceneManager> scene;
    std::unique_ptr<EvolveTexture> evolveTexture;
    std::unique_ptr<AudioSequencer> voiceOver;
    EndingListing listing;
    // Names already reported as unplayable, so a name listed many times is
    // reported once.
    std::vector<std::string> reportedNames;

    Color background{1.0f, 1.0f, 1.0f, 1.0f};
    float dofRange = 0.0f;
    bool finishing = false;
    bool creditsRequested = false;
    // Nothing could be shown: the credits follow at the next update.
    bool nothingToPlay = false;
    Callback* finishCallback = nullptr;       // the tween owner's
    Callback* nextSectionCallback = nullptr;  // the tween owner's
    Callback* crossfadeCallback = nullptr;    // the tween owner's
    int sectionIndex = 0;
    bool fadeIn = false;
    bool fadeOut = false;
    bool advanceLock = false;
    float fadeInDelay = 0.0f;
    float startHold = kStartHold;
    std::string cameraPathName;
    CameraPath* cameraPath = nullptr;  // a root of the scene
    float sectionClock = 0.0f;
    glm::vec3 pathOffset{0.0f};
    float previousSceneScale = 1.0f;
    float crossfadeProgress = 0.0f;
    bool crossfadeActive = false;
    std::vector<Entity3D*> previousRoots, newRoots;              // the scene's
    std::vector<Light*> previousLights, newLights;               // the scene's
    std::vector<ParticleEmitter*> previousEmitters, newEmitters;  // the scene's
    std::array<float, kCrossfadeValues> crossfadeFrom{};
    std::array<float, kCrossfadeValues> crossfadeTo{};
    float lookPitch = 0.0f;
    float lookYaw = 0.0f;
    // Last: every tween of the film and its pending steps are cancelled
    // before anything they reach goes.
    TweenOwner tweenOwner;
};
