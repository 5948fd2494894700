#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <rapidjson/document.h>

#include "render/Color.h"
#include "scene/Entity3D.h"

class Door;
class Factory;
class RoomHost;
class UsableEntity;

// One room of a factory interior, loaded from "res/json/rooms/" + name +
// ".json": its floor outline (extruded into walls by BuildGeometry), its
// look, music and ambience names, named scripts, doors, and the objects,
// lights and emitters of the file, wired to each other and restored from
// the save store.
//
// Owns its doors, objects and geometry as children and its lights and
// emitters through the entity lists; doors and usables hold plain pointers
// to children; the factory and the room state are not owned.
class Room : public Entity3D {
public:
    Room();
    ~Room() override;

    // Builds the room from its file. A file that is missing, unreadable or
    // damaged in part is logged (file and key) and the room keeps what could
    // be read. False, logged, when the name is refused and no file is looked
    // for: it is not a plain name, or it names a room whose file is being
    // read around this call (a room that holds a surrogate of itself,
    // directly or through other rooms).
    bool Load(const std::string& roomName, bool surrogate);
    void AddNode(float x, float y);
    // Walls (and a separate floor), their dark shells and the back piece, as
    // the room's first child. Main thread: it uploads to the GL.
    void BuildGeometry();
    // The fixed adjustments of a few named rooms, run on every entry.
    void OnLoad();
    void SaveState() override;
    void LoadState() override;

    std::string GetName() const { return name; }
    std::vector<Door*> GetDoors() const { return doors; }
    std::vector<UsableEntity*> GetLocks() const { return usables; }
    Factory* GetFactory() const { return factory; }

    // Where room files are read from; tests point it at their own folder.
    static void SetDirectory(const std::string& directory);

    glm::vec3 viewOffset{0.0f};
    glm::vec3 upDirection{0.0f, 1.0f, 0.0f};
    float extrusionDepth = 5.0f;
    std::string name;
    int music = 0;
    std::string musicName;
    std::string ambient;
    float dofSpread = 20.0f;
    float backSpecularPower = 64.0f;
    Color backSpecularValue{0.5f, 0.5f, 0.5f, 1.0f};
    float csbContrast = 1.25f;
    float csbSaturation = 1.25f;
    float csbBrightness = 1.0f;
    std::vector<std::pair<float, float>> nodes;
    Entity3D* geometry = nullptr;  // a child
    std::vector<Door*> doors;      // children
    std::map<std::string, std::string> scripts;
    RoomHost* navigationState = nullptr;  // not owned
    Factory* factory = nullptr;                      // not owned
    std::vector<UsableEntity*> usables;              // children
    std::string wallTexture;
    std::string backTexture;
    std::string backNormalTexture;
    std::string floorTexture;
    float maxX = 0.0f;
    float minX = 0.0f;
    float maxY = 0.0f;
    float minY = 0.0f;
    bool locked = false;
    bool IsSurrogate() const { return surrogate; }

private:
    std::string FilePath() const;
    void ReadTopKeys(const rapidjson::Value& document);
    void ReadNodes(const rapidjson::Value& document);
    void ReadScripts(const rapidjson::Value& document);
    std::vector<Door*> ReadDoors(const rapidjson::Value& document);
    void ReadPostprocess(const rapidjson::Value& document);
    void AddLights(const rapidjson::Value& document);
    void Restore();

    // How the file is being loaded: a surrogate room's doors never open.
    bool surrogate = false;
};
