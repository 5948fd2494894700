#pragma once
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/Color.h"
#include "scene/Entity.h"
#include "scene/LightCache.h"

class CubemapProbe;
class ModelData;
class Texture2D;

// A world object: a transform, a model found by name, a frustum test on a
// bounding sphere, a unique picking colour, a hover outline and the light
// choice the scene made for it. It draws its children first, then its model.
//
// The model matrix is rebuilt lazily (by Draw and IsInFrustum) and only when
// a transform value or the parent's transform changed:
//   parent x T(position) x Rx x Ry x Rz x S(scale) x T(-origin).
class Entity3D : public Entity {
public:
    Entity3D();
    ~Entity3D() override;

    void Update(float dt) override;
    // Culled: nothing, children included. Invisible: only the children.
    void Draw(char pass, Entity* exclude = nullptr) override;
    void UpdateMatrix() override;
    void AddChild(Entity* child, int index = -1) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    bool IsTransformDirty() override;

    // Null, or a model without a mesh, leaves the entity without anything to
    // draw.
    virtual void SetModel(ModelData* newModel);
    virtual void SetPosition(float x, float y, float z);
    virtual void SetRotation(float x, float y, float z);
    virtual glm::vec3* GetRotation();
    virtual void WriteTransformJSON(JsonWriter& writer);
    virtual void BindUniforms(Shader* shader);
    // The displacement pass's drawing: the model over a copy of the frame.
    virtual void DrawDisplaced(Texture2D* frameCopy, Texture2D* depthCopy, char pass, Entity* exclude);
    // The next colour of the process-wide counter (base 255 per channel).
    virtual void AssignPickingColor();

    void SetScale(float x, float y, float z) { scale = glm::vec3(x, y, z); }
    glm::vec3* GetPosition() { return &position; }
    void SetPickable(bool on) { pickable = on; }
    void SetMatrixDirty(int) { matrixDirty = true; }
    // Shares the model, or with wantsPrivateMesh copies its mesh streams into
    // a new model this entity owns (uploading them is the caller's).
    void SetModelCopy(ModelData* source);
    // planes as Camera3D::GetFrustumPlanes gives them; sets culled.
    bool IsInFrustum(const std::vector<glm::vec4>& planes);
    void DrawOutline();
    void DrawAlphaMask();
    void DrawBlurMask();
    void MarkLightCacheDirty();
    // One step of the hover outline's fade; per update, not per second.
    void UpdateOutline();
    // Links this entity to the probe whose cube map it reflects; null
    // unlinks. The probe unlinks its entities when it goes.
    void SetCubemapProbe(CubemapProbe* probe);

    // The value the next AssignPickingColor takes; 1 at program start.
    static int nextPickingColor;

    bool ownsModelCopy = false;
    bool wantsPrivateMesh = false;
    glm::vec3 position{0.0f};
    glm::vec3 origin{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 rotation{0.0f};  // radians, applied x, then y, then z
    // The transform at the last build; impossible values force the first.
    glm::vec3 cachedPosition{-1.0f};
    glm::vec3 cachedOrigin{-1.0f};
    glm::vec3 cachedScale{1.0f};
    glm::vec3 cachedRotation{-1.0f};
    // Set by a rebuild, cleared by the next Draw: children rebuild in the
    // same frame as their parent.
    bool matrixDirty = true;
    bool lightCacheDirty = true;
    LightCache lightCache;
    bool culled = false;
    bool useFrustumCulling = true;
    float boundingRadius = 0.0f;  // 0: never culled
    bool alphaMask = false;
    float displacementMagnitude = 16.0f;
    Color pickingColor;
    bool drawnInPickingPass = true;
    bool pickable = false;
    // A change is picked up by the next Update.
    std::string wantedModelName;
    std::string modelName;
    bool usesTangents = false;
    ModelData* model = nullptr;  // the resource manager's, unless ownsModelCopy
    float lightExclusionRadius = -1.0f;
    bool customTranslation = false;
    bool customOrigin = false;
    bool customScale = false;
    bool customRotation = false;
    bool customMatrix = false;
    bool drawnAfterSpread = false;
    bool outlineOn = false;
    bool outlineVisible = false;
    bool outlineEnabled = true;
    float outlineTarget = 0.25f;
    float outlineIntensity = 0.0f;
    Color outlineColor{1.0f, 1.0f, 1.0f, 0.75f};
    ModelData* outlineModel = nullptr;  // not owned
    bool outlineUsesMask = true;
    bool pickingOnly = false;
    int cubemapProbeId = -1;
    bool controlProbeTransform = false;
    // The entity whose children an interactive cog meshes with in place of
    // its room's; set for the cogs of the walkable area. Not owned.
    Entity3D* cogGroup = nullptr;
    CubemapProbe* cubemapProbe = nullptr;  // not owned; set through SetCubemapProbe
    float breathingMultiplier = 1.0f;
    float breathingSpeed = 1.0f;
    float breathingDivisor = 1.0f;
    glm::mat4 customTranslationMatrix{1.0f};
    glm::mat4 customOriginMatrix{1.0f};
    glm::mat4 customScaleMatrix{1.0f};
    glm::mat4 customRotationMatrix{1.0f};
    glm::mat4 customMatrixValue{1.0f};

protected:
    // key: [x, y, z], as the scene readers take a vector back.
    static void WriteVectorJSON(JsonWriter& writer, const char* key, const glm::vec3& v);
    // key: value, or the fallback where the value is no number, which the
    // writer would refuse and leave the object a value short.
    static void WriteNumberJSON(JsonWriter& writer, const char* key, float value, float fallback = 0.0f);
    // The picking pass's mesh, matrices and colour on a program in use: the
    // model in its picking colour, unlit and without fog.
    void SetPickingUniforms(Shader* shader);
    // A model whose mesh has indices and a vertex array to draw from.
    bool HasDrawableMesh() const;
    bool HasZeroScale() const;
};
