#pragma once
// The first-person area as far as its carried items see it: zones, sockets
// and the cog group are set by the test; the flags the items raise are kept.
#include <vector>

#include <glm/geometric.hpp>

#include "hosts/FirstPersonHost.h"

class FakeFirstPersonHost : public FirstPersonHost {
public:
    struct Zone {
        glm::vec3 centre;
        float radius;
    };

    bool IsEndingTriggered() const override { return false; }
    bool IsInInteractionZone(const glm::vec3& point) const override {
        for (const Zone& zone : zones)
            if (glm::distance(point, zone.centre) < zone.radius) return true;
        return false;
    }
    void LookAlong(const glm::vec3&) override {}
    bool IsItemCarried() const override { return itemCarried; }
    void SetItemCarried(bool on) override { itemCarried = on; }
    void SetUseConsumed() override { ++useConsumed; }
    const std::vector<UsableEntity*>& GetUsables() const override { return usables; }
    Entity3D* GetCogGroup() const override { return cogGroup; }

    std::vector<Zone> zones;
    std::vector<UsableEntity*> usables;
    Entity3D* cogGroup = nullptr;
    bool itemCarried = false;
    int useConsumed = 0;
};
