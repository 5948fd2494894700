#pragma once
#include <GL/glew.h>

#include <vector>

#include "scene/Entity3D.h"

// A cable laid as a plain model that shows power flowing: black while off;
// once switched on, a lit front runs along the mesh's vertices in their
// stored order and the lit part shimmers. Each vertex's colour goes to the
// "Wire" shader as "aVertexColor". Owns its colour array and its buffer.
class StaticWire : public Entity3D {
public:
    explicit StaticWire(int id);
    ~StaticWire() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override;
    void SetShaderUniforms(Shader* shader) override;
    // A new model gets one black colour per vertex.
    void SetModel(ModelData* newModel) override;

    void SwitchOn() { on = true; }
    void BuildColorBuffer();
    void UpdateColors();
    const std::vector<float>& GetColors() const { return colors; }

    float progress = 0.0f;
    bool on = false;
    float clock = 0.0f;
    float speed = 1000.0f;
    int id;

private:
    GLuint colorBuffer = 0;
    std::vector<float> colors;  // r, g, b, a per vertex
};
