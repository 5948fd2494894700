/*
 * Plays the ending as a chain of tweens over a few floats and turns those floats into the scene
 * each frame. Start resets values and enters NextStep, which starts the tween of the current step;
 * its completion calls NextStep again, until the steps run out and Finish hands over to the owner.
 * Update calls ApplyAnimation, which derives positions, fades, fog, camera and music from the
 * floats, so a new effect usually needs a value here and a step there. stepCallback holds the one
 * pending continuation and is dropped before the next is made.
 */
#include "items/TimeMachine.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "app/Random.h"
#include "app/Tween.h"
#include "audio/AudioManager.h"
#include "effects/PerturbDisplaceEntity.h"
#include "effects/PerturbEntity.h"
#include "hosts/FirstPersonHost.h"
#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "scene/SceneManager.h"

// Start tests this pointer, so null simply leaves the drone out.
TimeMachine::SoundPlayer TimeMachine::playSound = &AudioManager::PlaySound;

namespace {

const float kPi = 3.14159265f;
const float kTwoPi = 6.2831853f;
// Curves and modes of the tween engine.
const int kSine = 1;
const int kElastic = 6;
const int kEaseIn = 0;
const int kEaseOut = 1;
const int kEaseInOut = 2;
// The area's fog at its thickest, before the fog-out thins it away.
const float kFogDensity = 0.0041f;
const float kCameraDistance = 60.0f;
const float kChromaPeak = 12.0f;
const float kCassetteRadius = 48.0f;
const float kCassetteScale = 0.03f;
const float kCassetteSpin = 0.1f;
// Each frame a cassette closes this share of the way to its place.
const float kCassetteEasing = 0.01f;
const float kCassetteDelay = 5.0f;
const float kEndingDelay = 0.25f;

Entity3D* Part(const char* model) {
    auto* part = new Entity3D();
    part->wantedModelName = model;
    return part;
}

Color Grey(float level) { return Color(level, level, level, 1.0f); }

}  // namespace

TimeMachine::TimeMachine() {
    typeName = "TIMEMACHINE";
    ResourceManager* resources = ResourceManager::GetInstance();
    TextureCubemap* blurred = resources->GetCubemap("blurredCube", true);

    blackCube = Part("centeredCube");
    blackCube->material.SetUnlit(true);
    blackCube->material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    blackCube->scale = glm::vec3(80.0f, 80.0f, 1.0f);
    blackCube->SetVisible(false);
    AddChild(blackCube);

    wires = Part("timeMachineWires");
    wires->material.SetColor(Grey(55.0f / 255.0f));
    wires->material.SetSpecularValue(Grey(94.0f / 255.0f));
    wires->material.SetSpecularIntensity(24.0f);
    wires->material.SetEnvStrength(0.1f);
    wires->overrideShader = ShaderLibrary::GetInstance()->GetShader("FadeRadius_DiffVal_SpecVal_EnvMap");
    AddChild(wires);

    nodesA = Part("timeMachineNodes_A");
    nodesB = Part("timeMachineNodes_B");
    for (Entity3D* nodes : {nodesA, nodesB}) {
        nodes->material.SetColor(Grey(42.0f / 255.0f));
        nodes->material.SetSpecularValue(Grey(1.0f));
        nodes->material.SetSpecularIntensity(24.0f);
        nodes->material.SetEnvStrength(0.5f);
        AddChild(nodes);
    }

    sphere = new PerturbEntity(1.0f, 21.6f, 5, 26.97f, 31.29f);
    sphere->wantedModelName = "smoothSphere";
    sphere->scale = glm::vec3(0.75f);
    sphere->material.SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    sphere->material.SetEnvMap(blurred);
    sphere->material.SetEnvStrength(1.0f);
    AddChild(sphere);

    waterColumn = new PerturbDisplaceEntity(0.5f, 48.0f, 0, 6.0f, 24.0f, 2.0f, 0.75f, "waterColumn_displace", 0.025f,
                                            0.025f);
    waterColumn->wantedModelName = "centeredCube";
    waterColumn->material.SetColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    waterColumn->material.SetEnvMap(blurred);
    waterColumn->material.SetEnvStrength(0.5f);
    waterColumn->overrideDisplacementShader = ShaderLibrary::GetInstance()->GetShader("DiffVal_EnvMap_Displace");
    AddChild(waterColumn);

    halfA = Part("timeMachineOuter_half");
    halfB = Part("timeMachineOuter_half");
    halfB->rotation = glm::vec3(kPi / 2.0f, kPi, 0.0f);
    for (Entity3D* half : {halfA, halfB}) {
        half->material.SetEnvMap(blurred);
        AddChild(half);
    }

    // One object to the picking pass, whichever part the cursor is over.
    for (Entity3D* part : {blackCube, wires, nodesA, nodesB, static_cast<Entity3D*>(sphere),
                           static_cast<Entity3D*>(waterColumn), halfA, halfB})
        part->pickingColor = pickingColor;

    // Needs the sphere to exist, since the cassettes become its children.
    CreateCassettes();
}

