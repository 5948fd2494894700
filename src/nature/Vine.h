#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "audio/SoundHandle.h"
#include "nature/VineParameters.h"
#include "scene/Entity3D.h"

class MeshData;
class RoomHost;
class VineLeaf;

// A tube that grows along a path of nodes, at once or over a few seconds,
// and shrinks back; leaves along it unfold as the growth front passes them
// and fold shut when it falls back. An animated change is saved under its
// room's key at once, so the room loader can restore it instantly.
//
// growth runs from 0 (nothing shown) to kFullGrowth (the whole path at full
// width up to the tapered tip); 1 shows the path narrowing to a point a
// quarter of the way back from its end.
//
// Owns its generated model and its leaves (children). Its tweens and its
// leaves' are cancelled with them, so deleting a vine mid-change is safe.
class Vine : public Entity3D {
public:
    // A negative id is replaced by a random one in 0 .. 2^20 - 1.
    explicit Vine(int id);
    ~Vine() override;

    // The entity's update, the d2 room's light rule, then (while any of the
    // vine shows) the ripple's clock and the mesh.
    void Update(float dt) override;
    void OnAddedToScene(SceneManager* newScene) override;
    void WriteJSON(JsonWriter& writer) override;

    // Takes the path and shape, builds the mesh and the leaves; a vine that
    // starts closed is shrunk at once. A path without length draws nothing,
    // logged.
    void SetPath(const VineParameters& params);
    // Nothing when fully grown or already growing. Animated: 4 s, a sound
    // when in a scene, saved true.
    void Grow(bool instant);
    // Nothing when shrunk away or already shrinking. Animated: 2 s, a sound
    // when in a scene, saved false. Instant: the leaves are made anew,
    // closed.
    void Shrink(bool instant);
    // room name + "_VINE" + id + "_STATE"; "NULL" without a room.
    std::string GetSaveKey() const;
    // The room's children are the vine's neighbours; its name makes the
    // key and picks the light rule.
    void SetRoom(Entity* newRoom, const std::string& name);

    int GetID() const { return id; }
    int GetSections() const { return sections; }
    int GetSegments() const { return segments; }
    float GetRadius() const { return radius; }
    float GetFalloff() const { return falloff; }
    bool IsStartClosed() const { return startClosed; }
    float GetGrowth() const { return growth; }
    bool IsGrowing() const { return growing; }
    bool IsShrinking() const { return shrinking; }
    const std::vector<VineLeaf*>& GetLeaves() const { return leaves; }
    const std::vector<glm::vec3>& GetNodes() const { return nodes; }
    // The placed rings of the last mesh update: (sections + 1) x segments.
    const std::vector<glm::vec4>& GetRings() const { return rings; }
    const std::vector<float>& GetSectionRadii() const { return sectionRadii; }

    // The shape's pure parts, in path fractions h = i / sections.
    static float PathLength(const std::vector<glm::vec3>& path);
    // 1 away from the tip; narrows linearly to 0 over the last falloff
    // units. A falloff of 0 or less has no taper.
    static float Taper(float h, float pathLength, float falloff);
    // 0 beyond the growth front, widening to full a quarter of the path
    // behind it; times the taper.
    static float Front(float h, float growth, float taper);
    // The travelling widening, a factor from 1 to 1.5.
    static float Ripple(int section, float time);
    // sections + 1 ring centres along the path and their unit directions;
    // the centres wobble in x by the time given. Segments of no length are
    // stepped over. Empty when the path has no length.
    static void SectionCenters(const std::vector<glm::vec3>& path, int sections, float pathLength, float time,
                               std::vector<glm::vec3>& centers, std::vector<glm::vec3>& tangents);
    // A unit circle of segments points turned to face along the tangent;
    // exactly +y leaves it in the x-y plane. A tangent along z turns with
    // another up, which the usual one cannot give.
    static std::vector<glm::vec4> UnitRing(const glm::vec3& tangent, int segments);

    static constexpr float kFullGrowth = 1.25f;
    static constexpr float kGrowSeconds = 4.0f;
    static constexpr float kShrinkSeconds = 2.0f;
    // Beyond these a path would take longer to build than a frame allows.
    static constexpr int kMostSections = 1000;
    static constexpr int kMostSegments = 64;
    static constexpr int kMostLeaves = 256;
    static constexpr std::size_t kMostNodes = 4096;

    // Every vine sound goes through here; tests listen in.
    using SoundPlayer = SoundHandle (*)(const std::string& name, int loops, float volume, float pan);
    static SoundPlayer playSound;

    RoomHost* host = nullptr;  // the room state, not owned; set on entering the room
    float time = 0.0f;
    // Written by the grow and shrink tweens; a change written here shows
    // at the next update.
    float growth = 1.0f;
    bool growing = false;
    bool shrinking = false;

private:
    void Remeasure();
    void BuildMesh();
    void UpdateMesh();
    void RebuildLeaves();
    void FollowRoomLight();
    void PlayChangeSound(const char* stem);
    void Save(bool grown);
    bool HasShape() const;

    int id;
    Entity* room = nullptr;  // not owned
    std::string roomName;
    std::vector<glm::vec3> nodes;
    int sections = 24;
    int segments = 4;
    float radius = 1.0f;
    float falloff = 10.0f;
    bool startClosed = false;
    float pathLength = 0.0f;
    std::vector<float> sectionRadii;
    std::vector<glm::vec3> sectionCenters;
    std::vector<glm::vec3> sectionTangents;
    std::vector<glm::vec4> unitRings;  // (sections + 1) x segments
    std::vector<glm::vec4> rings;
    std::vector<VineLeaf*> leaves;  // also children
    MeshData* mesh = nullptr;       // of the owned model
};
