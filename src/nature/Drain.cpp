/*
 * Joins a grate, a glowing lamp, a point light and a bubble emitter under one active flag.
 * SetActive changes the flag and the bubbles at once, while Update carries the matching colour to
 * the light and lamp and moves light and bubbles with the grate. The scene lists the light but the
 * drain owns it, so lightScene remembers which scene holds it and every attachment is undone
 * before the light is deleted.
 */
#include "nature/Drain.h"

#include <glm/gtc/matrix_transform.hpp>

#include "app/Log.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "scene/ParticleEmitter.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"

const Color Drain::kActiveColor{0.686f, 1.0f, 1.0f, 1.0f};
const Color Drain::kInactiveColor{0.949f, 0.172f, 0.0f, 1.0f};

Drain::Drain(bool state) : state(state), active(state) {
    typeName = "DRAIN";
    ResourceManager* resources = ResourceManager::GetInstance();

    light = new PointLight(-1);
    // The light starts in the inactive colour whatever the state; the first Update gives it the
    // right one.
    light->Set(1.0f, kLightRadius, kInactiveColor, glm::vec3(0.0f));
    if (light->debugCube) light->debugCube->SetVisible(false);

    bubbles = new ParticleEmitter("bubbles");
    bubbles->drawFirst = false;
    // A drain that starts running bubbles from the start, not only after
    // its first change.
    bubbles->emitting = active;
    AddParticleEmitter(bubbles);

    SetModel(resources->GetModel("sewerGrate"));
    if (!model) Log::Write("A drain's model \"sewerGrate\" is missing; the grate is not drawn.");
    material.diffuseTexture = resources->GetTexture("sewerGrateTexture", true);

    framebuffer = new Framebuffer();
    framebuffer->Create(kLampTargetSize, kLampTargetSize, true, false);
    ClearLampTarget();

    lamp = new Entity3D();
    lamp->SetModel(resources->GetModel("drainLight"));
    if (!lamp->model) Log::Write("A drain's lamp model \"drainLight\" is missing; the lamp is not drawn.");
    // The lamp only borrows this texture, so the framebuffer must outlive the lamp's use of it.
    lamp->material.diffuseTexture = &framebuffer->colorTexture;
    lamp->material.SetUnlit(true);
    lamp->origin = glm::vec3(4.0f, 0.0f, 0.0f);
    AddChild(lamp);
}

Drain::~Drain() {
    // The light has to leave the scene's list before it is deleted, or the scene would keep a
    // dangling pointer.
    DetachLightFromScene();
    delete light;
    light = nullptr;
    if (bubbles) {
        bubbles->MarkForRemoval();
        RemoveParticleEmitter(bubbles);
        delete bubbles;
        bubbles = nullptr;
    }
    if (framebuffer) {
        // The lamp is not deleted here, so its pointer into the framebuffer is cleared first.
        if (lamp) lamp->material.diffuseTexture = nullptr;
        delete framebuffer;
        framebuffer = nullptr;
    }
}

// Nothing renders into the lamp's target: it is cleared to white once, and
// the lamp's colour, following the light's, makes it glow.
void Drain::ClearLampTarget() {
    // Name 0 is OpenGL's default framebuffer, and clearing that would wipe the window's picture
    // instead.
    if (!framebuffer || framebuffer->name == 0) return;
    // The current binding is saved and put back, so a drain made while something else is being
    // rendered does not redirect that drawing.
    const GLint previous = GL::GetInteger(GL_FRAMEBUFFER_BINDING);
    GL::BindFramebuffer(GL_FRAMEBUFFER, framebuffer->name);
    GL::ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT);
    GL::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void Drain::SetActive(bool value) {
    if (value == active) return;
    active = value;
    if (bubbles) bubbles->emitting = value;
}

void Drain::Update(float dt) {
    Entity3D::Update(dt);
    const Color colour = LightColor(active);
    if (light) {
        light->color = colour;
        // The light sits at a fixed point in the grate's own space, so it follows its turns and
        // scale. With an unturned, unscaled grate at (10, 0, 10) it is at (6, 0, 6).
        const glm::vec3 at(modelMatrix * glm::vec4(-4.0f, 0.0f, -4.0f, 1.0f));
        light->SetPosition(at.x, at.y, at.z);
    }
    if (lamp) lamp->material.color = colour;
    if (bubbles) {
        const glm::vec3 at(modelMatrix[3]);
        bubbles->SetPosition(at.x, at.y, at.z);
    }
}

void Drain::OnAddedToScene(SceneManager* newScene) {
    Entity3D::OnAddedToScene(newScene);
    AttachLightToScene();
}

void Drain::OnRemovedFromScene(SceneManager* oldScene) {
    DetachLightFromScene();
    Entity3D::OnRemovedFromScene(oldScene);
}

void Drain::AttachLightToScene() {
    SceneManager* found = AttachedScene();
    // Attaching again to the same scene does nothing, which keeps the light from being listed
    // twice.
    if (!found || !light || found == lightScene) return;
    DetachLightFromScene();
    // A mark left from an earlier removal would otherwise enter the new scene with the light.
    light->markedForRemoval = false;
    found->pointLights.push_back(light);
    light->OnAddedToScene(found);
    lightScene = found;
}

void Drain::DetachLightFromScene() {
    if (!lightScene || !light) return;
    SceneManager* from = lightScene;
    // Cleared before the call, so that a nested detach finds nothing left to do.
    lightScene = nullptr;
    from->RemovePointLight(light);
}
