#pragma once
#include <array>

#include <glm/vec3.hpp>

#include "scene/Entity3D.h"

class Callback;
class MorphColony;

// One cube of a morph colony: a mesh the cube builds itself from eight
// corner points and uploads every frame, so tweens that move the corners
// reshape it. Asked by its colony, and once its delay has run out, it plays
// one morph chosen at random:
//   0        nothing;
//   1 to 6   a step of one unit along -x, +x, -y, +y, +z, -z: the leading
//            side stretches out, then the trailing side follows;
//   7 to 12  a quarter turn about x, y, z (+), then x, y, z (-), pinching
//            its cross-section on the way;
//   13 to 18 a fold of one edge across a side and back.
// Every morph ends with the corners back on the unit cube, no rotation and
// unit scale; a step leaves the cube one unit further along its axis.
//
// The cube owns its model and mesh. Its tweens and both callbacks belong to
// its tween owner, so none of them outlives it.
class MorphCube : public Entity3D {
public:
    static constexpr int kKinds = 19;

    MorphCube(float transitionDuration, int curve);
    ~MorphCube() override;

    void Update(float dt) override;

    // Counts the delay down and starts a requested morph once it has run
    // out and no morph is running.
    void StepMorph(float dt);
    // A kind drawn at random, turned back at the colony's edge, kept out of
    // its hollow middle and away from places other cubes hold or step to.
    int ChooseMove();
    // Starts the tweens of that kind; kind 0 starts nothing.
    void BeginMorph(int kind);
    void OnHalfway();
    void OnMorphDone();
    // The unit step of kinds 1 to 6; nothing for the others.
    static glm::vec3 MoveDirection(int kind);

    void ResetCorners();
    // The 36 vertices and their side normals from the corners, uploaded.
    void RebuildMesh();
    // The same, only when a corner moved since the last upload: a turn
    // moves the transform, a cube at rest nothing, and neither needs one.
    void RebuildMeshIfMoved();
    const std::array<glm::vec3, 8>& GetCorners() const { return corners; }
    int GetCurve() const { return curve; }

    bool requested = false;
    float delay = 0.0f;
    bool morphing = false;
    float transitionDuration;
    int kind = 0;

private:
    void InitCorners();
    void UploadIndices();
    MorphColony* Colony() const;

    // Kept in the cube, not behind a pointer: every frame reads them all.
    std::array<glm::vec3, 8> corners{};
    std::array<glm::vec3, 8> uploadedCorners{};
    Callback* halfwayCallback = nullptr;  // the tween owner's
    Callback* doneCallback = nullptr;     // the tween owner's
    int curve;
    // What the folded coordinates return to after the halfway jump.
    float foldBack[2] = {0.0f, 0.0f};
};
