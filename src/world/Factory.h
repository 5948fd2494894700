#pragma once
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "render/Color.h"

class Entity3D;
class Light;
class ParticleEmitter;
class Port;
class Room;
class RoomHost;

// One outward direction of a factory's outer shape; only the file's first
// one is flagged.
struct FactoryNormal {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool first = false;
    // The player has come out of a port on this side: the orbit may pass it.
    bool unlocked = false;
};

// One factory level, read from "res/json/factories/" + name + ".json": its
// label, section, music and look, the normals that face its ports, its
// rooms, its ports, lights and emitters and, when asked for, the root of
// its exterior with the file's objects (the ports hang on the last one).
//
// Owns its rooms. The root, ports, lights and emitters are its own until
// HandOverExterior says a scene has taken them; what was never handed over
// dies with the factory.
class Factory {
public:
    Factory() = default;
    virtual ~Factory();
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    // A new factory the caller owns. The path is taken in lower case and
    // must name a plain file of "res/json/factories/"; any other path, or a
    // file that is missing or damaged, is logged and gives an empty factory
    // (or one with what could be read).
    static Factory* Load(std::string path, bool withObjects);
    // Nothing is reused between loads: the cache stays empty.
    static void ClearCache();

    void Parse();
    void LoadObjects();

    // The caller has put the root (with the ports), the lights and the
    // emitters into a scene, which deletes them from now on.
    void HandOverExterior() { exteriorHandedOver = true; }
    // The scene that held the exterior has deleted it: the root, ports,
    // lights and emitters are forgotten, so nothing walks them again.
    void ForgetExterior();

    std::vector<Room*> GetRooms() const { return rooms; }
    std::string& GetLabel() { return label; }
    std::string& GetSection() { return section; }
    void SetNavigationState(RoomHost* state);
    std::vector<Port*> GetPorts() const { return ports; }
    std::vector<FactoryNormal>& GetNormals() { return normals; }
    std::vector<ParticleEmitter*> GetEmitters() const { return emitters; }
    Entity3D* GetRoot() const { return root; }
    int GetMusic() const { return music; }

    int music = 0;
    float musicLength = 0.0f;
    std::string musicName;
    std::string label;
    std::string section;
    std::string fileText;
    Color backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Port*> ports;
    std::vector<Room*> rooms;
    std::vector<FactoryNormal> normals;
    std::vector<Light*> lights;
    std::vector<ParticleEmitter*> emitters;
    Entity3D* root = nullptr;
    float normalOffset = 0.0f;
    // The path the file was read from, for the log.
    std::string file;

private:
    void ReadTopKeys(const rapidjson::Value& document);
    void ReadNormals(const rapidjson::Value& document);
    void ReadRooms(const rapidjson::Value& document);
    void ReadPort(const rapidjson::Value& record, rapidjson::SizeType index);
    bool ParseText(rapidjson::Document& document) const;

    bool exteriorHandedOver = false;
    bool readable = false;  // the text is a JSON object
};
