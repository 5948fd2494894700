/*
 * Builds, culls and draws an entity that shows a mesh in the world, with separate draws for its
 * outline, screen displacement, alpha mask and blur mask. Update clears the culled flag and
 * resolves a changed model name, IsInFrustum may then cull the entity, and the draw methods
 * rebuild the matrix, bind mesh and shader and issue the draw. A rebuild leaves matrixDirty set
 * until Draw has been through the children, which is how they learn that their parent moved. It
 * also marks the light cache, which the next lit draw refreshes. The model is borrowed unless
 * ownsModelCopy is set.
 */
#include "scene/Entity3D.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "app/AppGlobals.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "render/TextureCubemap.h"
#include "render/VertexAttributes.h"
#include "scene/CubemapProbe.h"
#include "scene/SceneManager.h"

// Starts at 1 because 0 would encode as black. The counter is shared by the whole program, and a
// destroyed entity does not give its number back.
int Entity3D::nextPickingColor = 1;

namespace {

void DisableMeshAttributes(Shader* shader) {
    DisableAttribute(shader, "vertexPositionAttribute");
    DisableAttribute(shader, "vertexNormalAttribute");
    DisableAttribute(shader, "textureCoordAttribute");
    DisableAttribute(shader, "tangentAttribute");
}

void UploadMatrix(Shader* shader, const char* key, const glm::mat4& matrix) {
    GL::UniformMatrix4fv(shader->GetUniformLocation(key), glm::value_ptr(matrix));
}

void UploadNormalMatrix(Shader* shader, const glm::mat4& model) {
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling: a
    // scale of (2, 1, 1) multiplies a normal's x by 0.5, not by 2. A scale of 0 has no inverse, so
    // the draw methods test HasZeroScale before they come here.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    GL::UniformMatrix3fv(shader->GetUniformLocation("normalMatrixUniform"), glm::value_ptr(normal));
}

void BindSceneFramebuffer(SceneManager* scene) {
    GL::BindFramebuffer(GL_FRAMEBUFFER, scene && scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
}

// Binds the index buffer, draws every index and leaves no vertex array or
// index buffer bound. The vertex array goes first so that it keeps its
// index buffer.
void DrawIndexed(const MeshData* mesh) {
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::DrawElements(static_cast<GLsizei>(mesh->indices.size()));
    GL::BindVertexArray(0);
    GL::BindElementArrayBuffer(0);
}

void UploadScreenSize(Shader* shader) {
    const float size[2] = {static_cast<float>(WindowWidth), static_cast<float>(WindowHeight)};
    GL::Uniform2fv(shader->GetUniformLocation("screenSize"), 1, size);
}

bool UseShader(Shader* shader) {
    // A missing shader is reported before any program is bound, so callers can simply return.
    if (!shader) return false;
    GL::UseProgram(shader->GetProgram());
    return true;
}

}  // namespace

Entity3D::Entity3D() {
    // Every 3D entity takes the next colour, whatever its subclass does.
    Entity3D::AssignPickingColor();
    // Draw asks for both flags in the picking pass, so a new entity stays out of it until pickable
    // is switched on.
    drawnInPickingPass = true;
    pickable = false;
}

Entity3D::~Entity3D() {
    // Tweens refer to these floats by address, so they have to be removed before the memory goes
    // away.
    for (float* value : {&position.x, &position.y, &position.z, &scale.x, &scale.y, &scale.z, &rotation.x,
                         &rotation.y, &rotation.z})
        Tween::RemoveTweensOf(value);
    // Only a private copy is freed. Its mesh goes first and the pointer is cleared, so the model's
    // own destruction finds no mesh left to deal with.
    if (ownsModelCopy && model) {
        delete model->mesh;
        model->mesh = nullptr;
        delete model;
    }
    model = nullptr;
    // Takes this entity off the probe's list, which would otherwise keep a pointer to a destroyed
    // entity.
    SetCubemapProbe(nullptr);
}

void Entity3D::SetCubemapProbe(CubemapProbe* probe) {
    // Setting the same probe again changes nothing, so the entity is not linked to it twice.
    if (cubemapProbe == probe) return;
    if (cubemapProbe) {
        cubemapProbe->RemoveLinked(this);
        // The map was only borrowed from the old probe, which no longer
        // tells this entity when it goes.
        if (cubemapProbe->colorCubemap && material.envMap == cubemapProbe->colorCubemap) material.envMap = nullptr;
    }
    cubemapProbe = probe;
    if (probe) probe->AddLinked(this);
}

void Entity3D::AssignPickingColor() {
    // The number is written in base 255, one digit per channel with red the lowest. Number 300
    // gives 300 % 255 = 45 for red, 300 / 255 = 1 for green and 0 for blue, so the colour is (45,
    // 1, 0) out of 255. Code that turns a pixel back into a number must use red + 255 * green +
    // 65025 * blue.
    const int n = nextPickingColor;
    pickingColor = Color(static_cast<float>(n % 255) / 255.0f, static_cast<float>((n / 255) % 255) / 255.0f,
                         static_cast<float>((n / 65025) % 255) / 255.0f, 1.0f);
    // Wraps to 1 rather than overflowing: black stays "nothing".
    nextPickingColor = n == INT_MAX ? 1 : n + 1;
}

// Looks up the parent chain as well, because a moved parent makes this matrix stale even when
// nothing here changed. Fields may be written directly: the comparison with the cached values from
// the last build notices it, so no setter has to raise a flag.
bool Entity3D::IsTransformDirty() {
    if (matrixDirty) return true;
    if (parent && inheritParentTransform && parent->IsTransformDirty()) return true;
    return position != cachedPosition || origin != cachedOrigin || scale != cachedScale ||
           rotation != cachedRotation;
}

void Entity3D::UpdateMatrix() {
    // A custom matrix is taken as it stands: the parent, the position and the other fields have no
    // part in it, and the cached values are left as they were.
    if (customMatrix) {
        modelMatrix = customMatrixValue;
        return;
    }
    if (!IsTransformDirty()) return;
    // Stays set after the rebuild on purpose. Children ask the parent's IsTransformDirty during
    // the same draw, and the cached values below would already tell them that nothing had moved.
    matrixDirty = true;
    // Each step multiplies on the right, so a vertex meets them in reverse: it is moved by minus
    // the origin, scaled, rotated about z, then y, then x, and last moved to the position. The
    // origin is therefore the point about which the model turns and scales, and it lands on the
    // position.
    glm::mat4 m(1.0f);
    if (customTranslation)
        m = m * customTranslationMatrix;
    else if (position != glm::vec3(0.0f))
        m = glm::translate(m, position);
    if (customRotation) {
        m = m * customRotationMatrix;
    } else {
        if (rotation.x != 0.0f) m = glm::rotate(m, rotation.x, glm::vec3(1.0f, 0.0f, 0.0f));
        if (rotation.y != 0.0f) m = glm::rotate(m, rotation.y, glm::vec3(0.0f, 1.0f, 0.0f));
        if (rotation.z != 0.0f) m = glm::rotate(m, rotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
    }
    if (customScale)
        m = m * customScaleMatrix;
    else if (scale != glm::vec3(1.0f))
        m = glm::scale(m, scale);
    if (customOrigin)
        m = m * customOriginMatrix;
    else if (origin != glm::vec3(0.0f))
        m = glm::translate(m, -origin);
    // The parent's matrix is used as last built and is not refreshed here, so the parent has to be
    // updated first. The draw methods do this by calling UpdateMatrix before they visit the
    // children.
    if (parent && inheritParentTransform) m = parent->modelMatrix * m;
    modelMatrix = m;
    cachedPosition = position;
    cachedOrigin = origin;
    cachedScale = scale;
    cachedRotation = rotation;
    // The probe is given the finished matrix as its custom one, so it follows this entity without
    // being its child.
    if (cubemapProbe && controlProbeTransform) {
        cubemapProbe->customMatrix = true;
        cubemapProbe->customMatrixValue = m;
    }
    // The choice of lights is made for a place in the world, so a rebuilt matrix makes the cached
    // one stale.
    lightCacheDirty = true;
}

void Entity3D::SetModel(ModelData* newModel) {
    // A private copy is freed when another model replaces it. Setting the copy itself again keeps
    // it and its ownership.
    if (ownsModelCopy && model && model != newModel) {
        delete model->mesh;
        model->mesh = nullptr;
        delete model;
        ownsModelCopy = false;
    }
    model = newModel;
    // Null drops the model but leaves the wanted name standing. A radius of 0 also turns the
    // frustum test off until there is a mesh again.
    if (newModel) {
        wantedModelName = newModel->name;
        if (newModel->mesh) boundingRadius = newModel->mesh->extent;
    } else {
        boundingRadius = 0.0f;
    }
    // Making the names equal tells Update that there is nothing to look up.
    modelName = wantedModelName;
    UpdateMatrix();
}

void Entity3D::SetModelCopy(ModelData* source) {
    if (!wantsPrivateMesh || !source) {
        // A copy made earlier goes: the destructor must not free a shared
        // model as if it were this entity's own.
        if (ownsModelCopy && model != source) {
            if (model) {
                delete model->mesh;
                model->mesh = nullptr;
                delete model;
            }
            ownsModelCopy = false;
        }
        model = source;
        return;
    }
    // The copy gets vertex arrays of its own, so changing this entity's mesh does not disturb
    // others that show the source. A source without a mesh still yields a copy with an empty one.
    auto* copy = new ModelData();
    copy->name = source->name;
    copy->mesh = new MeshData();
    copy->mesh->CreateBuffers();
    if (source->mesh) {
        copy->mesh->positions = source->mesh->positions;
        copy->mesh->texCoords = source->mesh->texCoords;
        copy->mesh->indices = source->mesh->indices;
        copy->mesh->normals = source->mesh->normals;
        copy->mesh->tangents = source->mesh->tangents;
        copy->mesh->extent = source->mesh->extent;
    }
    // The old copy goes only after the new one is filled, so the source may be this entity's
    // current private copy.
    if (ownsModelCopy && model) {
        delete model->mesh;
        model->mesh = nullptr;
        delete model;
    }
    model = copy;
    ownsModelCopy = true;
}

void Entity3D::SetPosition(float x, float y, float z) { position = glm::vec3(x, y, z); }
void Entity3D::SetRotation(float x, float y, float z) { rotation = glm::vec3(x, y, z); }
glm::vec3* Entity3D::GetRotation() { return &rotation; }
// The record of a plain world object, and of every kind without a writer of
// its own: its tag, model and the entity keys that differ from a new
// entity's, then its look and its place.
void Entity3D::WriteJSON(JsonWriter& writer) {
    auto flag = [&writer](const char* key, bool value) {
        writer.Key(key);
        writer.Bool(value);
    };
    // RapidJSON's writer refuses NaN and infinity by default and would leave the key without a
    // value, so 0 is written in their place.
    auto number = [&writer](const char* key, float value) {
        writer.Key(key);
        writer.Double(std::isfinite(value) ? value : 0.0);
    };
    auto name = [&writer](const char* key, const std::string& value) {
        writer.Key(key);
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartObject();
    name("name", typeName.empty() ? std::string("ENTITY3D") : typeName);
    if (!wantedModelName.empty()) name("model", wantedModelName);
    if (!fogEnabled) flag("fogEnabled", false);
    if (overrideShader) name("overrideShader", overrideShader->GetName());
    if (overrideDisplacementShader) name("overrideDisplaceShader", overrideDisplacementShader->GetName());
    if (pickable) flag("pickable", true);
    if (material.waveEnabled) {
        flag("breathing", true);
        number("breathingMultiplier", breathingMultiplier);
        if (breathingSpeed != 1.0f) number("breathingSpeed", breathingSpeed);
    }
    if (cubemapProbeId > 0) {
        writer.Key("cubemapProbeID");
        writer.Int(cubemapProbeId);
    }
    if (controlProbeTransform) flag("controlProbeTransform", true);
    if (lightExclusionRadius != -1.0f) number("lightExclusionRadius", lightExclusionRadius);
    if (!useFrustumCulling) flag("useFrustumCulling", false);
    if (drawLast) flag("deferDrawingToLast", true);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
void Entity3D::WriteVectorJSON(JsonWriter& writer, const char* key, const glm::vec3& v) {
    writer.Key(key);
    writer.StartArray();
    // A value that is no number would leave the array a value short.
    for (int i = 0; i < 3; ++i) writer.Double(std::isfinite(v[i]) ? v[i] : 0.0);
    writer.EndArray();
}

// The fallback is written as given, so the caller must pass a finite number.
void Entity3D::WriteNumberJSON(JsonWriter& writer, const char* key, float value, float fallback) {
    writer.Key(key);
    writer.Double(std::isfinite(value) ? value : fallback);
}

// Uses the model, its mesh and the scene without testing them; Draw has done so before calling.
// Fog is switched off so that it cannot tint the colour that identifies the entity.
void Entity3D::SetPickingUniforms(Shader* shader) {
    MeshData* mesh = model->mesh;
    GL::BindVertexArray(mesh->vertexArray);
    PointAttribute(shader, "vertexPositionAttribute", mesh->positionBuffer, 3);
    UploadMatrix(shader, "projectionMatrixUniform", scene->projectionMatrix);
    UploadMatrix(shader, "viewMatrixUniform", scene->viewMatrix);
    UploadMatrix(shader, "modelMatrixUniform", modelMatrix);
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), pickingColor.r, pickingColor.g, pickingColor.b, 1.0f);
    GL::Uniform1f(shader->GetUniformLocation("fogDensity"), 0.0f);
}

// The position always, the rest only when it is not the default.
void Entity3D::WriteTransformJSON(JsonWriter& writer) {
    WriteVectorJSON(writer, "position", position);
    if (origin != glm::vec3(0.0f)) WriteVectorJSON(writer, "origin", origin);
    if (scale != glm::vec3(1.0f)) WriteVectorJSON(writer, "scale", scale);
    if (rotation != glm::vec3(0.0f)) WriteVectorJSON(writer, "rotation", rotation);
}
void Entity3D::AddTweakBarVars(CTwBar* bar) { Entity::AddTweakBarVars(bar); }

void Entity3D::AddChild(Entity* child, int index) {
    // Tested before the base call because the child is used again after it.
    if (!child) return;
    Entity::AddChild(child, index);
    child->OnAddedToParent(this);
}

void Entity3D::Update(float dt) {
    if (!active) return;
    childrenDirty = false;
    // Each active update makes the entity drawable again. A frustum test therefore has to run
    // between Update and Draw, and an entity that nobody tests is simply drawn.
    culled = false;
    UpdateChildren(dt);
    powerSet = false;

    if (material.waveEnabled && FindScene()) {
        for (int i = 0; i < 3; ++i) {
            // Divided by the scale so the wave keeps its size in the world;
            // a flattened axis has no wave.
            const float divisor = breathingDivisor * scale[i];
            material.waveAmplitude[i] =
                divisor != 0.0f ? breathingMultiplier * scene->waveAmplitude[i] / divisor : 0.0f;
            material.waveLength[i] = divisor != 0.0f ? scene->waveLength[i] / divisor : 0.0f;
            material.waveOffset[i] = scene->waveOffset[i] * breathingSpeed;
        }
    }

    UpdateOutline();

    // Writing wantedModelName is enough to change the model: the difference is noticed here and
    // looked up once. An empty name takes the model away.
    if (wantedModelName != modelName) {
        ModelData* found = wantedModelName.empty() ? nullptr : ResourceManager::GetInstance()->GetModel(wantedModelName);
        if (!found && !wantedModelName.empty())
            Log::Write("Model \"" + LogValue(wantedModelName) + "\" was not found; the entity shows none.");
        // SetModel replaces the wanted name with the found model's own name, so the requested one
        // is kept aside and put back.
        const std::string wanted = wantedModelName;
        SetModel(found);
        // Not looked up again until the name changes.
        wantedModelName = wanted;
        modelName = wanted;
    }
}

void Entity3D::UpdateOutline() {
    // While on, each update closes a tenth of the gap: towards a target of 1 the intensity goes
    // 0.1, 0.19, 0.271. While off, it keeps three quarters each time, and the cut at 0.01 ends a
    // fade that would otherwise go on. From 1 that takes 17 updates, during which the outline
    // remains visible.
    if (outlineOn) {
        outlineVisible = true;
        outlineIntensity += (outlineTarget - outlineIntensity) * 0.1f;
    } else {
        outlineIntensity *= 0.75f;
        if (outlineIntensity <= 0.01f) {
            outlineIntensity = 0.0f;
            outlineVisible = false;
        }
    }
}

bool Entity3D::IsInFrustum(const std::vector<glm::vec4>& planes) {
    if (!useFrustumCulling || boundingRadius <= 0.0001f) return !culled;
    culled = false;
    // Rebuilt whenever the transform changed, not only while the last build
    // is undrawn: a culled entity is not drawn, so its draw would never
    // rebuild a stale matrix, and an entity that left the view would stay
    // culled after it came back.
    UpdateMatrix();
    const glm::vec3 centre(modelMatrix[3]);
    // A sphere around the matrix's translation stands for the mesh, enlarged by a quarter and by
    // the largest scale component. With radius 2 and scale (1, 3, 1) it measures 2 * 1.25 * 3 =
    // 7.5, so a plane value of -7.5 or less culls the entity. Being wholly behind one plane is
    // enough.
    const float radius = boundingRadius * 1.25f * std::max(scale.x, std::max(scale.y, scale.z));
    for (const glm::vec4& plane : planes) {
        if (plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w <= -radius) {
            culled = true;
            break;
        }
    }
    return !culled;
}

// A GL name of 0 means that the buffer or vertex array was not created, so a mesh that has its
// data but no GL objects is not drawn.
bool Entity3D::HasDrawableMesh() const {
    return model && model->mesh && !model->mesh->indices.empty() && model->mesh->positionBuffer != 0 &&
           model->mesh->vertexArray != 0;
}

// Guards more than the normal matrix: DrawOutline also divides by scale.y.
bool Entity3D::HasZeroScale() const { return scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f; }

void Entity3D::Draw(char pass, Entity* exclude) {
    // Returns before the children are reached, so a culled entity hides everything it would have
    // drawn below it. The picking conditions below do the same.
    if (culled) return;
    if (pass != 0) {
        if (!drawnInPickingPass || !pickable || this == exclude) return;
        if (pickingOnly) UpdateMatrix();
    } else {
        if (pickingOnly) return;
        UpdateMatrix();
    }

    DrawChildren(pass, exclude);
    // Only a pass in which the children rebuilt may clear it: the picking
    // pass comes first each frame and rebuilds nothing (but picking-only
    // chains), so clearing it there would leave them on the old build.
    if (pass == 0 || pickingOnly) matrixDirty = false;

    // The children are already drawn at this point. The entity itself waits for DrawDisplaced,
    // which needs a copy of the finished frame to distort.
    if (pass == 0 && usesScreenDisplacement) return;
    // A flattened entity would upload a singular normal matrix: it draws
    // nothing instead.
    if (!visible || !FindScene() || !HasDrawableMesh() || HasZeroScale()) return;
    MeshData* mesh = model->mesh;

    if (pass != 0) {
        Shader* shader = ShaderLibrary::GetInstance()->GetShader(ShaderLibrary::DiffVal_Unlit);
        if (!UseShader(shader)) return;
        for (GLuint attribute = 0; attribute < 4; ++attribute) GL::DisableVertexAttribArray(attribute);
        if (material.blendMode >= 0 && material.blendMode <= 10) Material::ApplyBlendMode(material.blendMode);
        SetPickingUniforms(shader);
    } else {
        // Comes before the mesh: the outline ignores depth, and the mesh drawn afterwards covers
        // its middle and leaves the rim.
        if (outlineVisible && !scene->drawingProbe) DrawOutline();
        // Drawn into the faces of its own probe, the entity would sample the
        // cube map being written: there it draws without reflections.
        struct WithoutReflection {
            Material& material;
            const bool on;
            const float strength;
            TextureCubemap* const map;
            WithoutReflection(Material& m, bool active)
                : material(m), on(active), strength(m.envStrength), map(m.envMap) {
                if (on) {
                    material.envStrength = 0.0f;
                    material.envMap = nullptr;
                }
            }
            ~WithoutReflection() {
                // When reflections were not suspended nothing may be put back, or the probe's map
                // assigned just below would be undone. When they were, this runs on each way out
                // of the block, including the return for a missing shader.
                if (!on) return;
                material.envStrength = strength;
                material.envMap = map;
            }
        } ownProbe(material, cubemapProbe && scene->drawingProbe && scene->probeBeingDrawn == cubemapProbe);
        if (cubemapProbe && !ownProbe.on) material.envMap = cubemapProbe->colorCubemap;
        // Chosen after the reflections are settled, because the choice is made from the material
        // as it stands now.
        Shader* shader = overrideShader ? overrideShader : ShaderLibrary::GetInstance()->GetShaderForMaterial(&material);
        if (!UseShader(shader)) return;
        BindUniforms(shader);
        if (!material.unlit) {
            scene->SetLightUniforms(shader, &material, glm::vec3(modelMatrix[3]), lightCache, lightCacheDirty);
            // Cleared only once the lights were gathered. An unlit entity leaves the flag set, so
            // it starts with fresh lights if it becomes lit later.
            lightCacheDirty = false;
        }
        material.SetUniforms(shader);
        // Last of the uniform steps, so that a subclass can replace what the shared ones have set.
        SetShaderUniforms(shader);
        BindSceneFramebuffer(scene);
    }

    DrawIndexed(mesh);
    Material::ResetRenderState();
}

void Entity3D::BindUniforms(Shader* shader) {
    if (!shader || !model || !model->mesh || !FindScene()) return;
    MeshData* mesh = model->mesh;
    // An unlit material still needs normals when it reflects its surroundings.
    const bool needsNormals = !material.unlit || material.envStrength > 0.0f;
    GL::BindVertexArray(mesh->vertexArray);
    PointAttribute(shader, "vertexPositionAttribute", mesh->positionBuffer, 3);
    if (needsNormals && shader->GetAttributeLocation("vertexNormalAttribute") >= 0)
        PointAttribute(shader, "vertexNormalAttribute", mesh->normalBuffer, 3);
    if (material.diffuseTexture || material.specularTexture || material.normalTexture)
        PointAttribute(shader, "textureCoordAttribute", mesh->texCoordBuffer, 2);
    if (usesTangents && material.normalTexture) PointAttribute(shader, "tangentAttribute", mesh->tangentBuffer, 4);
    if (needsNormals && shader->GetUniformLocation("normalMatrixUniform") != -1) UploadNormalMatrix(shader, modelMatrix);

    UploadMatrix(shader, "projectionMatrixUniform", scene->projectionMatrix);
    UploadMatrix(shader, "viewMatrixUniform", useCameraView ? scene->viewMatrix : glm::mat4(1.0f));
    UploadMatrix(shader, "modelMatrixUniform", modelMatrix);

    // One level only: the parent's switch counts, the grandparent's not.
    const bool fogApplies = fogEnabled && (!parent || parent->fogEnabled);
    const int fogDensity = shader->GetUniformLocation("fogDensity");
    // A program without the fog density has no use for the other fog values. One that has it gets
    // a density of 0 when fog is off, so a value from an earlier draw does not linger.
    if (fogDensity == -1) return;
    if (fogApplies) {
        if (shader->GetUniformLocation("fogHeightStart") != -1) {
            GL::Uniform1f(shader->GetUniformLocation("fogHeightStart"), scene->fogStartHeight);
            GL::Uniform1f(shader->GetUniformLocation("fogHeightFalloff"), scene->fogFalloffHeight);
        }
        GL::Uniform1f(fogDensity, scene->fogOn ? scene->fogDensity : 0.0f);
        const Color& fog = scene->fogColor;
        GL::Uniform4f(shader->GetUniformLocation("fogColor"), fog.r, fog.g, fog.b, fog.a);
    } else {
        GL::Uniform1f(fogDensity, 0.0f);
    }
}

void Entity3D::DrawOutline() {
    if (!outlineEnabled || !FindScene()) return;
    // A separate outline model takes the place of the entity's own mesh when it has one, but it is
    // drawn with this entity's matrix.
    MeshData* mesh = outlineModel && outlineModel->mesh ? outlineModel->mesh : (model ? model->mesh : nullptr);
    if (!mesh || mesh->indices.empty() || mesh->vertexArray == 0 || HasZeroScale()) return;
    Shader* shader = ShaderLibrary::GetInstance()->GetShader(ShaderLibrary::Outline);
    if (!UseShader(shader)) return;
    GL::BindVertexArray(mesh->vertexArray);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    PointAttribute(shader, "vertexPositionAttribute", mesh->positionBuffer, 3);
    PointAttribute(shader, "vertexNormalAttribute", mesh->normalBuffer, 3);

    GL::Uniform1f(shader->GetUniformLocation("time"), AppClock);
    UploadScreenSize(shader);
    GL::Uniform1i(shader->GetUniformLocation("useMask"), outlineUsesMask ? 1 : 0);

    GL::ActiveTexture(GL_TEXTURE0);
    Texture2D* mask = ResourceManager::GetInstance()->GetTexture("outline_mask", true);
    GL::BindTexture2D(mask ? mask->GetTextureId() : 0);
    GL::SetWrap(GL_REPEAT, GL_REPEAT);
    GL::Uniform1i(shader->GetUniformLocation("diffuseSampler"), 0);

    UploadMatrix(shader, "projectionMatrixUniform", scene->projectionMatrix);
    UploadMatrix(shader, "viewMatrixUniform", scene->viewMatrix);
    UploadMatrix(shader, "modelMatrixUniform", modelMatrix);

    // Below a quarter the outline also turns transparent, so it fades out and does not vanish at
    // once: an intensity of 0.1 gives 0.4 of the colour's alpha, and 0.25 gives the whole of it.
    const float fade = outlineIntensity < 0.25f ? outlineIntensity * 4.0f : 1.0f;
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), outlineColor.r, outlineColor.g, outlineColor.b,
                  outlineColor.a * fade);
    // Divided by the scale to cancel the enlargement by the model matrix: at intensity 1 and a
    // scale of 2 the shader gets 0.5. HasZeroScale has already ruled out a division by 0.
    GL::Uniform1f(shader->GetUniformLocation("outlineScale"), outlineIntensity / scale.y);

