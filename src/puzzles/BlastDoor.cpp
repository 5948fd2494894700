/*
 * Drives a door of stacked panels by a small state machine over progress, which runs from 1
 * (closed) to 0 (open). Open and Close, called directly or through OnPowered, only choose the
 * direction, play the sound and save the target. Advance then moves progress on each Update,
 * settles or jams the door at the ends, and derives every panel's height from progress. The lock
 * is checked in Open and Close, not in Advance.
 */
#include "puzzles/BlastDoor.h"

#include <cmath>

#include <rapidjson/prettywriter.h>

#include "app/GameIO.h"
#include "app/Log.h"
#include "app/Random.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"

BlastDoor::SoundPlayer BlastDoor::playSound = &AudioManager::PlaySound;

BlastDoor::BlastDoor(int doorId, bool open, float dimensionX, float dimensionY, float directionX, float directionY,
                     float doorSpeed)
    : id(doorId) {
    if (id < 0) id = RandomObjectId();
    typeName = "BLAST_DOOR";
    dimension = glm::vec2(dimensionX, dimensionY);
    direction = glm::vec2(directionX, directionY);
    speed = doorSpeed;
    state = startState = open ? OPEN : CLOSED;
    SetPickable(true);
    AssignPickingColor();

    // Only whole panels count: a height of 10 with panels of 2 gives 5, and so does 11. Below one
    // panel the door has none.
    const float quotient = dimension.y / panelHeight;
    int count = 0;
    if (std::isfinite(quotient) && quotient >= 1.0f) {
        // Compared as a float before the cast, since converting a float too large for an int is
        // undefined.
        if (quotient > kMostPanels) {
            Log::Write("A blast door's \"dimensionY\" would stack too many panels; it has " +
                       std::to_string(kMostPanels) + ".");
            count = kMostPanels;
        } else {
            count = static_cast<int>(quotient);
        }
    } else if (!std::isfinite(quotient)) {
        Log::Write("A blast door's \"dimensionY\" is no usable number; it has no panels.");
    }
    // A direction of (1, 0) gives no turn, (0, 1) a quarter turn.
    const float turn = std::atan2(direction.y, direction.x);
    ModelData* model = ResourceManager::GetInstance()->GetModel("blastDoorPanel");
    for (int j = 0; j < count; ++j) {
        auto* panel = new Entity3D();
        panel->SetModel(model);
        panel->SetRotation(0.0f, 0.0f, std::isfinite(turn) ? turn : 0.0f);
        panel->origin = glm::vec3(0.0f, static_cast<float>(j), 0.0f);
        panel->SetScale(dimension.x, panelHeight, 1.0f);
        panel->pickingColor = pickingColor;
        panel->SetPickable(true);
        AddChild(panel);
        panels.push_back(panel);
    }
}

// Empties the list of pointers only; the panels are children and go with the entity.
BlastDoor::~BlastDoor() { panels.clear(); }

bool BlastDoor::CanSave() {
    if (!roomName.empty()) return true;
    if (!reportedNoRoom)
        Log::Write("A blast door outside any room keeps its state unsaved.");
    reportedNoRoom = true;
    return false;
}

std::string BlastDoor::GetStateKey() const {
    return (roomName.empty() ? std::string("NULL") : roomName) + "_BLASTDOOR" + std::to_string(id) + "_STATE";
}

std::string BlastDoor::GetLockedKey() const {
    return (roomName.empty() ? std::string("NULL") : roomName) + "_BLASTDOOR" + std::to_string(id) + "_LOCKED";
}

void BlastDoor::Play(const std::string& sound) {
    float pan = 0.0f;
    if (scene) pan = (scene->GetCamera3D()->position.x - modelMatrix[3].x) * 0.01f;
    if (playSound) playSound(sound, 0, 0.5f, pan);
}

// A jammed door passes this test and opens from wherever it is. The state is saved as open when
// the motion starts, not when it ends.
void BlastDoor::Open() {
    if (locked || state == OPEN || state == OPENING) return;
    state = OPENING;
    Play("interior/blastDoor_open");
    if (CanSave()) GameIO::GetInstance()->SetBool(GetStateKey(), true, true);
}

