#include "scene/SceneManager.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "app/AppGlobals.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "scene/PointLight.h"
#include "render/ResourceManager.h"
#include "scene/SpotLight.h"
#include "scene/Entity.h"
#include "scene/Entity3D.h"
#include "scene/HalfSizeBokeh.h"
#include "scene/ParticleEmitter.h"

namespace {

// Size of each pixel-pack buffer of the picking ring.
constexpr GLsizeiptr kPickingBufferBytes = 9216;
constexpr int kPickingBufferCount = 4;

template <typename T>
bool EraseFirst(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Erases the first occurrence and reports its index, -1 when absent.
template <typename T>
long EraseFirstAt(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return -1;
    const long index = static_cast<long>(it - list.begin());
    list.erase(it);
    return index;
}

// Walks drop marked items by leaving a hole (null) in their place and close
// the holes in one pass, so dropping many items in one frame costs one pass
// and not one shift of the list's tail each. Nothing is ever deleted while
// the list still holds it.
template <typename T>
void CloseHoles(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// Closes the holes behind a walk's position and moves the position with the
// item it is on (or, on a hole, with the next item), so that the walk goes on
// where it was.
template <typename T>
void CloseHolesBehind(std::vector<T*>& list, long& walk, size_t& holes) {
    if (holes == 0) return;
    long kept = 0;
    for (long i = 0; i <= walk && i < static_cast<long>(list.size()); ++i)
        if (list[static_cast<size_t>(i)]) ++kept;
    CloseHoles(list);
    walk = kept - 1;
    holes = 0;
}

// Lights are dropped from the scene's lists when marked, never deleted here:
// their owning entity deletes them.
template <typename T>
void UpdateLightList(std::vector<T*>& list, float dt) {
    size_t holes = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        T* light = list[i];
        if (!light) continue;
        if (light->markedForRemoval) {
            list[i] = nullptr;
            ++holes;
            continue;
        }
        light->Update(dt);
    }
    if (holes) CloseHoles(list);
}

template <typename T>
void MarkAndEmpty(std::vector<T*>& list) {
    // Marking only flags: nothing can reach the list meanwhile. A walk of
    // the list under way may have left holes in it.
    std::vector<T*> items;
    items.swap(list);
    for (T* item : items)
        if (item) item->MarkForRemoval();
}

// Takes a list's items front first in linear time. The list is held reversed
// meanwhile, so each take pops the back, and it always holds exactly the
// items not yet taken: code run for one item (a destructor) that removes
// another by value still finds it there.
template <typename T>
class FrontTaker {
public:
    explicit FrontTaker(std::vector<T*>& list) : list(list) { std::reverse(list.begin(), list.end()); }
    ~FrontTaker() { std::reverse(list.begin(), list.end()); }
    bool Empty() const { return list.empty(); }
    T* Take() {
        T* item = list.back();
        list.pop_back();
        return item;
    }

private:
    std::vector<T*>& list;
};

}  // namespace

SceneManager::SceneManager() : framebufferWidth(WindowWidth), framebufferHeight(WindowHeight) {}

SceneManager::~SceneManager() {
    ClearParticleEmitters(true);
    ClearEntities2D(true);
    ClearEntities3D(true);
    ClearLights(true);

    for (float* value :
         {&dofFocusStart, &dofFocusEnd, &dofFocusFalloff, &dofBlurAmount, &dofGain, &dofBias, &dofThreshold,
          &displacementOffset.x, &displacementOffset.y, &displacementScale.x, &displacementScale.y,
          &displacementMagnitude.x, &displacementMagnitude.y, &chromaMagnitude, &scanlineOffset, &scanlineScale,
          &scanlineAlpha, &colorBalanceContrast, &colorBalanceSaturation, &colorBalanceBrightness,
          &colorBalanceOffset, &brightnessFlash, &fogDensity, &fogColor.r, &fogColor.g, &fogColor.b, &noiseScale,
          &noiseOffset.x, &noiseOffset.y, &noiseAlpha, &colorSpreadProgress, &colorSpreadVerticalWaveTime,
          &colorSpreadHorizontalWaveTime, &noiseSpreadProgress, &noiseSpreadVerticalWaveTime,
          &noiseSpreadHorizontalWaveTime, &noiseSpreadAlphaMultiplier})
        Tween::RemoveTweensOf(value);

    delete halfFramebuffer1;
    delete halfFramebuffer2;
    delete displacementColorCopy;
    delete displacementDepthCopy;
    delete halfFrameCopy;
    halfSizeBokeh.reset();
    halfFramebuffer1 = halfFramebuffer2 = displacementColorCopy = displacementDepthCopy = halfFrameCopy = nullptr;
    for (GLuint& name : kaleidoscopeVertexArrays) GL::DeleteVertexArrays(&name);
    for (GLuint& name : kaleidoscopePositionBuffers) GL::DeleteBuffers(&name);
    for (GLuint& name : kaleidoscopeTexCoordBuffers) GL::DeleteBuffers(&name);
    for (GLuint& name : pickingBuffers) GL::DeleteBuffers(&name);
    Log::Write("A SceneManager has been destroyed.");
}

void SceneManager::Init() {
    Log::Write("Initializing a SceneManager.");
    CreateFramebuffers();
    camera2D.Set(0.0f, 1.0f, 0.0f, 0.0f);
    camera3D.Set(1.0f, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));

