/*
 * Turns a JSON emitter definition into field values and spawns pooled particles from them.
 * LoadDefinition takes a definition from the cache or has ParseDefinition read one, and
 * ApplyDefinition copies it into the emitter. Update counts a timer down and calls EmitParticle
 * for the attempts that fall due, while Burst calls it directly. EmitParticle takes a particle
 * from the pool, lets it draw its values, attaches it if needed and starts it, in that order.
 * Update then hides dead particles and, if removeWhenDone is set, marks the emitter for removal
 * once none is alive.
 */
#include "scene/ParticleEmitter.h"

#include <cfloat>
#include <cmath>

#include "app/DataFile.h"
#include "app/InputState.h"
#include "app/JsonFile.h"
#include "app/Log.h"
#include "render/ResourceManager.h"
#include "scene/Particle.h"
#include "app/Random.h"

namespace {

const int kLeftCtrlScancode = 224;
const int kQScancode = 20;
const float kPrewarmStep = 0.016f;

// The name is joined in as it stands, so a caller has to check it with IsPlainName first, as
// LoadDefinition does.
std::string EmitterPath(const std::string& name) { return "res/json/emitters/" + name + ".json"; }

// Takes the keys of one "properties" object, each only when it has the
// right type and shape; anything else is logged and the default stays.
class PropertyReader {
public:
    PropertyReader(const rapidjson::Value& properties, const std::string& file) : properties(properties), file(file) {}

    void Number(const char* key, float& out) {
        const rapidjson::Value* v = Find(key);
        if (!v) return;
        float value = 0.0f;
        if (!ToFloat(*v, value)) return Reject(key, "a finite number");
        out = value;
    }
    void Integer(const char* key, int& out) {
        const rapidjson::Value* v = Find(key);
        if (!v) return;
        if (!v->IsInt()) return Reject(key, "an integer");
        out = v->GetInt();
    }
    void Bool(const char* key, bool& out) {
        const rapidjson::Value* v = Find(key);
        if (!v) return;
        if (!v->IsBool()) return Reject(key, "true or false");
        out = v->GetBool();
    }
    void String(const char* key, std::string& out) {
        const rapidjson::Value* v = Find(key);
        if (!v) return;
        if (!v->IsString()) return Reject(key, "a string");
        out.assign(v->GetString(), v->GetStringLength());
    }
    // The numbers land in a local array first: Numbers may have filled part of it before it meets
    // a bad element, and out must not receive half a vector.
    void Vector(const char* key, glm::vec3& out) {
        float values[3];
        if (Numbers(key, values, 3)) out = glm::vec3(values[0], values[1], values[2]);
    }
    void Colour(const char* key, Color& out) {
        float values[4];
        if (Numbers(key, values, 4)) out = Color(values[0], values[1], values[2], values[3]);
    }
    // Three numbers; present means an alpha of 1.
    void Specular(const char* key, Color& out) {
        float values[3];
        if (Numbers(key, values, 3)) out = Color(values[0], values[1], values[2], 1.0f);
    }

private:
    const rapidjson::Value* Find(const char* key) const {
        const auto member = properties.FindMember(key);
        return member == properties.MemberEnd() ? nullptr : &member->value;
    }
    // Numbers too large for a float count as not finite.
    static bool ToFloat(const rapidjson::Value& v, float& out) {
        if (!v.IsNumber()) return false;
        const double d = v.GetDouble();
        // The range is tested on the double, before the cast, since converting a value that a
        // float cannot hold is undefined. 1e39, for example, is rejected because FLT_MAX is about
        // 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
        out = static_cast<float>(d);
        return true;
    }
    bool Numbers(const char* key, float* out, unsigned count) {
        const rapidjson::Value* v = Find(key);
        if (!v) return false;
        // Extra elements are ignored, so [1, 2, 3, 4] read as a vector gives (1, 2, 3); one bad
        // element among those needed rejects the whole array.
        bool ok = v->IsArray() && v->Size() >= count;
        for (unsigned i = 0; ok && i < count; ++i) ok = ToFloat((*v)[i], out[i]);
        if (!ok) Reject(key, count == 3 ? "an array of 3 finite numbers" : "an array of 4 finite numbers");
        return ok;
    }
    void Reject(const char* key, const char* wanted) const {
        Log::Write("Emitter file \"" + file + "\": \"" + key + "\" is not " + wanted + "; the default is kept.");
    }

