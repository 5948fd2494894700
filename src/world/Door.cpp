/*
 * Builds a door from child parts, moves it and takes the player through it. Setup picks frame,
 * panel and blackout by hinge type; after that a single number, openness (1 shut, 0 open), sets
 * the panel's pose, which Update works out each frame while tweens change the number. Update's
 * hover tests turn clicks into Open, Close or BeginPassing. A passage then runs on timers through
 * OnMotionTimer and FinishPassing. The state decides what a timer means, so reversing a moving
 * door has to drop the old tween first.
 */
#include "world/Door.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "puzzles/DoorHandle.h"
#include "puzzles/DoorLock.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/GL.h"
#include "scene/PointLight.h"
#include "scene/AmbientLight.h"
#include "app/Random.h"
#include "scene/InteractionOwner.h"
#include "scene/SceneManager.h"
#include "world/Factory.h"
#include "hosts/FirstPersonHost.h"
#include "world/PartHelpers.h"
#include "world/Room.h"
#include "hosts/RoomHost.h"

namespace {

using EnumDefinitions::HingeType;
namespace ED = EnumDefinitions;

const float kPi = glm::pi<float>();
const float kHalfPi = glm::half_pi<float>();

// Curves and modes of the tween engine.
const int kLinear = 0, kSine = 1, kCubic = 7, kBounce = 9;
const int kIn = 0, kOut = 1, kInOut = 2;

const Color kFrameGrey(0.125f, 0.125f, 0.125f, 1.0f);
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);

// A missing model is logged and returned as null, and callers hand that null straight on to the
// part.
ModelData* FindModel(const std::string& name) {
    ModelData* model = ResourceManager::GetInstance()->GetModel(name);
    if (!model) Log::Write("Door model \"" + LogValue(name) + "\" is missing; that part of the door shows none.");
    return model;
}

// Null is a usable result: a material with a null texture simply has none, as PlaceMetalPanel sets
// on purpose.
Texture2D* FindTexture(const std::string& name) {
    Texture2D* texture = ResourceManager::GetInstance()->GetTexture(name, true);
    if (!texture) Log::Write("Door texture \"" + LogValue(name) + "\" is missing; that part of the door goes without.");
    return texture;
}

// The new part is not attached to anything yet; the caller gives it a place and calls AddChild.
Entity3D* MakePart(const std::string& modelName) {
    auto* part = new Entity3D();
    part->SetModel(FindModel(modelName));
    return part;
}

// The panels that turn or slide about a pivot of their own and wear plain
// metal: no specular texture, their own shine and colour.
void PlaceMetalPanel(Entity3D* panel, const std::string& modelName, const glm::vec3& origin,
                     const glm::vec3& position, const Color& specular, float intensity, const Color& colour) {
    // BuildPanel has already put the interior door's textures on the panel, and they are cleared
    // below. A kind that wants a texture of its own must therefore set it after this call, as
    // SEWER does.
    panel->SetModel(FindModel(modelName));
    panel->origin = origin;
    panel->SetPosition(position.x, position.y, position.z);
    panel->SetRotation(0.0f, 0.0f, 0.0f);
    panel->material.diffuseTexture = nullptr;
    panel->material.specularTexture = nullptr;
    panel->material.specularValue = specular;
    panel->material.specularIntensity = intensity;
    panel->material.color = colour;
}

// A uniform draw in [0, 1).
float Draw01() { return static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)); }

// Covers the four plain swing kinds, which share one opening motion and one closing motion.
// HEAVY_RIGHT also turns on a hinge but has a staged motion, so it is not counted here.
bool IsSwing(HingeType type) {
    return type == ED::SWING_LEFT_IN || type == ED::SWING_LEFT_OUT || type == ED::SWING_RIGHT_IN ||
           type == ED::SWING_RIGHT_OUT;
}

// Needs a non-null host; HoverHead and BeginPassing both test for null before they ask.
bool RoomStateBlocks(const RoomHost* rs) { return rs->IsBusy() || rs->IsDeckShown() || rs->IsShelfOpen(); }

}  // namespace

// One pointer shared by all doors; the door sounds in this class are played through it.
Door::SoundPlayer Door::playSound = &AudioManager::PlaySound;

Door::Door(const std::string& customTexture) : customTexture(customTexture) {
    glow = true;
    pickable = true;
    typeName = "DOOR";
    openness = 0.0f;
}

Door::~Door() {
    // The holders and every timer go before the parts their tweens reach.
    tweenOwner.CancelAll();
    // These tweens write directly into members of this object through their addresses, so none may
    // outlive it.
    Tween::RemoveTweensOf(&openness);
    Tween::RemoveTweensOf(&flapOffset);
}

// Looked up anew at each use instead of being stored, because a room's navigationState can change
// or become null during the door's life.
RoomHost* Door::RoomStateOf(Room* which) const { return which ? which->navigationState : nullptr; }

