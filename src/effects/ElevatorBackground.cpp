/*
 * Runs a timed ride by moving pipe children past a fixed view. Each Update eases the speed,
 * advances the timer, moves the pipes and drops the spent ones, then may spawn one more. The
 * time-out ends spawning and sets the target speed to zero, so the same easing that started the
 * ride also stops it. The door call waits for both the time-out and a near standstill.
 */
#include "effects/ElevatorBackground.h"

#include <cmath>

#include "app/Log.h"
#include "app/Random.h"
#include "platform/TweakBar.h"
#include "render/ResourceManager.h"

namespace {
const float kPi = 3.14159265358979f;
}

ElevatorBackground::ElevatorBackground(float rideSpeedIn, float upperIn, float lowerIn, float pipeSpreadIn,
                                       float pipeFreqIn, float timeoutIn)
    : targetSpeed(rideSpeedIn),
      upper(upperIn),
      lower(lowerIn),
      timeout(timeoutIn),
      pipeFreq(pipeFreqIn),
      pipeSpread(pipeSpreadIn),
      rideSpeed(rideSpeedIn) {
    typeName = "ELEVATORBACKGROUND";
}

ElevatorBackground::~ElevatorBackground() = default;

void ElevatorBackground::Update(float dt) {
    Entity3D::Update(dt);
    // A NaN added to elapsed would stay there, and the time-out would never come. With the step
    // set to 0 nothing moves, though the easing below still runs.
    if (!std::isfinite(dt) || dt < 0.0f) {
        if (!badFrameLogged) Log::Write("An ELEVATORBACKGROUND was given a frame time of " + LogNumber(dt) +
                                        "; such frames move nothing.");
        badFrameLogged = true;
        dt = 0.0f;
    }

    // With a target of -100 the speed goes 0, -2.5, -4.94 and so on, reaching about 92 percent
    // after 100 frames.
    speed = static_cast<float>((static_cast<double>(speed) - targetSpeed) * kEasing + targetSpeed);
    // A value a developer typed into the bar can be anything.
    if (!std::isfinite(speed)) speed = 0.0f;
    elapsed += dt;

    if (elapsed >= timeout) {
        spawning = false;
        targetSpeed = 0.0f;
        // Nothing latches this: it is called on every frame after the stop, so the function must
        // bear repeated calls.
        if (std::fabs(speed) <= kStoppedSpeed && freeFirstDoor && parent) freeFirstDoor(parent);
    }

    // Counts only pipes still in the band, for the cap below; those already marked are skipped.
    int pipes = 0;
    for (Entity* child : children) {
        auto* pipe = dynamic_cast<Entity3D*>(child);
        if (!pipe || pipe->markedForRemoval) continue;
        pipe->position.y += speed * dt;
        // Off the band below, or flung beyond any number.
        if (lower >= pipe->position.y || !std::isfinite(pipe->position.y))
            pipe->MarkForRemoval();
        else
            ++pipes;
    }

    // One draw per frame: a pipeFreq of 0.01 at 60 frames a second gives about 0.6 pipes a second,
    // and 0 gives none.
    if (spawning && pipeFreq > RandomFloat(0.0f, 1.0f)) {
        if (pipes < kMaxPipes) {
            SpawnPipe();
        } else if (!pipeCapLogged) {
            pipeCapLogged = true;
            Log::Write("An ELEVATORBACKGROUND holds " + std::to_string(kMaxPipes) +
                       " pipes that never reach its lower limit; it makes no more.");
        }
    }
}

void ElevatorBackground::SpawnPipe() {
    ResourceManager* resources = ResourceManager::GetInstance();
    auto* pipe = new Entity3D();
    pipe->SetModel(resources->GetModel("pipesBackground"));
    pipe->material.diffuseTexture = resources->GetTexture("pipes_texture", true);
    // Spread around the middle: a pipeSpread of 40 gives x from -20 to 20.
    pipe->SetPosition(pipeSpread * (RandomFloat(0.0f, 1.0f) - 0.5f), upper, 0.0f);
    pipe->SetScale(kPipeScale, kPipeScale, kPipeScale);
    pipe->pickingColor = pickingColor;
    if (RandomFloat(0.0f, 1.0f) < 0.5f) pipe->SetRotation(0.0f, 0.0f, kPi);
    // A spent pipe is nobody else's: dropped, it goes.
    pipe->SetDeleteOnRemoval(true);
    AddChild(pipe);
}

void ElevatorBackground::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("ELEVATORBACKGROUND");
    WriteNumberJSON(writer, "speed", rideSpeed, 1.0f);
    WriteNumberJSON(writer, "upper", upper, 1.0f);
    WriteNumberJSON(writer, "lower", lower, -1.0f);
    WriteNumberJSON(writer, "pipeSpread", pipeSpread, 1.0f);
    WriteNumberJSON(writer, "pipeFreq", pipeFreq, 0.01f);
    WriteNumberJSON(writer, "timeout", timeout, 0.01f);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void ElevatorBackground::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "UpperLimit", TW_TYPE_FLOAT, &upper, "step=1.0");
    TwAddVarRW(bar, "LowerLimit", TW_TYPE_FLOAT, &lower, "step=1.0");
    // Edits the current speed, not the target, so a typed value eases back to the target over the
    // next frames.
    TwAddVarRW(bar, "Speed", TW_TYPE_FLOAT, &speed, "step=0.1");
    TwAddVarRW(bar, "PipeSpread", TW_TYPE_FLOAT, &pipeSpread, "step=0.1");
    TwAddVarRW(bar, "PipeFreq", TW_TYPE_FLOAT, &pipeFreq, "step=0.001");
}
