#include "scene/Entity.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "scene/PowerLink.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "render/GL.h"
#include "scene/PointLight.h"
#include "render/Shader.h"
#include "scene/SpotLight.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"

namespace {

template <typename T>
void EraseFirst(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// Deletes each object of a list once, even when it was entered twice.
template <typename T>
void DeleteEachOnce(const std::vector<T*>& list) {
    std::unordered_set<T*> seen;
    seen.reserve(list.size());
    for (T* item : list)
        if (item && seen.insert(item).second) delete item;
}

// The scene's own list of one kind of light, and its removal.
void RemoveFromScene(SceneManager* s, PointLight* l) { s->RemovePointLight(l); }
void RemoveFromScene(SceneManager* s, SpotLight* l) { s->RemoveSpotLight(l); }
void RemoveFromScene(SceneManager* s, DirectionalLight* l) { s->RemoveDirectionalLight(l); }
void RemoveFromScene(SceneManager* s, AmbientLight* l) { s->RemoveAmbientLight(l); }
void RemoveFromScene(SceneManager* s, ParticleEmitter* e) { s->RemoveParticleEmitter(e); }
std::vector<PointLight*>& SceneList(SceneManager* s, PointLight*) { return s->pointLights; }
std::vector<SpotLight*>& SceneList(SceneManager* s, SpotLight*) { return s->spotLights; }
std::vector<DirectionalLight*>& SceneList(SceneManager* s, DirectionalLight*) { return s->directionalLights; }
std::vector<AmbientLight*>& SceneList(SceneManager* s, AmbientLight*) { return s->ambientLights; }
std::vector<ParticleEmitter*>& SceneList(SceneManager* s, ParticleEmitter*) { return s->particleEmitters; }

// Mirrors the own objects of one kind into the scene's list of that kind.
template <typename T>
void EnterAll(SceneManager* s, const std::vector<T*>& own) {
    for (size_t i = 0; i < own.size(); ++i) {
        T* item = own[i];
        SceneList(s, item).push_back(item);
        item->OnAddedToScene(s);
    }
}

template <typename T>
void RemoveAll(SceneManager* s, const std::vector<T*>& own) {
    // A copy: the scene's removal calls back into each object.
    const std::vector<T*> items = own;
    for (T* item : items) RemoveFromScene(s, item);
}

template <typename T>
void AddOwned(Entity* self, std::vector<T*>& own, T* item) {
    if (!item) return;
    item->SetParent(self);
    own.push_back(item);
    if (self->scene) {
        SceneList(self->scene, item).push_back(item);
        item->OnAddedToScene(self->scene);
    }
}

template <typename T>
void RemoveOwned(Entity* self, std::vector<T*>& own, T* item) {
    if (!item) return;
    item->SetParent(nullptr);
    EraseFirst(own, item);
    if (self->scene) RemoveFromScene(self->scene, item);
}

// Takes the list out of the entity, takes each object out of the scene (when
// there is one) and deletes it.
template <typename T>
void DestroyOwned(SceneManager* s, std::vector<T*>& own) {
    std::vector<T*> doomed;
    doomed.swap(own);
    if (s)
        for (T* item : doomed)
            if (item) RemoveFromScene(s, item);
    DeleteEachOnce(doomed);
}


// A marked child has already forgotten its scene, and once dropped it has no
// parent to find it through either: its lights and emitters leave the
// scene's lists now, or whoever keeps or deletes it later could not take them
// out.
void DetachDropped(Entity* holder, Entity* child) {
    if (SceneManager* s = holder->AttachedScene()) child->OnRemovedFromScene(s);
}

// How many entries of a child a list still holds, asked for each child a
// walk drops. The first few answers count the list; after that one count of
// every entry serves the rest, so dropping many children stays linear. Code
// run from the walk that changes the list's length makes it count afresh.
class EntryCounts {
public:
    explicit EntryCounts(const std::vector<Entity*>& list) : list(list) {}
    size_t Of(Entity* child) {
        if (++asked <= kCountedByScan) return static_cast<size_t>(std::count(list.begin(), list.end(), child));
        if (!built || list.size() != countedSize) Build();
        auto found = counts.find(child);
        return found == counts.end() ? 0 : found->second;
    }
    // One entry of child has just become a hole.
    void Dropped(Entity* child) {
        if (!built) return;
        auto found = counts.find(child);
        if (found != counts.end() && found->second > 0) --found->second;
    }
    void Forget(Entity* child) {
        if (built) counts.erase(child);
    }
    // The walk itself closed the holes: the counts still hold.
    void NoteLength() { countedSize = list.size(); }

private:
    static constexpr int kCountedByScan = 8;
    void Build() {
        counts.clear();
        counts.reserve(list.size());
        for (Entity* entry : list)
            if (entry) ++counts[entry];
        countedSize = list.size();
        built = true;
    }
    const std::vector<Entity*>& list;
    std::unordered_map<Entity*, size_t> counts;
    size_t countedSize = 0;
    int asked = 0;
    bool built = false;
};

// Removes the holes and gives the new index of the entry at index at.
size_t CloseHolesKeeping(std::vector<Entity*>& list, size_t at) {
    size_t kept = 0, moved = at;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i == at) moved = kept;
        if (list[i]) list[kept++] = list[i];
    }
    list.resize(kept);
    return moved;
}

}  // namespace

