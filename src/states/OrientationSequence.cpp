/*
 * Runs a looping show of eight timed steps over lists of objects and emitters, which it finds by
 * fixed index. Update moves the clock: within a step it plays sounds and drives the motions done
 * by hand, and when the step's time is up EndStep starts the tweens and delayed calls that set up
 * the next one. The last step's end brings back the opening pose that SetUp first made. Objects
 * missing from the lists are reported once and their part is left out, so the show runs on without
 * them.
 */
#include "states/OrientationSequence.h"

#include <algorithm>
#include <cmath>

#include "app/Log.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "items/Deck.h"
#include "items/Tape.h"
#include "nature/DeckWire.h"
#include "puzzles/Headset.h"
#include "puzzles/HumanHead.h"
#include "render/ResourceManager.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "scene/TweenableParameter.h"

namespace {

const int kSine = 1, kExpo = 5, kElastic = 6;
const int kIn = 0, kOut = 1, kInOut = 2;
// A half-turn of a slide stops just short of pi, as the slides were drawn for.
const float kHalfTurn = 3.1415f;

// Places in the object list, so the world must supply its objects in this order. The seven slides
// take 26 to 32, reached as SLIDE0 + 0 to SLIDE0 + 6, which is why PULSE follows at 33.
enum Objects {
    HEAD = 1, DECK = 11, HEADSET = 12, OPENER = 13, FLIPPER = 14, TAPE = 15, GROUP = 16, GLOW = 19,
    SPINNER = 21, GROWER = 22, MARKER = 23, HOP_TARGET = 24, FINALE = 25, SLIDE0 = 26, PULSE = 33
};

}  // namespace

// Seconds for steps 0 to 7; one lap lasts 71.
const float OrientationSequence::kStepDurations[kSteps] = {12.0f, 5.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 4.0f};

// The clamp holds the number at 3 for the first two seconds: at 0.5 s the raw count is 4, at 1.9 s
// it is 3, at 2 s it is 2 and at 3.5 s it is 1.
int OrientationSequence::CountdownNumber(float stepTimer) {
    // At 4 s exactly the raw count would be 0: the last texture is 1.
    const int n = static_cast<int>(std::ceil(4.0f - stepTimer));
    return std::max(1, std::min(3, n));
}

OrientationSequence::OrientationSequence(const std::vector<Entity3D*>& objects,
                                         const std::vector<ParticleEmitter*>& emitters, Services services)
    : objects(objects), emitters(emitters), services(std::move(services)) {
    SetUp();
}

// Wires the services to the game's managers. The flash holds a reference to the scene, which must
// outlive this object.
OrientationSequence::OrientationSequence(SceneManager& scene, const std::vector<Entity3D*>& objects)
    : OrientationSequence(objects, scene.particleEmitters,
                          Services{[](const std::string& name) { AudioManager::PlaySound(name, 0, 1.0f, 0.0f); },
                                   [](const std::string& name) { return ResourceManager::GetInstance()->GetModel(name); },
                                   [](const std::string& name) {
                                       return ResourceManager::GetInstance()->GetTexture(name, true);
                                   },
                                   [&scene](float amount, float duration) { scene.FlashBrightness(amount, duration); }}) {}

// Pending callbacks hold this pointer and must not run once it is gone.
OrientationSequence::~OrientationSequence() { tweenOwner.CancelAll(); }

void OrientationSequence::Skip(const std::string& what) {
    // The insert reports true just the first time a text is added, so a gap met in every frame
    // gives one log line.
    if (skipped.insert(what).second)
        Log::Write("The orientation world " + what + "; the steps that need it are skipped.");
}

// Gives null for an index past the end or an empty slot; callers test for it, which is how a
// missing object drops out of a step.
Entity3D* OrientationSequence::Object(int index) {
    if (index < static_cast<int>(objects.size()) && objects[index]) return objects[index];
    Skip("has no object " + std::to_string(index));
    return nullptr;
}

ParticleEmitter* OrientationSequence::Emitter(int index) {
    if (index < static_cast<int>(emitters.size()) && emitters[index]) return emitters[index];
    Skip("has no emitter " + std::to_string(index));
    return nullptr;
}

float* OrientationSequence::Parameter(int index) {
    auto* owner = dynamic_cast<TweenableParameter*>(Object(index));
    if (owner) return owner->GetTweenableParameter();
    if (index < static_cast<int>(objects.size()))
        Skip("object " + std::to_string(index) + " has no animated value");
    return nullptr;
}

void OrientationSequence::Scale(Entity3D* object, float value) {
    if (object) object->scale = glm::vec3(value);
}

