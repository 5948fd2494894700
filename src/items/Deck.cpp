/*
 * Builds a tape deck out of model parts, poses them each frame by the deck's state and moves one
 * tape through it as a chain of timed steps. On the way in, InsertTape starts a flight whose end
 * calls LowerTape, then OnTapeLowered, which shuts the tray and schedules PlayTape; on the way
 * out, Eject leads to ReturnTape. Each step is started by the callback of the one before and is
 * held by tweenOwner, so cancelling that holder stops the chain. While tapeSeated is set, Update
 * dictates the tape's pose; the steps that tween the tape need it cleared.
 */
#include "items/Deck.h"

#include <cctype>
#include <cmath>

#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "hosts/RoomHost.h"
#include "items/Tape.h"
#include "items/TapeCollection.h"
#include "nature/DeckWire.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"

namespace {

const float kPi = 3.14159265f;
const int kLinear = 0, kSine = 1, kBack = 10;
const int kIn = 0, kOut = 1, kInOut = 2;

// A turn in [0, 1) of a full circle.
float RandomTurn() { return static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)); }

// Keeps a turning part's angle within a turn: neither a long stay nor a huge
// frame makes it a value a float cannot turn by.
float Wrapped(float angle) {
    // Each frame adds to the previous angle, so a NaN or infinity let through here would stay for
    // good.
    if (!std::isfinite(angle)) return 0.0f;
    // fmod keeps the sign: 6.5 becomes about 0.217 and -6.5 about -0.217, so a part turning
    // backwards stays within one negative turn.
    return std::fmod(angle, 2.0f * kPi);
}

}  // namespace

const float Deck::kTrayClosedAngle = 0.0f;
// In radians, a tilt of 27 degrees; the sign matters, because Update divides the tray's angle by
// this to get how far open it is.
const float Deck::kTrayOpenAngle = -0.4712389f;
const float Deck::kButtonUpAngle = 0.0f;
const float Deck::kButtonDownAngle = -0.31415927f;
const float Deck::kTapeScale = 0.3315f;

Deck::SoundPlayer Deck::playSound = &AudioManager::PlaySound;

std::string TapeWorldName(const std::string& tapeName) {
    const int k = GameIO::GetInstance()->GetInt(Tape::StateKeyOf(tapeName));
    // A stored 1 gives "_warp_0" and a stored 3 gives "_warp_2"; zero or a negative value leaves
    // the plain name.
    if (k < 1) return tapeName;
    return tapeName + "_warp_" + std::to_string(k - 1);
}

Deck::Deck() { typeName = "DECK"; }

Deck::~Deck() {
    // Every step scheduled here reaches this deck or its tape: none may run
    // from now on.
    tweenOwner.CancelAll();
    if (tape) {
        // Not one of the children: it goes here, and forgets the deck first.
        tape->scene = nullptr;
        tape->parent = nullptr;
        delete tape;
        tape = nullptr;
    }
}

// The slot is taken by reference so that the new holder lands in the member, where the next call
// finds it. A step scheduled twice thus has one live callback, the latest.
template <typename F>
Callback* Deck::Replace(Callback*& slot, F&& function) {
    tweenOwner.DeleteCallback(slot);
    slot = tweenOwner.MakeCallback(std::forward<F>(function));
    return slot;
}

