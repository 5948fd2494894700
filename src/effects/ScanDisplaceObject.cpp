/*
 * Draws one model in two passes, a slightly shrunken scan pass and a full-size displacement pass,
 * and scrolls its texture coordinates on the CPU. SetModel must have made a private mesh before
 * scrolling has anything to rewrite; until then only the offsets advance. Each update moves the
 * scan band, copies the wave settings into the material and uploads freshly computed coordinates.
 * Both draw methods change members for the length of the base call and put them back, so the
 * passes do not affect each other.
 */
#include "effects/ScanDisplaceObject.h"

#include <cmath>

#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"

namespace {

// Replaces the whole contents of a GL buffer with the vector's data. The binding call must match
// the target, because the data goes to whichever buffer is bound there.
template <typename T>
void Upload(GLenum target, GLuint buffer, const std::vector<T>& data) {
    // An empty array leaves the buffer as it was, which covers a mesh without normals, texture
    // coordinates or tangents.
    if (data.empty()) return;
    if (target == GL_ARRAY_BUFFER)
        GL::BindArrayBuffer(buffer, true);
    else
        GL::BindElementArrayBuffer(buffer);
    GL::BufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
}

}  // namespace

ScanDisplaceObject::ScanDisplaceObject(float magnitude, float scale, const std::string& displaceTexture,
                                       float speedX, float speedY)
    : uvScale(scale), scrollSpeedX(speedX), scrollSpeedY(speedY), displaceTextureName(displaceTexture) {
    typeName = "SCANDISPLACEOBJECT";
    overrideDisplacementShader = ShaderLibrary::GetInstance()->GetShader("Waterfall");
    usesScreenDisplacement = true;
    material.displaceTexture = ResourceManager::GetInstance()->GetTexture(displaceTexture, true);
    displacementMagnitude = magnitude;
    usesTangents = true;
    wantsPrivateMesh = true;
}

ScanDisplaceObject::~ScanDisplaceObject() = default;

void ScanDisplaceObject::SetModel(ModelData* newModel) {
    // Without a mesh there is nothing to copy, so the base class handles the call and the names
    // and radius below are not touched here.
    if (!newModel || !newModel->mesh) {
        Entity3D::SetModel(newModel);
        return;
    }
    wantsPrivateMesh = true;
    SetModelCopy(newModel);
    // From here on the work is on the copy that SetModelCopy left in model, not on newModel's
    // mesh, which other entities may be drawing.
    MeshData* mesh = model->mesh;
    // The copy needs tangents of its own to bend its highlights with; a
    // mesh without texture coordinates has none to give.
    if (mesh->tangents.empty() && !mesh->texCoords.empty()) mesh->GenerateTangents();
    // The element buffer binding is part of the vertex array's state, so the copy's own array must
    // be bound before the indices are uploaded. Otherwise the index buffer would be attached to
    // whichever array was bound before.
    GL::BindVertexArray(mesh->vertexArray);
    Upload(GL_ARRAY_BUFFER, mesh->positionBuffer, mesh->positions);
    Upload(GL_ARRAY_BUFFER, mesh->normalBuffer, mesh->normals);
    Upload(GL_ARRAY_BUFFER, mesh->texCoordBuffer, mesh->texCoords);
    Upload(GL_ARRAY_BUFFER, mesh->tangentBuffer, mesh->tangents);
    Upload(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer, mesh->indices);
    GL::BindVertexArray(0);
    // WriteJSON writes this name as the record's "model", so the record names the source model and
    // not the private copy.
    wantedModelName = newModel->name;
    modelName = newModel->name;
    boundingRadius = mesh->extent;
    UpdateMatrix();
}

void ScanDisplaceObject::Update(float dt) {
    ScanObject::Update(dt);
    material.waveLength = wavelength;
    material.waveAmplitude = waveamplitude;
    // This is a factor per update and does not use dt: 1 holds the offset, 0.5 halves it on each
    // call, and an offset of zero stays zero.
    material.waveOffset *= waveSpeed;
    ScrollTextureCoordinates(dt);
}

void ScanDisplaceObject::ScrollTextureCoordinates(float dt) {
    // The offsets advance even when there is no copy to rewrite, so a model set later starts at
    // the current scroll. They are not wrapped.
    scrollOffsetX += scrollSpeedX * dt;
    scrollOffsetY += scrollSpeedY * dt;
    // Only the private copy is ever rewritten.
    if (!ownsModelCopy || !model || !model->mesh || model->mesh->texCoords.empty()) return;
    MeshData* mesh = model->mesh;
    // A zero, infinite or NaN scale would spoil every coordinate, so the division is then skipped
    // and only the shift applies.
    const bool divides = uvScale != 0.0f && std::isfinite(uvScale);
    scrolled.resize(mesh->texCoords.size());
    // The source is always the mesh's own unscrolled array, so neither the division nor the shift
    // builds up from frame to frame. With uvScale 60 and an offset of 0.1, a u of 30 becomes 0.6.
    // The bound i + 1 keeps an odd last value from being read as half a pair.
    for (size_t i = 0; i + 1 < mesh->texCoords.size(); i += 2) {
        const float u = mesh->texCoords[i], v = mesh->texCoords[i + 1];
        scrolled[i] = (divides ? u / uvScale : u) + scrollOffsetX;
        scrolled[i + 1] = (divides ? v / uvScale : v) + scrollOffsetY;
    }
    Upload(GL_ARRAY_BUFFER, mesh->texCoordBuffer, scrolled);
}

