/*
 * Takes a cassette from lying in a room to its hand-over to the deck. While its location is
 * IN_WORLD, Update spins it and lets the pointer reach OnPickedUp, which finds the room state,
 * moves the camera, schedules the insertion into the deck and stores that the tape is owned and
 * gone from the room. The hook roomHostOf has to be connected before a collected tape can find a
 * room state. The skin is looked up once, in the constructor, and a tape without one still works
 * untextured.
 */
#include "items/Tape.h"
#include <cctype>
#include <cmath>

#include <rapidjson/document.h>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/DataFile.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/JsonFile.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "hosts/RoomHost.h"
#include "items/Deck.h"
#include "items/TapeCollection.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"

namespace {

const float kTwoPi = 6.28318531f;

const char* const kTapeNames[16] = {"forest", "road",  "coast",    "arboretum", "field",  "stream",
                                    "orientation", "train", "cave", "mountain", "tundra", "ice",
                                    "alpha",  "beta",  "gamma",    "druv"};

// Brings an angle to its equivalent within one turn, not negative: 7 becomes about 0.717 and -1
// about 5.283.
float IntoTurn(float angle) {
    // A value that never ends in a turn (NaN, infinite) is not walked.
    if (!std::isfinite(angle)) return 0.0f;
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f) angle += kTwoPi;
    return angle;
}

}  // namespace

RoomHost* (*Tape::roomHostOf)(Entity*) = nullptr;
void (*Tape::onCollectedInRoom)(Entity*) = nullptr;

std::string TapeNameOf(int tapeId) {
    if (tapeId < 0 || tapeId >= 16) return std::string();
    return kTapeNames[tapeId];
}

Tape::Tape(RoomHost* owner, const std::string& name) : Pickup(false), name(name), owner(owner) {
    baseScale = 0.025f;
    spinSpeed = 1.0f;
    collected = false;
    hovered = false;
    pickable = true;
    // Half of baseScale is the size Update eases to without a pointer, so a new tape does not
    // change size by itself.
    SetScale(0.0125f, 0.0125f, 0.0125f);
    typeName = "TAPE";
    ResourceManager* resources = ResourceManager::GetInstance();
    wantedModelName = "cassette";
    outlineModel = resources->GetModel("cassette_outline");
    material.diffuseTexture = LoadSkin(name);
}

Tape::~Tape() {
    // The shelf may be gone before the tape; its expired token then keeps this from calling into a
    // deleted object.
    if (shelf && !shelfAlive.expired()) shelf->Forget(this);
}

std::string Tape::StateKeyOf(const std::string& tapeName) {
    std::string key = tapeName;
    // toupper is undefined for negative char values, hence the step through unsigned char. The
    // name forest gives TAPE_FOREST_STATE.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "TAPE_" + key + "_STATE";
}

void Tape::MarkOwned(const std::string& tapeName) {
    GameIO* io = GameIO::GetInstance();
    const std::string key = StateKeyOf(tapeName);
    // Collecting a tape again must not erase its warp: a stored 3 stays 3.
    if (io->GetInt(key) < 0) io->SetInt(key, 0, true);
}

Texture2D* Tape::LoadSkin(const std::string& tapeName) {
    // The name becomes part of a path: a scene file must not lead the
    // reader out of the tapes' folder.
    if (!IsPlainName(tapeName)) {
        Log::Write("The tape name \"" + LogValue(tapeName) +
                   "\" is not a plain name of letters, digits and underscores; the tape is untextured.");
        return nullptr;
    }
    const std::string path = "res/json/tapes/" + tapeName + ".json";
    rapidjson::Document document;
    if (!ParseJsonFile(path, document)) {
        Log::Write("The tape \"" + tapeName + "\" has no readable world file " + path + "; it is untextured.");
        return nullptr;
    }
    if (!document.IsObject()) {
        Log::Write("The world file " + path + " is not a JSON object; the tape is untextured.");
        return nullptr;
    }
    auto skin = document.FindMember("skin");
    if (skin == document.MemberEnd() || !skin->value.IsString()) {
        Log::Write("The world file " + path + " has no string \"skin\"; the tape is untextured.");
        return nullptr;
    }
    const std::string skinName(skin->value.GetString(), skin->value.GetStringLength());
    // The skin name comes from a file too, so it has to pass the same test as the tape name before
    // it is looked up.
    Texture2D* texture = IsPlainName(skinName) ? ResourceManager::GetInstance()->GetTexture(skinName, true) : nullptr;
    if (!texture)
        Log::Write("The skin \"" + LogValue(skinName) + "\" of " + path + " is no texture of the game; the tape is untextured.");
    return texture;
}

