#pragma once
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "scene/Entity3D.h"

class Callback;
class RoomHost;
class SpotLight;
class Wire;

// A powered rail: brackets at both ends, a row of track pieces and a unit
// with a dome light and a warm spot light that travels along it. Each frame
// in which power reaches it (OnPowered) the unit moves a tenth of the rail a
// second, out while powered, back while not, between 0.05 and 0.95 of it;
// the wire that feeds it follows the unit.
//
// In the vine room the unit's place grows and retracts the room's vine and,
// once it has stayed in the middle stretch for two seconds, brings down the
// pile of debris there, which frees the room's wall switch.
//
// Owns its parts (children) and its spot light; the wire, the room and the
// room state are only pointed at.
class GrowSlide : public Entity3D {
public:
    // A length that is no number or lies outside 0-1000 is 20, logged: the
    // track is laid piece by piece. A start outside 0-1 is 0, logged.
    GrowSlide(float length, float startProgress);
    ~GrowSlide() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    // Moves the unit this frame: out when on, back when off.
    void OnPowered(bool on) override;
    // The wire that reaches a grow slide carries its end with the unit.
    void OnWireConnected(PowerLink* wire) override;

    // The room state gives itself when the slide's room is entered.
    void SetNavigationState(RoomHost* state) { navigationState = state; }
    RoomHost* GetNavigationState() const { return navigationState; }
    Wire* GetPowerWire() const { return powerWire; }
    Entity3D* GetSlideUnit() const { return slideUnit; }
    Entity3D* GetNearBracket() const { return nearBracket; }
    Entity3D* GetFarBracket() const { return farBracket; }
    const std::vector<Entity3D*>& GetTrackPieces() const { return trackPieces; }
    SpotLight* GetSpotLight() const { return spotLight; }
    bool IsCollapseArmed() const { return collapseArmed; }
    float GetLength() const { return length; }
    float GetStartProgress() const { return startProgress; }

    // Where the track pieces of a rail of that length lie along x: one every
    // pieceLength from 0 and, when the rail is not a whole number of pieces,
    // a last one flush with the far end.
    static std::vector<float> TrackPieceXs(float length);

    static constexpr float kPieceLength = 8.0f;
    static constexpr float kSpeed = 0.1f;
    static constexpr float kLowest = 0.05f;
    static constexpr float kHighest = 0.95f;
    // The stretch of the rail that grows the vine room's vine.
    static constexpr float kRoomEffectFrom = 0.5f;
    static constexpr float kRoomEffectTo = 0.8f;
    static constexpr float kCollapseDelay = 2.0f;
    static constexpr float kLongest = 1000.0f;
    static constexpr float kDefaultLength = 20.0f;

    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    float progress = 0.0f;
    int direction = 1;
    bool moving = false;

protected:
    // The unit's place in the world as the last matrices give it.
    glm::vec3 UnitWorldPosition();

    Entity3D* slideUnit = nullptr;  // a child
    SpotLight* spotLight = nullptr;  // in the slide's own light list

private:
    void RunRoomEffects();
    void CollapseDebris();
    // The wire only while it still reaches this slide: a wire deleted first
    // has taken itself out of the incoming wires.
    Wire* LiveWire();

    float length;
    float startProgress;
    RoomHost* navigationState = nullptr;  // not owned
    Wire* powerWire = nullptr;            // not owned
    Entity3D* nearBracket = nullptr;      // a child
    Entity3D* farBracket = nullptr;       // a child
    std::vector<Entity3D*> trackPieces;   // children
    Callback* pendingCollapse = nullptr;  // the tween owner's
    bool collapseArmed = false;
};
