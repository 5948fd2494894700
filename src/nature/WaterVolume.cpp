/*
 * Keeps a box of water in step with its fill level. Each Update eases filledAmount into
 * displayedAmount, derives scale.y from it, moves the surface plane to the new top and then
 * rebuilds the texture coordinates for the new size. The height always starts from dimension.y, so
 * scale.y is a result and not a setting. lastScale carries the size from one update to the next
 * and also lets WriteJSON put the scale back after saving.
 */
#include "nature/WaterVolume.h"

#include <cmath>

#include "effects/FogVolume.h"
#include "effects/TwinkleVolume.h"
#include "nature/InteriorWaterSurface.h"
#include "nature/PrivateMesh.h"
#include "platform/TweakBar.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"

WaterVolume::WaterVolume(const glm::vec3& size, int cellSize, float speedX, float speedY, float coordinatesPerUnit,
                         float magnitude, float startFilled)
    : dimension(size),
      lastScale(size),
      density(cellSize),
      uvScale(coordinatesPerUnit),
      scrollX(speedX),
      scrollY(speedY),
      startFilledAmount(startFilled),
      filledAmount(startFilled),
      displayedAmount(startFilled) {
    typeName = "WATERVOLUME";
    scale = dimension;
    displacementMagnitude = magnitude;
    drawLast = true;
    pickable = true;
    usesScreenDisplacement = true;
    ResourceManager* resources = ResourceManager::GetInstance();
    material.displaceTexture = resources->GetTexture("waterColumn_displace", true);
    material.unlit = true;

    SetPrivateModel(*this, resources->GetModel("waterVolume"));
    // Tangents are written into the mesh, which is why the private copy has to be in place first.
    if (model && model->mesh && !model->mesh->indices.empty()) model->mesh->GenerateTangents();
    usesTangents = true;

    // The model spans y 0..1 and z -1..0: these centre the children on it.
    fogVolume = new FogVolume(1.0f, 0.99f, 0.99f, 0.99f);
    fogVolume->SetPosition(0.0f, 0.505f, -0.505f);
    fogVolume->material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    fogVolume->driftSpeed = 0.25f;
    AddChild(fogVolume);

    // The box of specks is laid out once, for the full height in dimension. Its size and density
    // are set before Generate, which builds from them.
    twinkleVolume = new TwinkleVolume();
    twinkleVolume->width = dimension.x;
    twinkleVolume->height = dimension.y;
    twinkleVolume->depth = dimension.z;
    twinkleVolume->density = 0.25f;
    twinkleVolume->alpha = 0.35f;
    twinkleVolume->twinkleScale = 0.05f;
    twinkleVolume->falloff = false;
    twinkleVolume->moveMagnitude = 1.0f;
    twinkleVolume->moveSpeed = 0.25f;
    twinkleVolume->clipToBox = true;
    twinkleVolume->Generate();
    twinkleVolume->SetPosition(0.0f, 0.5f, -0.5f);
    // World units inside a box scaled to the water.
    twinkleVolume->SetScale(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z);
    AddChild(twinkleVolume);

    if (!surface) {
        surface = new InteriorWaterSurface(density, glm::vec2(dimension.x, dimension.z));
        // A starting value only: the first Update sets the origin and the position again.
        surface->origin = glm::vec3(dimension.x / 2.0f, -0.999f * dimension.y, dimension.z);
        // With the same picking colour, a pick on the plane counts as a pick on the volume.
        surface->pickingColor = pickingColor;
        // Placed in world space by the update.
        surface->inheritParentTransform = false;
        AddChild(surface);
    }
}

// Half a cosine wave gives the easing: a level of 0.25 shows about 0.171, and 0.5 shows 0.525. The
// added 0.025 keeps an empty box from collapsing to no height. The level is not clamped, and past
// 1 the curve turns back down, so 2 would show 0.025 again.
float WaterVolume::DisplayedAmount(float filled) {
    return static_cast<float>(0.025 + (1.0 - std::cos(3.141592653589793 * static_cast<double>(filled))) / 2.0);
}