// Must run before the door is used: it fills in the identity, resets the state and then builds the
// parts. The order matters, since the builders branch on hingeType and VisitedKey reads room and
// id.
void Door::Setup(HingeType type, int doorId, Room* ownRoom, int destinationDoor, float x, float y, float z,
                 const std::string& destination) {
    SetPosition(x, y, z);
    hingeType = type;
    id = doorId;
    room = ownRoom;
    destinationDoorID = destinationDoor;
    destinationRoom = destination;

    // -1 means the door leads to another room of the factory or to first person; any other value
    // makes FinishPassing leave for the exterior.
    destinationPort = -1;
    passing = false;
    state = ED::DOOR_CLOSED;
    // Shut is 1 and open is 0, so the tweens run down to open a door and up to close it.
    openness = 1.0f;
    enterScriptName.clear();
    enterScript.clear();
    // A doorway without a hinge counts as open from the start. It gets no panel or blackout, and
    // Open, Close and the hover tests all turn it away.
    if (hingeType == ED::HINGE_NONE) {
        state = ED::DOOR_OPEN;
        openness = 0.0f;
    }

    // The frame comes before the panel because the heavy door's motions find the flap by its child
    // index. The handles come last because they hang on the panel.
    BuildFrame();
    if (hingeType != ED::HINGE_NONE) BuildPanel();
    BuildHandles();

    // A door not yet visited draws its outline with the mask; MarkVisited switches that off.
    visited = GameIO::GetInstance()->GetBool(VisitedKey());
    outlineUsesMask = !visited;
}

void Door::BuildFrame() {
    switch (hingeType) {
    case ED::DUCT:
    case ED::SEWER:
        // These kinds have no frame, which is why other methods test frame before using it.
        return;
    case ED::ROLLUP:
        frame = MakePart("rollupFrame");
        frame->SetRotation(0.0f, kPi, 0.0f);
        frame->material.color = kFrameGrey;
        frame->outlineModel = FindModel("rollPort_outline");
        break;
    case ED::HEAVY_LEFT:
    case ED::HEAVY_RIGHT:
        frame = MakePart("heavyDoor_frame");
        frame->material.diffuseTexture = FindTexture("heavyDoor_frame_texture");
        frame->SetRotation(0.0f, 0.0f, 0.0f);
        // Sharing the door's picking colour makes the frame count as the door itself when picked.
        frame->pickingColor = pickingColor;
        frame->pickable = true;
        frame->outlineModel = FindModel("heavyDoor_outline");
        break;
    case ED::ELEVATOR:
        frame = MakePart("elevator_frame");
        frame->material.diffuseTexture = FindTexture("elevator_frame_texture");
        frame->material.glossTexture = FindTexture("elevator_frame_gloss");
        frame->material.specularTexture = nullptr;
        frame->material.specularIntensity = 16.0f;
        frame->material.specularValue = kWhite;
        frame->material.envStrength = 0.75f;
        frame->SetRotation(0.0f, 0.0f, 0.0f);
        frame->pickingColor = pickingColor;
        frame->pickable = true;
        frame->outlineModel = FindModel("elevator_frame_outline");
        break;
    default:
        frameShade = MakePart("doorFrameAO");
        frameShade->material.diffuseTexture = FindTexture("interior_door_AO");
        frameShade->material.unlit = true;
        frameShade->material.alpha = 0.5f;
        frameShade->SetPosition(-0.1f, 0.0f, -0.02f);
        frameShade->SetRotation(0.0f, kPi, 0.0f);
        frameShade->SetScale(1.165f, 1.045f, 1.0f);
        AddChild(frameShade);
        frame = MakePart("doorFrame");
        frame->SetScale(0.035f, 0.035f, 0.035f);
        frame->pickable = true;
        frame->material.color = kFrameGrey;
        frame->outlineModel = FindModel("door_outline");
        break;
    }
    AddChild(frame);
}