void Deck::BuildModel(RoomHost* newOwner) {
    owner = newOwner;
    SetScale(0.125f, 0.125f, 0.125f);
    // A later call still changes the owner and resets the scale, but must not add a second set of
    // children.
    if (built) return;
    built = true;
    ResourceManager* resources = ResourceManager::GetInstance();

    // With a texture the colour is not read, which is why textured parts pass none. Each part gets
    // a half turn about y; the rollers and the needle set their own rotation afterwards.
    auto part = [&](const char* model, const char* texture, const Color& colour, const glm::vec3& at) {
        auto* e = new Entity3D();
        e->wantedModelName = model;
        if (texture)
            e->material.diffuseTexture = resources->GetTexture(texture, true);
        else
            e->material.SetColor(colour);
        e->position = at;
        e->SetRotation(0.0f, kPi, 0.0f);
        AddChild(e, -1);
        return e;
    };
    const Color none(1.0f, 1.0f, 1.0f, 1.0f);

    basePart = part("deck_base", "deck_base_texture", none, glm::vec3(0.0f));
    // Copied once, here: the deck's picking colour has to be settled before the model is built, or
    // the base keeps the earlier one.
    basePart->pickingColor = pickingColor;
    spindleA = part("deck_spindle", "deck_spindle_texture", none, glm::vec3(19.46f, 7.201f, -6.0f));
    spindleB = part("deck_spindle", "deck_spindle_texture", none, glm::vec3(-2.669f, 7.201f, -6.0f));
    trayPart = part("deck_tray", "deck_tray_texture", none, glm::vec3(8.417f, -11.205f, -12.036f));
    // The row runs toward smaller x, from 32.155 for button 0 to -15.51 for button 5. SetState
    // relies on this numbering: 1 stays down while playing, 5 is struck on eject.
    for (int i = 0; i < 6; ++i)
        buttons[i] = part("deck_button", nullptr, Color(0.184f, 0.184f, 0.184f, 1.0f),
                          glm::vec3(32.155f - 9.533f * i, -27.721f, -12.463f));
    for (int i = 0; i < 3; ++i) {
        rollers[i] = part("deck_roller", "deck_numbers", none, glm::vec3(-32.0f - 3.0f * i, -5.3f, -2.9f));
        // Each roller starts at a random turn about x, so the three do not show the same digits in
        // step. Only the last one, at x -38, moves during play.
        rollers[i]->SetRotation(2.0f * kPi * RandomTurn(), kPi, 0.0f);
    }
    lightPart = part("deck_light", nullptr, Color(0.25f, 0.0f, 0.0f, 1.0f), glm::vec3(0.0f));
    lightPart->material.SetUnlit(false);
    resetPart = part("deck_reset", nullptr, Color(0.125f, 0.125f, 0.125f, 1.0f), glm::vec3(0.0f));
    vuPart = part("deck_vu", "vu", none, glm::vec3(0.0f));
    needlePart = part("cube", nullptr, Color(0.0f, 0.0f, 0.0f, 1.0f), glm::vec3(-33.9f, 10.8f, -13.0f));
    needlePart->material.SetUnlit(true);
    // Undoes the half turn given by part; the scale below makes the cube a thin upright bar, which
    // Update swings about z.
    needlePart->SetRotation(0.0f, 0.0f, 0.0f);
    needlePart->SetScale(0.125f, 6.0f, 0.125f);
    wire = new DeckWire(5.0f, 0.5f, false);
    wire->SetScale(10.0f, 10.0f, 10.0f);
    wire->SetPosition(90.0f, 11.25f, 0.0f);
    wire->SetRotation(0.0f, 0.0f, 0.0f);
    AddChild(wire, -1);
}

void Deck::HideWire() {
    if (wire) wire->SetVisible(false);
}

glm::vec3 Deck::AboveTray() const {
    const glm::vec3 t = trayPart ? trayPart->position : glm::vec3(0.0f);
    return t + glm::vec3(0.0f, 65.0f, -25.0f);
}

// The end point of the lowering, for an open tray. Once the tape is seated, Update places it by
// the tray's angle and this point no longer counts.
glm::vec3 Deck::InTray() const {
    const glm::vec3 t = trayPart ? trayPart->position : glm::vec3(0.0f);
    return t + glm::vec3(0.0f, 16.5f, -3.75f);
}

