#pragma once
#include "items/UsableEntity.h"

// A socket for items' tests: takes an item when told to accept it, and owns
// it from then on as its child.
class TestSocket : public UsableEntity {
public:
    explicit TestSocket(bool accepts = false) : accepts(accepts) {}
    bool CanUse(Entity3D*) override { return accepts; }
    void Use(Entity3D* item) override {
        taken = item;
        AddChild(item);
    }
    bool accepts;
    Entity3D* taken = nullptr;
};
