#include "effects/BetaNode.h"

#include <algorithm>

#include "app/Callback.h"
#include "app/InputState.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "effects/BetaConnection.h"
#include "scene/SceneManager.h"

BetaNode::BetaNode(float sampleRadius, float nodeBaseScale) : baseScale(nodeBaseScale), radius(sampleRadius) {
    wantedModelName = "unitSphere";
    // The web's picking colour is the sphere's: a click anywhere on the web
    // reaches every sphere.
    pickable = true;
}

// The swell and the waiting pass-on are the sphere's own: cancelled, and
// the holder deleted, before the lists they read go.
BetaNode::~BetaNode() {
    tweenOwner.CancelAll();
    if (pendingPropagation) tweenOwner.DeleteCallback(pendingPropagation);
    pendingPropagation = nullptr;
}

// The click is looked at before the size is set, so the frame of the click
// shows the swell: the elastic return passes its swell within a tenth of a
// second, which at a low frame rate would be gone by the next frame.
void BetaNode::Update(float dt) {
    Entity3D::Update(dt);
    if (InputState::GetInstance()->IsMouseLeftPressed() && scene && scene->IsPicked(pickingColor))
        Pulse(nullptr, -1);
    const float s = radius * baseScale * pulseFactor;
    scale = glm::vec3(s);
}

void BetaNode::Pulse(BetaConnection* from, int32_t id) {
    if (std::find(seenPulseIds.begin(), seenPulseIds.end(), id) != seenPulseIds.end()) return;
    if (id < 0) id = static_cast<int32_t>(RandomFloat(0.0f, 1.0f) * 102400.0f);
    seenPulseIds.push_back(id);
    if (seenPulseIds.size() > kSeenIds) seenPulseIds.erase(seenPulseIds.begin());

    Tween::RemoveTweensOf(&pulseFactor);
    pulseFactor = 1.5f;
    Tween::To({{&pulseFactor, 1.0f}}, 6, 1, 0.0f, nullptr, Tweener::GetInstance(), 2.0f, &tweenOwner);

    // A newer pulse within the quarter second replaces the older one's
    // pass-on.
    if (pendingPropagation) tweenOwner.DeleteCallback(pendingPropagation);
    pendingPropagation = tweenOwner.MakeCallback([this, from, id] { PropagatePulse(from, id); });
    Tween::DelayedCall(Tweener::GetInstance(), kPassOnDelay, pendingPropagation, &tweenOwner);
}

void BetaNode::PropagatePulse(BetaConnection* from, int32_t id) {
    // By index: a pulse reached from here never changes this list, but the
    // spheres it reaches are other objects' code.
    for (size_t i = 0; i < connections.size(); ++i) {
        BetaConnection* rod = connections[i];
        if (!rod || rod == from) continue;
        Tween::RemoveTweensOf(&rod->thickness);
        rod->thickness = 2.0f;
        Tween::To({{&rod->thickness, 1.0f}}, 6, 1, 0.0f, nullptr, Tweener::GetInstance(), 2.0f, &rod->tweenOwner);
        if (rod->nodeA && rod->nodeA != this) rod->nodeA->Pulse(rod, id);
        if (rod->nodeB && rod->nodeB != this) rod->nodeB->Pulse(rod, id);
    }
}