// Starts from the look of an interior door and lets each hinge type override model, place and
// material, then adds the blackout that fills the opening. Not called for HINGE_NONE, so panel and
// blackout can be null elsewhere.
void Door::BuildPanel() {
    panel = new Entity3D();
    panel->glow = true;
    panel->material.color = Color(0.8f, 0.8f, 0.8f, 1.0f);
    // A custom texture lasts only on kinds that keep this setting; roll-up, heavy, duct, elevator
    // and sewer panels replace or clear it below.
    panel->material.diffuseTexture = FindTexture(customTexture.empty() ? "interior_door" : customTexture);
    panel->material.specularTexture = FindTexture("interior_door_spec");

    Material& m = panel->material;
    switch (hingeType) {
    case ED::SWING_LEFT_IN:
        panel->SetModel(FindModel("doorPanel"));
        panel->SetPosition(2.59f, 0.0f, 0.0f);
        break;
    case ED::SWING_RIGHT_IN:
        panel->SetModel(FindModel("doorPanel"));
        panel->SetPosition(-2.59f, 0.0f, 0.0f);
        break;
    case ED::ROLLUP:
        panel->SetModel(FindModel("rollupDoor"));
        panel->SetPosition(0.0f, 11.5f, -0.75f);
        panel->SetRotation(0.0f, kPi, 0.0f);
        m.diffuseTexture = FindTexture("rollupDoor_texture");
        break;
    case ED::HEAVY_RIGHT: {
        panel->SetModel(FindModel("heavyDoor_door"));
        panel->SetPosition(-3.396f, 0.0f, -0.258f);
        m.diffuseTexture = FindTexture("heavyDoor_door_texture");
        m.specularTexture = nullptr;
        m.specularValue = kWhite;
        m.specularIntensity = 8.0f;
        // The flap goes in before the panel: it is the door's second child.
        Entity3D* flap = MakePart("heavyDoor_flap");
        flap->material.diffuseTexture = FindTexture("heavyDoor_flap_texture");
        flap->material.specularValue = kWhite;
        flap->material.specularIntensity = 8.0f;
        flap->SetPosition(3.385f, 0.0f, -0.589f);
        // HoverHead compares picking colours, so with the panel's colour the flap, like the bars
        // below, reacts as part of the panel.
        flap->pickingColor = panel->pickingColor;
        flap->pickable = true;
        AddChild(flap);
        // Four bars at four heights, added first so that they are the panel's children 0 to 3, the
        // ones the motions slide.
        for (float y : {0.0f, -1.077f, -5.903f, -6.967f}) {
            Entity3D* bar = MakePart("heavyDoor_bar");
            bar->material.diffuseTexture = FindTexture("heavyDoor_bar_texture");
            bar->material.specularValue = kWhite;
            bar->material.specularIntensity = 8.0f;
            // The panel sits at x -3.396 and z -0.258, so these offsets bring a bar to x 0 and z 0
            // of the door while it is shut. StartCloseMotion returns the bars to the same 3.396.
            bar->SetPosition(3.396f, y, 0.258f);
            bar->pickingColor = panel->pickingColor;
            bar->pickable = true;
            panel->AddChild(bar);
        }
        break;
    }
    case ED::DUCT:
        PlaceMetalPanel(panel, "wallVentDoor", glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 6.0f, 0.0f), kWhite, 4.0f,
                        Color(0.6f, 0.6f, 0.6f, 1.0f));
        m.envStrength = 1.0f;
        panel->pickingColor = pickingColor;
        break;
    case ED::ELEVATOR:
        PlaceMetalPanel(panel, "elevator_door", glm::vec3(0.0f), glm::vec3(4.0f, 0.0f, 0.0f), kWhite, 16.0f,
                        Color(0.75f, 0.75f, 0.75f, 1.0f));
        m.envStrength = 0.75f;
        mirrorPanel = MakePart("elevator_door_mirror");
        // Copied once the first leaf's material is complete, envStrength included, so that both
        // leaves look alike. A later change to one does not reach the other through this line.
        mirrorPanel->material.Copy(m);
        mirrorPanel->SetPosition(-4.0f, 0.0f, 0.0f);
        mirrorPanel->pickable = true;
        AddChild(mirrorPanel);
        break;
    case ED::SEWER:
        PlaceMetalPanel(panel, "sewerGrate_noback", glm::vec3(2.6f, 0.0f, 0.0f), glm::vec3(2.6f, 0.0f, 0.0f), kBlack,
                        16.0f, kWhite);
        // Has to follow PlaceMetalPanel, which clears the diffuse texture.
        m.diffuseTexture = FindTexture("sewerGrateTexture");
        break;
    default:
        panel->SetModel(FindModel("doorPanel"));
        panel->pickingColor = pickingColor;
        break;
    }
    panel->pickable = true;
    AddChild(panel);

    // The unlit black sheet in the opening is also the click target for walking through an open
    // door, as UpdateDoorwayHover tests its picking colour.
    blackout = MakePart("doorBlackout");
    blackout->glow = true;
    blackout->SetScale(0.035f, 0.035f, 0.035f);
    switch (hingeType) {
    case ED::ROLLUP:
        blackout->SetScale(0.09275f, 0.04375f, 0.035f);
        blackout->SetPosition(0.0f, 0.0f, -0.25f);
        break;
    case ED::HEAVY_RIGHT:
        blackout->SetPosition(0.0f, 0.0f, -0.25f);
        blackout->SetScale(0.0525f, 0.035f, 0.035f);
        break;
    case ED::DUCT:
        blackout->SetScale(0.02625f, 0.014665f, 0.035f);
        blackout->SetPosition(0.0f, 2.0f, -0.25f);
        blackout->pickingColor = pickingColor;
        break;
    case ED::ELEVATOR:
        blackout->SetScale(0.06125f, 0.04375f, 0.035f);
        blackout->SetPosition(0.0f, 0.0f, -0.25f);
        blackout->pickingColor = pickingColor;
        break;
    case ED::SEWER:
        blackout->SetModel(FindModel("sewerBlackout"));
        blackout->SetScale(1.0f, 1.0f, 1.0f);
        blackout->SetPosition(0.0f, 0.0f, 0.0f);
        blackout->origin = glm::vec3(0.0f);
        blackout->pickingColor = pickingColor;
        break;
    default:
        blackout->SetPosition(0.0f, 0.0f, -0.05f);
        break;
    }
    blackout->pickable = true;
    blackout->material.color = kBlack;
    blackout->material.unlit = true;
    AddChild(blackout);
}

