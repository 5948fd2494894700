#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/TweenOwner.h"
#include "hosts/ExteriorHost.h"
#include "ui/State.h"

class AudioLooper;
class Callback;
class CylinderStairs;
class ElevatorPort;
class Entity2D;
class Entity3D;
class Factory;
class GamepadCursor;
class HorizonRing;
class InWorldInstruction;
class MetaballPlane;
class PopupBridge;
class PopupCableCar;
class Port;
class SceneManager;

// A factory seen from outside. It loads the factory file into its scene with
// the decoration of the factory's label, plays the camera intro of a first
// visit, lets the player orbit the building within the sides unlocked so far
// and fly into a port (the room state is pushed above it), takes the player
// back out of a port, and plays the end of a factory and the vehicle trips
// that lead to the hub.
//
// Owns its scene (which, until the end of the factory clears it, holds the
// factory's root with its ports, its lights and emitters and every piece of
// decoration), the factory, the four ambience loops and every pending step:
// each tween and delayed call it starts is scheduled with its tween owner,
// so none outlives it.
class FactoryState : public State, public ExteriorHost {
public:
    FactoryState(int arrivalIndex, const std::string& factoryName, bool resumed);
    ~FactoryState() override;

    void Update(float dt) override;
    void Draw() override;
    void OnExitDone(bool keep) override;
    void SetActive(bool value) override;

    // Places the player for arrivalIndex: the outro (99), a port (0 to 98)
    // or the first side with the intro.
    void StartOutro(bool resumed);
    // A port was entered: the flight into it, then the room state.
    void OnPortArrival(Port* port) override;
    void EnterInterior();

    void StartVehicleDeparture() override;
    void StartVehicleReturn() override;
    void FinishFactory();
    void OnHubLoaded();
    void ScrubInventory();
    void ClearInventoryCounts();
    void RaiseBridge();
    void OpenExteriorBlastDoor();

    void PlayIntro();
    void EndIntro();

    bool IsCinematicRunning() const override { return cinematicRunning; }
    std::string GetFactoryLabel() const override;
    std::string GetFactoryName() const override { return factoryName; }
    // How far the view has risen up the building: world y points down the
    // exterior's screen, so the orbit centre's height turned over.
    float GetViewHeight() const override { return -baseHeight; }
    Factory* GetFactory() const { return factory; }
    SceneManager* GetScene() const { return scene.get(); }
    GamepadCursor* GetCursor() const { return cursor; }
    PopupBridge* GetBridge() const { return bridge; }
    PopupCableCar* GetCableCar() const { return cableCar; }
    CylinderStairs* GetStairs() const { return stairs; }
    InWorldInstruction* GetPrompt() const { return prompt; }
    HorizonRing* GetHorizonRing() const { return horizonRing; }
    const std::vector<Entity3D*>& GetRotating() const { return rotating; }
    const std::vector<Entity3D*>& GetBobbing() const { return bobbing; }
    const std::vector<Entity3D*>& GetClouds() const { return clouds; }
    const std::vector<Entity3D*>& GetTrees() const { return trees; }
    AudioLooper* GetLoop(int role) const { return loops[role]; }
    int FinishCount() const { return finishes; }

    // The roles of the ambience loops.
    enum LoopRole { DYNAMIC_WIND = 0, STATIC_WIND = 1, BIRDS = 2, FAN = 3, LOOP_COUNT = 4 };

    int arrivalIndex;
    int outroStarts = 0;  // times StartOutro placed the player
    std::string factoryName;
    bool revisit = false;
    std::string previousRoomId;
    std::string destination;

    float viewAngle = 0.0f;
    float dragStartAngle = 0.0f;
    glm::vec2 dragStart{0.0f};
    float verticalOffset = 0.0f;
    float baseHeight = 0.0f;

    glm::vec3 introPosition{0.0f};
    glm::vec3 introLook{0.0f};
    bool introRunning = false;
    glm::vec3 cinematicLook{0.0f};
    glm::vec3 cinematicOffset{0.0f};
    bool cinematicRunning = false;
    bool viewLocked = false;
    bool elevatorRide = false;
    ElevatorPort* ridingElevator = nullptr;
    bool viewControl = true;
    float focusRange = 9.75f;
    Port* arrivalPort = nullptr;
    Port* enteredPort = nullptr;
    float promptTime = 0.0f;
    float ambienceTime = 0.0f;
    float musicPosition = 0.0f;
    float bobTime = 0.0f;

private:
    void LoadFactory();
    void LoadSideUnlocks();
    void SetupAmbience();
    void ReleaseLoops();
    void ArriveAtPort();
    void StartElevatorRide(ElevatorPort* port);
    void StartEndOutro();
    void ShowFactoryPrompt();
    void UpdateCamera(float dt);
    void UpdateFreeOrbit(float dt);
    void UpdatePortHover();
    void UpdateAmbience(float dt);
    void UpdatePrompt(float dt);
    void UpdateDecoration(float dt);
    // The port's world position and outward direction.
    glm::vec3 PortPosition(Port* port) const;
    glm::vec3 PortDirection(Port* port) const;
    // The factory root's first child, or null.
    Entity3D* RootChild() const;
    // Forgets everything the scene deleted when it was cleared.
    void DropSceneHandles();

    void DecorateSquare();
    void DecorateTriangle();
    void DecorateHex();
    void DecorateCylinder();
    void ChainSquare();
    void ChainTriangle();
    void ChainHex();
    void ChainCylinder();
    void StartTrip(float height);

    // A tween of the targets, scheduled with this state.
    void TweenTo(float* target, float end, int curve, int mode, float delay, float duration,
                 Callback* completion = nullptr);
    // Replaces a pending step: the old one is cancelled and deleted.
    void Replace(Callback*& holder, Callback* next);
    // Logs a missing part of the factory once.
    void ReportMissing(const std::string& what);

    std::unique_ptr<SceneManager> scene;
    Factory* factory = nullptr;
    Entity2D* overlayEntity = nullptr;
    GamepadCursor* cursor = nullptr;
    Entity2D* fadeQuad = nullptr;
    InWorldInstruction* prompt = nullptr;
    AudioLooper* loops[LOOP_COUNT] = {nullptr, nullptr, nullptr, nullptr};

    std::vector<Entity3D*> rotating;
    std::vector<Entity3D*> bobbing;
    std::vector<Entity3D*> clouds;
    std::vector<Entity3D*> trees;
    HorizonRing* horizonRing = nullptr;
    PopupBridge* bridge = nullptr;
    PopupCableCar* cableCar = nullptr;
    MetaballPlane* facing[2] = {nullptr, nullptr};
    CylinderStairs* stairs = nullptr;

    bool resumedStart = false;
    bool sceneCleared = false;
    int finishes = 0;
    std::vector<std::string> reported;

    Callback* enterInteriorCallback = nullptr;
    Callback* portCloseCallback = nullptr;
    Callback* promptCallback = nullptr;
    Callback* introEndCallback = nullptr;
    Callback* bridgeCallback = nullptr;
    Callback* blastDoorCallback = nullptr;
    Callback* cableCarCallback = nullptr;
    Callback* finishCallback = nullptr;
    Callback* hubLoadedCallback = nullptr;
    Callback* tripFinishCallback = nullptr;
    // Last: every tween and pending step is cancelled before anything it
    // reaches goes.
    TweenOwner tweenOwner;
};