TimeMachine::~TimeMachine() {
    // The owner below cancels the value tweens and the step and cassette
    // calls; saying so here keeps a pending step from reaching a half-gone
    // machine should the member order ever change.
    tweens.CancelAll();
    stepCallback = nullptr;
    cassetteCallback = nullptr;
}

void TimeMachine::CreateCassettes() {
    ResourceManager* resources = ResourceManager::GetInstance();
    for (int i = 0; i < kCassetteCount; ++i) {
        Entity3D* cassette = Part("cassette");
        // Index 0 gives "cassette_textureA" and index 14 "cassette_textureO"; a higher
        // kCassetteCount needs textures for the letters that follow.
        const std::string label = std::string("cassette_texture") + static_cast<char>('A' + i);
        cassette->material.diffuseTexture = resources->GetTexture(label, true);
        cassette->scale = glm::vec3(kCassetteScale);
        cassette->rotation = glm::vec3(RandomFloat(0.0f, kTwoPi), RandomFloat(0.0f, kTwoPi), RandomFloat(0.0f, kTwoPi));
        cassette->SetVisible(false);
        cassette->pickingColor = pickingColor;
        sphere->AddChild(cassette);
        cassettes.push_back(cassette);
    }
}

void TimeMachine::Start() {
    if (running) return;
    if (playSound) playSound("exterior/machine", 0, 1.0f, 0.0f);
    running = true;
    // NextStep increments before it chooses, so -1 leads to step 0.
    step = -1;
    retract = separation = fade = sink = raise = fogOut = 0.0f;
    inflate = 1.0f;
    // Cassettes shown by an earlier run would otherwise stay in view until their cue.
    for (Entity3D* cassette : cassettes) cassette->SetVisible(false);
    NextStep();
}

void TimeMachine::DropStepCallback() {
    if (!stepCallback) return;
    // The tweens go first: one that outlived its callback would be left with a dangling pointer.
    Tweener::GetInstance()->RemoveTweensByCallback(stepCallback);
    tweens.DeleteCallback(stepCallback);
    stepCallback = nullptr;
}

void TimeMachine::RunStep(float* value, float start, float end, int curve, int mode, float delay, float duration,
                          bool chain) {
    DropStepCallback();
    // Also stops a tween that has no callback, such as the fog-out, which DropStepCallback cannot
    // find.
    Tween::RemoveTweensOf(value);
    *value = start;
    // Without chain the tween is given the null that DropStepCallback left behind, and its end
    // starts nothing.
    if (chain) stepCallback = tweens.MakeCallback([this] { NextStep(); });
    Tween::To({{value, end}}, curve, mode, delay, stepCallback, Tweener::GetInstance(), duration, &tweens);
}

void TimeMachine::NextStep() {
    if (!running) return;
    ++step;
    // The steps are 0 to 7, so the completion of step 7 arrives here with 8. Clearing running
    // before Finish makes later frames leave camera, chroma and fog colour alone.
    if (step >= 8) {
        running = false;
        step = -1;
        Finish();
        return;
    }
    // Durations add up as follows: the steps begin at about 0, 5, 8, 14, 19 and 21 s; step 6
    // starts together with step 5 and takes 5 s of delay plus 15 s of travel, so step 7 begins at
    // 41 s and ends at 44 s.
    switch (step) {
        case 0:
            RunStep(&retract, 0.0f, 1.0f, kSine, kEaseInOut, 0.0f, kRetractDuration, true);
            break;
        case 1:
            RunStep(&fade, 0.0f, 1.0f, kSine, kEaseInOut, 0.0f, kFadeDuration, true);
            break;
        case 2:
            RunStep(&separation, 0.0f, 1.0f, kSine, kEaseInOut, 0.0f, kSeparationDuration, true);
            break;
        case 3:
            RunStep(&sink, 0.0f, 1.0f, kSine, kEaseIn, 0.0f, kSinkDuration, true);
            break;
        case 4:
            RunStep(&raise, 0.0f, 1.0f, kSine, kEaseInOut, 0.0f, kRaiseDuration, true);
            break;
        case 5:
            // The fog-out runs through the delay of the next step.
            RunStep(&fogOut, 0.0f, 1.0f, kSine, kEaseInOut, 0.0f, kFogOutDuration, false);
            // Called directly because the unchained tween will not continue the sequence.
            NextStep();
            break;
        case 6: {
            // Two values share one tween and one completion here, which RunStep cannot do, so its
            // clean-up is repeated by hand.
            DropStepCallback();
            Tween::RemoveTweensOf(&travel);
            Tween::RemoveTweensOf(&raise);
            travel = 0.0f;
            stepCallback = tweens.MakeCallback([this] { NextStep(); });
            // While travel runs to 1, raise returns to 0: the sphere sinks from 14 units to its
            // old height as it moves away.
            Tween::To({{&travel, 1.0f}, {&raise, 0.0f}}, kSine, kEaseOut, kFogOutDuration, stepCallback,
                      Tweener::GetInstance(), kTravelDuration, &tweens);
            // The holder of an earlier run is still stored here, since ShowCassettes does not
            // release it.
            if (cassetteCallback) tweens.DeleteCallback(cassetteCallback);
            cassetteCallback = tweens.MakeCallback([this] { ShowCassettes(); });
            // Counted from the start of this step, so the cassettes appear at about 26 s, just as
            // the travel sets in.
            Tween::DelayedCall(Tweener::GetInstance(), kCassetteDelay, cassetteCallback, &tweens);
            break;
        }
        case 7:
            blackCube->SetVisible(true);
            RunStep(&inflate, 1.0f, 0.0f, kElastic, kEaseIn, 0.0f, kDeflateDuration, true);
            break;
        default:
            break;
    }
}