// Only the two inward swing kinds carry handles. As children of the panel they swing along with
// it, and Update keeps their picking colour equal to the panel's.
void Door::BuildHandles() {
    if (hingeType != ED::SWING_LEFT_IN && hingeType != ED::SWING_RIGHT_IN) return;
    if (!panel) return;
    innerHandle = new DoorHandle(pickingColor);
    innerHandle->SetPosition(4.5f, 4.5f, -0.2f);
    innerHandle->side = false;
    innerHandle->pickable = true;
    panel->AddChild(innerHandle);
    outerHandle = new DoorHandle(pickingColor);
    outerHandle->SetPosition(4.5f, 4.5f, 0.2f);
    outerHandle->side = true;
    outerHandle->pickable = true;
    panel->AddChild(outerHandle);
}

// The room name keeps doors with the same id in different rooms apart: door 2 of room_factory0_c3
// gives "DOOR_room_factory0_c3_2_VISITED". Changing the format would lose track of flags stored
// under the old keys.
std::string Door::VisitedKey() const {
    if (room) return "DOOR_" + room->GetName() + "_" + std::to_string(id) + "_VISITED";
    return "DOOR_" + std::to_string(id) + "_VISITED";
}

// Safe to call repeatedly, as BeginPassing and FinishPassing both do in one passage; the flag is
// stored only the first time.
void Door::MarkVisited() {
    if (visited) return;
    GameIO::GetInstance()->SetBool(VisitedKey(), true, true);
    outlineUsesMask = false;
    visited = true;
}

// Puts the door back to rest after a passage. Clearing passing lets Update test for hover again,
// and the levers lose their turn about z while x and y stay as they are.
void Door::ClearHighlight() {
    passing = false;
    if (blackout) blackout->material.color = kBlack;
    for (DoorHandle* handle : {outerHandle, innerHandle}) {
        if (handle && handle->lever) {
            glm::vec3* r = handle->lever->GetRotation();
            handle->lever->SetRotation(r->x, r->y, 0.0f);
        }
    }
}

void Door::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("BIG_DOOR");
    writer.Key("customTexture");
    writer.String(customTexture.c_str());
    WriteTransformJSON(writer);
    writer.EndObject();
}

// Each slot holds at most one live callback: the old one is deleted before its successor is made.
// The slot is passed by reference so that the member itself points to the new callback.
template <typename F>
void Door::ReplaceCallback(Callback*& slot, F&& function) {
    tweenOwner.DeleteCallback(slot);
    slot = tweenOwner.MakeCallback(std::forward<F>(function));
}

// Pan grows by 0.01 for each unit of x between camera and door: a camera at x 30 and a door at x
// 10 give 0.2. The matrix is refreshed first because its fourth column supplies the door's world
// x. Without a scene, or with a non-finite result, the sound stays centred.
float Door::PanFromCamera() {
    if (!FindScene()) return 0.0f;
    UpdateMatrix();
    const float pan = (scene->camera3D.position.x - modelMatrix[3][0]) * 0.01f;
    return std::isfinite(pan) ? pan : 0.0f;
}

// Stops just the tweens on openness; those on the heavy door's bars and flap run on.
void Door::CancelOpenness() { Tween::RemoveTweensOf(&openness); }

// Starts the sound and tweens for one hinge type and returns at once. It does not touch state,
// which Open sets beforehand.
void Door::StartOpenMotion() {
    Tweener* engine = Tweener::GetInstance();
    if (IsSwing(hingeType)) {
        Tween::To({{&openness, 0.0f}}, kCubic, kInOut, 0.0f, nullptr, engine, 1.0f, &tweenOwner);
        // The remainder is a single digit, so the name runs from door00 to door09.
        const int digit = static_cast<int>(RandomUInt32() % 10);
        playSound("interior//door0" + std::to_string(digit), 0, 0.35f, PanFromCamera());
        return;
    }
    switch (hingeType) {
    case ED::ROLLUP:
    case ED::ROLLDOWN:
        playSound("interior/rolldoor_open", 0, 1.0f, 0.0f);
        Tween::To({{&openness, 0.0f}}, kLinear, kIn, 0.0f, nullptr, engine, 1.0f, &tweenOwner);
        break;
    case ED::HEAVY_RIGHT: {
        playSound("interior/heavydoor_open", 0, 0.35f, PanFromCamera());
        if (panel) {
            std::vector<Entity*> bars = panel->GetChildren();
            // The limit of 4 matches the bars BuildPanel adds first; anything hung on the panel
            // later is left alone.
            for (size_t i = 0; i < bars.size() && i < 4; ++i)
                if (auto* bar = dynamic_cast<Entity3D*>(bars[i]))
                    Tween::To({{&bar->position.x, 2.576f}}, kSine, kOut, Draw01() * 0.2f, nullptr, engine, 0.5f,
                              &tweenOwner);
        }
        // Child 1 is the flap, after the frame at 0. It waits 0.7 s, the longest a bar can take:
        // up to 0.2 s of random delay plus 0.5 s of sliding.
        if (children.size() > 1)
            if (auto* flap = dynamic_cast<Entity3D*>(children[1]))
                Tween::To({{&flap->rotation.y, -1.221f}}, kSine, kOut, 0.7f, nullptr, engine, 0.5f, &tweenOwner);
        // The panel starts at 1.0 s, while the flap is still turning until 1.2 s, and is fully
        // open at 2.0 s.
        Tween::To({{&openness, 0.0f}}, kSine, kInOut, 1.0f, nullptr, engine, 1.0f, &tweenOwner);
        break;
    }
    case ED::DUCT:
        Tween::To({{&openness, 0.0f}}, kCubic, kInOut, 0.0f, nullptr, engine, 1.0f, &tweenOwner);
        playSound("interior/secret_open", 0, 0.5f, 0.0f);
        break;
    case ED::ELEVATOR:
        Tween::To({{&openness, 0.0f}}, kSine, kInOut, 0.0f, nullptr, engine, 1.0f, &tweenOwner);
        playSound("interior/elevator", 0, 1.0f, 0.0f);
        break;
    default:
        // SEWER, the split kinds and HEAVY_LEFT do not move.
        break;
    }
}