    BindSceneFramebuffer(scene);
    // Front faces are dropped so that the far side of the shape is drawn. With the depth test off
    // nothing is written to the depth buffer either, so the mesh that follows is not hidden by its
    // own outline.
    GL::CullFace(GL_FRONT);
    GL::SetDepthTestEnabled(false);
    GL::BlendFunc(GL_SRC_ALPHA, GL_ONE);
    GL::SetBlendEnabled(true);
    GL::DrawElements(static_cast<GLsizei>(mesh->indices.size()));
    // The state is put back by hand, since the mesh is drawn straight after this and expects
    // back-face culling and the depth test.
    GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::SetDepthTestEnabled(true);
    GL::CullFace(GL_BACK);
    GL::SetBlendEnabled(false);
    DisableMeshAttributes(shader);
    GL::BindVertexArray(0);
}

void Entity3D::DrawDisplaced(Texture2D* frameCopy, Texture2D* depthCopy, char pass, Entity* exclude) {
    if (pass != 0 && (!drawnInPickingPass || this == exclude)) return;
    UpdateMatrix();
    if (!visible || !FindScene() || !model || !model->mesh || model->mesh->indices.empty() ||
        model->mesh->vertexArray == 0 || HasZeroScale())
        return;
    // Picking needs the plain shape without distortion. Draw holds displaced entities back only in
    // pass 0, so it can serve here, and it still applies its own picking conditions.
    if (pass != 0) {
        Draw(pass, exclude);
        return;
    }
    MeshData* mesh = model->mesh;
    Shader* shader = overrideDisplacementShader;
    if (!shader)
        shader = ShaderLibrary::GetInstance()->GetShader(material.waveEnabled ? "WorldDisplaceBreathe"
                                                                              : "WorldDisplace");
    if (!UseShader(shader)) return;
    BindUniforms(shader);

    // BindUniforms supplies texture coordinates only for a diffuse, specular or normal texture. A
    // material with nothing but a displacement texture would go without them.
    if (material.displaceTexture) PointAttribute(shader, "textureCoordAttribute", mesh->texCoordBuffer, 2);
    // Bound whatever the material is, because BindUniforms leaves the normals out for an unlit
    // material without reflections.
    PointAttribute(shader, "vertexNormalAttribute", mesh->normalBuffer, 3);
    UploadNormalMatrix(shader, modelMatrix);
    if (usesTangents) PointAttribute(shader, "tangentAttribute", mesh->tangentBuffer, 4);

    GL::ActiveTexture(GL_TEXTURE0);
    GL::BindTexture2D(frameCopy ? frameCopy->GetTextureId() : 0);
    GL::Uniform1i(shader->GetUniformLocation("diffuseSampler"), 0);
    if (material.displaceTexture) {
        GL::ActiveTexture(GL_TEXTURE1);
        GL::BindTexture2D(material.displaceTexture->GetTextureId());
        GL::SetWrap(GL_REPEAT, GL_REPEAT);
        GL::Uniform1i(shader->GetUniformLocation("displaceSampler"), 1);
    }
    if (cubemapProbe) material.envMap = cubemapProbe->colorCubemap;
    if (material.envMap) {
        GL::ActiveTexture(GL_TEXTURE3);
        GL::BindTextureCubemap(material.envMap->GetTextureId());
        GL::Uniform1i(shader->GetUniformLocation("environmentSampler"), 3);
        GL::Uniform1f(shader->GetUniformLocation("environmentStrength"), material.envStrength);
    }

    GL::Uniform1f(shader->GetUniformLocation("alphaMultiplier"), material.alpha);
    const Color& c = material.color;
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), c.r, c.g, c.b, c.a);
    UploadScreenSize(shader);
    GL::Uniform1f(shader->GetUniformLocation("magnitude"), displacementMagnitude);

    if (!material.unlit) {
        scene->SetLightUniforms(shader, &material, glm::vec3(0.0f), lightCache, lightCacheDirty);
        lightCacheDirty = false;
        const Color& s = material.specularValue;
        if (s.r != 0.0f || s.g != 0.0f || s.b != 0.0f) {
            GL::Uniform1f(shader->GetUniformLocation("specularIntensity"), material.specularIntensity);
            GL::Uniform3f(shader->GetUniformLocation("specularValue"), s.r, s.g, s.b);
        }
    }
    if (material.waveEnabled) {
        GL::Uniform3fv(shader->GetUniformLocation("waveAmplitude"), 1, &material.waveAmplitude.x);
        GL::Uniform3fv(shader->GetUniformLocation("waveOffset"), 1, &material.waveOffset.x);
        GL::Uniform3fv(shader->GetUniformLocation("waveLength"), 1, &material.waveLength.x);
    }

    BindSceneFramebuffer(scene);
    GL::SetBlendEnabled(true);
    GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::DepthMask(true);
    GL::SetDepthTestEnabled(true);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::DrawElements(static_cast<GLsizei>(mesh->indices.size()));
    DisableMeshAttributes(shader);
    GL::UseProgram(0);
    GL::BindVertexArray(0);
    Material::ResetRenderState();
}