void Deck::SetButtonPressed(Entity3D* button, bool pressed) {
    if (!button) return;
    Tweener* engine = Tweener::GetInstance();
    if (pressed) {
        // A button already at its target gets neither a tween nor a sound. SetState releases all
        // six on each change and depends on this to stay quiet for those that are up.
        if (button->rotation.x == kButtonDownAngle) return;
        Tween::To({{&button->rotation.x, kButtonDownAngle}}, kBack, kOut, 0.0f, nullptr, engine, 0.25f, &tweenOwner);
        playSound("deck/deck_button_push", 0, 0.5f, 0.0f);
    } else {
        if (button->rotation.x == kButtonUpAngle) return;
        Tween::To({{&button->rotation.x, kButtonUpAngle}}, kLinear, kIn, 0.0f, nullptr, engine, 0.25f, &tweenOwner);
        playSound("deck/deck_button_release", 0, 0.5f, 0.0f);
    }
}

void Deck::HitButton(Entity3D* button) {
    if (!button) return;
    // SetState may just have started a release of this same button; left running, it would write
    // the angle together with the tween below.
    Tween::RemoveTweensOf(&button->rotation.x);
    button->SetRotation(kButtonDownAngle, kPi, 0.0f);
    Tween::To({{&button->rotation.x, 0.0f}}, kLinear, kIn, 0.0f, nullptr, Tweener::GetInstance(), 0.5f, &tweenOwner);
    playSound("deck/deck_button_hit", 0, 0.5f, 0.0f);
}

void Deck::SetTrayClosed(bool closed, bool instant) {
    // For an animated move trayClosed changes when the tween ends, for an instant one at once.
    // Asking for the side the flag already shows does nothing.
    if (trayClosed == closed || !trayPart) return;
    Tweener* engine = Tweener::GetInstance();
    if (closed) {
        if (instant) {
            // A tween still under way would pull the tray off the angle set here.
            Tween::RemoveTweensOf(&trayPart->rotation.x);
            trayPart->rotation.x = kTrayClosedAngle;
            trayClosed = true;
            return;
        }
        Callback* done = Replace(trayCloseCallback, [this] { OnTrayClosed(); });
        Tween::To({{&trayPart->rotation.x, kTrayClosedAngle}}, kSine, kIn, 0.0f, done, engine, 0.75f, &tweenOwner);
        return;
    }
    if (instant) {
        Tween::RemoveTweensOf(&trayPart->rotation.x);
        trayClosed = false;
        trayPart->rotation.x = kTrayOpenAngle;
        return;
    }
    // Opening sounds at the start of the move, closing at its end, in OnTrayClosed, when the tray
    // meets the deck.
    playSound("deck/deck_tray_open", 0, 0.5f, 0.0f);
    Callback* done = Replace(trayOpenCallback, [this] { OnTrayOpened(); });
    Tween::To({{&trayPart->rotation.x, kTrayOpenAngle}}, kSine, kOut, 0.0f, done, engine, 0.35f, &tweenOwner);
}

void Deck::OnTrayClosed() {
    trayClosed = true;
    playSound("deck/deck_tray_close", 0, 1.0f, 0.0f);
}

void Deck::OnTrayOpened() { trayClosed = false; }

void Deck::SetState(int newState) {
    // Asking for the current state again moves no button and no tray, so callers that need the
    // tray open regardless must see to it themselves, as Eject does.
    if (newState == state) return;
    switch (newState) {
        case EnumDefinitions::DECK_IDLE:
        case EnumDefinitions::DECK_PLAYING:
        case EnumDefinitions::DECK_EJECT:
            break;
        default:
            // Nothing of the game asks for the others; a deck shown in them
            // would have no look of its own.
            Log::Write("The deck has no state " + std::to_string(newState) + "; it stays as it is.");
            return;
    }
    state = static_cast<EnumDefinitions::DeckState>(newState);
    // All buttons are released first, and the new state's own button is pressed after; the other
    // way round the loop would let it up again.
    for (Entity3D* button : buttons) SetButtonPressed(button, false);
    if (state == EnumDefinitions::DECK_PLAYING) {
        if (!trayClosed) SetTrayClosed(true, false);
        SetButtonPressed(buttons[1], true);
    } else if (state == EnumDefinitions::DECK_EJECT) {
        HitButton(buttons[5]);
        if (trayClosed) SetTrayClosed(false, false);
    }
}