    // A second Init would otherwise leak the first ring.
    for (GLuint& name : pickingBuffers) GL::DeleteBuffers(&name);
    pickingBuffers.clear();
    pickingBytesWritten.clear();
    pickingBuffers = GL::GenPixelPackBuffers(kPickingBufferCount, kPickingBufferBytes, GL_STREAM_DRAW);

    ResetPostProcessing();
}

void SceneManager::CreateFramebuffers() {
    delete halfFramebuffer1;
    delete halfFramebuffer2;
    const int w = HalfSize(WindowWidth), h = HalfSize(WindowHeight);
    halfFramebuffer1 = new Framebuffer();
    halfFramebuffer1->Create(w, h, true, false);
    halfFramebuffer2 = new Framebuffer();
    halfFramebuffer2->Create(w, h, true, false);
    glowLayerBlack = false;
}

void SceneManager::ResetPostProcessing() {
    dofOn = scanlinesOn = displaceOn = chromaOn = colorBalanceOn = true;
    noiseOn = false;
    dofFocusStart = 10.0f;
    dofFocusEnd = 50.0f;
    dofFocusFalloff = 1.0f;
    displacementOffset = glm::vec2(0.0f);
    displacementScale = glm::vec2(1.0f);
    displacementMagnitude = glm::vec2(32.0f);
    displacementTexture = ResourceManager::GetInstance()->GetTexture("displace", true);
    chromaMagnitude = 2.0f;
    scanlineOffset = 0.0f;
    scanlineScale = 1.5f;
    scanlineAlpha = 0.1f;
    colorBalanceContrast = 1.25f;
    colorBalanceSaturation = 1.25f;
    colorBalanceBrightness = 1.0f;
    noiseScale = 2.0f;
    noiseTexture = ResourceManager::GetInstance()->GetTexture("noisePattern", true);
    noiseOffset = glm::vec2(0.0f);
    noiseAlpha = 1.0f;
}

void SceneManager::Update(float dt) {
    const float scaled = dt * timeScale;

    if (WindowWidth != framebufferWidth || WindowHeight != framebufferHeight) {
        framebufferWidth = WindowWidth;
        framebufferHeight = WindowHeight;
        CreateFramebuffers();
    }

    UpdateParticleEmitters(scaled);
    UpdateLights(scaled);

    camera2D.centre = glm::vec2(static_cast<float>(WindowWidth) * 0.5f, static_cast<float>(WindowHeight) * 0.5f);
    if (camera2D.followEnabled) {
        camera2D.UpdatePositionFollow(scaled);
        camera2D.UpdateRotationFollow(scaled);
    }
    camera3D.UpdateShake(scaled);
    camera3D.UpdatePositionFollow(scaled);
    camera3D.UpdateTargetFollow(scaled);

    UpdateRoots3D(scaled);
    UpdateRoots2D(scaled);

    waveAmplitude = glm::vec3(0.075f, 0.05f, 0.075f);
    waveLength = glm::vec3(5.0f);
    waveOffset += glm::vec3(0.5f * scaled);
}

