#pragma once
#include <vector>

#include "scene/Entity3D.h"

class ModelData;

// The model "road" under "roadTexture", its texture coordinates sliding
// along u at a steady speed so that the road seems to run. It draws from a
// private copy of its model: the slid coordinates go into the copy's
// buffer and never into the resource manager's mesh, which every other
// object of that model draws from, and the copy's own list keeps the
// coordinates as loaded, so the offset is added to them afresh each frame.
class Road : public Entity3D {
public:
    Road();
    ~Road() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    // Any model a scene names is copied the same way.
    void SetModel(ModelData* newModel) override;

    void ScrollUVs();
    // The coordinates uploaded by the last ScrollUVs, two floats a vertex.
    const std::vector<float>& GetScrolledCoordinates() const { return scrolled; }

    // u offset added per second.
    float speed = 1.0f;
    // Kept within one repeat of the texture, which slides the same.
    float uvOffset = 0.0f;

private:
    std::vector<float> scrolled;
    const ModelData* copiedFrom = nullptr;  // not owned; only compared
};
