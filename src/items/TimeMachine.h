#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/TweenOwner.h"
#include "audio/SoundHandle.h"
#include "render/Color.h"
#include "scene/Entity3D.h"

class Callback;
class FirstPersonHost;
class PerturbDisplaceEntity;
class PerturbEntity;
class SceneManager;

// The machine of the walkable area that plays the ending. Start runs eight
// chained steps (about 44 s): the wires' fade radius grows, the water
// column clears, the two outer halves part and sink, a black sphere rises,
// the scene fades while camera and sphere travel 200 units along -z with
// fifteen cassettes swirling about the sphere, the sphere collapses; then
// the picture goes black and, 0.25 s later, the owner changes to the
// ending. Without an owner the sequence plays and nothing changes state.
//
// Its parts are its children: blackCube, wires, nodesA, nodesB, sphere,
// waterColumn, halfA, halfB; the cassettes are children of the sphere.
class TimeMachine : public Entity3D {
public:
    TimeMachine();
    ~TimeMachine() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    void DrawChildren(char pass, Entity* exclude) override;

    // Ignored while running; once the sequence is over it can run again.
    void Start();
    bool IsRunning() const { return running; }
    void SetOwner(FirstPersonHost* newOwner) { owner = newOwner; }
    void SetSkytube(Entity3D* newSkytube) { skytube = newSkytube; }
    void SetFogColor(const Color& color) { fogColor = color; }

    // The end of the last step: black picture, the ending 0.25 s later.
    void Finish();
    void EnterEnding();

    // The tween-driven values and the constants next to them.
    static constexpr float kRetractDuration = 5.0f;
    static constexpr float kFadeSpan = 32.0f;
    static constexpr float kFadeBase = 18.0f;
    static constexpr float kSeparationWidth = 20.0f;
    static constexpr float kSeparationDuration = 6.0f;
    static constexpr float kFadeDuration = 3.0f;
    static constexpr float kSinkDepth = -45.0f;
    static constexpr float kSinkDuration = 5.0f;
    static constexpr float kRaiseHeight = 14.0f;
    static constexpr float kRaiseDuration = 2.0f;
    static constexpr float kDeflateDuration = 3.0f;
    static constexpr float kFogOutDuration = 5.0f;
    static constexpr float kTravelDistance = 200.0f;
    static constexpr float kTravelDuration = 15.0f;
    static constexpr int kCassetteCount = 15;

    // Tests record the machine's drone through it.
    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    Entity3D* wires = nullptr;                    // a child
    Entity3D* nodesA = nullptr;                   // a child
    Entity3D* nodesB = nullptr;                   // a child
    Entity3D* halfA = nullptr;                    // a child
    Entity3D* halfB = nullptr;                    // a child
    PerturbDisplaceEntity* waterColumn = nullptr;  // a child
    PerturbEntity* sphere = nullptr;              // a child
    Entity3D* blackCube = nullptr;                // a child
    std::vector<Entity3D*> cassettes;             // children of the sphere

    float cassettePhase = 0.0f;
    float cassettePhaseSpeed = 1.0f;
    FirstPersonHost* owner = nullptr;  // not owned
    Entity3D* skytube = nullptr;       // not owned
    Color fogColor{1.0f, 1.0f, 1.0f, 1.0f};
    Callback* stepCallback = nullptr;      // owned through tweens
    Callback* cassetteCallback = nullptr;  // owned through tweens
    bool running = false;
    int step = -1;
    float retract = 0.0f;
    glm::vec3 fadeOrigin{0.0f};
    float fadeDistance = kFadeBase;
    float separation = 0.0f;
    float fade = 0.0f;
    float sink = 0.0f;
    float raise = 0.0f;
    float inflate = 1.0f;
    float fogOut = 0.0f;
    float travel = 0.0f;

private:
    void NextStep();
    void ShowCassettes();
    void ApplyAnimation(float dt);
    void UpdateCassettes(float dt);
    void CreateCassettes();
    // Cancels the tweens of value and of the pending step, then drives value
    // from start to end; with chain the completion is the next step.
    void RunStep(float* value, float start, float end, int curve, int mode, float delay, float duration,
                 bool chain);
    void DropStepCallback();
    // The owner's scene, or the one the machine stands in without an owner.
    SceneManager* DrivenScene() const;

    // Last: cancels every tween of the values above and every callback into
    // this machine before anything they reach goes.
    TweenOwner tweens;
};
