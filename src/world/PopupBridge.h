#pragma once
#include <string>
#include <vector>

#include "audio/SoundHandle.h"
#include "scene/Entity3D.h"

class Callback;
class ExteriorHost;
class Rope;

// The long bridge beside a finished factory: a row of sections along its
// angle with cables hung under the first five. Popped up, the sections rise
// one after another with shakes, sparks and sounds while the cables
// tighten. Clicked, it takes the player on from the square factory and
// back from any other; without an owner it only shows the hand.
//
// Owns its sections and cables as children, and every tween it starts on
// them: deleting the bridge mid-rise leaves nothing running.
class PopupBridge : public Entity3D {
public:
    PopupBridge(ExteriorHost* ownerState, float angle);
    ~PopupBridge() override;

    // Hover and click, then the cable ends follow the sections.
    void Update(float dt) override;
    // Moves the bridge and lays the cables straight between their new ends.
    void SetPosition(float x, float y, float z) override;

    // Every section drops 200 below where it is and rises back to its place,
    // at once or one after another; the cables shorten to 0.7 of their rest
    // length either way.
    void PopUp(bool instant);
    // The shake, sparks and sound of one of the first four sections.
    void OnSectionRaised(int index);
    // One spark burst below a section.
    void SpawnSparks(int index);
    // Pins every cable's two ends under its gap; with relax also lays it
    // straight and at rest.
    void UpdateCables(bool relax);

    float GetAngle() const { return angle; }
    // Whether it has been popped up at all.
    bool IsUp() const { return up; }
    const std::vector<Entity3D*>& GetSections() const { return sections; }
    const std::vector<Rope*>& GetRopes() const { return ropes; }
    size_t GetRaiseCallbackCount() const { return raiseCallbacks.size(); }

    static constexpr int kSectionCount = 20;
    static constexpr int kRopeCount = 8;

    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

private:
    void BuildParts();
    glm::vec3 SectionWorldPosition(size_t index) const;
    void UpdateAllMatrices();

    ExteriorHost* ownerState;
    std::vector<Entity3D*> sections;
    std::vector<Rope*> ropes;
    float angle;
    // The holders of the pending section callbacks; the bridge's tween owner
    // owns them and cancels their tweens with it.
    std::vector<Callback*> raiseCallbacks;
    bool up = false;
};
