#pragma once
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "app/TweenOwner.h"
#include "render/Color.h"
#include "ui/CinemaState.h"

class Callback;
class CameraPath;
class Deck;
class Entity3D;
class SceneManager;
class Tape;
class TapeStream;

// The closing scene, reached only through the developer setting: the deck
// with the tape "druv", a ribbon of tape spilling from it and the scene of
// "res/json/ending/final.json", on a fixed timeline. The tray opens at
// once; at 0.2 s the ribbon flows; from 5 s the deck drops; from 5.5 s the
// camera runs its path in two seconds with a bounce while the blood pool
// starts to grow; at 16 s the main menu takes over behind a five-second
// fade to black. Nothing but free look answers the player.
//
// A final file that cannot be read leaves the deck and the ribbon alone in
// the scene; without a camera path the camera rests where it starts. The
// menu comes either way.
//
// Owns its scene and everything in it, the deck and the ribbon included.
class FinalState : public CinemaState {
public:
    static constexpr const char* kFinalFile = "res/json/ending/final.json";
    static constexpr float kMenuSeconds = 16.0f;
    static constexpr float kFadeSeconds = 5.0f;
    static constexpr float kRibbonSeconds = 0.2f;
    static constexpr float kPathDelay = 5.5f;
    static constexpr float kPathSeconds = 2.0f;
    static constexpr float kPoolScale = 0.15f;
    static constexpr float kPoolSeconds = 30.0f;

    FinalState();
    ~FinalState() override;

    void Update(float dt) override;
    void Draw() override;

    // The main menu stands a floor above: start-up tells this scene how to
    // make it. Null: the scene stays, logged.
    using MainMenuMaker = State* (*)(bool buttonsShown);
    static void SetMainMenuMaker(MainMenuMaker maker);

    void ReadFinal();
    void Start();
    void UpdateCamera();
    void GoToMainMenu();

    SceneManager* GetScene() const { return scene.get(); }
    const Color& GetBackground() const { return background; }
    CameraPath* GetCameraPath() const { return cameraPath; }
    float GetPathClock() const { return pathClock; }
    Entity3D* GetBloodPool() const { return bloodPool; }
    float GetBloodPoolScale() const { return bloodPoolScale; }
    float* GetBloodPoolScaleTarget() { return &bloodPoolScale; }
    Deck* GetDeck() const { return deck; }
    Tape* GetTape() const { return tape; }
    TapeStream* GetRibbon() const { return ribbon; }
    float GetDofRange() const { return dofRange; }

private:
    std::unique_ptr<SceneManager> scene;
    Color background{1.0f, 1.0f, 1.0f, 1.0f};
    float dofRange = 0.0f;
    std::string cameraPathName;
    CameraPath* cameraPath = nullptr;  // a root of the scene
    float pathClock = 0.0f;
    glm::vec3 pathOffset{0.0f};
    Entity3D* bloodPool = nullptr;  // a root of the scene
    float bloodPoolScale = 0.0f;
    Deck* deck = nullptr;          // a root of the scene
    Tape* tape = nullptr;          // the deck's
    TapeStream* ribbon = nullptr;  // a root of the scene
    Callback* ribbonCallback = nullptr;  // the tween owner's
    Callback* menuCallback = nullptr;    // the tween owner's
    bool menuRequested = false;
    float lookPitch = 0.0f;
    float lookYaw = 0.0f;
    // Last: the timeline's tweens and timers are cancelled before anything
    // they reach goes.
    TweenOwner tweenOwner;
};