void Door::StartCloseMotion() {
    Tweener* engine = Tweener::GetInstance();
    // Closing ends through motionCallback: when the one-second tween is done, OnMotionTimer sees
    // DOOR_CLOSING, marks the door closed and releases the passage.
    auto closeWithCompletion = [this, engine](int curve, int mode) {
        ReplaceCallback(motionCallback, [this] { OnMotionTimer(); });
        Tween::To({{&openness, 1.0f}}, curve, mode, 0.0f, motionCallback, engine, 1.0f, &tweenOwner);
    };
    if (IsSwing(hingeType) || hingeType == ED::DUCT || hingeType == ED::SEWER) {
        closeWithCompletion(kCubic, kInOut);
        return;
    }
    switch (hingeType) {
    case ED::ROLLUP:
    case ED::ROLLDOWN:
        Tweener::GetInstance()->RemoveTweensByCallback(motionCallback);
        playSound("interior/rolldoor_close", 0, 1.0f, 0.0f);
        closeWithCompletion(kBounce, kOut);
        break;
    case ED::HEAVY_RIGHT: {
        playSound("interior/heavydoor_close", 0, 1.0f, 0.0f);
        // Opening in reverse order: the panel shuts from 0 to 1.0 s, the flap turns back from 0.85
        // to 1.35 s, and the bars slide home last, done by 2.05 s at the latest.
        Tween::To({{&openness, 1.0f}}, kSine, kIn, 0.0f, nullptr, engine, 1.0f, &tweenOwner);
        if (children.size() > 1)
            if (auto* flap = dynamic_cast<Entity3D*>(children[1]))
                Tween::To({{&flap->rotation.y, 0.0f}}, kSine, kIn, 0.85f, nullptr, engine, 0.5f, &tweenOwner);
        if (panel) {
            std::vector<Entity*> bars = panel->GetChildren();
            for (size_t i = 0; i < bars.size() && i < 4; ++i)
                if (auto* bar = dynamic_cast<Entity3D*>(bars[i]))
                    Tween::To({{&bar->position.x, 3.396f}}, kSine, kIn, 1.35f + Draw01() * 0.2f, nullptr, engine,
                              0.5f, &tweenOwner);
        }
        break;
    }
    case ED::ELEVATOR:
        Tween::To({{&openness, 1.0f}}, kSine, kInOut, 0.0f, nullptr, engine, 1.0f, &tweenOwner);
        break;
    default:
        break;
    }
}

// Does nothing on a locked, hingeless, open or opening door. A closing door is turned round, and
// an ajar one opens the rest of the way. With pass set, the player is also taken through.
void Door::Open(bool pass) {
    if (locked || hingeType == ED::HINGE_NONE || state == ED::DOOR_OPEN || state == ED::DOOR_OPENING) return;
    // The closing tween has to go first. Otherwise it would keep writing openness against the new
    // one, and its completion would call OnMotionTimer in the middle of the opening.
    if (state == ED::DOOR_CLOSING) {
        Tweener::GetInstance()->RemoveTweensByCallback(motionCallback);
        CancelOpenness();
    }
    state = ED::DOOR_OPENING;
    StartOpenMotion();
    if (outerHandle) outerHandle->Turn();
    if (innerHandle) innerHandle->Turn();
    if (frame) frame->outlineOn = false;
    // Comes after state is DOOR_OPENING, because OnMotionTimer reads the state to tell an opening
    // from a closing.
    if (pass) BeginPassing();
}

// Works from open, opening and ajar. Locks are not consulted, so a door can be shut whether or not
// it is locked.
void Door::Close() {
    if (hingeType == ED::HINGE_NONE || state == ED::DOOR_CLOSED || state == ED::DOOR_CLOSING) return;
    // Drops the pending motion timer of a passage as well as the opening tween, so neither acts on
    // a door that is now closing.
    if (state == ED::DOOR_OPENING) {
        Tweener::GetInstance()->RemoveTweensByCallback(motionCallback);
        CancelOpenness();
    }
    ConsumeClick();
    state = ED::DOOR_CLOSING;
    StartCloseMotion();
}

// Gives a stuck door a short jolt instead of opening it; no passage begins.
void Door::OpenAjar() {
    if (hingeType == ED::HINGE_NONE || state == ED::DOOR_OPEN || state == ED::DOOR_OPENING) return;
    if (state == ED::DOOR_CLOSING) CancelOpenness();
    // An openness of 0.9 leaves a tenth of the travel: on a swing door, 0.1 of 90 degrees, or 9
    // degrees.
    Tween::To({{&openness, 0.9f}}, kBounce, kOut, 0.0f, nullptr, Tweener::GetInstance(), 0.5f, &tweenOwner);
    state = ED::DOOR_AJAR;
    playSound("interior/door_blocked", 0, 1.0f, 0.0f);
}