void WaterVolume::Update(float dt) {
    displayedAmount = DisplayedAmount(filledAmount);
    scale.y = dimension.y * displayedAmount;
    if (surface) {
        // The surface takes no transform from its parent, so it needs the volume's world position,
        // and the matrix must be current before its translation is read.
        UpdateMatrix();
        const glm::vec3 at(modelMatrix[3]);
        // lastScale still holds the size from the previous update here, so a changed width or
        // depth reaches the origin one update later.
        surface->origin = glm::vec3(lastScale.x / 2.0f, 0.0f, lastScale.z);
        // Sits 0.025 below the top of the box, so the two faces do not coincide.
        surface->SetPosition(at.x, at.y + scale.y - 0.025f, at.z);
        surface->UpdateMatrix();
    }
    Entity3D::Update(dt);
    material.unlit = true;
    // A NaN differs from everything, itself included: it counts as a change.
    const bool changed = !(scale.x == lastScale.x && scale.y == lastScale.y && scale.z == lastScale.z);
    UpdateTextureCoordinates(dt, changed);
}

// The stored coordinates serve only as flags: a 0 stays at the near edge, and anything else
// becomes the box's size times uvScale. With uvScale 0.1, a height of 5 and a scroll of 0.2, a
// stored 1 gives u = 0.7 and a stored 0 gives 0.2. The results go to a separate list and the GPU
// buffer, never back into the mesh, or the scroll would turn the zeros into non-zero values by the
// next frame.
void WaterVolume::UpdateTextureCoordinates(float dt, bool changed) {
    MeshData* mesh = model ? model->mesh : nullptr;
    if (!mesh) return;
    if (changed) lastScale = scale;
    scrollOffset.x += scrollX * dt;
    scrollOffset.y += scrollY * dt;
    const std::vector<float>& stored = mesh->texCoords;
    const size_t n = stored.size();
    coordinates.resize(n);
    for (size_t i = 0; i + 1 < n; i += 2) {
        // The model's last five vertices are the ones whose v runs along
        // the depth; with fewer than twelve floats there are none such.
        const bool alongDepth = n >= 12 && i > n - 12;
        // u runs along the height, so the texture repeats more as the water rises instead of
        // stretching.
        coordinates[i] = (stored[i] == 0.0f ? 0.0f : uvScale * lastScale.y) + scrollOffset.x;
        coordinates[i + 1] = (stored[i + 1] == 0.0f ? 0.0f : uvScale * (alongDepth ? lastScale.z : lastScale.x)) +
                             displayedAmount + scrollOffset.y;
    }
    UploadFloats(mesh->texCoordBuffer, coordinates, GL_STATIC_DRAW);
}

void WaterVolume::WriteJSON(JsonWriter& writer) {
    // The scale follows from dimension and the level, so it is set to 1 while the transform is
    // written and restored from lastScale at the end. Leaving it at 1 would draw the box at the
    // wrong size until it was set again.
    scale = glm::vec3(1.0f);
    writer.StartObject();
    writer.Key("name");
    writer.String("WATERVOLUME");
    WriteVectorJSON(writer, "dimension", dimension);
    writer.Key("density");
    writer.Int(density);
    WriteNumberJSON(writer, "uvScale", uvScale);
    WriteNumberJSON(writer, "scrollX", scrollX);
    WriteNumberJSON(writer, "scrollY", scrollY);
    WriteNumberJSON(writer, "displaceMagnitude", displacementMagnitude);
    WriteNumberJSON(writer, "startFilledAmount", startFilledAmount);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
    scale = lastScale;
}

// The bar keeps pointers to these fields, so the volume must outlive its entries. The scroll
// speeds and the UV scale take effect at the next Update.
void WaterVolume::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "HScroll", TW_TYPE_FLOAT, &scrollX, "step=0.0001");
    TwAddVarRW(bar, "VScroll", TW_TYPE_FLOAT, &scrollY, "step=0.0001");
    TwAddVarRW(bar, "UV Scale", TW_TYPE_FLOAT, &uvScale, "step=0.0001");
    TwAddVarRW(bar, "Alpha", TW_TYPE_FLOAT, &material.alpha, "step=0.01");
    TwAddVarRW(bar, "DisplaceMagnitude", TW_TYPE_FLOAT, &displacementMagnitude, "step=0.01");
}