void Deck::Update(float dt) {
    // A frame time that is negative or not a number counts as no time, so it cannot reach the
    // angles or the needle's delay.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    Entity3D::Update(dt);
    if (!trayPart || !lightPart || !needlePart) return;

    if (tape) {
        // Nobody else updates the tape: its model still has to be found.
        if (tape->modelName != tape->wantedModelName) tape->Entity3D::Update(0.0f);
        if (tapeSeated) {
            const float a = trayPart->rotation.x;
            // The tape rides with the tray: closed (angle 0) z is -8.5, half open -12.75, fully
            // open -17. This is written every frame, so a tween of the tape has no lasting effect
            // while it is seated.
            tape->position = glm::vec3(8.5f, 5.75f, -8.5f - (a / kTrayOpenAngle) * 8.5f);
            tape->SetScale(kTapeScale, kTapeScale, kTapeScale);
            tape->SetRotation(a, 0.0f, 0.0f);
        }
    }

    // The resting look is set each frame and playing overrides it below, so leaving the playing
    // state needs no clean-up.
    lightPart->material.SetColor(Color(0.5f, 0.0f, 0.0f, 1.0f));
    lightPart->material.SetUnlit(false);
    needlePart->SetRotation(0.0f, 0.0f, -0.8f);

    switch (state) {
        case EnumDefinitions::DECK_PLAYING:
            lightPart->material.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
            lightPart->material.SetUnlit(true);
            // One radian a second, a full turn in about 6.3 seconds; the last roller turns at half
            // that speed, the other way.
            if (spindleA) spindleA->rotation.z = Wrapped(spindleA->rotation.z + dt);
            if (spindleB) spindleB->rotation.z = Wrapped(spindleB->rotation.z + dt);
            if (rollers[2]) rollers[2]->rotation.x = Wrapped(rollers[2]->rotation.x - 0.5f * dt);
            // The needle rests until the delay has run out, half a second by default, then jumps
            // to a new random angle between 0 and 0.5 each frame.
            if (vuDelay > 0.0f)
                vuDelay -= dt;
            else
                needlePart->SetRotation(0.0f, 0.0f, 0.5f * RandomTurn());
            break;
        case EnumDefinitions::DECK_EJECT:
            // Only the eject state rearms the delay; going from playing to idle and back keeps
            // what was left of it.
            vuDelay = vuDelayReset;
            break;
        default:
            break;
    }
}

void Deck::DrawChildren(char pass, Entity* exclude) {
    if (!visible) return;
    for (size_t i = 0; i < children.size(); ++i) {
        Entity* child = children[i];
        if (!child) continue;
        // The tape is in no child list, so it is drawn here, when the loop reaches the tray. Pass
        // 0 ignores exclude, for the tape as for the children; the other passes leave the excluded
        // one out.
        if (tape && child == trayPart && !(pass != 0 && tape == exclude)) {
            // Drawn through the deck: it finds the deck's scene, never an
            // old one.
            tape->scene = scene;
            tape->Draw(pass, exclude);
        }
        if (pass != 0 && exclude && child == exclude) continue;
        child->Draw(pass, exclude);
    }
}

void Deck::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("DECK");
    WriteTransformJSON(writer);
    writer.EndObject();
}

void Deck::TweenFocusStart(float to, float seconds) {
    if (!FindScene()) return;
    Tween::To({{&scene->dofFocusStart, to}}, kSine, kOut, 0.0f, nullptr, Tweener::GetInstance(), seconds,
              &scene->tweenOwner);
}

void Deck::TweenTape(const glm::vec3& to, int curve, float seconds, float delay, Callback* done, bool scaleAndTurn) {
    std::vector<Tween::Property> properties = {{&tape->position.x, to.x}, {&tape->position.y, to.y},
                                               {&tape->position.z, to.z}};
    // The flights start from or lead to a pose outside the tray, so they settle all of scale and
    // rotation; the lowering only has to hold the tray's tilt.
    if (scaleAndTurn) {
        for (int i = 0; i < 3; ++i) properties.push_back({&tape->scale[i], kTapeScale});
        properties.push_back({&tape->rotation.x, kTrayOpenAngle});
        properties.push_back({&tape->rotation.y, 0.0f});
        properties.push_back({&tape->rotation.z, 0.0f});
    } else {
        properties.push_back({&tape->rotation.x, kTrayOpenAngle});
    }
    // The back curve is used with ease-out, any other curve eases at both ends.
    const int mode = curve == kBack ? kOut : kInOut;
    Tween::To(properties, curve, mode, delay, done, Tweener::GetInstance(), seconds, &tweenOwner);
}

