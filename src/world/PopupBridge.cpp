/*
 * Builds a row of sections with four pairs of cables under its first gaps, and animates their
 * rise. The sections move in the bridge's own space, while the cable particles live in the world,
 * so the cable ends are recomputed from the sections' matrices. That makes the order fixed: move
 * the sections, refresh the matrices, then pin the cables. PopUp starts the tweens, their
 * callbacks lead to OnSectionRaised, and Update keeps the cable ends on the sections in between.
 */
#include "world/PopupBridge.h"

#include <cmath>

#include "app/Callback.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "hosts/ExteriorHost.h"
#include "nature/Rope.h"
#include "render/ShaderLibrary.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "world/PartHelpers.h"
#include "world/VehicleClick.h"

namespace {

const float kPi = 3.14159265358979f;
// Easing numbers handed to Tween::To: the curve first, then its direction.
const int kSine = 1, kBounce = 9;
const int kIn = 0, kOut = 1;
const float kSectionLength = 135.0f;
const float kDrop = 200.0f;
// Delay between the starts of neighbouring sections. It is shorter than the rise itself, so
// several sections move at once.
const float kRaiseStagger = 1.125f;
const float kRaiseTime = 3.0f;
const float kCableDrop = 238.0f;

}  // namespace

// A replaceable function pointer shared by all bridges; the sounds here go through it.
PopupBridge::SoundPlayer PopupBridge::playSound = &AudioManager::PlaySound;

// The scale has to be set before BuildParts, which reads world positions off the sections to place
// the cables.
PopupBridge::PopupBridge(ExteriorHost* owner, float bridgeAngle) : ownerState(owner), angle(bridgeAngle) {
    typeName = "POPUP_BRIDGE";
    pickable = true;
    SetScale(1.85f, -1.85f, 1.85f);  // its parts are modelled upside down
    BuildParts();
}

PopupBridge::~PopupBridge() {
    // The holders and every tween they complete go with the tween owner;
    // the rise and cable tweens are the parts' own and go with them.
    raiseCallbacks.clear();
}

void PopupBridge::BuildParts() {
    ModelData* sectionModel = PartModel("bridgeSection");
    Texture2D* sectionTexture = PartTexture("bridge_texture");
    ShaderLibrary* shaders = ShaderLibrary::GetInstance();
    for (int i = 0; i < kSectionCount; ++i) {
        auto* section = new Entity3D();
        section->SetModel(sectionModel);
        section->material.SetColor(Color(0.125f, 0.125f, 0.125f, 1.0f));
        section->material.diffuseTexture = sectionTexture;
        // Spacing in the bridge's own space: section 2 stands at 270 along the angle, section 19
        // at 2565.
        const float d = kSectionLength * static_cast<float>(i);
        section->SetPosition(d * std::cos(angle), 0.0f, d * std::sin(angle));
        section->SetRotation(0.0f, -angle, 0.0f);
        section->overrideShader = shaders->GetShader("FadeDiffTex");
        // The sections carry the bridge's picking colour, so a hit on one of them counts as a hit
        // on the bridge.
        section->pickingColor = pickingColor;
        section->pickable = true;
        AddChild(section);
        sections.push_back(section);
    }
    // The cables below start from the sections' world positions, which are read from these
    // matrices.
    UpdateAllMatrices();

    const float across = angle + kPi / 2.0f;
    for (int k = 0; k < kRopeCount; ++k) {
        auto* rope = new Rope();
        rope->overrideShader = shaders->GetShader("FadeDiffVal");
        RopeParameters params;
        params.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
        // Integer division pairs the cables: 0 and 1 start at section 0, 6 and 7 at section 3.
        // Both of a pair get the same ends here; the UpdateCables call at the end of this method
        // moves them apart.
        params.start = SectionWorldPosition(static_cast<size_t>(k / 2));
        params.end = params.start + glm::vec3(kSectionLength * std::cos(angle) - 62.0f * std::cos(across), -248.0f,
                                              kSectionLength * std::sin(angle) - 62.0f * std::sin(across));
        params.thickness = 4.0f;
        params.startAnchor = params.endAnchor = true;
        params.swayMagnitude = 0.0125f;
        params.swayTurnSpeed = 0.5f;
        params.gravityMagnitude = -25.0f;
        rope->Setup(320.0f, 30.0f, params);
        rope->SetPosition(0.0f, 0.0f, 0.0f);
        rope->material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
        rope->Update(0.0f);
        // Its particles live in the world, not under the bridge.
        rope->inheritParentTransform = false;
        AddChild(rope);
        ropes.push_back(rope);
    }
    UpdateAllMatrices();
    UpdateCables(true);
}

// The bridge comes first, because a child's matrix builds on its parent's.
void PopupBridge::UpdateAllMatrices() {
    UpdateMatrix();
    for (Entity* child : children) child->UpdateMatrix();
}

// The fourth column of the model matrix holds the translation. The result is only as fresh as the
// last matrix update, and index must be a valid section.
glm::vec3 PopupBridge::SectionWorldPosition(size_t index) const {
    return glm::vec3(sections[index]->modelMatrix[3]);
}