void OrientationSequence::ScaleTo(Entity3D* object, float value, int curve, int mode, float duration, float delay) {
    if (!object) return;
    Tween::To({{&object->scale.x, value}, {&object->scale.y, value}, {&object->scale.z, value}}, curve, mode, delay,
              nullptr, Tweener::GetInstance(), duration, &object->tweenOwner);
}

void OrientationSequence::HeadModel(const char* modelName) {
    Entity3D* head = Object(HEAD);
    if (head && services.model) head->SetModel(services.model(modelName));
}

Headset* OrientationSequence::CabledHeadset() {
    Entity3D* object = Object(HEADSET);
    auto* headset = dynamic_cast<Headset*>(object);
    if (object && (!headset || !headset->cable))
        Skip("object " + std::to_string(HEADSET) + " is no headset with a cable");
    return headset && headset->cable ? headset : nullptr;
}

void OrientationSequence::ShowCable(bool on) {
    if (Headset* headset = CabledHeadset()) headset->cable->SetVisible(on);
}

HumanHead* OrientationSequence::GlitchingHead() {
    Entity3D* object = Object(HEAD);
    auto* head = dynamic_cast<HumanHead*>(object);
    if (object && !head) Skip("object " + std::to_string(HEAD) + " is no head that can glitch");
    return head;
}

// A slide turns in two parts. This one takes it to half a turn in 0.5 s as a step begins, and
// SecondHalfTurn finishes the circle when that step ends.
void OrientationSequence::FirstHalfTurn(int slide) {
    Entity3D* object = Object(SLIDE0 + slide);
    if (!object) return;
    Tween::To({{&object->rotation.y, kHalfTurn}}, kSine, kIn, 0.0f, nullptr, Tweener::GetInstance(), 0.5f,
              &object->tweenOwner);
}

void OrientationSequence::SecondHalfTurn(int slide) {
    Entity3D* object = Object(SLIDE0 + slide);
    if (!object) return;
    // Jumping from plus to minus half a turn looks the same, and turning on to 0 keeps the
    // direction.
    object->SetRotation(0.0f, -kHalfTurn, 0.0f);
    Tween::To({{&object->rotation.y, 0.0f}}, kSine, kIn, 0.0f, nullptr, Tweener::GetInstance(), 0.5f,
              &object->tweenOwner);
}

// A slot holds one callback: the former one is deleted before the new one takes its place, so a
// later step can reuse the slot.
void OrientationSequence::Delay(Callback*& slot, float delay, std::function<void()> action) {
    tweenOwner.DeleteCallback(slot);
    slot = tweenOwner.MakeCallback(std::move(action));
    Tween::DelayedCall(Tweener::GetInstance(), delay, slot, &tweenOwner);
}

// Puts the objects in the pose step 0 starts from and starts the opener's tween. Much of it is
// repeated at the end of step 7, so a change to the opening pose belongs in both places.
void OrientationSequence::SetUp() {
    step = 0;
    stepTimer = previousStepTimer = 0.0f;
    if (Entity3D* deck = Object(DECK))
        if (Headset* headset = CabledHeadset()) headset->SetCableAnchor(deck);
    if (ParticleEmitter* burst = Emitter(2)) burst->drawFirst = false;
    headArrived = false;
    headHopTime = 0.0f;
    if (Entity3D* opener = Object(OPENER)) {
        opener->SetPosition(0.0f, 0.0f, -83.0f);
        opener->SetRotation(0.0f, kHalfTurn, 0.0f);
        opener->material.alpha = 0.0f;
        // Starts at 2 s and takes 3, so the opener has arrived 5 s into the 12 s step.
        Tween::To({{&opener->position.z, -41.0f}, {&opener->material.alpha, 1.0f}}, kSine, kOut, 2.0f, nullptr,
                  Tweener::GetInstance(), 3.0f, &opener->tweenOwner);
    }
    if (float* pulse = Parameter(PULSE)) *pulse = 0.0f;
    if (Entity3D* flipper = Object(FLIPPER)) flipper->SetRotation(0.0f, 0.0f, 0.0f);
    if (Entity3D* deck = Object(DECK)) {
        Scale(deck, 0.0f);
        deck->SetPosition(0.0f, 0.0f, -40.0f);
    }
    Scale(Object(HEAD), 0.0f);
    Scale(Object(HEADSET), 0.0f);
    if (auto* tape = dynamic_cast<Tape*>(Object(TAPE))) tape->holdStill = true;
    if (Entity3D* glow = Object(GLOW)) {
        Scale(glow, 0.0f);
        glow->material.SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    }
    for (int i : {0, 1})
        if (ParticleEmitter* emitter = Emitter(i)) emitter->emitting = false;
    if (Entity3D* spinner = Object(SPINNER)) spinner->SetVisible(false);
    Scale(Object(GROWER), 0.0f);
    if (Entity3D* marker = Object(MARKER)) marker->SetVisible(false);
    Scale(Object(HOP_TARGET), 0.0f);
    Scale(Object(FINALE), 0.0f);
    Scale(Object(GROUP), 0.0f);
}

