/*
 * Builds a factory port from its models, animates the player going in and coming out, remembers
 * which ports were visited and writes the port's record back as JSON. Setup has to come first: it
 * stores the factory and destination that VisitedKey is made of, reads the saved flag under that
 * key, then builds the parts. Update runs each frame and holds the door shut until Enter or
 * SetOpened marks the port opened. Tweens and the delayed exit sound all run under tweenOwner,
 * which the destructor cancels.
 */
#include "world/Port.h"

#include <glm/gtc/constants.hpp>

#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "hosts/ExteriorHost.h"
#include "world/Factory.h"
#include "world/PartHelpers.h"

namespace {

const float kPi = glm::pi<float>();
const float kHalfPi = glm::half_pi<float>();
const int kSine = 1, kExpo = 5, kBounce = 9;
const int kIn = 0, kOut = 1, kInOut = 2;

// A missing model or texture leaves the part without it.
Entity3D* MakePart(const std::string& modelName) {
    auto* part = new Entity3D();
    part->SetModel(ResourceManager::GetInstance()->GetModel(modelName));
    return part;
}

void WriteVec3(JsonWriter& writer, const char* key, const glm::vec3& v) {
    writer.Key(key);
    writer.StartArray();
    writer.Double(v.x);
    writer.Double(v.y);
    writer.Double(v.z);
    writer.EndArray();
}

}  // namespace

Port::SoundPlayer Port::playSound = &AudioManager::PlaySound;

Port::Port() { pickable = true; }

Port::~Port() {
    // Every timer goes before the holder and the parts it reaches.
    tweenOwner.CancelAll();
}

// Call it once per port, since BuildModels makes a new root and new parts each time. The
// destination and factory are stored before VisitedKey is asked for, or the flag would be looked
// up under the wrong name. A port not yet visited gets the masked outline, which MarkVisited later
// turns off.
void Port::Setup(float x, float y, float z, int toRoom, int toDoor, Factory* owner) {
    SetPosition(x, y, z);
    destinationRoom = toRoom;
    destinationDoor = toDoor;
    factory = owner;
    outlineUsesMask = !GameIO::GetInstance()->GetBool(VisitedKey());
    BuildModels();
}

void Port::BuildModels() {
    ResourceManager* resources = ResourceManager::GetInstance();
    frame = MakePart("portFrame");
    frame->material.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    frame->material.unlit = true;
    frame->outlineTarget = 3.0f;
    frame->outlineModel = resources->GetModel("portFrame_outline");
    frame->pickable = true;

    door = MakePart("portDoor");
    door->material.diffuseTexture = resources->GetTexture("portDoor_texture_", true);
    door->SetPosition(-1.0f, 0.0f, 9.75f);
    door->material.unlit = true;
    door->pickable = true;
    // The door, wheel and root repeat the port's own picking colour, so a pick on one of them
    // reads as a pick on the port. It is copied here, so a colour given to the port later would
    // not reach them.
    door->pickingColor = pickingColor;

    wheel = MakePart("portWheel");
    wheel->material.color = Color(0.0625f, 0.0625f, 0.0625f, 1.0f);
    wheel->SetPosition(0.0f, -4.0f, -9.988f);
    wheel->pickingColor = pickingColor;
    wheel->pickable = true;
    // Hung on the door rather than the root, the wheel swings with the hatch, and its position is
    // relative to the door.
    door->AddChild(wheel);

    // The root lies between the port and its parts so that Update can shift and turn them by the
    // override values without touching the port's own position.
    root = new Entity3D();
    root->pickingColor = pickingColor;
    root->pickable = true;
    AddChild(root);
    root->AddChild(frame);
    root->AddChild(door);
}

void Port::CopyOutlineToFrame() {
    if (!frame) return;
    frame->outlineUsesMask = outlineUsesMask;
    frame->outlineOn = outlineOn;
}

// The outline is copied after the base update, so the frame takes the values as that update leaves
// them. The root is set from the overrides every frame, so a position or rotation written to it
// elsewhere lasts only until the next update.
void Port::Update(float dt) {
    Entity3D::Update(dt);
    CopyOutlineToFrame();
    if (root) {
        root->SetPosition(overridePosition.x, overridePosition.y, overridePosition.z);
        root->SetRotation(overrideRotation.x, overrideRotation.y, overrideRotation.z);
    }
    // Only an unopened door is held at 0. Once opened is set the angle is left alone, or this line
    // would undo the door tweens frame by frame.
    if (!opened && door) door->SetRotation(0.0f, 0.0f, 0.0f);
}