void SceneManager::UpdateParticleEmitters(float dt) {
    size_t holes = 0;
    for (size_t i = 0; i < particleEmitters.size(); ++i) {
        ParticleEmitter* emitter = particleEmitters[i];
        if (!emitter) continue;
        if (emitter->markedForRemoval) {
            particleEmitters[i] = nullptr;
            ++holes;
            // Deleted here and now, out of every list first: held for after
            // the walk, its owner could delete it meanwhile (an update that
            // deletes the owning entity), and the walk would delete it twice.
            if (emitter->deleteOnRemoval) {
                EraseFirst(sceneEmitters, emitter);
                if (emitter->parent) {
                    auto& owned = emitter->parent->particleEmitters;
                    owned.erase(std::remove(owned.begin(), owned.end(), emitter), owned.end());
                    emitter->parent = nullptr;
                }
                delete emitter;
            }
            continue;
        }
        emitter->Update(dt);
    }
    if (holes) CloseHoles(particleEmitters);
    sceneEmitters.erase(std::remove_if(sceneEmitters.begin(), sceneEmitters.end(),
                                       [](ParticleEmitter* e) { return e->markedForRemoval; }),
                        sceneEmitters.end());
}

void SceneManager::UpdateLights(float dt) {
    UpdateLightList(directionalLights, dt);
    UpdateLightList(pointLights, dt);
    UpdateLightList(spotLights, dt);
    UpdateLightList(ambientLights, dt);
}

// MarkForRemoval already forgot the scene, so neither the destructor nor a
// later keeper could take the entity's lights and emitters out of the lists:
// they leave here, with the entity.
void SceneManager::DropMarked(Entity* entity) {
    entity->OnRemovedFromScene(this);
    if (entity->deleteOnRemoval) delete entity;
}

// A dropped root leaves a hole until the next root's update or the walk's
// end closes them all at once: the roots see a whole list when they update,
// and a run of dropped roots costs one pass.
void SceneManager::UpdateRoots3D(float dt) {
    displacementNeeded = false;
    if (!layer3DOn) return;
    for (walk3D = 0; walk3D < static_cast<long>(entities3D.size()); ++walk3D) {
        Entity3D* entity = entities3D[static_cast<size_t>(walk3D)];
        if (!entity) continue;
        if (entity->markedForRemoval) {
            entities3D[static_cast<size_t>(walk3D)] = nullptr;
            ++holes3D;
            DropMarked(entity);
            continue;
        }
        CloseHolesBehind(entities3D, walk3D, holes3D);
        entity->Update(dt);
        // The update may have taken the entity out (and its caller may have
        // deleted it): then it is no longer at the walk's index.
        if (walk3D >= 0 && walk3D < static_cast<long>(entities3D.size()) &&
            entities3D[static_cast<size_t>(walk3D)] == entity && entity->NeedsDisplacementPass())
            displacementNeeded = true;
    }
    walk3D = -1;
    if (holes3D) CloseHoles(entities3D);
    holes3D = 0;
}

void SceneManager::UpdateRoots2D(float dt) {
    if (!layer2DOn) return;
    for (walk2D = 0; walk2D < static_cast<long>(entities2D.size()); ++walk2D) {
        Entity* entity = entities2D[static_cast<size_t>(walk2D)];
        if (!entity) continue;
        if (entity->markedForRemoval) {
            entities2D[static_cast<size_t>(walk2D)] = nullptr;
            ++holes2D;
            DropMarked(entity);
            continue;
        }
        CloseHolesBehind(entities2D, walk2D, holes2D);
        entity->Update(dt);
    }
    walk2D = -1;
    if (holes2D) CloseHoles(entities2D);
    holes2D = 0;
    if (sort2DRoots) std::sort(entities2D.begin(), entities2D.end(), std::less<Entity*>());
}

void SceneManager::AddEntity2D(Entity* entity) {
    if (!entity) return;
    entities2D.push_back(entity);
    entity->OnAddedToScene(this);
}