void TimeMachine::Finish() {
    if (!owner) return;
    if (SceneManager* scene = owner->GetScene()) *scene->GetBrightnessPtr() = 0.0f;
    DropStepCallback();
    Tween::RemoveTweensOf(&inflate);
    // Kept in stepCallback like any step, so that DropStepCallback can cancel the wait too.
    stepCallback = tweens.MakeCallback([this] { EnterEnding(); });
    Tween::DelayedCall(Tweener::GetInstance(), kEndingDelay, stepCallback, &tweens);
}

void TimeMachine::EnterEnding() {
    if (owner) owner->EnterEnding();
}

void TimeMachine::ShowCassettes() {
    // They fly in from the camera's side of the sphere; with no scene to
    // see from, they start at its middle.
    glm::vec3 from(0.0f);
    if (SceneManager* view = DrivenScene()) {
        // Parent first, then the sphere, so that the translation read from the matrix below is up
        // to date.
        UpdateMatrix();
        sphere->UpdateMatrix();
        // Four times the way from the sphere to the camera: a camera 60 units off makes the
        // cassettes start 240 units out.
        from = 4.0f * (view->camera3D.position - glm::vec3(sphere->modelMatrix[3]));
    }
    for (Entity3D* cassette : cassettes) {
        cassette->SetVisible(true);
        cassette->material.SetUnlit(true);
        cassette->position = from;
    }
}

SceneManager* TimeMachine::DrivenScene() const {
    if (owner && owner->GetScene()) return owner->GetScene();
    return AttachedScene();
}

void TimeMachine::Update(float dt) {
    Entity3D::Update(dt);
    // Copied every frame, so that a later change to the machine's own material reaches both
    // halves.
    halfA->SetMaterial(material);
    halfB->SetMaterial(material);
    waterColumn->scale = glm::vec3(20.0f);
    waterColumn->rotation = glm::vec3(kPi / 4.0f, 0.0f, kPi / 4.0f);
    fadeOrigin = position;
    // The camera looks from the -z side, so with an unrotated machine the cube stands 40 units
    // behind the sphere as a backdrop.
    blackCube->position = sphere->position + glm::vec3(0.0f, 0.0f, 40.0f);
    ApplyAnimation(dt);
}

