/*
 * Links two entities with a rope and shows power moving along it. AttachTo and Connect enter the
 * wire in the lists of its ends, and the destructor takes it out again. Update moves progress and
 * flowClock; UpdateMesh turns both into vertex colours, which SetShaderUniforms hands to the
 * shader from colorBuffer.
 */
#include "nature/Wire.h"

#include <algorithm>
#include <cmath>

#include <rapidjson/prettywriter.h>

#include "app/Log.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ShaderLibrary.h"
#include "render/VertexAttributes.h"

namespace {

void Forget(std::vector<PowerLink*>& list, PowerLink* wire) {
    // Removes every entry for the wire, and does nothing when there is none.
    list.erase(std::remove(list.begin(), list.end(), wire), list.end());
}

}  // namespace

Wire::Wire() { overrideShader = ShaderLibrary::GetInstance()->GetShader("Wire"); }

Wire::~Wire() {
    // Both ends hold plain pointers to this wire, so they must drop them before it goes.
    if (source) Forget(source->outgoingWires, this);
    if (target) Forget(target->incomingWires, this);
    source = nullptr;
    target = nullptr;
    if (colorBuffer != 0) GL::DeleteBuffers(&colorBuffer);
    colorBuffer = 0;
    colors.clear();
}

void Wire::AttachTo(Entity* newSource) {
    // Leaving the old source first means that attaching to the same one twice still gives a single
    // entry. A null source just detaches the wire.
    if (source) Forget(source->outgoingWires, this);
    source = newSource;
    if (source) source->outgoingWires.push_back(this);
}

void Wire::Connect(Entity* newTarget) {
    if (target) Forget(target->incomingWires, this);
    target = newTarget;
    if (!target) return;
    target->incomingWires.push_back(this);
    // Only a grow slide carries its wire's end along its rail; the magnet
    // slide, built on it, does not.
    if (target->GetTypeName() == "GROWSLIDE") target->OnWireConnected(this);
}

bool Wire::SetMiddleAnchor(const glm::vec3& where) {
    if (particles.empty()) {
        Log::Write("A wire without particles has no middle to anchor; \"middleAnchorPosition\" is ignored.");
        return false;
    }
    // Half the count rounded down, 4 of 9 or 5 of 10; WriteJSON reads the anchor back from the
    // same index.
    RopeParticle* middle = particles[static_cast<size_t>(std::floor(particles.size() * 0.5))];
    middle->PinAll();
    middle->position = where;
    hasMiddleAnchor = true;
    return true;
}

void Wire::Update(float dt) {
    dt = UsableStep(dt);
    Rope::Update(dt);
    // Runs on whether or not power flows, so the pulse does not restart at a switch-on.
    flowClock += 6.0f * dt;
    if (flowing) {
        if (progress < 1.0f) {
            // Progress may pass 1 here; the next update finds it across, tells the target and sets
            // it back to 1. At speed 1 and steps of 0.1, seven updates reach 1.05 and the eighth
            // tells the target.
            progress += 1.5f * speed * dt;
        } else {
            if (animated && !notified) {
                notified = true;
                if (target) target->OnPowered(true);
            }
            progress = 1.0f;
        }
    } else if (progress > 0.0f) {
        // Draining ignores speed. It may dip below 0 until the next update sets it to 0, which
        // FlowColors shows as its darkest grey.
        progress -= 1.5f * dt;
    } else {
        progress = 0.0f;
    }
}

void Wire::FlowColors(size_t rings, float progress, bool flowing, float clock, bool lights, const Color& plain,
                      std::vector<float>& out) {
    out.resize(rings * 6 * 4);
    size_t v = 0;
    for (size_t m = 0; m < rings; ++m) {
        float r = plain.r, g = plain.g, b = plain.b, a = plain.a;
        if (lights) {
            const float n = static_cast<float>(rings);
            // How far the flow has filled ring m, where 1 is a full ring. With 10 rings and
            // progress 0.55, ring 4 gives 0, ring 5 gives 0.5 and ring 6 gives 1.5, which the next
            // line limits to 0.9.
            float level = std::max(0.0f, progress - (1.0f - static_cast<float>(m) / n)) / (1.0f / n);
            level = std::min(std::max(level, 0.125f), 0.9f);  // NaN progress reads as the floor
            // Applied after the limits, so a full ring swings between 0.45 and 1.35. Each ring is
            // one radian ahead of the one before, which makes the pulse travel from the last ring
            // toward the first, as the flow does.
            if (flowing) level *= 1.0f - 0.5f * std::sin(clock + static_cast<float>(m));
            r = g = b = level;
            a = 1.0f;
        }
        for (int j = 0; j < 6; ++j) {
            out[v++] = r;
            out[v++] = g;
            out[v++] = b;
            out[v++] = a;
        }
    }
}

void Wire::BuildMesh() {
    Rope::BuildMesh();
    // Made once, so building the mesh again refills the same buffer.
    if (colorBuffer == 0) GL::GenBuffers(&colorBuffer);
    colors.assign(particles.size() * 6 * 4, 0.0f);
    for (size_t i = 0; i < colors.size(); i += 4) {
        // Opaque red, until the first UpdateMesh writes the flow's colours over it.
        colors[i] = 1.0f;
        colors[i + 3] = 1.0f;
    }
    UploadArray(colorBuffer, colors, GL_STATIC_DRAW);
}

void Wire::UpdateMesh(float dt) {
    Rope::UpdateMesh(dt);
    if (!GeneratedMesh() || colorBuffer == 0) return;
    FlowColors(particles.size(), progress, flowing, flowClock, useLights, material.color, colors);
    UploadArray(colorBuffer, colors, GL_STATIC_DRAW);
}

void Wire::SetShaderUniforms(Shader* shader) {
    Entity::SetShaderUniforms(shader);
    if (shader) PointAttribute(shader, "vertexColor", colorBuffer, 4);
}

void Wire::WriteJSON(JsonWriter& writer) {
    auto flag = [&writer](const char* key, bool value) {
        writer.Key(key);
        writer.Bool(value);
    };
    writer.StartObject();
    writer.Key("name");
    writer.String("WIRE");
    WriteNumberJSON(writer, "length", length);
    WriteNumberJSON(writer, "connectionLength", connectionLength);
    WriteVectorJSON(writer, "start", start);
    WriteVectorJSON(writer, "end", end);
    WriteNumberJSON(writer, "thickness", thickness);
    flag("startAnchor", startAnchor);
    flag("endAnchor", endAnchor);
    WriteNumberJSON(writer, "swayMag", swayMagnitude);
    WriteNumberJSON(writer, "swayTurn", swayTurnSpeed);
    WriteNumberJSON(writer, "gravity", gravityMagnitude);
    writer.Key("sourceIndex");
    writer.Int(sourceIndex);
    writer.Key("destinationIndex");
    writer.Int(destinationIndex);
    WriteNumberJSON(writer, "speed", speed);
    flag("useLights", useLights);
    flag("normalizeLights", normalizeLights);
    // Written only for an anchored wire, since the middle particle of any other wire moves freely
    // with the rope.
    if (hasMiddleAnchor && !particles.empty())
        WriteVectorJSON(writer, "middleAnchorPosition", particles[particles.size() / 2]->position);
    material.WriteJSON(writer);
    WriteOverrideShaderJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
