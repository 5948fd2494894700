#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <rapidjson/document.h>

#include "app/TweenOwner.h"
#include "hosts/HubHost.h"
#include "render/Color.h"
#include "states/HubStaging.h"
#include "ui/State.h"

class AudioSequencer;
class Callback;
class GamepadCursor;
class HomeRadio;
class InWorldInstruction;
class Inventory;
class Laser;
class LensHolder;
class ProtoGem;
class SceneManager;

// The home room the player visits between factories, one scene for all four
// visits (hub index 0 to 3). The player switches the radio on, which lights
// the room and starts the voice-over; drags the lens from the inventory onto
// this visit's holder, which lights this visit's laser for good; and once
// the continue prompt is open goes on: to the next factory, or back to the
// room whose lens opened the hub.
//
// A hub that cannot stage its visit (no readable home file, no radio)
// leaves at once as the player would, so the game never stops here.
//
// Owns its scene (every object, light and emitter of the home file, the
// inventory, the gamepad cursor and the prompt) and the voice-over.
class BetweenState : public State, public HubHost {
public:
    enum Step : int { WAITING_FOR_RADIO = 0, WAITING_FOR_LENS = 1, LASER_ON = 2 };

    static constexpr const char* kHomeFile = "res/json/home.json";

    BetweenState(unsigned hubIndex, const std::string& destinationFactory, bool fromLens);
    ~BetweenState() override;

    void Update(float dt) override;
    void Draw() override;
    void OnPause() override;
    void OnResume() override;

    // HubHost: what the inventory asks of its hub.
    void EaseFocusRange(float t) override;
    float* GetFocusRange() override { return &focusRange; }
    int GetHubMode() const override { return static_cast<int>(hubIndex); }
    SceneManager* GetScene() const override { return scene.get(); }
    std::vector<UsableEntity*> GetUsables() const override { return dropTargets; }

    // The inventory holds a lens.
    bool HasLens() const;
    // Ends the visit: back to the room below, or on to the next factory.
    void Leave();
    void OnLeaveDone();
    void OnFactoryLoaded();

    void PlaceRadio();
    void SetUpHub();
    void UpdateHubStep();
    void TurnLightsOn();
    void ShowContinuePrompt();
    void CheckLasers();
    void UpdateCamera(float dt);

    unsigned GetHubIndex() const { return hubIndex; }
    const std::string& GetDestination() const { return destinationFactory; }
    bool IsFromLens() const { return fromLens; }
    const HubStaging& GetStaging() const { return staging; }
    int GetStep() const { return hubStep; }
    bool IsLeaving() const { return leaving; }
    Inventory* GetInventory() const { return inventory; }
    GamepadCursor* GetCursor() const { return cursor; }
    AudioSequencer* GetVoiceOver() const { return voiceOver.get(); }
    HomeRadio* GetRadio() const { return radio; }
    LensHolder* GetLensHolder(int slot) const { return lensHolders[static_cast<size_t>(slot)]; }
    Laser* GetLaser(int slot) const { return lasers[static_cast<size_t>(slot)]; }
    ProtoGem* GetProtoGem() const { return protoGem; }
    InWorldInstruction* GetContinuePrompt() const { return continuePrompt; }
    const Color& GetBackgroundColor() const { return backgroundColor; }
    int GetMusicState() const { return musicState; }
    const std::string& GetMusicName() const { return musicName; }
    float GetBaseChromaMagnitude() const { return baseChromaMagnitude; }
    const glm::vec3& GetInventoryOffsetTarget() const { return inventoryOffsetTarget; }
    const glm::vec3& GetSwayValue() const { return swayValue; }
    // The cue at which the prompt opens: the visit's, or the end of a
    // sequence too short for it.
    int GetPromptCue() const { return promptCue; }


private:
    bool LoadHome();
    void ReadHomeValues(const rapidjson::Document& document);
    void AddHomeContent(const rapidjson::Document& document);
    // The lens in the inventory still has to go into this visit's holder.
    bool LensStillToPlace() const;
    LensHolder* VisitHolder() const { return lensHolders[static_cast<size_t>(staging.slot)]; }
    Laser* VisitLaser() const { return lasers[static_cast<size_t>(staging.slot)]; }
    // The lens goes back to the room it was found in, in one write.
    void ReturnUnplacedLens();

    unsigned hubIndex;
    std::string destinationFactory;
    bool fromLens;
    HubStaging staging;
    int promptCue = 18;

    std::unique_ptr<SceneManager> scene;
    Inventory* inventory = nullptr;        // the scene's
    GamepadCursor* cursor = nullptr;       // the scene's
    std::unique_ptr<AudioSequencer> voiceOver;
    Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string musicName;
    int musicState = 0;
    float baseChromaMagnitude = 0.0f;
    float focusRange = 0.0f;
    std::vector<UsableEntity*> dropTargets;  // the scene's
    HomeRadio* radio = nullptr;              // the scene's
    std::array<LensHolder*, 4> lensHolders{};  // the scene's
    std::array<Laser*, 4> lasers{};            // the scene's
    ProtoGem* protoGem = nullptr;              // the scene's
    InWorldInstruction* continuePrompt = nullptr;  // the scene's
    int hubStep = WAITING_FOR_RADIO;
    glm::vec3 inventoryOffsetTarget{0.0f};
    glm::vec3 swayPhase{0.0f};
    glm::vec3 swayValue{0.0f};
    bool firstCameraFrame = true;
    bool homeLoaded = false;
    bool leaving = false;
    Callback* leaveCallback = nullptr;  // the tween owner's
    Callback* loadCallback = nullptr;   // the tween owner's
    // Last: the light tweens and pending steps are cancelled before
    // anything they reach goes.
    TweenOwner tweenOwner;
};
