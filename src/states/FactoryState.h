#pragma once
#include <memory>
#include <string>

#include "app/TweenOwner.h"
#include "hosts/ExteriorHost.h"
#include "states/PlaceholderState.h"

class Callback;
class Factory;
class Port;
class SceneManager;

// Stand-in for the exterior state until its own subsystem comes: it loads
// the named factory with its objects, shows the building from a fixed
// orthographic view of its first side on its background colour, lets the
// player enter a port under the cursor and pushes the room state behind
// it, and closes the hatch of the port the player comes back out of.
// Flight, intro and outro come with the state itself.
//
// Owns its scene (which holds the factory's root, ports, lights and
// emitters) and the factory.
class FactoryState : public PlaceholderState, public ExteriorHost {
public:
    FactoryState(int arrivalIndex, const std::string& factoryName, int outroArg);
    ~FactoryState() override;

    void Update(float dt) override;
    void Draw() override;

    // Sets the exterior up for the player's arrival at arrivalIndex.
    void StartOutro(int value);
    // A port was entered: once its hatch is open the room state takes over.
    void OnPortArrival(Port* port) override;
    void EnterInterior();

    Factory* GetFactory() const { return factory; }
    SceneManager* GetScene() const { return scene.get(); }

    int arrivalIndex;
    int outroStarts = 0;
    std::string factoryName;
    Port* enteredPort = nullptr;
    bool viewLocked = false;  // the view flies into an entered port
    bool revisit = false;     // a finished factory, entered from the revisit screen

private:
    void UpdatePortHover();

    int outroArg;
    std::unique_ptr<SceneManager> scene;
    Factory* factory = nullptr;
    Callback* enterInteriorCallback = nullptr;
    Callback* portCloseCallback = nullptr;
    // Last: every pending step is cancelled before anything it reaches goes.
    TweenOwner tweenOwner;
};