void OrientationSequence::Cue(float time, const char* sound) {
    // Fires in the frame whose time passes the cue: with 3.38 before and 3.40 now, the cue at
    // 3.392 plays. Both timers are 0 after a step change, which readies the next step's cues.
    if (stepTimer > time && previousStepTimer < time && services.playSound) services.playSound(sound);
}

void OrientationSequence::Update(float dt) {
    stepTimer += dt;
    if (stepTimer > kStepDurations[step]) {
        const int ending = step;
        step = (step + 1) % kSteps;
        // The overshoot is dropped, and one call ends at most one step, even with a long dt.
        stepTimer = 0.0f;
        EndStep(ending);
    } else {
        switch (step) {
            case 0: Cue(3.392f, "vo/OrientationCue0_Learning"); break;
            case 2: Cue(0.684f, "vo/OrientationCue1_ProperUse"); break;
            case 3:
                if (Entity3D* spinner = Object(SPINNER))
                    spinner->SetRotation(spinner->rotation.x, spinner->rotation.y, spinner->rotation.z + dt);
                Cue(0.777f, "vo/OrientationCue2_Emotions");
                break;
            case 4: Cue(0.743f, "vo/OrientationCue3_Extended"); break;
            case 5:
                Hop(dt);
                Cue(0.638f, "vo/OrientationCue4_Movement");
                break;
            case 6:
                Cue(0.974f, "vo/OrientationCue5_Magnetic");
                Cue(9.656f, "vo/OrientationCue6_Restart");
                break;
            case 7: Countdown(); break;
            default: break;
        }
    }
    previousStepTimer = stepTimer;
}

// Carries the head from x = -19, where the end of step 3 sends it, to 1.8 at 8 units a second,
// about 2.6 s. The sine's absolute value makes the hops: 4 units high, each about 0.79 s long.
void OrientationSequence::Hop(float dt) {
    Entity3D* head = Object(HEAD);
    if (!head) return;
    const float newX = head->position.x + 8.0f * dt;
    if (newX < 1.8f) {
        headHopTime += dt;
        head->SetPosition(newX, 4.0f * std::fabs(std::sin(4.0f * headHopTime)), -50.0f);
    } else if (!headArrived) {
        // The head's x stops short of 1.8, so this branch can be met again in later frames; the
        // flag lets the arrival happen once.
        headArrived = true;
        if (ParticleEmitter* burst = Emitter(2)) burst->Burst(false);
        Scale(Object(HOP_TARGET), 0.0f);
        HeadModel("human_head");
    }
    if (Entity3D* headset = Object(HEADSET)) headset->SetPosition(head->position.x, head->position.y, head->position.z);
}

void OrientationSequence::Countdown() {
    Entity3D* slide = Object(SLIDE0 + 6);
    if (slide && services.texture)
        slide->material.diffuseTexture = services.texture("orientation_countdown" + std::to_string(CountdownNumber(stepTimer)));
}

