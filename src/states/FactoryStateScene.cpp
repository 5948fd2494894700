// The exterior's scene: the factory file, each label's look and decoration,
// and the camera intro of a first visit.
#include <cmath>

#include "app/AppGlobals.h"
#include "app/Callback.h"
#include "app/GameIO.h"
#include "app/Log.h"
#include "app/Random.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "effects/EmitterFrame.h"
#include "effects/HorizonRing.h"
#include "effects/MetaballPlane.h"
#include "nature/BirdFlock.h"
#include "render/ResourceManager.h"
#include "scene/Entity2D.h"
#include "scene/Light.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "states/ExteriorOrbit.h"
#include "states/FactoryState.h"
#include "states/SceneContent.h"
#include "ui/GamepadCursor.h"
#include "world/Factory.h"
#include "world/PopupBridge.h"
#include "nature/Rope.h"
#include "world/CableCar.h"
#include "world/PopupCableCar.h"

namespace {
const int kSine = 1, kOut = 1;
const float kPi = 3.14159265358979f;

// Window width measured against 1280, so 1920 gives 1.5. LoadFactory scales the blur by it, and
// PlayIntro the zoom.
float Ratio() { return static_cast<float>(WindowWidth) / 1280.0f; }

// A plain piece of scenery: drawn, never picked.
Entity3D* MakeScenery(const std::string& model) {
    auto* entity = new Entity3D();
    entity->SetModel(ResourceManager::GetInstance()->GetModel(model));
    entity->drawnInPickingPass = false;
    return entity;
}

// The fog and depth of field of each label; a negative value keeps the
// common one.
struct Look {
    const char* label;
    Color fog;
    float fogDensity;
    int rootFog;  // -1 unchanged, 0 off, 1 on
    // Only rootFog is tested for a negative value. The focusStart of each row is below zero and is
    // applied as it stands; focusRange goes to the state, the other four to the scene.
    float focusRange, focusStart, falloff, blur, noise;
};

const Look kLooks[] = {
    {"FACTORY0", Color(1.0f, 0.0f, 0.0f, 1.0f), 1.25f, 0, 10.01f, -8.92f, 0.02f, 1.0f, 0.0125f},
    {"FACTORY1", Color(0.207f, 0.505f, 0.761f, 1.0f), 2.0f, -1, 10.01f, -8.66f, 0.02f, 1.0f, 0.0125f},
    {"FACTORY2", Color(0.807f, 1.0f, 0.64f, 1.0f), 0.995f, 1, 10.075f, -8.92f, 0.05f, 1.0f, 0.01f},
    {"FACTORY3", Color(0.815f, 0.678f, 0.0f, 1.0f), 4.0f, 1, 10.025f, -8.92f, 0.02f, 1.0f, 0.01f},
    {"FACTORY4", Color(0.0f, 0.0f, 0.0f, 1.0f), 5.0f, -1, 10.025f, -8.92f, 0.02f, 1.0f, 0.01f},
};
}  // namespace

