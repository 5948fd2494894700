#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "audio/SoundHandle.h"
#include "puzzles/KeyedAngle.h"
#include "scene/InteractiveEntity.h"

class AudioLooper;
class Framebuffer;
class RoomHost;

// A hand wheel the player grabs and turns with the mouse or the left stick.
// Keys sit around its rim and are painted into its own texture; a valve
// puzzle judges them. While a parent wheel is turned it turns along. Owns
// its key texture's framebuffer and its scraping loop; the parents and the
// room state are only pointed at.
class ValveWheel : public InteractiveEntity {
public:
    // A negative id becomes a random one in 0 to 1048575.
    explicit ValveWheel(int uniqueID);
    ~ValveWheel() override;

    void Update(float dt) override;
    void UpdateHover(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    void AddKeyedAngle(int keyKind, float angle);
    // Paints the wheel's texture and its keys into the key framebuffer
    // (made on the first call). Without "valveWheel_texture" there is no
    // key texture: logged once, the wheel keeps its plain material.
    void RedrawKeyTexture();
    // Ends a grab as a let-go does: the mouse, the room's camera and the
    // hover claim are given back.
    void Release();

    int GetUniqueID() const { return uniqueID; }
    void SetParentIDs(const std::vector<int>& ids) { parentIDs = ids; }
    const std::vector<int>& GetParentIDs() const { return parentIDs; }
    void AddParent(ValveWheel* parent);
    // The room loader drops a wheel that leaves before the others.
    void RemoveParent(const ValveWheel* parent);
    const std::vector<KeyedAngle>& GetKeyedAngles() const { return keyedAngles; }
    float Angle() const { return rotation.z; }

    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;
    // Relative mouse mode on or off; tests listen in.
    using MouseModeSetter = void (*)(bool relative);
    static MouseModeSetter setRelativeMouse;

    RoomHost* navigationState = nullptr;  // not owned
    bool following = false;
    float baseAngle = 0.0f;
    float turnedAngle = 0.0f;
    bool grabbing = false;
    float grabStartAngle = 0.0f;
    glm::vec2 grabMouse{0.0f};
    float prevAngle = 0.0f;
    bool keyTextureDirty = true;
    float clickAccumulator = 0.0f;
    float loopVolume = 0.0f;
    float stickDeadZone = 0.1f;
    float prevStickAngle = 0.0f;
    Framebuffer* keyFramebuffer = nullptr;  // owned
    AudioLooper* loop = nullptr;            // the audio manager's, released here

private:
    int uniqueID;
    std::vector<KeyedAngle> keyedAngles;
    std::vector<int> parentIDs;
    std::vector<ValveWheel*> parents;  // not owned
    bool reportedNoTexture = false;
    bool reportedBadKey = false;
    bool reportedNoKeyTexture = false;
};