// On a door with locks, false does not simply unlock it: one lock still in the LOCKED state keeps
// it locked. Without locks the value is taken as given.
void Door::SetBlocked(bool value) {
    if (locks.empty() || value) {
        locked = value;
        return;
    }
    locked = false;
    for (DoorLock* lock : locks)
        if (lock && lock->state == ED::LOCKED) locked = true;
}

// Releasing a door that stands ajar lets it open fully, without sending the player through. Open
// still refuses if the door is locked.
void Door::SetHoldAjar(bool value) {
    stuck = value;
    if (!value && state == ED::DOOR_AJAR) Open(false);
}

// Turns the camera to the door and sets the timers that lead to the next room. It gives up without
// a room, without a host or while the host is blocked. It serves both a door that is opening and
// one already open.
void Door::BeginPassing() {
    if (!room) return;
    RoomHost* rs = RoomStateOf(room);
    if (!rs || RoomStateBlocks(rs)) return;
    passing = true;
    MarkVisited();
    if (portalToFirstPerson) rs->EnterFirstPerson();
    ReplaceCallback(motionCallback, [this] { OnMotionTimer(); });
    rs->FocusCameraOn(this);
    // The room state is looked up again when the timer fires: it may be gone
    // by then while the door lives on with its factory.
    ReplaceCallback(openedCallback, [this] {
        if (RoomHost* current = RoomStateOf(room)) current->OnDoorOpened(this);
    });
    // The heavy door needs 2.0 s to open, so its timers fire when the panel is nearly there; the
    // others take the usual 1.0 s. FinishPassing follows one second later, at 2.75 s or 2.0 s.
    const float delay = hingeType == ED::HEAVY_RIGHT ? 1.75f : 1.0f;
    Tween::DelayedCall(Tweener::GetInstance(), delay, openedCallback, &tweenOwner);
    Tween::DelayedCall(Tweener::GetInstance(), delay, motionCallback, &tweenOwner);
}

// Shared end point of the opening timer and the closing tween; the current state, not the caller,
// decides which of the two has finished.
void Door::OnMotionTimer() {
    switch (state) {
    case ED::DOOR_OPENING:
    case ED::DOOR_OPEN:
        state = ED::DOOR_OPEN;
        // Uses a slot of its own: putting this into motionCallback would delete the callback that
        // is running at this moment.
        ReplaceCallback(finishCallback, [this] { FinishPassing(); });
        Tween::DelayedCall(Tweener::GetInstance(), 1.0f, finishCallback, &tweenOwner);
        break;
    case ED::DOOR_CLOSING:
    case ED::DOOR_CLOSED:
        state = ED::DOOR_CLOSED;
        // Shut in between: the passage ends here, and the view that turned
        // to the door is given back.
        if (RoomHost* rs = RoomStateOf(room ? room : parentRoom)) rs->ReleasePassage(this);
        break;
    default:
        break;
    }
}

// Last step of a passage, with three ways out: first person, another room of the same factory, or
// the exterior through a port. If the target door can't be found, the passage is released so that
// the player is not left waiting at the door.
void Door::FinishPassing() {
    RoomHost* rs = RoomStateOf(parentRoom);
    passing = true;
    MarkVisited();
    if (destinationPort == -1) {
        if (portalToFirstPerson) {
            if (rs) rs->ReturnToFirstPerson();
            return;
        }
        Factory* factory = room ? room->GetFactory() : nullptr;
        if (!rs) return;
        // Rooms are matched by name and the arrival door by id. The search ends at the first room
        // with the right name, even when that room lacks the door.
        for (Room* candidate : factory ? factory->GetRooms() : std::vector<Room*>()) {
            if (!candidate || candidate->GetName() != destinationRoom) continue;
            for (Door* arrival : candidate->GetDoors())
                if (arrival && arrival->id == destinationDoorID) {
                    rs->EnterRoom(candidate, arrival);
                    return;
                }
            break;
        }
        Log::Write("Door " + std::to_string(id) + " leads to door " + std::to_string(destinationDoorID) + " of \"" +
                   LogValue(destinationRoom) + "\", which the factory does not have; the player stays.");
        rs->ReleasePassage(this);
        return;
    }
    if (!rs) return;
    // Without a parent room or factory the section is passed as an empty string.
    Factory* owner = parentRoom ? parentRoom->GetFactory() : nullptr;
    rs->LeaveForExterior(destinationPort, owner ? owner->GetSection() : std::string());
}