bool Deck::InsertTape(Tape* newTape, bool instant, bool noPlay) {
    if (!newTape) {
        Log::Write("The deck was given no tape to take in.");
        return false;
    }
    if (tape) {
        // Taking it would drop the held tape: the offered one stays where it
        // is, its ownership already saved.
        Log::Write("The deck already holds the tape \"" + LogValue(tape->GetName()) + "\"; it does not take \"" +
                   LogValue(newTape->GetName()) + "\".");
        return false;
    }
    tape = newTape;
    // What moved the tape before (the shelf's glide, a flight) stops here.
    for (float* value : {&tape->position.x, &tape->position.y, &tape->position.z, &tape->scale.x, &tape->scale.y,
                         &tape->scale.z, &tape->rotation.x, &tape->rotation.y, &tape->rotation.z})
        Tween::RemoveTweensOf(value);

    Entity* oldParent = tape->parent;
    glm::vec3 parentPosition(0.0f);
    if (oldParent) {
        // Read before the tape is detached, because the conversion to the deck's space below still
        // needs it.
        if (auto* holder = dynamic_cast<Entity3D*>(oldParent)) parentPosition = holder->position;
        // Marking and purging takes the tape out of its parent's list without deleting it. The
        // mark is then cleared, or the tape would still count as leaving.
        tape->MarkForRemoval();
        oldParent->PurgeRemovedChildren();
        tape->markedForRemoval = false;
    } else if (tape->scene) {
        // A root of a scene: the deck holds it now, not the scene.
        tape->scene->RemoveEntity3D(tape);
    }
    tape->SetParent(this);
    tape->scene = nullptr;
    // Cleared before the flight, or Update would pin the tape to the tray.
    tapeSeated = false;
    if (!instant) SetState(EnumDefinitions::DECK_EJECT);

    // Dividing by the deck's scale keeps the apparent size: 0.04 becomes 0.32 at a deck scale of
    // 0.125. A zero scale is skipped to avoid dividing by it.
    for (int i = 0; i < 3; ++i) tape->scale[i] = scale[i] != 0.0f ? tape->scale[i] / scale[i] : tape->scale[i];
    // The factor 8 is 1 / 0.125, the scale BuildModel sets, and must change with it: a tape 1 unit
    // away from the deck starts 8 deck units away. Rotations take no part.
    tape->position = (tape->position + parentPosition - position) * 8.0f;

    // The instant way skips the flight, the state change and the play steps, so noPlay has no
    // effect on it.
    if (instant) {
        if (FindScene()) scene->dofFocusStart = 2.0f;
        tape->position = InTray();
        tape->SetScale(kTapeScale, kTapeScale, kTapeScale);
        tape->SetRotation(kTrayOpenAngle, 0.0f, 0.0f);
        tapeSeated = true;
        tape->location = EnumDefinitions::IN_DECK;
        if (!trayClosed) SetTrayClosed(true, true);
        return true;
    }

    TweenFocusStart(0.0f, 2.0f);
    // From here the tape is above the tray after 2 seconds and lowered after 3; unless noPlay is
    // set, the deck plays at 4, PlayTape runs at 4.5 and the world opens at 7.
    Callback* done = Replace(flyInCallback, [this, noPlay] { LowerTape(noPlay); });
    TweenTape(AboveTray(), kBack, 2.0f, 0.0f, done, true);
    return true;
}

void Deck::LowerTape(bool noPlay) {
    if (!tape) return;
    Callback* done = Replace(lowerCallback, [this, noPlay] { OnTapeLowered(noPlay); });
    TweenTape(InTray(), kSine, 1.0f, 0.0f, done, false);
}