    const rapidjson::Value& properties;
    const std::string& file;
};

}  // namespace

ParticleEmitter::ParticleEmitter(const std::string& definitionName) : definitionName(definitionName) {
    typeName = "PARTICLE_EMITTER";
    if (!definitionName.empty()) LoadDefinition(false, definitionName);

    marker = new Entity3D();
    marker->SetModel(ResourceManager::GetInstance()->GetModel("lightCube"));
    marker->material.unlit = true;
    marker->material.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    marker->pickingColor = pickingColor;
    marker->typeName = "EMITTER";
    marker->SetVisible(false);
    AddChild(marker);
}

ParticleEmitter::~ParticleEmitter() {
    // The children (marker and particles) go with Entity's destructor.
    pool.clear();
    marker = nullptr;
}

EmitterDefinition ParticleEmitter::ParseDefinition(const rapidjson::Value& document, const std::string& fileForLog) {
    EmitterDefinition d;
    const std::string file = fileForLog.empty() ? "(unnamed)" : fileForLog;
    const rapidjson::Value* properties = nullptr;
    if (document.IsObject()) {
        const auto member = document.FindMember("properties");
        if (member != document.MemberEnd() && member->value.IsObject()) properties = &member->value;
    }
    if (!properties) {
        Log::Write("Emitter file \"" + file + "\" has no \"properties\" object; the defaults are used.");
        return d;
    }
    PropertyReader r(*properties, file);
    r.Number("lifetime", d.lifetime);
    r.Number("lifetimeRange", d.lifetimeRange);
    r.Vector("offset", d.offset);
    r.Vector("range", d.range);
    r.Vector("angles", d.angles);
    r.Vector("angleRange", d.angleRange);
    r.Vector("startScale", d.startScale);
    r.Vector("startScaleRange", d.startScaleRange);
    r.Vector("endScale", d.endScale);
    r.Vector("endScaleRange", d.endScaleRange);
    r.String("scaleTween", d.scaleTween);
    r.String("scaleEase", d.scaleEase);
    r.String("colorTween", d.colorTween);
    r.String("colorEase", d.colorEase);
    r.Vector("startVelocity", d.startVelocity);
    r.Vector("startVelocityRange", d.startVelocityRange);
    r.Vector("startAngularVelocity", d.startAngularVelocity);
    r.Vector("startAngularVelocityRange", d.startAngularVelocityRange);
    r.Vector("gravity", d.gravity);
    r.Vector("drag", d.drag);
    r.Number("angularDrag", d.angularDrag);
    r.Colour("startColor", d.startColor);
    r.Colour("startColorRange", d.startColorRange);
    r.Colour("endColor", d.endColor);
    r.Colour("endColorRange", d.endColorRange);
    r.Number("chanceOfParticle", d.chanceOfParticle);
    r.Number("frequency", d.frequency);
    r.String("model", d.model);
    r.String("diffuseTexture", d.diffuseTexture);
    r.String("normalTexture", d.normalTexture);
    r.String("specularTexture", d.specularTexture);
    r.String("envMap", d.envMap);
    r.Specular("specularValue", d.specularValue);
    r.Number("specularIntensity", d.specularIntensity);
    r.Number("envStrength", d.envStrength);
    r.Bool("unlit", d.unlit);
    r.Integer("blend", d.blend);
    r.Integer("burstCount", d.burstCount);
    r.Bool("rotateOnVelocity", d.rotateOnVelocity);
    r.Bool("billboard", d.billboard);
    r.Bool("parentTransform", d.parentTransform);
    r.Bool("fog", d.fog);
    return d;
}

