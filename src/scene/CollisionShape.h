#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

// How far a circle reaches into a shape and which way to push it out.
struct CollisionResult {
    float depth = 0.0f;  // the sum over the touching edges
    float normalX = 0.0f;
    float normalZ = 0.0f;  // (0, 0) when the contacts cancel out
};

// Closed outlines in the horizontal (x, z) plane, one per shape of a model
// (its vertices in order, y ignored), against which a walking circle is
// tested. Only the edges count: a circle wholly inside an outline touches
// nothing.
class CollisionShape {
public:
    // An empty name gives a shape without outlines.
    explicit CollisionShape(const std::string& modelName);
    virtual ~CollisionShape();
    // Outlines are never drawn.
    virtual void Draw() {}

    // A model the resource manager cannot give is logged and leaves no
    // outlines.
    void BuildFromModel(const std::string& modelName);
    // Null when disabled, without outlines, or touching no edge. Edges of
    // zero length and contacts with the centre on the edge have no direction
    // and are left out.
    std::unique_ptr<CollisionResult> Collide(float radius, float x, float z) const;

    std::vector<std::vector<glm::vec2>> outlines;  // (x, z) points; each closes on its first
    bool enabled = true;
};