void ScanDisplaceObject::Draw(char pass, Entity* exclude) {
    // The scale is saved rather than divided back by 0.99, which could drift by rounding over many
    // frames.
    const glm::vec3 kept = scale;
    scale *= 0.99f;
    usesScreenDisplacement = false;
    Entity3D::Draw(pass, exclude);
    usesScreenDisplacement = true;
    scale = kept;
}

void ScanDisplaceObject::DrawDisplaced(Texture2D* frameCopy, Texture2D* depthCopy, char pass, Entity* exclude) {
    if (Shader* shader = overrideDisplacementShader) {
        // Uniforms are set on the program in use, so it has to be made current before the three
        // calls below.
        GL::UseProgram(shader->GetProgram());
        GL::Uniform1f(shader->GetUniformLocation("worldTopCutoff"), 0.0f);
        GL::Uniform1f(shader->GetUniformLocation("worldBottomCutoff"), 0.0f);
        GL::Uniform1f(shader->GetUniformLocation("worldHeightCutoffSpread"), 1.0f);
    }
    // The colour pass and the record use this same material, so the zero alpha must not last
    // beyond the base call.
    const Color kept = material.color;
    material.color.a = 0.0f;
    Entity3D::DrawDisplaced(frameCopy, depthCopy, pass, exclude);
    material.color = kept;
}

void ScanDisplaceObject::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("SCANDISPLACEOBJECT");
    writer.Key("model");
    writer.String(wantedModelName.c_str());
    WriteScanJSON(writer);
    WriteNumberJSON(writer, "displaceMagnitude", displacementMagnitude, 18.0f);
    WriteNumberJSON(writer, "uvScale", uvScale, 60.0f);
    writer.Key("displaceTexture");
    writer.String(displaceTextureName.c_str());
    WriteNumberJSON(writer, "scrollSpeedX", scrollSpeedX);
    WriteNumberJSON(writer, "scrollSpeedY", scrollSpeedY);
    WriteNumberJSON(writer, "waveSpeed", waveSpeed, 1.0f);
    WriteVectorJSON(writer, "wavelength", wavelength);
    WriteVectorJSON(writer, "waveamplitude", waveamplitude);
    // Both breathing keys are left out when the wave is off, so a multiplier set on such an object
    // is not recorded.
    if (material.waveEnabled) {
        writer.Key("breathing");
        writer.Bool(true);
        WriteNumberJSON(writer, "breathingMultiplier", breathingMultiplier, 1.0f);
    }
    // The displacement texture is the record's own key, written above: the
    // material's copy of it would repeat the key in the same object.
    Texture2D* const displace = material.displaceTexture;
    material.displaceTexture = nullptr;
    material.WriteJSON(writer);
    material.displaceTexture = displace;
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar keeps the addresses of these fields and writes through them, so the object must outlive
// its entries. A new UV scale or scroll speed shows at the next update, which recomputes the
// coordinates from the start.
void ScanDisplaceObject::AddTweakBarVars(CTwBar* bar) {
    ScanObject::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Displace mag", TW_TYPE_FLOAT, &displacementMagnitude, "step=0.01");
    TwAddVarRW(bar, "UV scale", TW_TYPE_FLOAT, &uvScale, "step=0.01");
    TwAddVarRW(bar, "Alpha", TW_TYPE_FLOAT, &material.alpha, "step=0.01");
    TwAddVarRW(bar, "ScrollX", TW_TYPE_FLOAT, &scrollSpeedX, "step=0.00001");
    TwAddVarRW(bar, "ScrollY", TW_TYPE_FLOAT, &scrollSpeedY, "step=0.00001");
    TwAddVarRW(bar, "WavelengthX", TW_TYPE_FLOAT, &wavelength.x, "step=0.01");
    TwAddVarRW(bar, "WavelengthY", TW_TYPE_FLOAT, &wavelength.y, "step=0.01");
    TwAddVarRW(bar, "WavelengthZ", TW_TYPE_FLOAT, &wavelength.z, "step=0.01");
    TwAddVarRW(bar, "WaveampX", TW_TYPE_FLOAT, &waveamplitude.x, "step=0.01");
    TwAddVarRW(bar, "WaveampY", TW_TYPE_FLOAT, &waveamplitude.y, "step=0.01");
    TwAddVarRW(bar, "WaveampZ", TW_TYPE_FLOAT, &waveamplitude.z, "step=0.01");
    TwAddVarRW(bar, "Wavespeed", TW_TYPE_FLOAT, &waveSpeed, "step=0.01");
}