void ParticleEmitter::LoadDefinition(bool reload, const std::string& name) {
    // The name comes from a scene file, and becomes a path.
    if (!IsPlainName(name)) {
        Log::Write("The emitter name \"" + LogValue(name) +
                   "\" is not a plain name; the default definition is used.");
        ApplyDefinition(EmitterDefinition());
        return;
    }
    auto& cache = EmitterDefinition::Cache();
    if (!reload) {
        const auto cached = cache.find(name);
        if (cached != cache.end()) {
            const EmitterDefinition definition = cached->second;
            ApplyDefinition(definition);
            return;
        }
    }
    const std::string path = EmitterPath(name);
    rapidjson::Document document;
    if (!ParseJsonFile(path, document)) {
        // Returning here leaves both the cache entry and the emitter's fields as they were. Only a
        // name with no cached definition goes on to the defaults.
        if (reload && cache.count(name) != 0) {
            Log::Write("Emitter \"" + LogValue(name) + "\" keeps its definition.");
            return;
        }
        Log::Write("Emitter \"" + LogValue(name) + "\" uses the default definition.");
        // An empty "properties" object makes ParseDefinition return plain defaults without also
        // logging that the object is absent.
        document.SetObject();
        document.AddMember("properties", rapidjson::Value(rapidjson::kObjectType), document.GetAllocator());
    }
    const EmitterDefinition definition = ParseDefinition(document, path);
    // Defaults standing in for an unreadable file are cached too, so the next emitter of that name
    // neither reads the file nor logs again.
    cache[name] = definition;
    ApplyDefinition(definition);
}

// Overwrites the values a definition covers and leaves the running state alone: timer, emitting,
// emissionRate and the pool carry on across a reload.
void ParticleEmitter::ApplyDefinition(const EmitterDefinition& d) {
    ResourceManager* resources = ResourceManager::GetInstance();
    SetModel(d.model.empty() ? nullptr : resources->GetModel(d.model));
    if (!d.model.empty() && !model)
        Log::Write("Emitter \"" + LogValue(definitionName) + "\": model \"" + LogValue(d.model) + "\" was not found.");
    SetVisible(false);

    // The material starts afresh because a texture is assigned only when the definition names one;
    // otherwise a texture from the previous definition would remain after a reload.
    particleMaterial = Material();
    if (!d.diffuseTexture.empty()) particleMaterial.diffuseTexture = resources->GetTexture(d.diffuseTexture, true);
    if (!d.normalTexture.empty()) particleMaterial.normalTexture = resources->GetTexture(d.normalTexture, true);
    if (!d.specularTexture.empty()) particleMaterial.specularTexture = resources->GetTexture(d.specularTexture, true);
    particleMaterial.specularValue = d.specularValue;
    particleMaterial.specularIntensity = d.specularIntensity;
    particleMaterial.envStrength = d.envStrength;
    particleMaterial.unlit = d.unlit;
    particleMaterial.blendMode = d.blend;

    lifetime = d.lifetime;
    lifetimeRange = d.lifetimeRange;
    offset = d.offset;
    range = d.range;
    angleRange = d.angleRange;
    startScale = d.startScale;
    startScaleRange = d.startScaleRange;
    endScale = d.endScale;
    endScaleRange = d.endScaleRange;
    startVelocity = d.startVelocity;
    startVelocityRange = d.startVelocityRange;
    startAngularVelocity = d.startAngularVelocity;
    startAngularVelocityRange = d.startAngularVelocityRange;
    gravity = d.gravity;
    drag = d.drag;
    angularDrag = d.angularDrag;
    startColor = d.startColor;
    startColorRange = d.startColorRange;
    endColor = d.endColor;
    endColorRange = d.endColorRange;
    chance = d.chanceOfParticle;
    interval = d.frequency;
    if (!(interval > 0.0f))
        Log::Write("Emitter \"" + LogValue(definitionName) +
                   "\": \"frequency\" is not above 0; one attempt per update is made.");
    burstCount = d.burstCount;
    rotateOnVelocity = d.rotateOnVelocity;
    billboard = d.billboard;
    parentTransform = d.parentTransform;
    SetRotation(d.angles.x, d.angles.y, d.angles.z);
    SetFogEnabled(d.fog);

    scaleCurve = EmitterDefinition::CurveIndex(d.scaleTween);
    scaleMode = EmitterDefinition::EaseMode(d.scaleEase);
    colorCurve = EmitterDefinition::CurveIndex(d.colorTween);
    colorMode = EmitterDefinition::EaseMode(d.colorEase);
}