void PopupBridge::PopUp(bool instant) {
    up = true;
    Tweener* engine = Tweener::GetInstance();
    for (size_t i = 0; i < sections.size(); ++i) {
        Entity3D* section = sections[i];
        // A second pop-up starts again from below wherever it stands.
        Tween::RemoveTweensOf(&section->position.y);
        // The drop is relative but the target is always 0: a section caught at -80 restarts from
        // -280 and still ends level.
        section->position.y -= kDrop;
        if (instant) {
            // An instant pop-up makes no callback, so it brings no shakes, sparks or section
            // sounds.
            section->position.y = 0.0f;
            continue;
        }
        const int index = static_cast<int>(i);
        Callback* raised = tweenOwner.MakeCallback([this, index] { OnSectionRaised(index); });
        raiseCallbacks.push_back(raised);
        // Section 0 starts at once and section 19 after 21.375, ending at 24.375. The tween
        // belongs to the section, the callback to the bridge.
        Tween::To({{&section->position.y, 0.0f}}, kSine, kIn, kRaiseStagger * static_cast<float>(i), raised, engine,
                  kRaiseTime, &section->tweenOwner);
    }
    // The sections have just moved, so the matrices must be rebuilt before the cables are pinned
    // to them.
    UpdateAllMatrices();
    UpdateCables(true);
    // Cables tighten pair by pair: k / 2 is integer division, so 0 and 1 wait 4, and 6 and 7 wait
    // 7.
    for (size_t k = 0; k < ropes.size(); ++k) {
        Rope* rope = ropes[k];
        const float tighter = rope->connectionLength * 0.7f;
        Tween::RemoveTweensOf(&rope->connectionLength);
        if (instant)
            rope->connectionLength = tighter;
        else
            Tween::To({{&rope->connectionLength, tighter}}, kBounce, kOut, 4.0f + static_cast<float>(k / 2), nullptr,
                      engine, 2.0f, &rope->tweenOwner);
    }
    playSound("exterior/BridgeStart", 0, 1.0f, 0.0f);
}

void PopupBridge::OnSectionRaised(int index) {
    // Each animated section calls this when it arrives, but those from the fifth onward return
    // here without effects.
    if (index < 0 || index >= 4 || static_cast<size_t>(index) >= sections.size()) return;
    if (scene) scene->camera3D.Shake(0.5f, 128.0f, 4.0f);
    SpawnSparks(index);
    playSound("exterior/BridgeSectionRaise", 0, 1.0f, 0.0f);
}

void PopupBridge::SpawnSparks(int index) {
    if (!scene || index < 0 || static_cast<size_t>(index) >= sections.size()) return;
    auto* sparks = new ParticleEmitter("sparkBurst");
    // The offset is added in world space, so it does not turn with the bridge's angle.
    const glm::vec3 at = SectionWorldPosition(static_cast<size_t>(index)) + glm::vec3(135.0f, -120.0f, 0.0f);
    sparks->SetPosition(at.x, at.y, at.z);
    scene->AddParticleEmitter(sparks);
    sparks->Burst(true);
}

void PopupBridge::UpdateCables(bool relax) {
    const float across = angle + kPi / 2.0f;
    const glm::vec2 p(std::cos(across), std::sin(across));
    // Gap j lies between sections j and j + 1 and holds cables 2j and 2j + 1. The additions in the
    // test avoid subtracting from an unsigned size, which would wrap on an empty list.
    for (size_t j = 0; 2 * j + 1 < ropes.size() && j + 1 < sections.size(); ++j) {
        const glm::vec3 s = SectionWorldPosition(j);
        const glm::vec3 t = SectionWorldPosition(j + 1);
        // Sideways offsets of the two cables, 84 apart. At angle 0 the sideways direction is z, so
        // they hang at z -82 and z 2 from the section.
        const float sides[2] = {-82.0f, 2.0f};
        for (int r = 0; r < 2; ++r) {
            std::vector<RopeParticle*>& chain = ropes[2 * j + static_cast<size_t>(r)]->particles;
            if (chain.size() < 2) continue;
            const glm::vec3 offset(sides[r] * p.x, -kCableDrop, sides[r] * p.y);
            chain.front()->position = s + offset;
            chain.back()->position = t + offset;
        }
    }
    // In the per-frame call only the end particles are placed; those between are left to the rope.
    if (!relax) return;
    for (Rope* rope : ropes) {
        std::vector<RopeParticle*>& chain = rope->particles;
        if (chain.size() < 2) continue;
        const glm::vec3 first = chain.front()->position;
        const glm::vec3 last = chain.back()->position;
        // Counts the gaps, not the particles: with 11 particles, number 5 lands at 5 / 10,
        // halfway. The size check above keeps this from being zero.
        const float span = static_cast<float>(chain.size() - 1);
        for (size_t n = 0; n < chain.size(); ++n) {
            RopeParticle* particle = chain[n];
            particle->position = first + (last - first) * (static_cast<float>(n) / span);
            // Equal positions now and before leave no leftover movement from the place the cable
            // was in.
            particle->previousPosition = particle->position;
            particle->acceleration = glm::vec3(0.0f);
        }
    }
}

void PopupBridge::Update(float dt) {
    // The base update comes first and the cables last, so the ends are pinned to matrices rebuilt
    // in this same frame.
    Entity3D::Update(dt);
    // Onward from the square factory, back from any other.
    const bool departure = ownerState && ownerState->GetFactoryLabel() == "FACTORY0";
    VehicleClick::Update(*this, ownerState, departure);
    UpdateAllMatrices();
    UpdateCables(false);
}

void PopupBridge::SetPosition(float x, float y, float z) {
    // The cables do not inherit the bridge's transform, so moving it would leave them behind
    // without the two calls below.
    Entity3D::SetPosition(x, y, z);
    UpdateAllMatrices();
    UpdateCables(true);
}
