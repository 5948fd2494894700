#pragma once
#include <vector>

#include "scene/Entity3D.h"

class ExteriorHost;

// The bridge of sections that rises beside a finished factory. Clicked, it
// takes the player on: onward from the square factory, back from any other.
// So far only its sections and their rise; its look comes with the
// transport objects.
//
// Owns its sections as children. The owner state is the one that built it.
class PopupBridge : public Entity3D {
public:
    PopupBridge(ExteriorHost* ownerState, float angle);

    void Update(float dt) override;
    // The sections rise one after another, or stand up at once.
    void PopUp(bool instant);

    float GetAngle() const { return angle; }
    bool IsUp() const { return up; }
    const std::vector<Entity3D*>& GetSections() const { return sections; }

    static const int kSectionCount = 6;

private:
    ExteriorHost* ownerState;
    float angle;
    bool up = false;
    std::vector<Entity3D*> sections;
};