// A scripted arrival for one room and one script name; any other combination returns at once. It
// enables the third door and, after half a second, brings up a lamp and two lights. Each index is
// checked before use, so a scene with fewer objects just skips that step.
void Door::RunEnterEvent() {
    if (!room || room->GetName() != "room_factory0_c3" || enterScriptName != "onEnterFromFieldRoom") return;
    std::vector<Door*> doors = room->GetDoors();
    if (doors.size() > 2 && doors[2]) doors[2]->enabled = true;
    if (!FindScene()) return;
    Tweener* engine = Tweener::GetInstance();
    if (scene->entities3D.size() > 3 && scene->entities3D[3]) {
        std::vector<Entity*> kids = scene->entities3D[3]->GetChildren();
        if (kids.size() > 2)
            if (auto* lamp = dynamic_cast<Entity3D*>(kids[2])) {
                // Unlit, the lamp shows its own colour, which the tweens below raise to full white
                // in 0.25 s. They write into the lamp's material, so the lamp's tweenOwner holds
                // them, not the door's.
                lamp->material.unlit = true;
                Color& c = lamp->material.color;
                Tween::To({{&c.r, 1.0f}, {&c.g, 1.0f}, {&c.b, 1.0f}}, kSine, kOut, 0.5f, nullptr, engine, 0.25f,
                          &lamp->tweenOwner);
            }
    }
    if (scene->pointLights.size() > 2 && scene->pointLights[2])
        Tween::To({{&scene->pointLights[2]->intensity, 1.0f}}, kSine, kIn, 0.5f, nullptr, engine, 0.25f);
    if (!scene->ambientLights.empty() && scene->ambientLights[0])
        Tween::To({{&scene->ambientLights[0]->intensity, 0.25f}}, kSine, kIn, 0.5f, nullptr, engine, 0.25f);
}

// False without a first-person state or once the ending has been triggered, so the door then
// ignores a walking player.
bool Door::IsPlayerInZone() {
    if (!firstPersonState || firstPersonState->IsEndingTriggered()) return false;
    if (!FindScene()) return false;
    return firstPersonState->IsInInteractionZone(scene->camera3D.position);
}

// Common gate for both hover tests: host not blocked, a hinge present, interaction free, and one
// of the two parts under the pointer. Either target may be null. The claim is made only after a
// hit, so a door that is not pointed at does not take the interaction from others.
bool Door::HoverHead(Entity3D* target, Entity3D* second) {
    if (room) {
        RoomHost* rs = RoomStateOf(room);
        if (!rs || RoomStateBlocks(rs)) return false;
    }
    if (hingeType == ED::HINGE_NONE) return false;
    if (!InteractionOwner::IsFree(this)) return false;
    if (!FindScene()) return false;
    const bool hit = (target && scene->IsPicked(target->pickingColor)) ||
                     (second && scene->IsPicked(second->pickingColor));
    if (!hit) return false;
    InteractionOwner::Claim(this);
    return true;
}

// Returns whether the doorway is hovered, not whether it was clicked. A click sends the player
// through only if the door is open or opening; on a shut door the click is left unconsumed.
bool Door::UpdateDoorwayHover() {
    if (!HoverHead(blackout, nullptr)) return false;
    if (!IsInteractionActive(Interaction::DOOR_INTERACT)) return true;
    if (state == ED::DOOR_OPEN || state == ED::DOOR_OPENING) {
        ConsumeClick();
        BeginPassing();
    }
    return true;
}

// The order of the cases sets the priority: an open door closes even if it is locked or stuck, a
// lock comes before stuck, and only a free door opens and takes the player along. A stuck door
// alternates between ajar and closed.
bool Door::UpdatePanelHover() {
    if (!HoverHead(panel, mirrorPanel)) return false;
    if (!IsInteractionActive(Interaction::DOOR_INTERACT)) return true;
    ConsumeClick();
    if (state == ED::DOOR_OPEN || state == ED::DOOR_OPENING) {
        Close();
    } else if (locked) {
        // Each lock hears of the attempt, including those already unlocked.
        for (DoorLock* lock : locks)
            if (lock) lock->OnTriedLocked();
    } else if (stuck) {
        if (state == ED::DOOR_AJAR)
            Close();
        else
            OpenAjar();
    } else {
        passing = true;
        Open(true);
    }
    return true;
}

// Reads the panel's current scale.y, so Update must set the scale before calling this.
void Door::UpdateRollTexture() {
    if (panel) UploadRolledTexCoords(panel, panel->scale.y, rolledTexCoords);
}