void SceneManager::AddEntity3D(Entity3D* entity, int index) {
    if (!entity) return;
    // The index counts roots, not the holes of a walk under way.
    if (index >= 0) CloseHolesBehind(entities3D, walk3D, holes3D);
    if (index < 0 || static_cast<size_t>(index) >= entities3D.size()) {
        entities3D.push_back(entity);
    } else {
        entities3D.insert(entities3D.begin() + index, entity);
        // Inserted at or before the root being updated: keep the walk on it.
        if (walk3D >= 0 && index <= walk3D) ++walk3D;
    }
    entity->OnAddedToScene(this);
}

void SceneManager::AddParticleEmitter(ParticleEmitter* emitter) {
    if (!emitter) return;
    particleEmitters.push_back(emitter);
    sceneEmitters.push_back(emitter);
    emitter->OnAddedToScene(this);
}

void SceneManager::AddPointLight(PointLight* light) {
    if (!light) return;
    pointLights.push_back(light);
    sceneLights.push_back(light);
    light->OnAddedToScene(this);
}

void SceneManager::AddSpotLight(SpotLight* light) {
    if (!light) return;
    spotLights.push_back(light);
    sceneLights.push_back(light);
    light->OnAddedToScene(this);
}

void SceneManager::AddDirectionalLight(DirectionalLight* light) {
    if (!light) return;
    directionalLights.push_back(light);
    sceneLights.push_back(light);
    light->OnAddedToScene(this);
}

void SceneManager::AddAmbientLight(AmbientLight* light) {
    if (!light) return;
    ambientLights.push_back(light);
    sceneLights.push_back(light);
    light->OnAddedToScene(this);
}

// Null is no item: a walk under way marks its dropped places with it, so it
// must never be looked up (and found) in a list.
void SceneManager::RemoveEntity2D(Entity* entity) {
    if (!entity) return;
    if (std::find(entities2D.begin(), entities2D.end(), entity) == entities2D.end()) return;
    entity->OnRemovedFromScene(this);
    // Looked up again: the detach may itself have changed the list.
    const long erased = EraseFirstAt(entities2D, entity);
    if (erased < 0) return;
    if (walk2D >= 0 && erased <= walk2D) --walk2D;
}

void SceneManager::RemoveEntity3D(Entity3D* entity) {
    if (!entity) return;
    if (std::find(entities3D.begin(), entities3D.end(), entity) == entities3D.end()) return;
    entity->OnRemovedFromScene(this);
    const long erased = EraseFirstAt(entities3D, entity);
    if (erased < 0) return;
    if (walk3D >= 0 && erased <= walk3D) --walk3D;
}

void SceneManager::RemoveParticleEmitter(ParticleEmitter* emitter) {
    if (!emitter) return;
    bool found = EraseFirst(particleEmitters, emitter);
    found = EraseFirst(sceneEmitters, emitter) || found;
    if (found) emitter->OnRemovedFromScene(this);
}

void SceneManager::RemovePointLight(PointLight* light) {
    if (!light) return;
    if (EraseFirst(pointLights, light)) light->OnRemovedFromScene(this);
    EraseFirst(sceneLights, static_cast<Light*>(light));
}

void SceneManager::RemoveSpotLight(SpotLight* light) {
    if (!light) return;
    if (EraseFirst(spotLights, light)) light->OnRemovedFromScene(this);
    EraseFirst(sceneLights, static_cast<Light*>(light));
}

void SceneManager::RemoveDirectionalLight(DirectionalLight* light) {
    if (!light) return;
    if (EraseFirst(directionalLights, light)) light->OnRemovedFromScene(this);
    EraseFirst(sceneLights, static_cast<Light*>(light));
}

void SceneManager::RemoveAmbientLight(AmbientLight* light) {
    if (!light) return;
    if (EraseFirst(ambientLights, light)) light->OnRemovedFromScene(this);
    EraseFirst(sceneLights, static_cast<Light*>(light));
}

