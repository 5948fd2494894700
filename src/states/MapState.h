#pragma once
#include <memory>
#include <string>

#include "app/TweenOwner.h"
#include "ui/State.h"

class Entity2D;
class Instruction;
class MapRoom;
class SceneManager;
class WorldMap;

// The world map of the factory the player is in: it opens on the current
// room in green, pulls back over a second to the whole factory, tilts it and
// lets it turn, with the game's sound muffled. The map-exit action leaves
// after a very short fade. The world map itself is shared (SharedWorldMap):
// made by the first map state, lent to each map state's scene and taken
// back out before that scene goes.
class MapState : public State {
public:
    MapState(const std::string& factoryId, const std::string& roomId);
    ~MapState() override;

    void Update(float dt) override;
    void Draw() override;
    void Exit(bool keep) override;
    void OnExitDone(bool keep) override;

    SceneManager* GetScene() const { return scene.get(); }
    MapRoom* GetCurrentRoom() const { return currentRoom; }
    float GetProgress() const { return progress; }
    float GetPhase() const { return phase; }
    Entity2D* GetBackground() const { return background; }
    Instruction* GetHint() const { return hint; }

private:
    // Camera and map position for the current progress, around the room.
    void PlaceView();

    std::string factoryId;
    std::string roomId;
    std::unique_ptr<SceneManager> scene;
    Entity2D* background = nullptr;  // the scene's
    Instruction* hint = nullptr;     // the scene's
    WorldMap* worldMap = nullptr;    // the shared one, lent to the scene
    MapRoom* currentRoom = nullptr;  // the world map's
    float phase = 0.0155f;
    float progress = 0.0f;
    // Last: the pull-back is cancelled before the progress goes.
    TweenOwner tweenOwner;
};