// Poses the parts from openness, handles hover and clicks, then brings locked and the portal view
// up to date. Tweens change only numbers such as openness and flapOffset; the panel moves when
// they are applied here.
void Door::Update(float dt) {
    Entity3D::Update(dt);
    // A stalled frame or a clock that ran back must not throw the flap's
    // timer into a value it never comes back from.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;

    // A handle then counts as the panel when picked, since UpdatePanelHover tests the panel's
    // colour and not the handles'.
    if (panel)
        for (DoorHandle* handle : {outerHandle, innerHandle})
            if (handle) handle->pickingColor = panel->pickingColor;
    SetMatrixDirty(1);

    // For a portal to first person the blackout acts as a mask while the door is open or opening,
    // and is plain white otherwise.
    if (blackout && portalToFirstPerson) {
        const bool open = state == ED::DOOR_OPEN || state == ED::DOOR_OPENING;
        if (FindScene()) scene->maskMode = open;
        blackout->alphaMask = open;
        if (!open) blackout->material.color = kWhite;
    }

    const float o = openness;
    switch (hingeType) {
    case ED::SWING_LEFT_IN:
        // Shut is 180 degrees and open is 90; at the ajar value 0.9 the panel stands at 180 - 0.1
        // * 90 = 171 degrees.
        if (panel) panel->SetRotation(0.0f, kPi - (1.0f - o) * kHalfPi, 0.0f);
        break;
    case ED::SWING_LEFT_OUT:
    case ED::SWING_RIGHT_OUT:
        if (blackout) blackout->SetVisible(false);
        // The outward kinds turn the other way, from 180 degrees shut to 270 open.
        if (panel) panel->SetRotation(0.0f, (1.0f - o) * kHalfPi + kPi, 0.0f);
        break;
    case ED::SWING_RIGHT_IN:
    case ED::HEAVY_RIGHT:
        if (panel) panel->SetRotation(0.0f, (1.0f - o) * kHalfPi, 0.0f);
        break;
    case ED::ROLLUP:
    case ED::ROLLDOWN:
        if (panel) panel->SetScale(1.0f, o, 1.0f);
        UpdateRollTexture();
        break;
    case ED::DUCT:
        // The vent flap rattles now and then. When the timer runs out, the flap jumps by 0.05 to
        // 0.125 radians and bounces back within a second; the next rattle is 4 to 10 s away. A
        // draw of 0.5 gives 0.0875 radians and 7 s.
        flapTimer -= dt;
        if (flapTimer <= 0.0f) {
            flapOffset = Draw01() * 0.075f + 0.05f;
            flapTimer = Draw01() * 6.0f + 4.0f;
            Tween::To({{&flapOffset, 0.0f}}, kBounce, kOut, 0.0f, nullptr, Tweener::GetInstance(), 1.0f,
                      &tweenOwner);
        }
        // The rattle is added to the opening angle, so it shows in any position of the flap.
        if (panel) panel->SetRotation((1.0f - o) * kHalfPi + flapOffset, kPi, 0.0f);
        break;
    case ED::ELEVATOR:
        // The leaves don't slide: each shrinks along x from full width at 1 to nothing at 0.
        if (panel) panel->SetScale(o, 1.0f, 1.0f);
        if (mirrorPanel) mirrorPanel->SetScale(o, 1.0f, 1.0f);
        break;
    case ED::SEWER:
        if (panel) panel->SetRotation(0.0f, -(1.0f - o) * kHalfPi, 0.0f);
        break;
    default:
        break;
    }

    RoomHost* rs = RoomStateOf(parentRoom);
    // Outline and hover are cleared each frame and set again below only on a hit, so they go out
    // by themselves when the pointer leaves or a passage begins.
    if (frame) frame->outlineOn = false;
    hovered = false;
    const bool heldByInventory = rs && rs->IsInventoryItemUnderCursor();

    // In these three rooms the elevator's enabled flag is decided anew each frame. For the two
    // tape rooms it is enough that the key exists; its value is not read. In other rooms enabled
    // stays as it was.
    if (hingeType == ED::ELEVATOR && ownerState && ownerState->GetRoom()) {
        const std::string shown = ownerState->GetRoom()->GetName();
        if (shown == "room_factory4_a2")
            enabled = GameIO::GetInstance()->HasInt("TAPE_ALPHA_STATE");
        else if (shown == "room_factory4_b2")
            enabled = GameIO::GetInstance()->HasInt("TAPE_BETA_STATE");
        else if (shown == "room_factory4_c0")
            enabled = !ownerState->IsRevisit();
    }

    // Two ways in: a room host with neither deck nor shelf showing, or a first-person player
    // standing in the interaction zone. A door being passed, or an inventory item under the
    // cursor, rules out both.
    if (enabled && !passing && !heldByInventory &&
        ((rs && !rs->IsDeckShown() && !rs->IsShelfOpen()) || (firstPersonState && IsPlayerInZone()))) {
        // Both tests run each frame, doorway first; writing them as one || expression would skip
        // the panel whenever the doorway is hit.
        const bool doorway = UpdateDoorwayHover();
        const bool onPanel = UpdatePanelHover();
        hovered = doorway || onPanel;
        if (hovered) {
            if (InputState::GetInstance()->inputMode == 0)
                CursorRequest = CURSOR_HAND;
            else
                CursorHint = 1;
        }
        // Passing is tested again because a click handled just above may have started a passage,
        // and then the outline should stay off.
        if (!passing && frame) {
            frame->outlineOn = hovered;
            frame->outlineUsesMask = outlineUsesMask;
        }
    }

    // A door with locks takes locked from them each frame, so it frees itself once the last one is
    // undone. A value from SetBlocked therefore lasts only on a door without locks.
    if (!locks.empty()) {
        locked = false;
        for (DoorLock* lock : locks)
            if (lock && lock->state == ED::LOCKED) locked = true;
    }

    if (portalToFirstPerson && rs && rs->GetFirstPerson() && rs->GetScene()) {
        const glm::mat4 m = rs->GetScene()->camera3D.GetViewMatrix();
        // glm indexes by column first, so this is the third row of the view matrix: the camera's z
        // axis in world space, with y negated. An identity view gives (0, 0, 1).
        rs->GetFirstPerson()->LookAlong(glm::vec3(m[0][2], -m[1][2], m[2][2]));
    }

    // The glow goes out only once OnMotionTimer has set DOOR_OPEN; during the motion the panel
    // still glows.
    if (panel) panel->glow = state != ED::DOOR_OPEN;
}
