#pragma once
#include <memory>
#include <string>

#include "hosts/TapeWorldHost.h"
#include "ui/State.h"
#include "render/Color.h"

class RoomNavigationState;
class SceneManager;

// Stand-in viewer of a tape world until the real play state comes: it loads
// the world's file into its scene (objects, emitters, lights), clears to the
// file's background colour and looks from the camera's position to its look
// point. A world whose gem was taken before shows none; otherwise the gem
// is this state's, and once collected it goes to the room state below. The
// exit action returns to the room state below (whose deck ejects the tape)
// and closes the world; with none below it is ignored.
// Owns its scene, which owns everything loaded into it.
class TapeWorldState : public State, public TapeWorldHost {
public:
    explicit TapeWorldState(const std::string& tapeName);
    ~TapeWorldState() override;

    void Update(float dt) override;
    void Draw() override;

    SceneManager* GetScene() const override { return scene.get(); }
    std::string GetWorldName() const override { return tapeName; }
    void SetLeaving() override { leaving = true; }
    // Hands the gem to the room state below and closes; with none below (a
    // world started on its own) the gem is let go, logged, and the world
    // stays.
    void OnGemCollected(Pickup* gem) override;

    bool leaving = false;  // the exit is ignored

private:
    void LoadTapeWorld();
    // The room state directly below this one on the stack, or null.
    RoomNavigationState* RoomBelow() const;
    void ExitToRoom();

    bool exitRefusedLogged = false;

    std::string tapeName;
    std::unique_ptr<SceneManager> scene;
    Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
};