void Port::Enter(ExteriorHost* state) {
    ConsumeClick();
    Tweener* engine = Tweener::GetInstance();
    if (wheel) {
        // The wheel goes back to 0 because an earlier Enter left it at a full turn, which is the
        // very angle this tween ends on.
        wheel->SetRotation(0.0f, 0.0f, 0.0f);
        Tween::To({{&wheel->rotation.x, 2.0f * kPi}}, kSine, kInOut, 0.0f, nullptr, engine, 1.0f, &tweenOwner);
    }
    if (door) Tween::To({{&door->rotation.y, -kHalfPi}}, kBounce, kOut, 1.0f, nullptr, engine, 1.0f, &tweenOwner);
    playSound("exterior/PortEnter", 0, 0.5f, 0.0f);
    // Set before the state is told, so OnPortArrival already sees an opened port. A null state
    // only skips that call; the port still opens and counts as visited.
    opened = true;
    if (state) state->OnPortArrival(this);
    MarkVisited();
}

void Port::MarkVisited() {
    GameIO::GetInstance()->SetBool(VisitedKey(), true, true);
    outlineUsesMask = false;
}

// For a factory labelled "A", room 2 and door 1 the key is "PORT_A_2_1_VISITED". Without a factory
// the label is empty and the two underscores meet. Saved games hold these names, so another format
// would forget every visit.
std::string Port::VisitedKey() const {
    const std::string label = factory ? factory->GetLabel() : std::string();
    return "PORT_" + label + "_" + std::to_string(destinationRoom) + "_" + std::to_string(destinationDoor) +
           "_VISITED";
}

// Puts the door at its open angle with no tween or sound. The flag goes with it because Update
// turns an unopened door back to 0.
void Port::SetOpened(bool value) {
    opened = value;
    if (door) door->SetRotation(0.0f, -kHalfPi, 0.0f);
}

// The door is first thrown open so that it has a quarter turn to close through. The opened flag
// stays as it was and must be true here, or Update would snap the door shut before the tween could
// show.
void Port::PlayExit() {
    Tweener* engine = Tweener::GetInstance();
    if (door) {
        door->SetRotation(0.0f, -kHalfPi, 0.0f);
        Tween::To({{&door->rotation.y, 0.0f}}, kExpo, kIn, 0.0f, nullptr, engine, 1.0f, &tweenOwner);
    }
    if (wheel) {
        wheel->SetRotation(0.0f, 0.0f, 0.0f);
        // Minus 12 pi is six full turns, backwards from the way Enter spins the wheel.
        Tween::To({{&wheel->rotation.x, -12.0f * kPi}}, kSine, kOut, 1.0f, nullptr, engine, 1.5f, &tweenOwner);
    }
    // The holder of an earlier exit is dropped before a new one is made, so repeated exits do not
    // pile up callbacks in tweenOwner.
    tweenOwner.DeleteCallback(exitSoundCallback);
    exitSoundCallback = tweenOwner.MakeCallback([this] { PlayExitSound(); });
    Tween::DelayedCall(engine, 0.5f, exitSoundCallback, &tweenOwner);
}

void Port::PlayExitSound() { playSound("exterior/PortExit", 0, 0.35f, 0.0f); }

// The scale is written as one number taken from x, so a port scaled unevenly would lose its y and
// z.
void Port::WriteCommonKeys(JsonWriter& writer, const char* type) {
    writer.Key("type");
    writer.String(type);
    writer.Key("destinationRoom");
    writer.Int(destinationRoom);
    writer.Key("destinationDoor");
    writer.Int(destinationDoor);
    writer.Key("scale");
    writer.Double(scale.x);
    writer.Key("final");
    writer.Bool(final);
    writer.Key("normal");
    writer.Int(normalIndex);
    writer.Key("id");
    writer.Int(id);
}

void Port::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    const char* type = hex ? (roll ? "HEX_ROLL" : "HEX_DOOR") : (roll ? "ROLL" : "DOOR");
    WriteCommonKeys(writer, type);
    // A hex port holds its file position as its origin, turned about the
    // factory's centre; the file gets back what it gave.
    const glm::vec3 place = hex ? -origin : position;
    // Overrides are written for hex ports only, and a zero one is left out, so a missing key and a
    // zero vector mean the same.
    if (hex) {
        if (overrideNormal != glm::vec3(0.0f)) WriteVec3(writer, "overrideNormal", overrideNormal);
        if (overrideRotation != glm::vec3(0.0f)) WriteVec3(writer, "overrideRotation", overrideRotation);
        if (overridePosition != glm::vec3(0.0f)) WriteVec3(writer, "overridePosition", overridePosition);
    }
    WritePlace(writer, place);
    writer.EndObject();
}

void Port::WritePlace(JsonWriter& writer, const glm::vec3& place) {
    writer.Key("x");
    writer.Double(place.x);
    writer.Key("y");
    writer.Double(place.y);
    writer.Key("z");
    writer.Double(place.z);
}
