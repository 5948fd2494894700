#include "nature/Wire.h"

#include <algorithm>

namespace {
void Forget(std::vector<PowerLink*>& list, PowerLink* wire) { list.erase(std::remove(list.begin(), list.end(), wire), list.end()); }
}  // namespace

Wire::Wire() = default;

Wire::~Wire() {
    if (source) Forget(source->outgoingWires, this);
    if (target) Forget(target->incomingWires, this);
    source = nullptr;
    target = nullptr;
}

void Wire::AttachTo(Entity* newSource) {
    if (source) Forget(source->outgoingWires, this);
    source = newSource;
    if (source) source->outgoingWires.push_back(this);
}

void Wire::Connect(Entity* newTarget) {
    if (target) Forget(target->incomingWires, this);
    target = newTarget;
    if (target) target->incomingWires.push_back(this);
}

void Wire::Update(float dt) {
    Entity3D::Update(dt);
    if (!active) return;
    if (flowing) {
        progress += 1.5f * rate * dt;
        if (progress >= 1.0f) {
            progress = 1.0f;
            if (animated && !notified) {
                notified = true;
                if (target) target->OnPowered(true);
            }
        }
    } else {
        progress -= 1.5f * dt;
        if (progress < 0.0f) progress = 0.0f;
    }
}
