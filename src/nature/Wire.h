#pragma once
#include <vector>

#include <GL/glew.h>

#include "nature/Rope.h"
#include "render/Color.h"
#include "scene/PowerLink.h"

class Shader;

// A power wire: a rope from a source entity to a target. Power switched on
// at the source runs along the tube as light and reaches the target once it
// has crossed it; switching off reaches the target at once (see
// Entity::SetPowered). Whichever of the wire and its ends goes first, the
// other forgets it.
class Wire : public Rope, public PowerLink {
public:
    // Drawn with the "Wire" shader, which takes the flow as vertex colours.
    Wire();
    ~Wire() override;

    // The rope's frame, then the flow: 1.5 x speed a second while flowing,
    // the target told "on" in the first update that finds it across, once
    // per switch-on; draining at 1.5 a second otherwise.
    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void SetShaderUniforms(Shader* shader) override;
    // The rope's tube plus a grey per vertex from the flow.
    void UpdateMesh(float dt) override;
    void BuildMesh() override;

    // Enters this wire in the source's outgoing wires.
    void AttachTo(Entity* newSource);
    // A "GROWSLIDE" target is also told which wire feeds it.
    void Connect(Entity* newTarget);
    int GetSourceIndex() const { return sourceIndex; }
    int GetDestinationIndex() const { return destinationIndex; }
    // Pins the middle particle there; false, logged, on a wire without one.
    bool SetMiddleAnchor(const glm::vec3& where);

    // RGBA for each ring's six vertices: with lights, a grey that grows from
    // the last ring toward the first as progress rises (0.125 to 0.9),
    // pulsing while flowing; without, the colour given.
    static void FlowColors(size_t rings, float progress, bool flowing, float clock, bool lights, const Color& plain,
                           std::vector<float>& out);

    // The room children the room's wiring links the wire to; -1: none.
    int sourceIndex = -1;
    int destinationIndex = -1;
    float progress = 0.0f;  // 0 to 1 along the wire
    float flowClock = 0.0f;
    float speed = 1.0f;
    bool useLights = true;
    bool hasMiddleAnchor = false;
    GLuint colorBuffer = 0;
    std::vector<float> colors;
};