// Fills the scene in a fixed order: exterior, lights and emitters, fade quad, common look, the
// label's own look, then its decorations. PlayIntro relies on the factory and the viewAngle set
// here, so it has to run later.
void FactoryState::LoadFactory() {
    viewLocked = false;
    dragStart = glm::vec2(0.0f);
    verticalOffset = 0.0f;
    dragStartAngle = viewAngle;
    cinematicRunning = false;

    factory = Factory::Load("res/json/factories/" + factoryName + ".json", true);
    // An empty factory takes the place of one that fails to load, so factory is not null from here
    // on. Its root can still be null, which is why each use of root below is checked.
    if (!factory) factory = new Factory();
    Entity3D* root = factory->GetRoot();
    if (root)
        scene->AddEntity3D(root);
    else
        ReportMissing("no exterior");
    // The frames follow this view's height.
    if (root)
        for (Entity* child : root->GetChildren())
            if (child && child->GetTypeName() == "EMITTER_FRAME")
                if (auto* frame = dynamic_cast<EmitterFrame*>(child)) frame->linkedState = this;
    for (Light* light : factory->lights) {
        if (light->debugCube) light->debugCube->SetScale(40.0f, 40.0f, 40.0f);
        AddSceneLight(*scene, light);
    }
    for (ParticleEmitter* emitter : factory->GetEmitters()) {
        scene->AddParticleEmitter(emitter);
        if (emitter->stream) emitter->emitting = true;
    }
    factory->HandOverExterior();

    // Alpha 0 keeps the black quad unseen until something raises it. The origin is half of the
    // 2048 size, which puts the quad's middle on the window's middle.
    fadeQuad = new Entity2D();
    fadeQuad->material.color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    fadeQuad->SetPosition(static_cast<float>(WindowWidth) / 2.0f, static_cast<float>(WindowHeight) / 2.0f);
    fadeQuad->SetOrigin(1024.0f, 1024.0f);
    fadeQuad->size = glm::vec2(2048.0f, 2048.0f);
    fadeQuad->SetUseCameraView(false);
    scene->AddEntity2D(fadeQuad);

    scene->SetDofThreshold(0.869f);
    scene->SetDofGain(3.0f);
    scene->SetDofBias(0.829f);
    scene->SetNoiseAlpha(0.0125f);

    const std::string& label = factory->GetLabel();
    for (const Look& look : kLooks) {
        if (label != look.label) continue;
        scene->SetFogEnabled(true);
        scene->SetFogColor(look.fog.r, look.fog.g, look.fog.b, look.fog.a);
        scene->SetFogDensity(look.fogDensity);
        if (root && look.rootFog >= 0) root->SetFogEnabled(look.rootFog == 1);
        focusRange = look.focusRange;
        scene->SetDofFocusStart(look.focusStart);
        scene->SetDofFocusFalloff(look.falloff);
        scene->SetDofBlurAmount(look.blur);
        scene->SetNoiseAlpha(look.noise);
    }
    if (label == "FACTORY0") DecorateSquare();
    if (label == "FACTORY1") DecorateTriangle();
    if (label == "FACTORY2") DecorateHex();
    if (label == "FACTORY3") DecorateCylinder();

    // Has to follow the loop, which writes the unscaled blur. With a blur of 1.0 and a window 1920
    // wide the result is 1.5.
    scene->SetDofBlurAmount(scene->GetDofBlurAmount() * Ratio());
    const std::vector<FactoryNormal>& sides = factory->GetNormals();
    if (sides.empty()) ReportMissing("no sides; the view stays at angle 0");
    // The view starts at the angle of the first side's normal, measured in the x-z plane. A normal
    // of (0, 0, 1) gives atan2(1, 0), a quarter turn or about 1.571.
    viewAngle = sides.empty() ? 0.0f : std::atan2(sides.front().z, sides.front().x);
    AudioManager::GetInstance()->FilterFadeOut(1.0f, 0.0f);
    AudioManager::PlayMusic(factory->GetMusic(), false, 0.0f, 1.0f, musicPosition);
}