// Called once as a step ends, with the next step already current, so the delays below count from
// the start of that next step.
void OrientationSequence::EndStep(int ending) {
    Tweener* engine = Tweener::GetInstance();
    Entity3D* head = Object(HEAD);
    Entity3D* deck = Object(DECK);
    Entity3D* headset = Object(HEADSET);
    // Skips a missing object, but the list of values is built by the caller first, so callers test
    // a pointer before taking addresses from it. Duration comes before delay here; Tween::To has
    // them the other way round.
    auto to = [engine](Entity3D* object, std::initializer_list<Tween::Property> values, int curve, int mode,
                       float duration, float delay = 0.0f) {
        if (object) Tween::To(values, curve, mode, delay, nullptr, engine, duration, &object->tweenOwner);
    };
    switch (ending) {
    case 0: {
        if (Entity3D* opener = Object(OPENER)) to(opener, {{&opener->rotation.x, kHalfTurn}}, kSine, kIn, 0.5f);
        if (Entity3D* flipper = Object(FLIPPER)) to(flipper, {{&flipper->rotation.x, kHalfTurn}}, kSine, kIn, 0.5f);
        ScaleTo(deck, 0.15f, kElastic, kOut, 1.0f);
        if (ParticleEmitter* emitter = Emitter(1)) {
            emitter->SetVisible(true);
            emitter->emitting = true;
        }
        FirstHalfTurn(0);
        break;
    }
    case 1: {
        if (Entity3D* flipper = Object(FLIPPER)) to(flipper, {{&flipper->rotation.x, 0.0f}}, kSine, kIn, 0.25f);
        if (deck) to(deck, {{&deck->position.x, 9.5f}, {&deck->position.y, 0.0f}, {&deck->position.z, -40.0f}}, kSine, kInOut, 0.5f);
        ScaleTo(head, 9.5f, kElastic, kOut, 1.0f);
        if (headset && head) {
            const glm::vec3 at = head->position;
            // Starts 8 above the head, waits 4 s and sinks for 1 s, so it lands as the smile
            // appears at 5 s.
            headset->SetPosition(at.x, at.y + 8.0f, at.z);
            ScaleTo(headset, 9.5f, kElastic, kOut, 1.0f);
            to(headset, {{&headset->position.x, at.x}, {&headset->position.y, at.y}, {&headset->position.z, at.z}},
               kSine, kInOut, 1.0f, 4.0f);
        }
        if (Entity3D* group = Object(GROUP)) {
            // Flat in x at first, so the group spreads sideways from 4.5 s on.
            group->scale = glm::vec3(0.0f, 9.08f, 4.18f);
            to(group, {{&group->scale.x, 4.18f}}, kElastic, kOut, 2.0f, 4.5f);
        }
        auto* realDeck = dynamic_cast<Deck*>(deck);
        auto* tape = dynamic_cast<Tape*>(Object(TAPE));
        if (tape) tape->holdStill = true;
        if (realDeck && tape) {
            if (realDeck->InsertTape(tape, false, true)) Log::Write("The orientation's tape goes into its deck.");
        }
        else if (deck && Object(TAPE))
            Skip("has no deck and tape as objects 11 and 15");
        if (head) Delay(expressionCallback, 5.0f, [this] { HeadModel("human_head_smile"); });
        if (ParticleEmitter* emitter = Emitter(1)) {
            emitter->SetVisible(false);
            emitter->emitting = false;
        }
        SecondHalfTurn(0);
        FirstHalfTurn(1);
        break;
    }
    case 2: {
        // Stays hidden until the end of step 7 shows it again.
        ShowCable(false);
        HeadModel("human_head");
        if (ParticleEmitter* emitter = Emitter(0)) emitter->emitting = true;
        if (head) to(head, {{&head->position.x, 0.0f}}, kSine, kOut, 1.0f);
        if (headset) {
            // Shrinks away, moves to x = 0 while it has no size and grows back at 3 s, the moment
            // the glow brightens and the spinner appears.
            ScaleTo(headset, 0.0f, kSine, kIn, 0.25f);
            to(headset, {{&headset->position.x, 0.0f}}, kSine, kIn, 0.01f, 0.25f);
            ScaleTo(headset, 9.5f, kElastic, kOut, 1.0f, 3.0f);
        }
        Entity3D* glow = Object(GLOW);
        if (glow)
            to(glow, {{&glow->material.color.r, 1.0f}, {&glow->material.color.g, 1.0f}, {&glow->material.color.b, 1.0f}},
               kSine, kInOut, 1.0f, 3.0f);
        // The callback holds a plain pointer, so the object must live until it has run or been
        // cancelled.
        if (Entity3D* spinner = Object(SPINNER)) Delay(revealCallback, 3.0f, [spinner] { spinner->SetVisible(true); });
        if (ParticleEmitter* emitter = Emitter(0)) Delay(emitterCallback, 3.0f, [emitter] { emitter->emitting = false; });
        if (head) Delay(expressionCallback, 3.5f, [this] { HeadModel("human_head_smile"); });
        ScaleTo(glow, 0.13f, kElastic, kOut, 1.0f);
        if (float* pulse = Parameter(PULSE)) Tween::To({{pulse, 1.0f}}, kElastic, kOut, 0.0f, nullptr, engine, 1.0f, &tweenOwner);
        ScaleTo(deck, 0.0f, kExpo, kOut, 0.5f);
        Scale(Object(GROUP), 0.0f);
        SecondHalfTurn(1);
        FirstHalfTurn(2);
        break;
    }
    case 3: {
        ScaleTo(Object(GLOW), 0.0f, kSine, kIn, 0.25f);
        if (float* pulse = Parameter(PULSE)) Tween::To({{pulse, 0.0f}}, kSine, kIn, 0.0f, nullptr, engine, 0.25f, &tweenOwner);
        if (Entity3D* spinner = Object(SPINNER)) spinner->SetVisible(false);
        ScaleTo(Object(GROWER), 5.0f, kElastic, kOut, 1.0f);
        // The value is set to 10 first, so each lap climbs from 10 to 50 over 4 s.
        if (float* grow = Parameter(GROWER)) {
            *grow = 10.0f;
            Tween::To({{grow, 50.0f}}, kExpo, kIn, 0.0f, nullptr, engine, 4.0f, &tweenOwner);
        }
        // Moves both to the starting point of Hop, which begins one step later.
        if (head) to(head, {{&head->position.x, -19.0f}}, kSine, kOut, 1.0f);
        if (headset) to(headset, {{&headset->position.x, -19.0f}}, kSine, kOut, 1.0f);
        if (Entity3D* marker = Object(MARKER)) {
            marker->SetPosition(marker->position.x, marker->position.y, -27.5f);
            Delay(markerCallback, 3.0f, [marker] { marker->SetVisible(true); });
        }
        if (HumanHead* glitching = GlitchingHead())
            Delay(glitchCallback, 3.0f, [glitching] { glitching->SetGlitched(true); });
        SecondHalfTurn(2);
        FirstHalfTurn(3);
        break;
    }
    case 4: {
        if (Entity3D* marker = Object(MARKER)) {
            // Uses the same callback slot as the step before: the marker is hidden now and shown
            // again after 3 s.
            marker->SetVisible(false);
            marker->SetPosition(marker->position.x, marker->position.y, -27.5f);
            Delay(markerCallback, 3.0f, [marker] { marker->SetVisible(true); });
        }
        ScaleTo(Object(GROWER), 0.0f, kSine, kIn, 0.25f);
        // Grows the target the head will hop to in the step now starting.
        ScaleTo(Object(HOP_TARGET), 5.0f, kElastic, kOut, 1.0f);
        SecondHalfTurn(3);
        FirstHalfTurn(4);
        break;
    }
    case 5: {
        if (Entity3D* marker = Object(MARKER)) {
            marker->SetVisible(false);
            Delay(markerCallback, 3.0f, [marker] { marker->SetVisible(true); });
        }
        ScaleTo(headset, 0.0f, kSine, kIn, 0.25f);
        ScaleTo(head, 0.0f, kSine, kIn, 0.25f);
        ScaleTo(Object(HOP_TARGET), 0.0f, kSine, kIn, 0.25f);
        ScaleTo(Object(FINALE), 5.0f, kElastic, kOut, 1.0f);
        SecondHalfTurn(4);
        FirstHalfTurn(5);
        break;
    }
    case 6: {
        // Set at once instead of tweened, so these are gone when the countdown starts.
        Scale(Object(FINALE), 0.0f);
        if (Entity3D* marker = Object(MARKER)) marker->SetVisible(false);
        Scale(head, 0.0f);
        SecondHalfTurn(5);
        FirstHalfTurn(6);
        break;
    }
    case 7: {
        // Lets Hop play its arrival again in the next lap.
        headArrived = false;
        Scale(Object(FINALE), 0.0f);
        if (Entity3D* marker = Object(MARKER)) marker->SetVisible(false);
        if (head) {
            Scale(head, 0.0f);
            // The next lap reads this position: the end of step 1 puts the headset above it, and
            // the end of step 2 slides the head from it to x = 0.
            head->SetPosition(-19.0f, 0.0f, -50.0f);
        }
        if (HumanHead* glitching = GlitchingHead()) glitching->SetGlitched(false);
        HeadModel("human_head");
        Entity3D* opener = Object(OPENER);
        if (opener) {
            opener->SetPosition(0.0f, 0.0f, -83.0f);
            opener->SetRotation(0.0f, kHalfTurn, 0.0f);
            opener->material.alpha = 0.0f;
        }
        if (deck) {
            Scale(deck, 0.0f);
            deck->SetPosition(0.0f, 0.0f, -40.0f);
        }
        if (Entity3D* glow = Object(GLOW)) {
            Scale(glow, 0.0f);
            glow->material.SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
        }
        ShowCable(true);
        // The same move as in SetUp, 3 s long after a wait of 2.
        if (opener)
            to(opener, {{&opener->position.z, -41.0f}, {&opener->material.alpha, 1.0f}}, kSine, kOut, 3.0f, 2.0f);
        // This slide gets no SecondHalfTurn; it is put straight back to 0 from its half turn.
        if (Entity3D* slide = Object(SLIDE0 + 6)) slide->SetRotation(0.0f, 0.0f, 0.0f);
        if (services.flash) services.flash(5.0f, 1.0f);
        break;
    }
    default: break;
    }
}
