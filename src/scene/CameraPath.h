#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class PathHandle;

// One node of a camera path as its file gives it.
struct CameraPathKeyframe {
    glm::vec3 position{0.0f};
    glm::vec3 look{0.0f};  // the direction the camera looks along
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float speed = 1.0f;  // distance per second on the segment that starts here
    bool free = false;   // the player may look around
    bool enableKaleidoscope = false;
};

// A scripted camera's route, read from "res/json/" + name: keyframes joined
// by straight segments that the camera crosses at the speed of each
// segment's first node. The ending states evaluate it every frame at the
// elapsed time and place their camera with the result.
//
// The path owns one PathHandle child per keyframe (deleted with the path's
// children); they mark the nodes and are drawn only while the path is
// visible.
class CameraPath : public Entity3D {
public:
    // The name is read with its ".json"; one is added when it lacks it.
    explicit CameraPath(const std::string& fileName);
    ~CameraPath() override;

    // Moves the markers onto their keyframes and shows them with the path.
    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;

    // A file that cannot be used is logged and leaves the path without
    // keyframes; a bad element is logged and skipped, a bad optional key
    // logged and its default kept.
    void Load();
    void ComputeLengths();
    void BuildMarkers();
    // The first keyframe at or before 0, the last at or past the end (and
    // for a time that is not a number); in between the blend of the segment
    // reached, free as the node ahead, kaleidoscope as the node behind and
    // speed 1.
    CameraPathKeyframe Evaluate(float t) const;

    std::string name;
    std::vector<CameraPathKeyframe> keyframes;
    std::vector<float> segmentLengths;
    float totalDuration = 0.0f;
    std::vector<PathHandle*> handles;  // the path's children
};