void FactoryState::DecorateSquare() {
    horizonRing = new HorizonRing(1.0f, true);
    scene->AddEntity3D(horizonRing);

    auto* flock = new BirdFlock();
    flock->count = static_cast<int>(RandomUInt32() % 11) + 10;
    flock->maxBounds = glm::vec3(550.0f, 500.0f, 550.0f);
    flock->minBounds = glm::vec3(-550.0f, -300.0f, -550.0f);
    flock->start = glm::vec3(0.0f, -150.0f, 600.0f);
    flock->avoidCenter = glm::vec3(0.0f, -150.0f, 600.0f);
    flock->avoidRadius = 130.0f;
    flock->SpawnBirds();
    scene->AddEntity3D(flock);

    if (GameIO::GetInstance()->GetBool("FACTORY0_FINISHED")) {
        bridge = new PopupBridge(this, kPi);
        bridge->SetPosition(-345.0f, 420.0f, 600.0f);
        scene->AddEntity3D(bridge);
        bridge->PopUp(true);
    }

    // Sixteen steps of pi / 8 make one full circle of radius 1200 around x 0, z 600, the centre
    // the cloud and tree rings of the other labels share. For i = 4 the angle is pi / 2 and the
    // cloud stands at (0, -475, 1800).
    for (int i = 0; i < 16; ++i) {
        Entity3D* cloud = MakeScenery("rect_cloud");
        cloud->material.color = Color(0.65f, 0.65f, 0.65f, 1.0f);
        cloud->SetFogEnabled(false);
        cloud->SetScale(-3.75f, 3.75f, 3.75f);
        const float t = static_cast<float>(i) * kPi / 8.0f;
        cloud->SetPosition(1200.0f * std::cos(t), -475.0f, 1200.0f * std::sin(t) + 600.0f);
        // A tilt of up to 18 degrees either way on each axis. Three separate statements fix the
        // order of the random draws; inside one call's argument list C++ would leave that order
        // open.
        const float x = RandomFloat(-kPi / 10.0f, kPi / 10.0f);
        const float y = RandomFloat(-kPi / 10.0f, kPi / 10.0f);
        const float z = RandomFloat(-kPi / 10.0f, kPi / 10.0f);
        cloud->SetRotation(x, y, z);
        scene->AddEntity3D(cloud, 0);
        clouds.push_back(cloud);
    }
}

void FactoryState::DecorateTriangle() {
    rotating.clear();
    // The rings sit at heights 400, 325, 250 and 175; r = 4 would give 100, which is not above
    // 100, so there are four rings of 32 clouds. Each ring's radius is 100 larger than the one
    // before.
    for (int r = 0; 400.0f - 75.0f * static_cast<float>(r) > 100.0f; ++r) {
        const float radius = 900.0f + 100.0f * static_cast<float>(r);
        const float height = 400.0f - 75.0f * static_cast<float>(r);
        const float half = r % 2 == 1 ? 0.5f : 0.0f;
        for (int k = 0; k < 32; ++k) {
            Entity3D* cloud = MakeScenery("polyCloud");
            cloud->material.color = Color(1.0f, 1.0f, 1.0f, 1.0f - 0.25f * static_cast<float>(r));
            const float s = 3.0f / static_cast<float>(r + 1);
            cloud->SetScale(s, s, s);
            const float t = (static_cast<float>(k) + half) * kPi / 16.0f;
            cloud->SetPosition(radius * std::cos(t), height, radius * std::sin(t) + 600.0f);
            const float x = RandomFloat(0.0f, 2.0f * kPi);
            const float y = RandomFloat(0.0f, 2.0f * kPi);
            const float z = RandomFloat(0.0f, 2.0f * kPi);
            cloud->SetRotation(x, y, z);
            scene->AddEntity3D(cloud);
            rotating.push_back(cloud);
            clouds.push_back(cloud);
        }
    }
    bridge = new PopupBridge(this, -1.036726f);
    bridge->SetPosition(0.0f, 235.0f, 250.0f);
    scene->AddEntity3D(bridge);
    bridge->PopUp(true);

    cableCar = new PopupCableCar(0.0f, this, false);
    scene->AddEntity3D(cableCar);
    // The car is in the scene from the start, but it is raised here only if the save says
    // FACTORY1_FINISHED. The bridge above depends on no flag.
    if (GameIO::GetInstance()->GetBool("FACTORY1_FINISHED")) cableCar->Raise(true);
}

