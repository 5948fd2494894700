#pragma once

class Entity3D;
class ExteriorHost;

// The shared click of the exterior's vehicles: while the pointer is on the
// vehicle it asks for the hand, and a click takes the trip the factory
// offers (onward where departure is true, back otherwise).
class VehicleClick {
public:
    static void Update(Entity3D& vehicle, ExteriorHost* owner, bool departure);
};