void Deck::OnTapeLowered(bool noPlay) {
    if (!tape) return;
    tape->location = EnumDefinitions::IN_DECK;
    // Set before the tray starts to shut, so that the tape tilts and slides in with it.
    tapeSeated = true;
    SetTrayClosed(true, false);
    if (noPlay) return;
    Tweener* engine = Tweener::GetInstance();
    // The tray needs 0.75 seconds to close, so at 1 second SetState normally finds it shut and
    // only presses the button.
    Tween::DelayedCall(engine, 1.0f, Replace(playStateCallback, [this] { SetState(EnumDefinitions::DECK_PLAYING); }),
                       &tweenOwner);
    // The name is captured instead of the tape, which the deck may no longer hold when the call
    // comes.
    const std::string tapeName = tape->GetName();
    Tween::DelayedCall(engine, 1.5f, Replace(playTapeCallback, [this, tapeName] { PlayTape(tapeName); }),
                       &tweenOwner);
}

void Deck::PlayTape(const std::string& tapeName) {
    const std::string world = TapeWorldName(tapeName);
    playSound("interior/tape_intro", 0, 1.0f, 0.0f);
    if (!owner) {
        Log::Write("A deck without a room state cannot open the world \"" + LogValue(world) + "\".");
        return;
    }
    // The warp's length and the delay below are the same 2.5 seconds, so the world is entered as
    // the warp ends; change them together.
    owner->StartTapeWarp(2.5f);
    Tween::DelayedCall(Tweener::GetInstance(), 2.5f,
                       Replace(enterWorldCallback, [this, world] {
                           // The room state pushes the world; this deck stays
                           // with it, below.
                           if (owner) owner->EnterTapeWorld(world);
                       }),
                       &tweenOwner);
}

void Deck::Eject() {
    if (!tape || !owner) return;
    owner->OpenShelfForEject();
    if (TapeCollection* shelf = owner->GetTapeShelf()) {
        const auto shelfState = shelf->state;
        // A shelf that is locked, open or already opening is left as it is.
        if (!shelf->locked && shelfState != EnumDefinitions::COLLECTION_OPENING &&
            shelfState != EnumDefinitions::COLLECTION_OPEN) {
            shelf->busy = false;
            shelf->SetState(EnumDefinitions::COLLECTION_OPENING);
        }
    }
    // The tray snaps open before SetState, which then finds it open and neither tweens it nor
    // plays the opening sound.
    if (trayClosed && trayPart) {
        Tween::RemoveTweensOf(&trayPart->rotation.x);
        trayClosed = false;
        trayPart->rotation.x = kTrayOpenAngle;
    }
    SetState(EnumDefinitions::DECK_EJECT);
    // From now on the tween moves the tape; it starts after half a second, and ReturnTape follows
    // at 1.5 seconds.
    tapeSeated = false;
    tape->rotation.x = kTrayOpenAngle;
    Callback* done = Replace(ejectCallback, [this] { ReturnTape(); });
    TweenTape(AboveTray(), kBack, 1.0f, 0.5f, done, true);
}

void Deck::ReturnTape() {
    if (!tape) return;
    TapeCollection* shelf = owner ? owner->GetTapeShelf() : nullptr;
    // Without a shelf the deck remains the tape's owner, and no return of the camera is scheduled.
    if (!shelf) {
        Log::Write("The deck has no shelf to return the tape \"" + LogValue(tape->GetName()) + "\" to; it keeps it.");
        return;
    }
    tape->location = EnumDefinitions::IN_COLLECTION;
    Tape* leaving = tape;
    // The deck lets go before the shelf takes over, so the tape never has two owners and the deck
    // already counts as empty during the call.
    tape = nullptr;
    shelf->ReceiveTape(leaving);
    Tween::DelayedCall(Tweener::GetInstance(), 1.5f,
                       Replace(restoreCameraCallback, [this] {
                           if (owner) owner->RestoreCamera(false);
                       }),
                       &tweenOwner);
}