void Entity3D::DrawAlphaMask() {
    UpdateMatrix();
    // Children come before the tests on this entity, so those of an invisible or meshless one
    // still enter the mask.
    for (size_t i = 0; i < children.size(); ++i)
        if (auto* child = dynamic_cast<Entity3D*>(children[i])) child->DrawAlphaMask();
    if (!visible || !FindScene() || !HasDrawableMesh() || HasZeroScale()) return;
    Shader* shader = ShaderLibrary::GetInstance()->GetShader(ShaderLibrary::DiffVal_Unlit);
    if (!UseShader(shader)) return;
    BindUniforms(shader);
    // Set after BindUniforms, which would otherwise overwrite the fog density with the scene's.
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), 1.0f, 0.0f, 1.0f, 0.0f);
    GL::Uniform1f(shader->GetUniformLocation("fogDensity"), 0.0f);
    BindSceneFramebuffer(scene);
    // With blending off the alpha of 0 is stored in the target as it is. Blended by its alpha, the
    // shape would leave no trace there.
    GL::SetBlendEnabled(false);
    GL::SetDepthTestEnabled(true);
    GL::DepthMask(true);
    GL::BindElementArrayBuffer(model->mesh->indexBuffer);
    GL::DrawElements(static_cast<GLsizei>(model->mesh->indices.size()));
    DisableMeshAttributes(shader);
    GL::UseProgram(0);
    GL::BindVertexArray(0);
}

