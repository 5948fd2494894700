#pragma once
#include "scene/Entity3D.h"

class DeckWire;

// A headset (unit and strap) with its flat cable, all three its children.
// The cable keeps its own size whatever the headset's scale, and its far
// end can follow another entity (the orientation's deck).
class Headset : public Entity3D {
public:
    Headset();
    ~Headset() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    // The entity whose origin the cable's far end follows; null leaves the
    // end where the cable lays it. Not owned: it must outlive the headset's
    // updates, as objects of one scene do.
    void SetCableAnchor(Entity3D* anchor) { cableAnchor = anchor; }
    Entity3D* GetCableAnchor() const { return cableAnchor; }

    Entity3D* unit = nullptr;   // a child
    Entity3D* strap = nullptr;  // a child
    DeckWire* cable = nullptr;  // a child

private:
    void FollowAnchor();

    Entity3D* cableAnchor = nullptr;
};
