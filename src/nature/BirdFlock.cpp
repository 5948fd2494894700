#include "nature/BirdFlock.h"

#include "app/Random.h"

BirdFlock::BirdFlock() { typeName = "BIRD_FLOCK"; drawnInPickingPass = false; }

void BirdFlock::SpawnBirds() {
    for (int i = 0; i < count; ++i) {
        auto* bird = new Entity3D();
        bird->drawnInPickingPass = false;
        bird->SetPosition(start.x + RandomFloat(-40.0f, 40.0f), start.y + RandomFloat(-20.0f, 20.0f),
                          start.z + RandomFloat(-40.0f, 40.0f));
        AddChild(bird);
    }
}
