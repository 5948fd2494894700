/*
 * Runs the outside of a factory, from arrival to leaving through a port. The constructor loads the
 * factory, then StartOutro chooses among the ending, an arrival at a port and a plain start.
 * Update moves decoration, camera and sound, and OnPortArrival flies to a port until EnterInterior
 * pushes the rooms. The scene owns the entities, so pointers to them must be dropped before it is
 * cleared, and callbacks that use them cancelled first. The factory is owned here even while the
 * rooms use it.
 */
#include "states/FactoryState.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/InputState.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/SettingValue.h"
#include "app/Tween.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/AmbientLight.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "states/ExteriorOrbit.h"
#include "states/RoomNavigationState.h"
#include "states/SavedLocation.h"
#include "ui/FadeTransition.h"
#include "ui/GamepadCursor.h"
#include "ui/StateManager.h"
#include "world/ElevatorPort.h"
#include "world/Factory.h"
#include "world/InWorldInstruction.h"
#include "world/Port.h"

namespace {
const int kSine = 1, kExpo = 5;
const int kIn = 0, kOut = 1;
const float kOutroAngle = 2.693916f;

// Window width against the 1280 wide layout, used as the resting camera zoom: 1920 gives 1.5.
float Ratio() { return static_cast<float>(WindowWidth) / 1280.0f; }

// Collects the location's values first and applies them in one call.
void SaveLocation(const std::string& state, const std::string& id, const std::string& section) {
    std::vector<SettingValue> values;
    AppendLocation(values, state, id, section);
    GameIO::GetInstance()->ApplyValues(values);
}
}  // namespace

