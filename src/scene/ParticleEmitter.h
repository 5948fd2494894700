#pragma once
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "render/Material.h"
#include "render/Color.h"
#include "scene/EmitterDefinition.h"
#include "scene/Entity3D.h"

class Particle;

// A scene object that spawns particles as its emitter file
// ("res/json/emitters/" + name + ".json") describes: a stream at a set
// interval and chance while emitting is on, or a burst on request. The
// particles are its children and stay in its pool once dead, to be reused;
// deleting the emitter deletes them (and its invisible marker child).
//
// Left Ctrl held with Q pressed reloads every updated emitter's file.
class ParticleEmitter : public Entity3D {
public:
    // An empty name loads no definition: the emitter keeps the values
    // below and its particles get no easing.
    explicit ParticleEmitter(const std::string& definitionName = "");
    ~ParticleEmitter() override;

    void Update(float dt) override;
    // One particle, or none when the emitter is not in a scene.
    virtual Particle* EmitParticle();

    // The cached definition (read from disk when absent, or always with
    // reload), then applied. A file that cannot be read gives the default
    // definition; a reload that fails keeps the current one.
    void LoadDefinition(bool reload, const std::string& name);
    void ApplyDefinition(const EmitterDefinition& definition);
    // Every valid key of the document's "properties" over the defaults;
    // a key of the wrong type or shape is logged (naming fileForLog) and
    // left at its default.
    static EmitterDefinition ParseDefinition(const rapidjson::Value& document, const std::string& fileForLog = "");
    // The first dead particle of the pool, else a new one added to it.
    Particle* GetFreeParticle();
    // burstCount particles now; with removeWhenDone the emitter removes and
    // deletes itself once they have all died.
    void Burst(bool removeWhenDone);
    // Runs updates of 0.016 s until seconds are used up.
    void Prewarm(float seconds);

    Entity3D* GetMarker() const { return marker; }
    const std::vector<Particle*>& GetPool() const { return pool; }

    // At most this many particles per update or burst; more is logged once.
    static constexpr int kMaxEmissionsPerCall = 1000;

    float emissionRate = 1.0f;  // factor on the frame time of the emission timer
    bool drawFirst = true;      // drawn before the 3D roots
    bool writeBack = true;      // nothing reads it: emitters are never written back
    bool stream = false;        // the states that load a scene switch emitting on for it
    bool emitting = false;
    bool billboard = false;     // billboard emitters stay out of cube-map probes
    bool parentTransform = false;
    Material particleMaterial;
    std::string definitionName;
    float lifetime = 0.0f;
    float lifetimeRange = 0.0f;
    glm::vec3 offset{0.0f};
    glm::vec3 range{0.0f};
    glm::vec3 angleRange{0.0f};
    glm::vec3 startScale{0.0f};
    glm::vec3 startScaleRange{0.0f};
    glm::vec3 endScale{0.0f};
    glm::vec3 endScaleRange{0.0f};
    int scaleCurve = -1;  // -1: no definition, no curve
    int scaleMode = 0;
    glm::vec3 startVelocity{0.0f};
    glm::vec3 startVelocityRange{0.0f};
    glm::vec3 startAngularVelocity{0.0f};
    glm::vec3 startAngularVelocityRange{0.0f};
    bool rotateOnVelocity = false;
    glm::vec3 gravity{0.0f};
    glm::vec3 drag{1.0f};
    float angularDrag = 1.0f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color startColorRange{0.0f, 0.0f, 0.0f, 0.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColorRange{0.0f, 0.0f, 0.0f, 0.0f};
    int colorCurve = -1;
    int colorMode = 0;
    float chance = 0.0f;
    float interval = 0.25f;  // seconds between emission attempts
    float timer = 0.0f;      // seconds until the next attempt
    int burstCount = 10;
    bool removeWhenDone = false;

private:
    // Logs, the first time only, that the cap dropped particles.
    void NoteCapReached();

    Entity3D* marker = nullptr;  // a child: owned through the children
    std::vector<Particle*> pool;  // every particle made, alive or dead; children too
    bool capLogged = false;
};
