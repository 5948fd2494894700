#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/TweenOwner.h"

class Entity3D;
class Headset;
class HumanHead;
class ModelData;
class ParticleEmitter;
class SceneManager;
class Texture2D;

// The looping presentation of the "orientation" tape world: eight timed
// steps in which a head gets a headset while a tape goes into a deck,
// slides turn one after the other and a countdown restarts it all. It works
// on the world's own objects, found by their place in the file; a step on
// an object that is missing or of another kind is skipped (logged once).
// Its step timers run on the state's time, its delayed actions on the tween
// engine; deleting it cancels them.
class OrientationSequence {
public:
    // What the sequence asks of the game; tests give their own.
    struct Services {
        std::function<void(const std::string&)> playSound;
        std::function<ModelData*(const std::string&)> model;
        std::function<Texture2D*(const std::string&)> texture;
        std::function<void(float amount, float duration)> flash;
    };

    // objects: the file's non-2D objects in order; emitters: the scene's.
    OrientationSequence(const std::vector<Entity3D*>& objects, const std::vector<ParticleEmitter*>& emitters,
                        Services services);
    // The game's services for this scene.
    OrientationSequence(SceneManager& scene, const std::vector<Entity3D*>& objects);
    ~OrientationSequence();

    void Update(float dt);

    static const int kSteps = 8;
    static const float kStepDurations[kSteps];
    // The countdown's number at a time into its step: 3, 2, 1.
    static int CountdownNumber(float stepTimer);

    int step = 0;
    float stepTimer = 0.0f;
    float previousStepTimer = 0.0f;
    float headHopTime = 0.0f;
    bool headArrived = false;

private:
    void SetUp();
    void EndStep(int ending);
    void Cue(float time, const char* sound);
    void Hop(float dt);
    void Countdown();
    // Object n of the file, or null (logged once) when it is missing.
    Entity3D* Object(int index);
    ParticleEmitter* Emitter(int index);
    float* Parameter(int index);
    void Skip(const std::string& what);
    void Scale(Entity3D* object, float value);
    void ScaleTo(Entity3D* object, float value, int curve, int mode, float duration, float delay = 0.0f);
    void HeadModel(const char* modelName);
    // Object 1 as the head that can glitch, or null (logged once).
    HumanHead* GlitchingHead();
    // Object 12 as the headset whose cable runs to the deck, or null
    // (logged once).
    Headset* CabledHeadset();
    void ShowCable(bool on);
    void FirstHalfTurn(int slide);
    void SecondHalfTurn(int slide);
    // Stores a delayed action in a slot, dropping the one it held.
    void Delay(Callback*& slot, float delay, std::function<void()> action);

    std::vector<Entity3D*> objects;          // owned by the scene
    std::vector<ParticleEmitter*> emitters;  // owned by the scene
    Services services;
    std::set<std::string> skipped;  // each skip is logged once
    Callback* revealCallback = nullptr;  // the five slots, owned by tweenOwner
    Callback* markerCallback = nullptr;
    Callback* expressionCallback = nullptr;
    Callback* emitterCallback = nullptr;
    Callback* glitchCallback = nullptr;

    TweenOwner tweenOwner;  // last: goes first
};
