#pragma once
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "app/TweenOwner.h"
#include "render/Material.h"

class AmbientLight;
class DirectionalLight;
class ParticleEmitter;
class PointLight;
class SceneManager;
class Shader;
class SpotLight;
class PowerLink;
struct CTwBar;

// The base of everything a scene holds. An entity owns its children, lights
// and particle emitters and deletes them; everything else it points at
// (scene, parent, shaders, wires, textures) belongs to someone else.
//
// Removal is deferred: MarkForRemoval only flags the entity, and whoever holds
// it drops it at its next update, deleting it only when delete-on-removal is
// set. So an entity may flag itself from inside its own update.
//
// The virtual operations keep a fixed order; subclasses append theirs after
// the last one, and overrides call the base version (as a rule first).
class Entity {
public:
    Entity();
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    virtual void Update(float dt) = 0;
    // pass 0 is the colour pass, anything else picking; exclude names the
    // one entity a picking pass leaves out.
    virtual void Draw(char pass, Entity* exclude = nullptr) = 0;
    // Enters this entity, its children, and its lights and emitters into the
    // scene (children first).
    virtual void OnAddedToScene(SceneManager* newScene);
    virtual void OnAddedToParent(Entity* newParent);
    virtual void OnRemovedFromScene(SceneManager* oldScene);
    virtual void MarkForRemoval();
    virtual void UpdateMatrix() = 0;
    virtual std::vector<Entity*> GetChildren();
    // A negative index appends. The child takes the scene of the nearest
    // attached ancestor, but lights it already holds are not entered.
    virtual void AddChild(Entity* child, int index = -1);
    virtual void AddPointLight(PointLight* light);
    virtual void AddSpotLight(SpotLight* light);
    virtual void AddDirectionalLight(DirectionalLight* light);
    virtual void AddAmbientLight(AmbientLight* light);
    virtual void AddParticleEmitter(ParticleEmitter* emitter);
    // Nothing is deleted: the caller keeps the object.
    virtual void RemovePointLight(PointLight* light);
    virtual void RemoveSpotLight(SpotLight* light);
    virtual void RemoveDirectionalLight(DirectionalLight* light);
    virtual void RemoveAmbientLight(AmbientLight* light);
    virtual void RemoveParticleEmitter(ParticleEmitter* emitter);
    virtual void SetParent(Entity* newParent);
    virtual void SetUseCameraView(bool on);
    virtual Material* GetMaterial();
    virtual void SetMaterial(const Material& other);
    // Scene files are only read; nothing writes entities back.
    virtual void WriteJSON(JsonWriter& writer);
    // The power input of powered objects.
    virtual void OnPowered(bool on);
    // Passes power along the outgoing wires: an animated wire delivers "on"
    // once its flow has crossed it, "off" at once.
    virtual void SetPowered(bool on);
    virtual bool IsPowerSet();
    virtual bool IsPowered();
    virtual void SaveState();
    virtual void LoadState();
    // Nothing calls it; the test state builds its bars from its own values.
    virtual void AddTweakBarVars(CTwBar* bar);
    virtual bool IsTransformDirty();
    virtual void SetShaderUniforms(Shader* shader);
    // Drops flagged children (deleting those that ask for it) and updates
    // the rest, in one index walk that also visits children appended during
    // it.
    virtual void UpdateChildren(float dt);
    // Draw-last children come after all the others.
    virtual void DrawChildren(char pass, Entity* exclude);
    // A wire that reaches this entity was connected to it, for the few kinds
    // that move their wire's end along with them (the wire decides which).
    virtual void OnWireConnected(PowerLink* wire);

    // Erases flagged children without deleting them.
    void PurgeRemovedChildren();
    // Takes the first scene found up the parent chain when this entity has
    // none; true when it has one afterwards.
    bool FindScene();
    // The scene of the nearest attached entity from this one up, looked up
    // afresh and remembered nowhere; null when none is attached.
    SceneManager* AttachedScene() const;
    bool NeedsDisplacementPass() const;
    std::string GetTypeName() const { return typeName; }
    void SetDeleteOnRemoval(bool on) { deleteOnRemoval = on; }
    void SetVisible(bool on) { visible = on; }
    void SetFogEnabled(bool on) { fogEnabled = on; }
    std::vector<Entity*>& GetChildrenRef() { return children; }

    SceneManager* scene = nullptr;
    Material material;
    Shader* overrideShader = nullptr;
    Shader* overrideDisplacementShader = nullptr;
    Entity* parent = nullptr;
    std::vector<Entity*> children;
    std::vector<PointLight*> pointLights;
    std::vector<SpotLight*> spotLights;
    std::vector<DirectionalLight*> directionalLights;
    std::vector<AmbientLight*> ambientLights;
    std::vector<ParticleEmitter*> particleEmitters;
    glm::mat4 modelMatrix{1.0f};
    bool useCameraView = true;
    bool inheritParentTransform = true;
    bool markedForRemoval = false;
    bool deleteOnRemoval = false;
    bool visible = true;
    bool active = true;
    std::string typeName;
    bool childrenDirty = true;
    bool fogEnabled = true;
    bool usesScreenDisplacement = false;
    bool glow = false;
    bool overlay = false;
    bool useParentUniforms = false;
    bool drawLast = false;
    std::vector<PowerLink*> outgoingWires;  // not owned
    // Wires that deliver power here. Kept so that whichever of a wire and its
    // ends dies first, the other is not left pointing at it.
    std::vector<PowerLink*> incomingWires;  // not owned
    bool powered = false;
    bool powerSet = false;

    // Schedule this entity's tweens and delayed calls with this owner: they
    // are cancelled before any of the fields above goes away.
    TweenOwner tweenOwner;
};