void SceneManager::ClearEntities2D(bool deleteAll) {
    CloseHolesBehind(entities2D, walk2D, holes2D);
    FrontTaker<Entity> roots(entities2D);
    while (!roots.Empty()) {
        // Out of the list before it may be deleted, so the list never holds
        // a freed entity, even for a moment a destructor could look at it.
        Entity* entity = roots.Take();
        entity->OnRemovedFromScene(this);
        if (deleteAll || entity->deleteOnRemoval)
            delete entity;
        else
            entity->MarkForRemoval();
    }
    if (walk2D >= 0) walk2D = -1;
}

void SceneManager::ClearEntities3D(bool deleteAll) {
    CloseHolesBehind(entities3D, walk3D, holes3D);
    FrontTaker<Entity3D> roots(entities3D);
    while (!roots.Empty()) {
        Entity3D* entity = roots.Take();
        entity->OnRemovedFromScene(this);
        if (deleteAll || entity->deleteOnRemoval)
            delete entity;
        else
            entity->MarkForRemoval();
    }
    if (walk3D >= 0) walk3D = -1;
}

void SceneManager::ClearParticleEmitters(bool deleteAll) {
    FrontTaker<ParticleEmitter> emitters(sceneEmitters);
    while (!emitters.Empty()) {
        ParticleEmitter* emitter = emitters.Take();
        emitter->MarkForRemoval();
        // A burst left to delete itself when done belongs to nobody else:
        // dropped here it would never be freed.
        if (deleteAll || emitter->deleteOnRemoval) {
            // Also out of the full list, which is emptied below anyway, so
            // nothing is left pointing at it in between.
            EraseFirst(particleEmitters, emitter);
            delete emitter;
        }
    }
    particleEmitters.clear();
}

void SceneManager::ClearLights(bool deleteAll) {
    MarkAndEmpty(pointLights);
    MarkAndEmpty(spotLights);
    MarkAndEmpty(directionalLights);
    MarkAndEmpty(ambientLights);
    FrontTaker<Light> lights(sceneLights);
    while (!lights.Empty()) {
        Light* light = lights.Take();
        light->MarkForRemoval();
        if (deleteAll) delete light;
    }
}

void SceneManager::PushCamera() {
    projectionStack.push_back(projectionMatrix);
    viewStack.push_back(viewMatrix);
}

void SceneManager::PopCamera() {
    if (projectionStack.empty() || viewStack.empty()) {
        Log::Write("SceneManager::PopCamera called with an empty camera stack.");
        return;
    }
    projectionMatrix = projectionStack.back();
    viewMatrix = viewStack.back();
    projectionStack.pop_back();
    viewStack.pop_back();
}

void SceneManager::InvalidateLightCaches() {
    // Marks each root and, through it, every descendant.
    for (Entity3D* root : entities3D)
        if (root) root->MarkLightCacheDirty();
}

bool SceneManager::IsPicked(const Color& colour) const {
    if (colour.r == 0.0f && colour.g == 0.0f && colour.b == 0.0f) return false;
    // Compared in whole steps of 1/255, cut rather than rounded.
    const auto steps = [](float c) { return static_cast<int>(c * 255.0f); };
    for (const Color& picked : pickedColors)
        if (steps(picked.r) == steps(colour.r) && steps(picked.g) == steps(colour.g) &&
            steps(picked.b) == steps(colour.b) && steps(picked.a) == steps(colour.a))
            return true;
    return false;
}

void SceneManager::FlashBrightness(float amount, float duration) {
    brightnessFlash = amount;
    Tween::To({Tween::Property(&brightnessFlash, 0.0f)}, 1, 1, 0.0f, nullptr, Tweener::GetInstance(), duration,
              &tweenOwner);
}

Callback* SceneManager::ReplaceFlashCallback(std::function<void()> function) {
    tweenOwner.DeleteCallback(flashCallback);
    flashCallback = tweenOwner.MakeCallback(std::move(function));
    return flashCallback;
}

Framebuffer* SceneManager::NextFramebuffer(Framebuffer* fb) {
    if (fb == FramebufferA) return FramebufferB;
    if (fb == FramebufferB) return FramebufferC;
    return FramebufferA;
}
