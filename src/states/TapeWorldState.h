#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/TweenOwner.h"
#include "hosts/TapeWorldHost.h"
#include "render/Color.h"
#include "states/TapeCamera.h"
#include "ui/State.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Entity3D;
class GamepadCursor;
class InWorldInstruction;
class OrientationSequence;
class Pickup;
class RoomNavigationState;
class SceneManager;

// The world recorded on a tape, pushed over the room whose deck played it.
// It shows the file's scene through its camera under a permanent glitch and
// ends when its gem has been collected (the gem goes to the room below) or
// when the player ejects the tape (nothing goes back). Owns its scene, which
// owns everything loaded into it; everything it schedules is cancelled with
// it.
class TapeWorldState : public State, public TapeWorldHost {
public:
    using MainMenuMaker = State* (*)(bool buttonsShown);

    explicit TapeWorldState(const std::string& tapeName);
    ~TapeWorldState() override;

    void Update(float dt) override;
    void Draw() override;

    SceneManager* GetScene() const override { return scene.get(); }
    std::string GetWorldName() const override { return tapeName; }
    void SetLeaving() override { leaving = true; }
    // Ends the world: the gem (or nothing) goes to the room below, which
    // takes it into the inventory, and this state is popped. With no room
    // below (a world started on its own) nothing is handed and the game goes
    // to the main menu.
    void OnGemCollected(Pickup* gem) override;
    // Starts ending the world without its gem: it darkens and ends 0.5 s later.
    void Leave();

    // Records the visit at once; the last of all worlds raises its achievement.
    // A name that is not a plain world name records nothing.
    static void MarkVisited(const std::string& worldName);
    static void CheckAllWorldsVisited();
    static glm::vec3 ExitHintPosition(const std::string& worldName);
    // Start-up's way to the main menu, for a world with no room below.
    static void SetMainMenuMaker(MainMenuMaker maker);

    const std::string& GetSkinName() const { return skinName; }
    const Color& GetBackgroundColor() const { return backgroundColor; }
    int GetMusicState() const { return musicState; }
    bool IsGemTaken() const { return gemTaken; }
    bool IsLeaving() const { return leaving; }
    InWorldInstruction* GetExitHint() const { return exitHint; }
    const TapeCamera& GetCamera() const { return camera; }
    // The file's objects in order, 2D ones left out: what the worlds that
    // move their own objects count by. A gem taken on an earlier visit is
    // deleted as the world opens: its place holds null.
    const std::vector<Entity3D*>& GetFileObjects() const { return fileObjects; }
    OrientationSequence* GetOrientation() const { return orientation.get(); }

    // Input the camera reads; the game fills it from the window and the
    // input state, tests may set it.
    bool useLiveInput = true;
    TapeCameraInput cameraInput;

    // Set by the path camera when it loops; each falls to 75 % every frame.
    float displacementBoost = 0.0f;
    float chromaBoost = 0.0f;

private:
    void Init();
    void LoadTapeWorld();
    void PlayEntryEffect(float duration);
    void ScheduleExitHint();
    void UpdateCamera(float dt);
    void UpdateGlitch(float dt);
    void UpdateRoad(float dt);
    // The room state directly below this one on the stack, or null.
    RoomNavigationState* RoomBelow() const;

    std::unique_ptr<SceneManager> scene;
    std::string tapeName;
    std::string skinName;
    Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string musicName;
    int musicState = 0;
    bool gemTaken = false;
    bool leaving = false;
    bool broken = false;  // the file could not be read: the world ends at once
    Callback* leaveCallback = nullptr;  // owned by tweenOwner
    InWorldInstruction* exitHint = nullptr;  // owned by the scene
    Callback* exitHintCallback = nullptr;    // owned by tweenOwner
    bool exitHintRecorded = false;
    GamepadCursor* gamepadCursor = nullptr;  // owned by the scene
    bool firstFrame = true;
    glm::vec2 savedDisplacementMagnitude{0.0f};
    glm::vec2 savedDisplacementOffset{0.0f};
    float savedChromaMagnitude = 0.0f;
    float dofFocusWidth = 0.0f;
    TapeCamera camera;
    float fileZoom = 1.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    std::vector<Entity3D*> fileObjects;  // owned by the scene
    bool roadSkipLogged = false;
    std::unique_ptr<OrientationSequence> orientation;

    // Last: cancels what this state scheduled before anything it reads goes.
    TweenOwner tweenOwner;
};