Entity::Entity() = default;

Entity::~Entity() {
    tweenOwner.CancelAll();

    // Whichever of a wire and its ends goes first, the other forgets it.
    for (PowerLink* wire : outgoingWires)
        if (wire && wire->source == this) wire->source = nullptr;
    for (PowerLink* wire : incomingWires)
        if (wire && wire->target == this) wire->target = nullptr;
    outgoingWires.clear();
    incomingWires.clear();

    SceneManager* found = AttachedScene();

    std::vector<Entity*> doomedChildren;
    doomedChildren.swap(children);
    DeleteEachOnce(doomedChildren);

    DestroyOwned(found, pointLights);
    DestroyOwned(found, spotLights);
    DestroyOwned(found, directionalLights);
    DestroyOwned(found, ambientLights);
    DestroyOwned(found, particleEmitters);

    scene = nullptr;
    parent = nullptr;
}

void Entity::OnAddedToScene(SceneManager* newScene) {
    scene = newScene;
    if (!newScene) return;
    for (size_t i = 0; i < children.size(); ++i) children[i]->OnAddedToScene(newScene);
    EnterAll(newScene, pointLights);
    EnterAll(newScene, spotLights);
    EnterAll(newScene, directionalLights);
    EnterAll(newScene, ambientLights);
    EnterAll(newScene, particleEmitters);
}

void Entity::OnAddedToParent(Entity*) {}

void Entity::OnRemovedFromScene(SceneManager* oldScene) {
    SceneManager* s = oldScene ? oldScene : scene;
    if (s) {
        RemoveAll(s, pointLights);
        RemoveAll(s, spotLights);
        RemoveAll(s, directionalLights);
        RemoveAll(s, ambientLights);
        RemoveAll(s, particleEmitters);
    }
    for (size_t i = 0; i < children.size(); ++i) children[i]->OnRemovedFromScene(s);
    scene = nullptr;
}

void Entity::MarkForRemoval() {
    scene = nullptr;
    markedForRemoval = true;
}

std::vector<Entity*> Entity::GetChildren() { return children; }

void Entity::AddChild(Entity* child, int index) {
    if (!child) return;
    if (index < 0 || static_cast<size_t>(index) >= children.size())
        children.push_back(child);
    else
        children.insert(children.begin() + index, child);
    child->SetParent(this);
    if (!child->scene)
        for (Entity* p = this; p; p = p->parent)
            if (p->scene) {
                child->scene = p->scene;
                break;
            }
    childrenDirty = true;
}

void Entity::AddPointLight(PointLight* light) { AddOwned(this, pointLights, light); }
void Entity::AddSpotLight(SpotLight* light) { AddOwned(this, spotLights, light); }
void Entity::AddDirectionalLight(DirectionalLight* light) { AddOwned(this, directionalLights, light); }
void Entity::AddAmbientLight(AmbientLight* light) { AddOwned(this, ambientLights, light); }
void Entity::AddParticleEmitter(ParticleEmitter* emitter) { AddOwned(this, particleEmitters, emitter); }

void Entity::RemovePointLight(PointLight* light) { RemoveOwned(this, pointLights, light); }
void Entity::RemoveSpotLight(SpotLight* light) { RemoveOwned(this, spotLights, light); }
void Entity::RemoveDirectionalLight(DirectionalLight* light) { RemoveOwned(this, directionalLights, light); }
void Entity::RemoveAmbientLight(AmbientLight* light) { RemoveOwned(this, ambientLights, light); }
void Entity::RemoveParticleEmitter(ParticleEmitter* emitter) { RemoveOwned(this, particleEmitters, emitter); }

void Entity::SetParent(Entity* newParent) { parent = newParent; }
void Entity::SetUseCameraView(bool on) { useCameraView = on; }
Material* Entity::GetMaterial() { return &material; }
void Entity::SetMaterial(const Material& other) { material.Copy(other); }
void Entity::WriteJSON(JsonWriter&) {}
void Entity::OnPowered(bool) {}
void Entity::OnWireConnected(PowerLink*) {}