void Entity3D::DrawBlurMask() {
    UpdateMatrix();
    if (!FindScene()) return;
    for (size_t i = 0; i < children.size(); ++i) {
        auto* child = dynamic_cast<Entity3D*>(children[i]);
        // The walk goes on only through glowing children, so one below a child that does not glow
        // is not reached. This entity's own glow flag is not tested: whoever calls this has made
        // that choice.
        if (child && child->glow) child->DrawBlurMask();
    }
    if (!HasDrawableMesh() || HasZeroScale()) return;
    Shader* shader = ShaderLibrary::GetInstance()->GetShader(ShaderLibrary::DiffVal_Unlit);
    if (!UseShader(shader)) return;
    MeshData* mesh = model->mesh;
    GL::BindVertexArray(mesh->vertexArray);
    PointAttribute(shader, "vertexPositionAttribute", mesh->positionBuffer, 3);
    UploadMatrix(shader, "projectionMatrixUniform", scene->projectionMatrix);
    UploadMatrix(shader, "viewMatrixUniform", scene->viewMatrix);
    UploadMatrix(shader, "modelMatrixUniform", modelMatrix);
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), 1.0f, 1.0f, 1.0f, 1.0f);
    GL::Uniform1f(shader->GetUniformLocation("fogDensity"), 0.0f);
    BindSceneFramebuffer(scene);
    GL::SetBlendEnabled(false);
    GL::SetDepthTestEnabled(true);
    GL::DepthMask(true);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::DrawElements(static_cast<GLsizei>(mesh->indices.size()));
    DisableMeshAttributes(shader);
    GL::UseProgram(0);
    GL::BindVertexArray(0);
}

// For changes in the lights themselves, which a rebuilt matrix does not report. Children keep
// caches of their own, so the mark is passed down through the 3D ones; a child of another kind
// ends its branch.
void Entity3D::MarkLightCacheDirty() {
    lightCacheDirty = true;
    for (size_t i = 0; i < children.size(); ++i)
        if (auto* child = dynamic_cast<Entity3D*>(children[i])) child->MarkLightCacheDirty();
}
