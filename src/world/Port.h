#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "audio/SoundHandle.h"
#include "scene/Entity3D.h"

class Callback;
class Factory;
class ExteriorHost;
struct FactoryNormal;

// A doorway on a factory's outside: a hatch in a frame with a hand wheel.
// Entering it opens the hatch and hands the player to the exterior state;
// coming back out of it, the hatch closes behind the player. The port itself
// draws nothing: its parts carry its picking colour, so a test of its colour
// covers them.
//
// Owns its parts as children and its exit-sound holder through its tween
// owner. The factory and the normal it faces are the factory's.
class Port : public Entity3D {
public:
    Port();
    ~Port() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    virtual void Enter(ExteriorHost* state);
    virtual void SetOpened(bool value);
    virtual void PlayExit();
    virtual void BuildModels();

    void Setup(float x, float y, float z, int destinationRoom, int destinationDoor, Factory* factory);
    void MarkVisited();
    std::string VisitedKey() const;
    void PlayExitSound();

    // Every port sound goes through here; tests listen in.
    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    Entity3D* frame = nullptr;
    Entity3D* door = nullptr;
    Entity3D* wheel = nullptr;
    Entity3D* root = nullptr;
    Factory* factory = nullptr;
    int id = -1;
    bool hex = false;
    bool roll = false;
    bool opened = false;
    bool final = false;
    const FactoryNormal* normal = nullptr;
    int normalIndex = 0;
    int destinationRoom = -1;
    int destinationDoor = -1;
    glm::vec3 overrideRotation{0.0f};
    glm::vec3 overridePosition{0.0f};
    glm::vec3 overrideNormal{0.0f};
    Callback* exitSoundCallback = nullptr;

protected:
    // The port's own keys of its "ports" record, common to every kind.
    void WriteCommonKeys(JsonWriter& writer, const char* type);
    // "x", "y", "z" of the record.
    static void WritePlace(JsonWriter& writer, const glm::vec3& place);
    // The frame shows the port's hover outline in the port's style.
    void CopyOutlineToFrame();
};