void BlastDoor::Close() {
    if (locked || state == CLOSED || state == CLOSING) return;
    state = CLOSING;
    Play("interior/blastDoor_close");
    if (CanSave()) GameIO::GetInstance()->SetBool(GetStateKey(), false, true);
}

// Locking does not stop a door already moving; it finishes its way.
void BlastDoor::SetLocked(bool on) {
    locked = on;
    if (CanSave()) GameIO::GetInstance()->SetBool(GetLockedKey(), on, true);
}

// A door that started open ignores lockOpen. For the others, lockOpen makes the loss of power do
// nothing.
void BlastDoor::OnPowered(bool on) {
    powered = on;
    if (startState == OPEN) {
        if (on) Close();
        else Open();
    } else if (!lockOpen) {
        if (on) Open();
        else Close();
    } else if (on) {
        Open();
    }
}

void BlastDoor::OnClosed() {
    state = CLOSED;
    if (roomName == "room_factory2_a6" && playSound) playSound("interior/hexdoor_close", 0, 1.0f, 0.0f);
}

// Panel j rises evenly until p reaches (j + 1) / n, then rests at height j. With n = 5, panel 1
// has a share of 0.4: at p = 0.2 it stands at 0.5, from p = 0.4 on at 1. Panel 0 stays at 0.
float BlastDoor::PanelHeight(int j, int n, float p) {
    const float share = static_cast<float>(j + 1) / static_cast<float>(n);
    return p < share ? p / share * static_cast<float>(j) : static_cast<float>(j);
}

void BlastDoor::Advance(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // At a speed of 0.5 a full opening or closing takes 2 seconds.
    const float step = std::isfinite(speed) ? speed * dt : 0.0f;
    switch (state) {
        // The resting states set progress themselves. This is what brings a door built open to 0,
        // as progress starts at 1.
        case CLOSED: progress = 1.0f; break;
        case OPEN: progress = 0.0f; break;
        case CLOSING:
        case OPENING:
            progress += state == CLOSING ? step : -step;
            // Tested in both directions, so a closed door given a limit of 0.6 jumps to 0.59 and
            // starts falling when told to open.
            if (impededLimit < 1.0f && progress >= impededLimit) {
                state = JAMMED_FALLING;
                progress = impededLimit - 0.01f;
            }
            if (progress <= 0.0f) {
                progress = 0.0f;
                state = OPEN;
            } else if (progress >= 1.0f) {
                progress = 1.0f;
                OnClosed();
            }
            break;
        case JAMMED_RISING:
        case JAMMED_FALLING:
            progress += state == JAMMED_RISING ? step : -step;
            if (progress >= impededLimit) {
                // Reached when the limit was raised while the door was jammed: at 0.99 or more it
                // counts as free, and the door closes fully.
                if (impededLimit >= 0.99f) {
                    progress = 1.0f;
                    OnClosed();
                } else {
                    state = JAMMED_FALLING;
                    progress = impededLimit - 0.01f;
                }
            } else if (progress <= 0.0f) {
                state = JAMMED_RISING;
            }
            break;
        default: break;
    }
    const int n = static_cast<int>(panels.size());
    for (int j = 0; j < n; ++j) panels[j]->origin = glm::vec3(0.0f, PanelHeight(j, n, progress), 0.0f);
}

void BlastDoor::Update(float dt) {
    Entity3D::Update(dt);
    for (Entity3D* panel : panels) panel->SetMaterial(material);
    Advance(dt);
}

void BlastDoor::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("BLAST_DOOR");
    writer.Key("state");
    // True only for a door at rest open; one still opening, or jammed, is written as false.
    writer.Bool(state == OPEN);
    // Left out at 1, the default, which means no jam.
    if (impededLimit != 1.0f) WriteNumberJSON(writer, "impededLimit", impededLimit);
    WriteNumberJSON(writer, "dimensionX", dimension.x);
    WriteNumberJSON(writer, "dimensionY", dimension.y);
    WriteNumberJSON(writer, "directionX", direction.x);
    WriteNumberJSON(writer, "directionY", direction.y);
    WriteNumberJSON(writer, "speed", speed);
    writer.Key("lockOpen");
    writer.Bool(lockOpen);
    writer.Key("id");
    writer.Int(id);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