void FactoryState::DecorateHex() {
    for (int r = 0; r < 2; ++r) {
        const float radius = r == 0 ? 900.0f : 1100.0f;
        const float half = r % 2 == 1 ? 0.5f : 0.0f;
        for (int k = 0; k < 32; ++k) {
            Entity3D* tree = MakeScenery("tree");
            tree->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("tree_texture", true);
            // The random factor runs from 1 to 3, so the trees are scaled by 60 to 180. The
            // negative y scale below turns the model over.
            const float s = (2.0f * RandomFloat(0.0f, 1.0f) + 1.0f) * 60.0f;
            tree->SetScale(s, -s, s);
            const float t = (static_cast<float>(k) + half) * kPi / 16.0f;
            tree->SetPosition(radius * std::cos(t), 375.0f, radius * std::sin(t) + 600.0f);
            tree->SetRotation(0.0f, RandomFloat(0.0f, 2.0f * kPi), 0.0f);
            scene->AddEntity3D(tree);
            trees.push_back(tree);
        }
    }
    bobbing.clear();
    Entity3D* holder = RootChild();
    if (!holder) ReportMissing("no object on its root; its rings are left out");
    for (int i = 0; holder && i < 6; ++i) {
        Entity3D* ring = MakeScenery("hexRing");
        ring->material.color = Color(0.1f, 0.1f, 0.1f, 1.0f);
        const float t = static_cast<float>(i) * kPi / 3.0f;
        // Coordinates are relative to the holder, so the circle of six is centred on 0 and not on
        // z 600. The heights fall between 60 and 330.
        ring->SetPosition(160.0f * std::cos(t), 60.0f + 270.0f * RandomFloat(0.0f, 1.0f), 160.0f * std::sin(t));
        ring->SetScale(1.0f, 1.0f, 1.0f);
        holder->AddChild(ring);
        bobbing.push_back(ring);
    }

    cableCar = new PopupCableCar(0.0f, this, true);
    cableCar->position += glm::vec3(0.0f, -150.0f, 0.0f);
    cableCar->SetRotation(0.0f, -kPi / 4.0f, 0.0f);
    scene->AddEntity3D(cableCar);
    cableCar->Raise(true);
    if (!cableCar->GetRopes().empty()) cableCar->GetRopes().front()->SetVisible(false);
    cableCar->GetCar()->SetVisible(false);
}

void FactoryState::DecorateCylinder() {
    facing[0] = new MetaballPlane(128, 128);
    facing[0]->SetThreshold(3.4375f);
    scene->AddEntity3D(facing[0]);
    facing[1] = new MetaballPlane(256, 256);
    facing[1]->SetThreshold(1.5f);
    facing[1]->scaleFactor = 2.0f;
    facing[1]->material.alpha = 0.5f;
    scene->AddEntity3D(facing[1]);
}