void ParticleEmitter::NoteCapReached() {
    if (capLogged) return;
    capLogged = true;
    Log::Write("Emitter \"" + LogValue(definitionName) + "\" asked for more than " +
               std::to_string(kMaxEmissionsPerCall) + " particles at once; the rest were dropped.");
}

void ParticleEmitter::Update(float dt) {
    Entity3D::Update(dt);

    const InputState* input = InputState::GetInstance();
    if (input->keysNow[kLeftCtrlScancode] && input->IsKeyPressed(kQScancode) && !definitionName.empty())
        LoadDefinition(true, definitionName);

    if (emitting) {
        // emissionRate scales how fast the timer runs: at interval 0.25, a rate of 2 gives an
        // attempt every 0.125 s, or 8 a second. The timer starts at 0, so the first emitting
        // update attempts at once.
        timer -= emissionRate * dt;
        if (timer <= 0.0f) {
            // Adding an interval of 0 or less would never lift the timer above 0, so this case is
            // kept out of the loop. The negated test also catches NaN.
            if (!(interval > 0.0f)) {
                // No interval to step by: one attempt per update.
                timer = 0.0f;
                if (chance > RandomFloat(0.0f, 1.0f)) EmitParticle();
            } else {
                int attempts = 0;
                // Each pass pays for one interval, and the remainder carries over to the next
                // update. From 0, a step of 0.035 s at interval 0.01 takes the timer to -0.035,
                // then through -0.025, -0.015 and -0.005 to 0.005: four attempts. The cap counts
                // attempts, including those the chance turns down.
                while (timer <= 0.0f && attempts < kMaxEmissionsPerCall) {
                    ++attempts;
                    timer += interval;
                    if (chance > RandomFloat(0.0f, 1.0f)) EmitParticle();
                }
                // An interval too small to catch up with: the backlog goes.
                if (timer <= 0.0f) {
                    // At interval 0.00001 a step of 0.016 s makes about 1600 attempts due; 1000
                    // are made and the other 600 or so are forgotten, so later updates do not have
                    // to work them off.
                    NoteCapReached();
                    timer = interval;
                }
            }
        }
    }

    bool anyAlive = false;
    for (Particle* p : pool) {
        // A particle that now hangs under another parent is left alone: it is neither hidden here
        // nor counted as alive.
        if (p->parent != this) continue;
        if (p->dead)
            p->SetVisible(false);
        else
            anyAlive = true;
    }
    if (removeWhenDone && !anyAlive) MarkForRemoval();
}

// Nothing here clears dead, so calling twice without starting the particle returns the same one.
// The pool grows only when no dead particle is found. It does not own a new particle, which needs
// AddChild before anything will delete it.
Particle* ParticleEmitter::GetFreeParticle() {
    for (Particle* p : pool)
        if (p->dead) return p;
    auto* p = new Particle();
    pool.push_back(p);
    return p;
}

Particle* ParticleEmitter::EmitParticle() {
    if (!scene) return nullptr;
    Particle* p = GetFreeParticle();
    p->Init(this);
    if (p->parent != this) {
        if (Entity* old = p->parent) {
            p->MarkForRemoval();
            old->PurgeRemovedChildren();
            // The mark served only to make the old parent let go; left set, it would have this
            // emitter drop the particle at its own next purge.
            p->markedForRemoval = false;
        }
        AddChild(p, -1);
    }
    p->Start();
    return p;
}

// The chance is not consulted, and a burstCount of 0 or less emits nothing. With removeWhenDone
// the emitter is deleted on its removal, so a pointer kept to it goes stale.
void ParticleEmitter::Burst(bool removeWhenDone) {
    if (!scene) return;
    this->removeWhenDone = removeWhenDone;
    int count = burstCount;
    if (count > kMaxEmissionsPerCall) {
        NoteCapReached();
        count = kMaxEmissionsPerCall;
    }
    for (int i = 0; i < count; ++i) EmitParticle();
    if (removeWhenDone) SetDeleteOnRemoval(true);
}

void ParticleEmitter::Prewarm(float seconds) {
    // The step count rounds up: 0.05 s falls to 0.034, 0.018, 0.002 and then below 0, so four
    // updates cover 0.064 s. One long step could run into the emission cap instead.
    while (seconds > 0.0f) {
        Update(kPrewarmStep);
        seconds -= kPrewarmStep;
    }
}
