#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scene/Entity3D.h"

// A tube that crawls along a path file: a row of control points runs from
// the path's start to its end, the tube is swept through them, and after a
// fixed run it starts again from the beginning. Holding the left Ctrl key
// and pressing Q reads the file again, the crawl going on where it was.
// Owns its mesh; rebuilds it only when a count changes.
class PathTube : public Entity3D {
public:
    // Counts are held within these (logged): a ring needs three corners to
    // enclose anything and a sweep two rings, and the mesh, rewritten every
    // frame, grows with their product.
    static constexpr int32_t kMinSidecount = 3;
    static constexpr int32_t kMaxSidecount = 256;
    static constexpr int32_t kMinControlPoints = 2;
    static constexpr int32_t kMaxControlPoints = 1024;

    PathTube(float speed, float radius, const std::string& path, float spacing, int32_t sidecount,
             int32_t controlPoints);
    ~PathTube() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    // The tube draws the mesh it sweeps: a model given by a scene is
    // refused.
    void SetModel(ModelData* newModel) override;

    // Reads the path file named by path; travel is left as it was. A file
    // that gives fewer than two distinct places leaves no path, and the
    // points where they stand.
    void LoadPath();
    void ResetControlPoints();
    void BuildMesh();
    void UpdateControlPoints(float dt);
    void UpdateMesh();

    int32_t GetBuiltSidecount() const { return builtSidecount; }
    int32_t GetBuiltControlPoints() const { return builtControlPoints; }

    std::string path;
    std::vector<glm::vec3> nodes;
    std::vector<float> segmentLengths;
    float pathLength = 0.0f;
    // How far the head has come, in fractions of pathLength.
    float travel = 0.0f;
    int32_t controlPoints;
    // The gap between neighbouring points, in fractions of pathLength.
    float spacing;
    int32_t sidecount;
    // Growth of travel per second.
    float speed;
    // The tube's radius is 5 x radius.
    float radius;
    // Head first.
    std::vector<glm::vec3> pointPositions;
    std::vector<glm::vec4> ringProfile;

private:
    // Holds the counts within their bounds and makes a spacing, speed or
    // radius that would spoil every point usable again, logging each.
    void KeepValuesUsable();

    int32_t builtSidecount;
    int32_t builtControlPoints;
};