// The tweens here move introPosition and introLook, while the camera's own place is set once, for
// the start. introRunning stays true until introEndCallback reaches EndIntro, so each branch has
// to hand that callback to exactly one tween or timer.
void FactoryState::PlayIntro() {
    const std::string& label = factory->GetLabel();
    if (ExteriorOrbit::IntroLength(label) < 0.0f) return;
    introRunning = true;
    const float w = Ratio();
    Camera3D& camera = scene->camera3D;
    float* zoom = camera.GetZoomPtr();
    Replace(introEndCallback, tweenOwner.MakeCallback([this] { EndIntro(); }));
    // Current and target values are set together, so the camera begins there instead of travelling
    // to it.
    auto placeCamera = [&] {
        camera.position = camera.targetPosition = introPosition;
        camera.lookTarget = camera.targetLookTarget = introLook;
    };
    auto toLook = [&](float delay, float duration) {
        Tween::To({{&introLook.x, 0.0f}, {&introLook.y, 0.0f}, {&introLook.z, 600.0f}}, kSine, kOut, delay, nullptr,
                  Tweener::GetInstance(), duration, &tweenOwner);
    };
    // Finishing this move ends the intro, as it carries introEndCallback. The three coordinates
    // are eased alike over the same time, so the path is a straight line and not an arc.
    auto toPosition = [&](const glm::vec3& end, float delay, float duration) {
        Tween::To({{&introPosition.x, end.x}, {&introPosition.y, end.y}, {&introPosition.z, end.z}}, kSine, kOut,
                  delay, introEndCallback, Tweener::GetInstance(), duration, &tweenOwner);
    };

    if (label == "FACTORY0") {
        introPosition = glm::vec3(0.0f, 892.0f, -400.0f);
        introLook = glm::vec3(0.0f, 892.0f, 406.8f);
        placeCamera();
        *zoom = 7.0f * w;
        scene->SetDofBlurAmount(5.0f);
        TweenTo(zoom, w, kSine, kOut, 2.0f, 15.0f);
        TweenTo(&scene->dofBlurAmount, 1.0f, kSine, kOut, 2.0f, 15.0f);
        toLook(2.0f, 15.0f);
        // The end lies 600 from the look point (0, 0, 600), the same distance as the radius used
        // for the other labels. Delay and duration add up to 19 seconds, two more than the look
        // and the zoom take.
        toPosition(glm::vec3(0.0f), 4.0f, 15.0f);
    } else if (label == "FACTORY1") {
        *zoom = 12.0f;
        introPosition.y = 5000.0f;
        const float a = viewAngle;
        camera.position = camera.targetPosition =
            glm::vec3(600.0f * std::cos(a), 1250.0f, 600.0f * std::sin(a) + 600.0f);
        camera.lookTarget = camera.targetLookTarget = glm::vec3(0.0f, 0.0f, 600.0f);
        scene->SetDofFocusStart(2.0f);
        TweenTo(zoom, w, kSine, kOut, 3.0f, 10.0f);
        TweenTo(&scene->dofFocusStart, -8.66f, kSine, kOut, 5.0f, 20.0f);
        TweenTo(&introPosition.y, 0.0f, kSine, kOut, 0.0f, 8.5f);
        // No position tween carries the callback in this branch, so a timer ends the intro at 13
        // seconds, when the zoom's 3 + 10 are over. The focus tween runs on to 25 seconds.
        Tween::DelayedCall(Tweener::GetInstance(), 13.0f, introEndCallback, &tweenOwner);
    } else if (label == "FACTORY2") {
        *zoom = 5.0f;
        if (!scene->particleEmitters.empty()) scene->particleEmitters.front()->Prewarm(10.0f);
        viewAngle = 5.759587f;
        introPosition = glm::vec3(600.0f * std::cos(viewAngle), -300.0f, 600.0f * std::sin(viewAngle) + 600.0f);
        introLook = glm::vec3(274.0f, 332.0f, 925.0f);
        placeCamera();
        toLook(2.0f, 13.0f);
        // Start and end are the same, so nothing moves. The tween serves as the 15 second clock
        // that ends the intro together with the look, whose 2 + 13 seconds are over then.
        toPosition(introPosition, 0.0f, 15.0f);
        scene->SetDofBlurAmount(4.0f);
        scene->SetDofFocusStart(-150.0f);
        Tween::To({{zoom, w}, {&scene->dofFocusStart, -8.92f}, {&scene->dofBlurAmount, 1.0f}}, kSine, kOut, 0.0f,
                  nullptr, Tweener::GetInstance(), 8.0f, &tweenOwner);
    } else {
        const float end = 2.6389f;
        // FACTORY3 starts at about (-576, 400, 433) and ends at about (-526, 0, 889), so it moves
        // sideways as well as in height. FACTORY4 starts at the x and z of its end, so only its
        // height changes.
        if (label == "FACTORY3") {
            const double b = 3.4242982;
            introPosition = glm::vec3(static_cast<float>(600.0 * std::cos(b)), 400.0f,
                                      static_cast<float>(600.0 * std::sin(b) + 600.0));
        }
        viewAngle = end;
        if (label == "FACTORY4")
            introPosition = glm::vec3(600.0f * std::cos(viewAngle), 400.0f, 600.0f * std::sin(viewAngle) + 600.0f);
        introLook = glm::vec3(0.0f, 512.0f, 600.0f);
        placeCamera();
        *zoom = 7.0f * w;
        TweenTo(zoom, w, kSine, kOut, 0.0f, 15.0f);
        toLook(0.0f, 15.0f);
        toPosition(glm::vec3(600.0f * std::cos(end), 0.0f, 600.0f * std::sin(end) + 600.0f), 0.0f, 15.0f);
    }
}

// Reached through introEndCallback. The cursor may be null, in which case only the flag changes.
void FactoryState::EndIntro() {
    introRunning = false;
    if (cursor) cursor->Show(0.0f, 0.5f);
}