// The order matters. The factory has to exist before StartOutro asks it for ports and sides, and
// the ambience picks its loops by the factory's label. The flags introRunning and cinematicRunning
// are tested for the cursor only after StartOutro has had its chance to set them.
FactoryState::FactoryState(int arrivalIndex, const std::string& factoryName, bool resumed)
    : arrivalIndex(arrivalIndex), factoryName(factoryName), scene(std::make_unique<SceneManager>()) {
    Log::Write("FactoryState created.");
    name = "FACTORY_STATE";
    pausable = true;
    resumedStart = resumed;

    outTransition = new FadeTransition(scene.get(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    outTransition->duration = 0.1f;
    inTransition = new FadeTransition(scene.get(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    inTransition->duration = 1.0f;
    // While the state is STOPPED, Update returns right after the base class update, so the
    // exterior stands still.
    status = STOPPED;

    scene->Init();
    Camera3D& camera = scene->camera3D;
    camera.orthographic = true;
    camera.farPlane = 6000.0f;
    camera.SetZoom(Ratio());
    scene->scanlinesOn = false;
    scene->displaceOn = false;
    scene->noiseOn = true;
    scene->SetNoiseAlpha(0.025f);
    scene->SetDofFocusStart(-8.66f);
    scene->SetDofFocusFalloff(0.15f);
    scene->SetDofBlurAmount(0.0025f);
    scene->displacementOffset = glm::vec2(0.0f, 0.325f);
    baseHeight = 0.0f;

    Log::Write("Initializing game...");
    LoadFactory();

    Log::Write("Initializing settings...");
    StartOutro(resumed);

    Log::Write("Setting up audio loops...");
    SetupAmbience();

    Log::Write("Loading saved unlocks...");
    // This runs after the arrival and overwrites the unlocked flags from the save. A side opened
    // by ArriveAtPort stays open here because that method also saved its key.
    LoadSideUnlocks();

    overlayEntity = new Entity2D();
    overlayEntity->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("overlay", true);
    overlayEntity->material.blendMode = 2;
    overlayEntity->SetPosition(0.0f, 0.0f);
    overlayEntity->SetOrigin(640.0f, 360.0f);
    overlayEntity->size = glm::vec2(1280.0f, 720.0f);
    overlayEntity->scale = glm::vec2(static_cast<float>(WindowWidth) / 1280.0f, static_cast<float>(WindowHeight) / 720.0f);
    scene->AddEntity2D(overlayEntity);

    Log::Write("Creating gamepad cursor...");
    cursor = new GamepadCursor();
    cursor->range = glm::vec2(0.65f, 0.85f);
    if (introRunning || cinematicRunning) cursor->Hide(0.0f, 0.0f);
    scene->AddEntity2D(cursor);

    Log::Write("Saving current area location...");
    // Read before the next line stores this state as the current location. The destructor needs
    // the earlier id to put the room back if a cinematic is cut short.
    previousRoomId = GameIO::GetInstance()->GetString("lastStateID");
    SaveLocation("FactoryState", factory->GetSection(), factory->GetSection());

    Log::Write("Finished creating FactoryState.");
}

// The order is scheduled work, then sounds, then the scene, then the factory, because each of the
// earlier ones may still reach into the later ones.
FactoryState::~FactoryState() {
    // Leaving during a cinematic saves the room the player came from, not the exterior. The
    // factory must still exist, as it supplies the section.
    if (cinematicRunning && factory)
        SaveLocation("RoomNavigationState", previousRoomId, factory->GetSection());
    // Every tween, delayed call and pending step of this state goes first:
    // nothing scheduled here may run into what follows.
    tweenOwner.CancelAll();
    for (Callback** holder : {&enterInteriorCallback, &portCloseCallback, &promptCallback, &introEndCallback,
                              &bridgeCallback, &blastDoorCallback, &cableCarCallback, &finishCallback,
                              &hubLoadedCallback, &tripFinishCallback}) {
        tweenOwner.DeleteCallback(*holder);
        *holder = nullptr;
    }
    ReleaseLoops();
    // The scene deletes the root, ports, lights, emitters and decoration it
    // still holds; the factory then only its rooms.
    scene.reset();
    if (factory) {
        // The scene has just deleted the exterior's entities, so the factory must let go of them
        // before its own destructor runs.
        factory->ForgetExterior();
        const std::string section = factory->GetSection();
        // The section's resources are unloaded except for spiralFactory outside a revisit, and
        // nothing is unloaded for an empty section name.
        if (!section.empty() && !(section == "spiralFactory" && !revisit))
            ResourceManager::GetInstance()->UnloadSection(section);
    }
    delete factory;
}

std::string FactoryState::GetFactoryLabel() const { return factory ? factory->GetLabel() : std::string(); }

// Registers the tween with tweenOwner, so that CancelAll reaches it in the destructor. The delay
// comes before the duration: 2.5f, 0.25f waits two and a half seconds and then runs for a quarter.
void FactoryState::TweenTo(float* target, float end, int curve, int mode, float delay, float duration,
                           Callback* completion) {
    Tween::To({{target, end}}, curve, mode, delay, completion, Tweener::GetInstance(), duration, &tweenOwner);
}

// Drops the old callback before storing the new one, so a step has at most one pending call. Null
// as the next one simply cancels. A tween or delayed call must be given the holder after this
// call, not before.
void FactoryState::Replace(Callback*& holder, Callback* next) {
    tweenOwner.DeleteCallback(holder);
    holder = next;
}

// Remembers each text it has logged, so a repeated report of the same thing appears once.
void FactoryState::ReportMissing(const std::string& what) {
    for (const std::string& done : reported)
        if (done == what) return;
    reported.push_back(what);
    Log::Write("The factory \"" + factoryName + "\" has " + what + ".");
}

// The first child of the root that is a 3D entity, or null without a root or such a child.
// PortDirection adds this child's rotation to the port's.
Entity3D* FactoryState::RootChild() const {
    Entity3D* root = factory ? factory->GetRoot() : nullptr;
    if (!root) return nullptr;
    for (Entity* child : root->children)
        if (auto* entity = dynamic_cast<Entity3D*>(child)) return entity;
    return nullptr;
}

// Index 99 means the factory's end, 0 to 98 a port id, and anything else a start on the first
// side. In a revisit 99 is turned into port 2 and handled as an arrival. The intro plays only in
// the last case, and only when not resumed.
void FactoryState::StartOutro(bool resumed) {
    ++outroStarts;
    if (fadeQuad) fadeQuad->material.color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    // Back out of a room: a flight still under way ends here, so it cannot
    // push a room after the return.
    viewLocked = false;
    Replace(enterInteriorCallback, nullptr);
    if (arrivalIndex == 99 && !revisit) {
        Camera3D& camera = scene->camera3D;
        const glm::vec3 eye(ExteriorOrbit::kRadius * std::cos(kOutroAngle), -200.0f,
                            ExteriorOrbit::kRadius * std::sin(kOutroAngle) + ExteriorOrbit::kRadius);
        // The orbit has radius 600 around (0, 0, 600), hence the extra radius on z. Position and
        // target are set together so that the camera begins here instead of travelling.
        camera.position = camera.targetPosition = eye;
        camera.lookTarget = camera.targetLookTarget = glm::vec3(0.0f, 0.0f, 600.0f);
        viewAngle = kOutroAngle;
        float* brightness = scene->GetBrightnessPtr();
        // The brightness in use is remembered before it is set to 0, because it is the value the
        // one second fade returns to.
        const float previous = *brightness;
        *brightness = 0.0f;
        TweenTo(brightness, previous, kSine, kIn, 0.0f, 1.0f);
        StartEndOutro();
    } else {
        if (arrivalIndex == 99) arrivalIndex = 2;
        if (arrivalIndex >= 0 && arrivalIndex <= 98) {
            ArriveAtPort();
        } else {
            const std::vector<FactoryNormal>& sides = factory->GetNormals();
            viewAngle = sides.empty() ? 0.0f : std::atan2(sides.front().z, sides.front().x);
            if (!resumed) PlayIntro();
        }
    }
    previousRoomId = GameIO::GetInstance()->GetString("lastStateID");
    // Ends the sound filter that OnPortArrival fades in on the way to a room.
    AudioManager::GetInstance()->FilterFadeOut(1.0f, 0.0f);
}

// Shared by both ways to the end: arrival index 99 and a port marked final. The finished flag is
// saved under the factory's label at once, before anything of the ending has played.
void FactoryState::StartEndOutro() {
    Log::Write("Starting outro...");
    GameIO::GetInstance()->SetBool(factory->GetLabel() + "_FINISHED", true, true);
    ScrubInventory();
    Log::Write("Finished initializing outro.");
}

// Ports are matched by id, not by their place in the list, and the first match is taken. The port
// is opened, the camera put in front of it, and its closing scheduled; only then are the ending,
// the prompt, the elevator and the unlock decided.
void FactoryState::ArriveAtPort() {
    arrivalPort = nullptr;
    for (Port* port : factory->GetPorts())
        if (!arrivalPort && port->id == arrivalIndex) arrivalPort = port;
    if (!arrivalPort) {
        // As without a port, but the player was not starting anew: no intro.
        Log::Write("The factory \"" + factoryName + "\" has no port with the id " + std::to_string(arrivalIndex) +
                   "; the view starts on the first side.");
        const std::vector<FactoryNormal>& sides = factory->GetNormals();
        viewAngle = sides.empty() ? 0.0f : std::atan2(sides.front().z, sides.front().x);
        return;
    }
    Port* arrival = arrivalPort;
    for (Port* port : factory->GetPorts())
        if (port != arrival) port->SetOpened(false);
    // The arrival port is shut like the others before it is opened, so it does not depend on how
    // an earlier visit left it.
    arrival->SetOpened(false);
    viewLocked = false;
    arrival->SetOpened(true);
    // A step with no time passing, taken before the port's position and direction are read below.
    arrival->Update(0.0f);
    GameIO::GetInstance()->SetBool(arrival->VisitedKey(), true, true);
    arrival->outlineUsesMask = false;

    const glm::vec3 p = PortPosition(arrival);
    const glm::vec3 n = PortDirection(arrival);
    Camera3D& camera = scene->camera3D;
    // The eye stands 600 from the port along its direction, with the height negated: a direction
    // of (0.8, 0.6, 0) puts it at p + (480, -360, 0).
    camera.position = camera.targetPosition =
        glm::vec3(p.x + ExteriorOrbit::kRadius * n.x, p.y - ExteriorOrbit::kRadius * n.y, p.z + ExteriorOrbit::kRadius * n.z);
    camera.lookTarget = camera.targetLookTarget = p;
    verticalOffset = 0.0f;
    viewAngle = std::atan2(n.z, n.x);
    float* zoom = camera.GetZoomPtr();
    // The flight into a port may still have a zoom tween running, and two tweens would both write
    // this value. The zoom then starts at 100, where that flight ended, and eases back to the
    // resting ratio.
    Tween::RemoveTweensOf(zoom);
    *zoom = 100.0f;
    TweenTo(zoom, Ratio(), kExpo, kOut, 0.0f, 1.0f);
    // The callback holds a bare pointer to the port, so DropSceneHandles has to cancel it before
    // the scene is cleared.
    Replace(portCloseCallback, tweenOwner.MakeCallback([arrival] { arrival->PlayExit(); }));
    Tween::DelayedCall(Tweener::GetInstance(), 0.5f, portCloseCallback, &tweenOwner);

    const std::vector<FactoryNormal>& sides = factory->GetNormals();
    const int side = arrival->normalIndex;
    // The ending takes precedence over the hint. Otherwise, arriving on a side still locked turns
    // the view by a quarter radian over two seconds, with the written prompt added only the first
    // time.
    if (!revisit && arrival->final) {
        StartEndOutro();
    } else if (side >= 0 && side < static_cast<int>(sides.size()) && !sides[side].unlocked) {
        if (!GameIO::GetInstance()->GetBool("INSTRUCTIONGIVEN_FACTORY")) ShowFactoryPrompt();
        TweenTo(&viewAngle, viewAngle - 0.25f, kExpo, kOut, 0.0f, 2.0f);
    }
    auto* elevator = dynamic_cast<ElevatorPort*>(arrival);
    // An elevator gives -1 here, so its ride and an unlock exclude each other.
    const int unlock = ExteriorOrbit::SideToUnlock(arrival->hex, elevator != nullptr, side,
                                                   static_cast<int>(sides.size()));
    if (elevator) {
        StartElevatorRide(elevator);
    } else if (unlock >= 0) {
        // The flag serves the orbit now and the saved key serves later loads; both are needed,
        // since LoadSideUnlocks rewrites the flags from the save.
        factory->GetNormals()[unlock].unlocked = true;
        GameIO::GetInstance()->SetBool(ExteriorOrbit::UnlockKey(factory->GetLabel(), unlock), true, true);
    }
}

// Replaces the camera that ArriveAtPort has just set. The eye goes on the orbit at the angle from
// the root to the port and at the port's own height, so the view is level.
void FactoryState::StartElevatorRide(ElevatorPort* port) {
    elevatorRide = true;
    ridingElevator = port;
    port->StartRide();
    const glm::vec3 e = port->GetWorldPosition();
    Entity3D* root = factory->GetRoot();
    const glm::vec3 r = root ? root->position : glm::vec3(0.0f);
    const float a = std::atan2(e.z - r.z, e.x - r.x);
    Camera3D& camera = scene->camera3D;
    camera.lookTarget = camera.targetLookTarget = e;
    camera.position = camera.targetPosition =
        glm::vec3(ExteriorOrbit::kRadius * std::cos(a), e.y, ExteriorOrbit::kRadius * std::sin(a) + ExteriorOrbit::kRadius);
}

glm::vec3 FactoryState::PortPosition(Port* port) const {
    // The matrices from the root down, so the port's is current.
    std::vector<Entity*> chain;
    // Collected from the port upwards and then walked in reverse, because a matrix is only right
    // once its parent's is.
    for (Entity* e = port; e; e = e->parent) chain.push_back(e);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (auto* entity = dynamic_cast<Entity3D*>(*it)) {
            // The ancestors also get an update with no time passing, but the port itself only has
            // its matrix rebuilt.
            if (entity != port) entity->Update(0.0f);
            entity->UpdateMatrix();
        }
    }
    // The fourth column of the matrix is its translation, which is the port's place in the world.
    return glm::vec3(port->modelMatrix[3]);
}

// Starts from +x and applies the port's rotation, then its override if that isn't zero, then that
// of the root's first 3D child. The order cannot be changed, as rotations do not commute. A
// quarter turn about y, for example, takes (1, 0, 0) to (0, 0, -1).
glm::vec3 FactoryState::PortDirection(Port* port) const {
    auto euler = [](const glm::vec3& r) {
        glm::mat4 m(1.0f);
        // Multiplied as z, y, x, so a vector is turned about x first and about z last.
        m = glm::rotate(m, r.z, glm::vec3(0.0f, 0.0f, 1.0f));
        m = glm::rotate(m, r.y, glm::vec3(0.0f, 1.0f, 0.0f));
        m = glm::rotate(m, r.x, glm::vec3(1.0f, 0.0f, 0.0f));
        return m;
    };
    glm::vec4 n(1.0f, 0.0f, 0.0f, 0.0f);
    n = (port->customRotation ? port->customRotationMatrix : euler(port->rotation)) * n;
    if (port->overrideRotation != glm::vec3(0.0f)) n = euler(port->overrideRotation) * n;
    if (Entity3D* child = RootChild()) n = euler(child->rotation) * n;
    const glm::vec3 d(n);
    const float length = glm::length(d);
    // The negated test also catches NaN. Falling back to +x keeps the callers from placing the
    // camera at an undefined point.
    if (!(length > 0.0f) || !std::isfinite(length)) return glm::vec3(1.0f, 0.0f, 0.0f);
    return d / length;
}

void FactoryState::LoadSideUnlocks() {
    const std::string& label = factory->GetLabel();
    // These two labels have no locked sides, whatever the save holds.
    const bool all = label == "FACTORY3" || label == "FACTORY4";
    std::vector<FactoryNormal>& sides = factory->GetNormals();
    for (size_t i = 0; i < sides.size(); ++i)
        sides[i].unlocked = all || GameIO::GetInstance()->GetBool(ExteriorOrbit::UnlockKey(label, static_cast<int>(i)));
}

// Releases the old loops first, so a second call cannot leave one playing. The static wind and the
// fan get their share of the sound volume here, while the dynamic wind and the birds start silent
// and are set by UpdateAmbience.
void FactoryState::SetupAmbience() {
    ReleaseLoops();
    const float volume = AudioManager::GetInstance()->GetSoundVolume();
    const std::string& label = factory->GetLabel();
    loops[DYNAMIC_WIND] = AudioManager::CreateLooper("ambient/DynamicWind", true, 0.0f, 0.0f);
    loops[STATIC_WIND] = AudioManager::CreateLooper("ambient/StaticWind", true, volume * 0.2f, 0.0f);
    if (label == "FACTORY0") loops[BIRDS] = AudioManager::CreateLooper("ambient/Birds", true, 0.0f, 0.0f);
    if (label == "FACTORY3") loops[FAN] = AudioManager::CreateLooper("ambient/bigFan", true, volume * 0.5f, 0.0f);
}

// Each slot is set to null, which makes a second release harmless: OnExitDone and the destructor
// both call this.
void FactoryState::ReleaseLoops() {
    for (AudioLooper*& loop : loops) {
        if (!loop) continue;
        loop->Stop();
        AudioManager::DestroyLooper(loop);
        loop = nullptr;
    }
}

// The loops fall silent while the state is inactive. On the way back only a loop that isn't
// already playing is started.
void FactoryState::SetActive(bool value) {
    State::SetActive(value);
    for (AudioLooper* loop : loops) {
        if (!loop) continue;
        if (!value)
            loop->Stop();
        else if (!loop->playing)
            loop->Play();
    }
}

void FactoryState::Update(float dt) {
    if (!active) return;
    // The time is limited before anything uses it, so a long stall moves the exterior by a quarter
    // of a second at most.
    dt = ExteriorOrbit::SafeDt(dt);
    CursorHint = 0;
    State::Update(dt);
    if (status == STOPPED) return;
    if (overlayEntity)
        overlayEntity->scale =
            glm::vec2(static_cast<float>(WindowWidth) / 1280.0f, static_cast<float>(WindowHeight) / 720.0f);
    UpdateDecoration(dt);
    // A new random offset each frame, with y kept in the narrow band from 0.315 to 0.325.
    scene->displacementOffset = glm::vec2(RandomFloat(0.0f, 1.0f), RandomFloat(0.0f, 1.0f) * 0.01f + 0.315f);
    // Left alone while EXITING, so the exterior does not claim the music again on its way out.
    if (factory && status != EXITING)
        AudioManager::GetInstance()->SetMusicState(factory->GetMusic(), false, 0.0f, 1.0f, musicPosition);
    UpdateCamera(dt);
    UpdateAmbience(dt);
    UpdatePrompt(dt);
    if (status == RUNNING) UpdatePortHover();
    // Derived again each frame, so a change to the focus start or to focusRange shows at once.
    scene->dofFocusEnd = scene->dofFocusStart + focusRange;
    scene->scanlineOffset += 3.0f * dt;
    scene->Update(dt);
    // Repeated each frame, so the cursor stays hidden for as long as the intro or a cinematic
    // lasts.
    if ((introRunning || cinematicRunning) && cursor) cursor->Hide(0.0f, 0.0f);
}

void FactoryState::UpdateDecoration(float dt) {
    for (size_t i = 0; i < rotating.size(); ++i) {
        // Neighbouring pieces turn opposite ways about x and the same way about y and z.
        const float s = i % 2 == 1 ? 1.0f : -1.0f;
        glm::vec3& r = rotating[i]->rotation;
        rotating[i]->SetRotation(r.x + s * 0.13f * dt * 0.5f, r.y + 0.21f * dt * 0.5f, r.z + 0.32f * dt * 0.5f);
    }
    if (bobbing.empty()) return;
    bobTime += 0.75f * dt;
    for (size_t i = 0; i < bobbing.size(); ++i) {
        // The first piece moves between 61 and 271, the others between 0 and 271, each a tenth of
        // a radian further along the wave. At sine 0 the first stands at 105 + 61 = 166 and
        // another at 135.5, cut to 135 because heights are whole numbers.
        float height = i == 0 ? (std::sin(bobTime) + 1.0f) * 0.5f * 210.0f + 61.0f
                              : (std::sin(0.1f * static_cast<float>(i) + bobTime) + 1.0f) * 0.5f * 271.0f;
        bobbing[i]->position.y = std::trunc(height);
    }
}

void FactoryState::UpdateAmbience(float dt) {
    ambienceTime += dt;
    musicPosition = ExteriorOrbit::AdvanceMusic(musicPosition, dt, factory ? factory->musicLength : 0.0f);
    const float volume = AudioManager::GetInstance()->GetSoundVolume();
    if (AudioLooper* wind = loops[DYNAMIC_WIND]) {
        float speed = glm::length(scene->camera3D.velocity);
        // Speeds below 1 count as standing still, and so does NaN, which fails the comparison.
        if (!(speed >= 1.0f)) speed = 0.0f;
        // The wind grows with the square of the camera's speed: 400 gives 0.25, and 800 or more
        // gives 1.
        const float wanted = std::min((speed / 800.0f) * (speed / 800.0f), 1.0f);
        float level = wind->volume;
        if (!std::isfinite(level)) level = 0.0f;
        // The change is limited to 0.0125 per update, whatever dt is, so that the wind swells and
        // dies away without jumps.
        level += std::max(-0.0125f, std::min(0.0125f, wanted - level));
        wind->SetVolume(std::max(0.0f, std::min(1.0f, level * volume)));
    }
    if (AudioLooper* birds = loops[BIRDS]) {
        // The birds swell and fade about every 25 seconds, reaching at most 0.075 of the sound
        // volume.
        const float level = (std::sin(0.25f * ambienceTime) + 1.0f) * 0.1f * 0.5f * 0.75f * volume;
        birds->SetVolume(std::max(0.0f, std::min(1.0f, level)));
    }
    for (AudioLooper* loop : loops)
        if (loop) loop->Update();
}

// The prompt is built once and opened two seconds later by a callback. The saved flag is set
// straight away, so ArriveAtPort does not ask for the prompt again.
void FactoryState::ShowFactoryPrompt() {
    Entity3D* root = factory->GetRoot();
    const glm::vec3 r = root ? root->position : glm::vec3(0.0f);
    if (!prompt) {
        prompt = new InWorldInstruction(3);
        prompt->SetPosition(r.x + 450.0f, r.y - 150.0f, r.z);
        prompt->SetRotation(0.0f, 1.5707963f, 0.0f);
        scene->AddEntity3D(prompt);
    }
    InWorldInstruction* shown = prompt;
    Replace(promptCallback, tweenOwner.MakeCallback([shown] { shown->Toggle(false, false); }));
    Tween::DelayedCall(Tweener::GetInstance(), 2.0f, promptCallback, &tweenOwner);
    GameIO::GetInstance()->SetBool("INSTRUCTIONGIVEN_FACTORY", true, true);
}

void FactoryState::UpdatePrompt(float dt) {
    if (!prompt || prompt->GetState() != EnumDefinitions::INSTRUCTION_OPENED) return;
    InputState* input = InputState::GetInstance();
    // With input mode 0 the time simply runs; otherwise it counts only while the left stick is
    // pushed past a quarter. The prompt thus waits for more than two seconds of actual turning.
    if (input->inputMode == 0 || glm::length(input->GetLeftStick()) > 0.25f) promptTime += dt;
    if (promptTime > 2.0f) prompt->Close(false, false);
}

// Starts the flight into a port. The view is locked and the camera given new targets; the zoom
// runs from second 2 to 3, and its completion calls EnterInterior. The black quad is opaque by
// 2.75, so the change to the room happens unseen.
void FactoryState::OnPortArrival(Port* port) {
    if (!port) return;
    enteredPort = port;
    viewLocked = true;
    const glm::vec3 p = PortPosition(port);
    const glm::vec3 n = PortDirection(port);
    Camera3D& camera = scene->camera3D;
    camera.targetLookTarget = p;
    glm::vec3 eye(p.x + ExteriorOrbit::kRadius * n.x, p.y - ExteriorOrbit::kRadius * n.y, p.z + ExteriorOrbit::kRadius * n.z);
    // In this factory the eye is kept at a height of -40 or below. When that applies, it also
    // moves from the port's own surroundings to the orbit around z = 600.
    if (factory->GetLabel() == "FACTORY2" && eye.y > -40.0f)
        eye = glm::vec3(ExteriorOrbit::kRadius * n.x, -40.0f, ExteriorOrbit::kRadius * n.z + ExteriorOrbit::kRadius);
    camera.targetPosition = eye;
    Replace(enterInteriorCallback, tweenOwner.MakeCallback([this] { EnterInterior(); }));
    TweenTo(camera.GetZoomPtr(), 100.0f, kExpo, 2, 2.0f, 1.0f, enterInteriorCallback);
    if (fadeQuad) TweenTo(&fadeQuad->material.color.a, 1.0f, kSine, kIn, 2.5f, 0.25f);
    if (cursor) cursor->Hide(0.0f, 0.5f);
    AudioManager::GetInstance()->FilterFadeIn(1.0f, 2.0f);
}

void FactoryState::EnterInterior() {
    if (prompt && (prompt->GetState() == EnumDefinitions::INSTRUCTION_OPENED ||
                   prompt->GetState() == EnumDefinitions::INSTRUCTION_OPENING)) {
        // The pending call toggles the prompt, so it is cancelled before the prompt is closed.
        Replace(promptCallback, nullptr);
        prompt->Close(false, true);
    }
    StateManager& manager = owner ? *owner : AppStateManager;
    // The rooms work on the same factory object, which this state goes on owning and deletes in
    // its destructor.
    auto* interior = new RoomNavigationState(factory, "", enteredPort, "");
    if (revisit) interior->revisit = true;
    manager.PushState(interior);
}

void FactoryState::OnExitDone(bool keep) {
    State::OnExitDone(keep);
    // Has to come before the clears: it cancels callbacks and tweens that write into entities the
    // scene is about to delete.
    DropSceneHandles();
    scene->ClearParticleEmitters(true);
    scene->ClearEntities2D(true);
    scene->ClearEntities3D(true);
    scene->ClearLights(true);
    // The scene deleted the factory's root, ports, lights and emitters with
    // the rest: the factory forgets them, so nothing walks them again.
    if (factory) factory->ForgetExterior();
    ReleaseLoops();
}

void FactoryState::DropSceneHandles() {
    // Whatever pending step reaches into the scene goes before it does.
    for (Callback** holder : {&portCloseCallback, &promptCallback, &bridgeCallback, &blastDoorCallback,
                              &cableCarCallback})
        Replace(*holder, nullptr);
    // These tweens write straight into the lights and the fade quad, so they are removed while
    // both still exist.
    for (Light* light : scene->ambientLights) Tween::RemoveTweensOf(&light->intensity);
    if (fadeQuad) Tween::RemoveTweensOf(&fadeQuad->material.color.a);
    sceneCleared = true;
    // Update and the other methods test these pointers for null, which lets them run on after the
    // scene has been emptied.
    overlayEntity = nullptr;
    cursor = nullptr;
    fadeQuad = nullptr;
    prompt = nullptr;
    rotating.clear();
    bobbing.clear();
    clouds.clear();
    trees.clear();
    horizonRing = nullptr;
    bridge = nullptr;
    cableCar = nullptr;
    facing[0] = facing[1] = nullptr;
    stairs = nullptr;
    arrivalPort = nullptr;
    enteredPort = nullptr;
    ridingElevator = nullptr;
    elevatorRide = false;
}

void FactoryState::Draw() {
    scene->clearColor = factory ? factory->backgroundColor : Color(0.0f, 0.0f, 0.0f, 1.0f);
    scene->Render(false, true);
    // The transitions come after the scene so that their fade covers it.
    if (inTransition) inTransition->Draw();
    if (outTransition) outTransition->Draw();
}