RoomHost* Tape::ViewHost() const {
    if (owner) return owner;
    return parent && roomHostOf ? roomHostOf(parent) : nullptr;
}

void Tape::Update(float dt) {
    // A bad frame time counts as 0: the spin pauses, while the easing of the scale, which goes by
    // frames, carries on.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    Entity3D::Update(dt);
    if (location != EnumDefinitions::IN_WORLD) return;

    hovered = false;
    const RoomHost* host = ViewHost();
    // A busy room, a shown deck or an open shelf blocks growing and collecting but not the spin.
    // Without a room state nothing blocks them.
    const bool allowed = !host || (!host->IsBusy() && !host->IsDeckShown() && !host->IsShelfOpen());
    if (collected || holdStill) {
        rotation.y *= 0.95f;
        rotation.z *= 0.95f;
    } else {
        rotation.y += spinSpeed * dt;
        rotation.z += 0.9f * spinSpeed * dt;
        // A huge frame (or days of spinning) would grow the angles past what
        // a float can turn by: far out they are brought back within a turn.
        if (!(std::fabs(rotation.y) < 1e4f)) rotation.y = IntoTurn(rotation.y);
        // The negated less-than also catches NaN, for which the comparison is false; IntoTurn then
        // resets it to 0.
        if (!(std::fabs(rotation.z) < 1e4f)) rotation.z = IntoTurn(rotation.z);
        if (allowed) {
            const bool picked = scene && scene->IsPicked(pickingColor);
            const float target = (picked ? 1.0f : 0.5f) * baseScale;
            for (int i = 0; i < 3; ++i) scale[i] += 0.1f * (target - scale[i]);
            if (picked) {
                hovered = true;
                if (InputState::GetInstance()->inputMode == 0)
                    CursorRequest = CURSOR_HAND;
                else
                    CursorHint = 1;
                if (IsInteractionActive(Interaction::TAPE_INTERACT)) OnPickedUp();
            }
        }
    }
    outlineOn = hovered;
}

void Tape::OnPickedUp() {
    if (!parent || location != EnumDefinitions::IN_WORLD) return;
    // The click is this tape's: nothing behind it sees it too.
    InputState::GetInstance()->ConsumeClick();
    owner = roomHostOf ? roomHostOf(parent) : nullptr;
    collected = true;
    playSound("interior/tape_find", 0, 1.0f, 0.0f);
    // From now on Update shrinks these angles by 5 percent a frame. Starting within one turn, the
    // tape settles without unwinding every turn it has made.
    rotation.y = IntoTurn(rotation.y);
    rotation.z = IntoTurn(rotation.z);
    if (!owner) return;

    if (onCollectedInRoom) onCollectedInRoom(parent);
    owner->TweenCamera();

    tweenOwner.DeleteCallback(pendingCallback);
    pendingCallback = tweenOwner.MakeCallback([this] {
        // The room state (and with it its deck) may have gone meanwhile; it
        // forgets its tapes when it does.
        Deck* deck = owner ? owner->GetDeck() : nullptr;
        if (deck) {
            deck->InsertTape(this, false, false);
        } else {
            Log::Write("The tape \"" + LogValue(name) + "\" was collected where no deck can take it; it stays.");
        }
    });
    Tween::DelayedCall(Tweener::GetInstance(), 1.5f, pendingCallback, &tweenOwner);

    // Both facts are stored now and not after the 1.5 s, so they hold even if no deck takes the
    // tape. The name keeps its case here: in a room called HALL, forest gives
    // HALL_TAPEPICKUP_forest_PRESENT.
    GameIO::GetInstance()->SetBool(owner->GetRoomName() + "_TAPEPICKUP_" + name + "_PRESENT", false, true);
    MarkOwned(name);
}

void Tape::WriteJSON(JsonWriter& writer) {
    BeginRecord(writer, "TAPE");
    writer.Key("id");
    writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    // The record reads the scale back onto a fresh tape, whose own size is
    // its constructor's: 1 writes "as built". The tape shown keeps its size.
    WriteVectorJSON(writer, "position", position);
    if (origin != glm::vec3(0.0f)) WriteVectorJSON(writer, "origin", origin);
    WriteVectorJSON(writer, "scale", glm::vec3(1.0f));
    WriteVectorJSON(writer, "rotation", rotation);
    // The object is closed directly, because EndRecord would write the transform keys a second
    // time, with the live scale.
    writer.EndObject();
}