void Entity::SetPowered(bool on) {
    powerSet = true;
    // By index: a target's OnPowered may attach further wires here.
    for (size_t i = 0; i < outgoingWires.size(); ++i) {
        PowerLink* wire = outgoingWires[i];
        if (!wire) continue;
        wire->flowing = wire->normalizeLights ? true : on;
        if (!wire->animated) {
            if (wire->target) wire->target->OnPowered(on);
        } else if (on) {
            // The wire calls the target itself once the flow has crossed it.
            wire->notified = false;
        } else if (wire->target) {
            wire->target->OnPowered(false);
        } else {
            wire->notified = false;
        }
    }
    powered = on;
}

bool Entity::IsPowerSet() { return powerSet; }
bool Entity::IsPowered() { return powered; }
void Entity::SaveState() {}
void Entity::LoadState() {}
void Entity::AddTweakBarVars(CTwBar*) {}
bool Entity::IsTransformDirty() { return true; }

void Entity::SetShaderUniforms(Shader* shader) {
    if (!shader) return;
    if (parent && useParentUniforms) {
        parent->SetShaderUniforms(shader);
        return;
    }
    if (!overrideShader) return;
    const std::string name = overrideShader->GetName();
    if (name != "FadeDiffVal" && name != "FadeDiffTex" && name != "FadeDiffVal_SpecVal") return;
    if (!FindScene()) return;
    const Camera3D& camera = scene->camera3D;
    const glm::vec3 look = camera.lookTarget;
    const glm::vec3 direction = camera.position - camera.lookTarget;
    GL::Uniform3fv(shader->GetUniformLocation("cameraLook"), 1, &look.x);
    GL::Uniform3fv(shader->GetUniformLocation("cameraDirection"), 1, &direction.x);
}

void Entity::UpdateChildren(float dt) {
    // By index: children appended during the walk are visited in it. A
    // dropped child leaves a hole that is closed, with any others, before the
    // next child's update and at the end, so the children always see a whole
    // list and a run of dropped children costs one pass, not a shift each.
    EntryCounts counts(children);
    bool holes = false;
    for (size_t i = 0; i < children.size(); ++i) {
        Entity* child = children[i];
        if (!child) {
            holes = true;
            continue;
        }
        if (child->markedForRemoval) {
            DetachDropped(this, child);
            if (i < children.size() && children[i] == child) {
                children[i] = nullptr;
                holes = true;
                counts.Dropped(child);
            }
            if (child->deleteOnRemoval) {
                // Every entry of it goes, so a child entered twice is never
                // deleted twice, nor kept in the list once deleted.
                if (counts.Of(child) > 0)
                    for (Entity*& entry : children)
                        if (entry == child) {
                            entry = nullptr;
                            holes = true;
                        }
                counts.Forget(child);
                delete child;
            } else if (child->parent == this && counts.Of(child) == 0) {
                // Whoever keeps it must not reach this entity through it
                // once this entity is gone.
                child->parent = nullptr;
            }
            childrenDirty = true;
            continue;
        }
        if (holes) {
            i = CloseHolesKeeping(children, i);
            counts.NoteLength();
            holes = false;
        }
        child->Update(dt);
    }
    if (holes) CloseHolesKeeping(children, 0);
}

void Entity::DrawChildren(char pass, Entity* exclude) {
    for (size_t i = 0; i < children.size(); ++i) {
        Entity* child = children[i];
        if (!child || child->drawLast) continue;
        if (pass != 0 && exclude && child == exclude) continue;
        child->Draw(pass, exclude);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        Entity* child = children[i];
        if (child && child->drawLast) child->Draw(pass, exclude);
    }
}

void Entity::PurgeRemovedChildren() {
    EntryCounts counts(children);
    bool holes = false;
    for (size_t i = 0; i < children.size(); ++i) {
        Entity* child = children[i];
        if (!child || !child->markedForRemoval) continue;
        DetachDropped(this, child);
        if (i < children.size() && children[i] == child) {
            children[i] = nullptr;
            holes = true;
            counts.Dropped(child);
        }
        if (child->parent == this && counts.Of(child) == 0) child->parent = nullptr;
    }
    if (holes) CloseHolesKeeping(children, 0);
    childrenDirty = true;
}

SceneManager* Entity::AttachedScene() const {
    for (const Entity* e = this; e; e = e->parent)
        if (e->scene) return e->scene;
    return nullptr;
}

bool Entity::FindScene() {
    if (scene) return true;
    for (Entity* p = parent; p; p = p->parent)
        if (p->scene) {
            scene = p->scene;
            return true;
        }
    return false;
}

bool Entity::NeedsDisplacementPass() const {
    if (usesScreenDisplacement) return true;
    for (const Entity* child : children)
        if (child && child->NeedsDisplacementPass()) return true;
    return false;
}