void TimeMachine::ApplyAnimation(float dt) {
    // Grows from 18 to 50 as retract goes from 0 to 1; DrawChildren passes it to the wires'
    // shader.
    fadeDistance = kFadeBase + kFadeSpan * retract;

    // The square makes the column clear late: at a fade of 0.5 its alpha is still 0.75.
    waterColumn->material.SetAlpha(1.0f - fade * fade);
    waterColumn->displacementMagnitude = 2.0f + 32.0f * fade;
    waterColumn->material.SetEnvStrength(0.5f * (1.0f - fade));

    // At a separation of 1 the halves stand at x -10 and 10, and a full sink puts them at y -45.
    halfA->position = glm::vec3(-0.5f * kSeparationWidth * separation, kSinkDepth * sink, 0.0f);
    halfB->position = glm::vec3(0.5f * kSeparationWidth * separation, kSinkDepth * sink, 0.0f);
    sphere->scale = glm::vec3(0.75f * inflate);
    // The rings swap sides as the halves part.
    nodesB->position = halfA->position;
    nodesA->position = halfB->position;

    const float v = 1.0f - fogOut;
    SceneManager* view = DrivenScene();
    // Light scale and fog density are written on every update, idle or not, as is the music level
    // below, so values set elsewhere are replaced. After a run fogOut stays at 1 and keeps them at
    // zero until the next Start.
    if (view) {
        view->lightScale = v;
        view->SetFogDensity(kFogDensity * v);
    }
    AudioManager::SetMusicLevel(v);
    if (running && view) {
        *view->GetChromaMagnitudePtr() = kChromaPeak * fogOut;
        view->SetFogColor(fogColor.r * v, fogColor.g * v, fogColor.b * v, 1.0f);
    }
    if (skytube) skytube->material.SetAlpha(v);
    if (running) {
        if (view) {
            // For a machine at z 0 the camera target goes from -60 to -260 while the sphere goes
            // from 0 to -200, so the two stay 60 units apart.
            view->camera3D.targetPosition =
                glm::vec3(position.x, position.y, position.z - kCameraDistance - kTravelDistance * travel);
            view->camera3D.targetLookTarget = position;
        }
        // travel is reset only when step 6 begins, so the sphere ignores it before then.
        sphere->position = glm::vec3(0.0f, kRaiseHeight * raise, step >= 6 ? -kTravelDistance * travel : 0.0f);
    }
    UpdateCassettes(dt);
}

void TimeMachine::UpdateCassettes(float dt) {
    cassettePhase += cassettePhaseSpeed * dt;
    for (size_t i = 0; i < cassettes.size(); ++i) {
        Entity3D* cassette = cassettes[i];
        // The cassettes are shown and hidden together, so the first hidden one ends the loop.
        if (!cassette->visible) break;
        const float theta = static_cast<float>(i) * kTwoPi / static_cast<float>(kCassetteCount);
        // Each cassette chases a moving point 48 units from the sphere's centre, in the sphere's
        // own space. The three different factors of theta spread the points, so that the cassettes
        // do not follow one another on a single circle.
        const glm::vec3 d = glm::normalize(glm::vec3(std::sin(0.3f * theta + cassettePhase),
                                                     std::cos(0.9f * theta + cassettePhase),
                                                     std::sin(0.7f * theta + cassettePhase)));
        // Taken per call, without dt: towards a resting point the gap would halve in about 69
        // frames.
        cassette->position += (kCassetteRadius * d - cassette->position) * kCassetteEasing;
        cassette->rotation += glm::vec3(kCassetteSpin);
    }
}

// Replaces the plain child loop so that the wires' fade values can be set right before they draw.
// In pass 0 an excluded child is not skipped here; exclude is only handed on to it.
void TimeMachine::DrawChildren(char pass, Entity* exclude) {
    for (Entity* child : children) {
        if (!child) continue;
        if (pass != 0 && exclude && child == exclude) continue;
        if (pass == 0 && child == wires && wires->overrideShader) {
            Shader* shader = wires->overrideShader;
            // Must come before the uniforms, which OpenGL writes to the program in use.
            GL::UseProgram(shader->GetProgram());
            GL::Uniform1f(shader->GetUniformLocation("fadeFalloff"), 0.0f);
            GL::Uniform1f(shader->GetUniformLocation("fadeDistance"), fadeDistance);
            GL::Uniform3f(shader->GetUniformLocation("fadeOrigin"), fadeOrigin.x, fadeOrigin.y, fadeOrigin.z);
        }
        child->Draw(pass, exclude);
    }
}

// Nothing of the sequence is written, neither step nor tweened values; the probe keys appear only
// when set.
void TimeMachine::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("TIMEMACHINE");
    if (cubemapProbeId > 0) {
        writer.Key("cubemapProbeID");
        writer.Int(cubemapProbeId);
    }
    if (controlProbeTransform) {
        writer.Key("controlProbeTransform");
        writer.Bool(true);
    }
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar points straight at the tweened values: an edit shows while the machine is idle, but a
// tween running on that value overwrites it, and Start resets all six.
void TimeMachine::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    const char* const definition = "step=0.001 min=0 max=1";
    TwAddVarRW(bar, "Retract", TW_TYPE_FLOAT, &retract, definition);
    TwAddVarRW(bar, "Fade", TW_TYPE_FLOAT, &fade, definition);
    TwAddVarRW(bar, "Separation", TW_TYPE_FLOAT, &separation, definition);
    TwAddVarRW(bar, "Sink", TW_TYPE_FLOAT, &sink, definition);
    TwAddVarRW(bar, "Raise", TW_TYPE_FLOAT, &raise, definition);
    TwAddVarRW(bar, "Inflate", TW_TYPE_FLOAT, &inflate, definition);
}
