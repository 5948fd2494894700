#pragma once
#include <vector>

class SceneManager;
class UsableEntity;

// What the inventory of the home hub asks of the hub: its focus, its mode
// and the sockets an item may be dropped on. The hub implements it.
class HubHost {
public:
    virtual ~HubHost() = default;

    // Eases the focus range a tenth of the way toward its value at t (0
    // while an item is dragged, 1 otherwise).
    virtual void EaseFocusRange(float t) = 0;
    // The tweened focus range of the hub's depth of field.
    virtual float* GetFocusRange() = 0;
    virtual int GetHubMode() const = 0;
    virtual SceneManager* GetScene() const = 0;
    // The drop targets, in file order.
    virtual std::vector<UsableEntity*> GetUsables() const = 0;
};
