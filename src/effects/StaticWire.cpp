/*
 * Lights a wire by keeping one colour per mesh vertex and sending the whole array to the GPU as it
 * changes. SetModel sizes the array from the mesh, Update moves the front and rewrites the
 * colours, and SetShaderUniforms ties the buffer to the shader's attribute. An empty array stands
 * for a model without vertices, and the later steps stop on it.
 */
#include "effects/StaticWire.h"

#include <cmath>

#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"

StaticWire::StaticWire(int wireId) : id(wireId) {
    typeName = "STATIC_WIRE";
    material.unlit = true;
    overrideShader = ShaderLibrary::GetInstance()->GetShader("Wire");
}

StaticWire::~StaticWire() {
    if (colorBuffer) GL::DeleteBuffers(&colorBuffer);
}

void StaticWire::SetModel(ModelData* newModel) {
    // The base call comes first, because the colour count is then read from the model.
    Entity3D::SetModel(newModel);
    BuildColorBuffer();
}

void StaticWire::BuildColorBuffer() {
    if (!colorBuffer) GL::GenBuffers(&colorBuffer);
    // Swapping with a temporary gives the old storage back, where clear() would keep its capacity.
    std::vector<float>().swap(colors);
    // Three floats make a position and four a colour: 300 position floats are 100 vertices and 400
    // colour floats.
    const std::size_t vertices = model && model->mesh ? model->mesh->positions.size() / 3 : 0;
    colors.reserve(vertices * 4);
    for (std::size_t k = 0; k < vertices; ++k) colors.insert(colors.end(), {0.0f, 0.0f, 0.0f, 1.0f});
    if (colors.empty()) return;
    GL::BindArrayBuffer(colorBuffer);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors.size() * sizeof(float)), colors.data(),
                   GL_STATIC_DRAW);
}

void StaticWire::Update(float dt) {
    Entity3D::Update(dt);
    clock += 3.0f * dt;
    // Without vertices there is no front to move and nothing to upload.
    if (colors.empty()) return;
    const float n = static_cast<float>(colors.size());
    // n counts floats, not vertices. With 400 floats, speed 1000 and dt 0.016 the step is 24 / 400
    // = 0.06, or six vertices, so a longer wire takes longer to fill.
    const float step = (1.0f / n) * (1.5f * speed * dt);
    // A step may carry progress just past 0 or 1; the next frame sets it back to the end.
    if (on)
        progress = progress < 1.0f ? progress + step : 1.0f;
    else
        progress = progress > 0.0f ? progress - step : 0.0f;
    UpdateColors();
}

void StaticWire::UpdateColors() {
    if (colors.empty() || !colorBuffer) return;
    const std::size_t count = colors.size();
    const float n = static_cast<float>(count);
    const float rate = 500000.0f / n;
    for (std::size_t i = 0; i < count; i += 4) {
        const float f = static_cast<float>(i) / n;
        // The lit value swings between 0.5 and 1.5. The test is strict, so at progress 0 even the
        // first vertex is black.
        const float v = progress > f ? 0.5f * std::sin(rate * f + clock) + 1.0f : 0.0f;
        colors[i] = colors[i + 1] = colors[i + 2] = v;
        colors[i + 3] = 1.0f;
    }
    GL::BindArrayBuffer(colorBuffer);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(float)), colors.data(), GL_STATIC_DRAW);
}

void StaticWire::SetShaderUniforms(Shader* shader) {
    Entity::SetShaderUniforms(shader);
    if (!shader || colors.empty() || !colorBuffer) return;
    const int location = shader->GetAttributeLocation("vertexColor");
    // A program without this attribute reports a negative location, which the unsigned casts below
    // would turn into a huge index.
    if (location < 0) return;
    GL::BindArrayBuffer(colorBuffer);
    GL::EnableVertexAttribArray(static_cast<GLuint>(location));
    GL::VertexAttribPointer(static_cast<GLuint>(location), 4, 0);
}

void StaticWire::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("STATIC_WIRE");
    writer.Key("model");
    writer.String(modelName.c_str());
    writer.Key("id");
    writer.Int(id);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
