/*
 * Builds and animates a glowing tube through a row of control points, with one point light at
 * each. Build makes the triangles and the ring profile once. Each Update lets UpdateCurve advance
 * the clocks and write the control points and multipliers, then places the lights at the points;
 * LightObject::Update turns the multipliers into light radii and ends by calling UpdateMesh, which
 * rebuilds the vertices from the same two lists. Control points, multipliers, random factors and
 * lights run in parallel, one entry per point, so where the tube swells its lights reach further.
 */
#include "effects/LightSnake.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "app/Log.h"
#include "app/Random.h"
#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/Shader.h"
#include "scene/PointLight.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

int32_t Clamped(int32_t count, int32_t least, int32_t most, const char* key) {
    if (count >= least && count <= most) return count;
    const int32_t kept = count < least ? least : most;
    Log::Write(std::string("A LIGHT_SNAKE's \"") + key + "\" of " + std::to_string(count) + " is clamped to " +
               std::to_string(kept) + ".");
    return kept;
}

// The way from one point to the next. Equal neighbours have none: the
// previous way is kept (along x at the start).
glm::vec3 WayBetween(const glm::vec3& from, const glm::vec3& to, const glm::vec3& previous) {
    const glm::vec3 step = to - from;
    const float length = glm::length(step);
    // Written so that a NaN length also falls back to the previous way; dividing by a zero length
    // would give NaN components.
    if (!(length > 0.0f) || !std::isfinite(length)) return previous;
    return step / length;
}

// Turns the ring's x-y plane across the way d: the inverse of a look from
// the origin along d with z up. A way along z has no such look; it takes y
// up instead.
glm::mat4 RingTurn(const glm::vec3& d) {
    const glm::vec3 zUp(0.0f, 0.0f, 1.0f);
    const glm::vec3 up = glm::length(glm::cross(d, zUp)) > 1e-6f ? zUp : glm::vec3(0.0f, 1.0f, 0.0f);
    // The look carries d to -z, so its inverse carries the ring's flat x-y plane to the plane
    // square to d.
    return glm::inverse(glm::lookAt(glm::vec3(0.0f), d, up));
}

}  // namespace

LightSnake::LightSnake(int32_t snakeMode, int32_t pointCount, int32_t sides, float wavelength, float magnitude)
    : controlPointCount(pointCount), sideCount(sides), waveLength(wavelength), waveMagnitude(magnitude),
      mode(snakeMode) {
    typeName = "LIGHT_SNAKE";
    // Comes before Build, which sizes everything by these counts. Two points is the least for
    // which Envelope's divisor of n - 1 is not zero and UpdateMesh has a way to follow; three
    // sides is the least that encloses a tube.
    ClampCounts();
    Build();
}

LightSnake::~LightSnake() = default;

void LightSnake::ClampCounts() {
    controlPointCount = Clamped(controlPointCount, 2, kMaxControlPoints, "controlPointCount");
    sideCount = Clamped(sideCount, 3, kMaxSides, "sideCount");
}

void LightSnake::SetModel(ModelData* newModel) {
    if (newModel == model) return;
    Log::Write("A LIGHT_SNAKE draws the tube it builds; the model \"" +
               LogValue(newModel ? newModel->name : std::string()) + "\" is not used.");
}

void LightSnake::Build() {
    // Once, from the constructor: the lists are empty.
    model = new ModelData();
    model->mesh = new MeshData();
    ownsModelCopy = true;
    MeshData* mesh = model->mesh;
    mesh->CreateBuffers();

    const int32_t n = controlPointCount, s = sideCount;
    controlPoints.clear();
    randomFactors.clear();
    for (int32_t j = 0; j < n; ++j) {
        controlPoints.emplace_back(static_cast<float>(j) * spacing, 0.0f, 0.0f);
        AddLight(0.5f);
        randomFactors.push_back(RandomFloat(randBottom, 1.0f));
    }

    // Vertex j S + k is corner k of ring j; the last corner of a ring closes
    // on its first.
    std::vector<unsigned int>& indices = mesh->indices;
    indices.clear();
    const auto u = [](int32_t v) { return static_cast<unsigned int>(v); };
    for (int32_t j = 0; j + 1 < n; ++j)
        for (int32_t k = 0; k < s; ++k) {
            const int32_t i = j * s + k;
            // With 4 sides, corner 0 of ring 0 gives (0, 4, 1) and (1, 4, 5). Its last corner, 3,
            // wraps round to the first: (3, 7, 0) and (0, 7, 4).
            if (k < s - 1)
                indices.insert(indices.end(), {u(i), u(i + s), u(i + 1), u(i + 1), u(i + s), u(i + s + 1)});
            else
                indices.insert(indices.end(), {u(i), u(i + s), u(i - s + 1), u(i - s + 1), u(i + s), u(i + 1)});
        }
    // Closes both ends with triangle fans. With 3 rings of 4 sides the start gets (0, 1, 2) and
    // (0, 2, 3), the end (11, 10, 9) and (11, 9, 8); the reversed order makes the caps face
    // opposite ways.
    for (int32_t c = 2; c < s; ++c) indices.insert(indices.end(), {0u, u(c - 1), u(c)});
    const int32_t last = n * s - 1;
    for (int32_t e = 0; e + 2 < s; ++e) indices.insert(indices.end(), {u(last), u(last - e - 1), u(last - e - 2)});

    GL::BindVertexArray(mesh->vertexArray);
    GL::BindElementArrayBuffer(mesh->indexBuffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                   indices.data(), GL_STATIC_DRAW);
    GL::BindVertexArray(0);

    ringProfile.clear();
    const float step = static_cast<float>(kTwoPi / s);
    for (int32_t c = 0; c < s; ++c) {
        const float a = static_cast<float>(c) * step;
        ringProfile.emplace_back(5.0f * std::cos(a), 5.0f * std::sin(a), 0.0f, 0.0f);
    }
    // Gives the tube its vertices before the first Update; the multipliers are still 0.5, so its
    // radius is 2.5.
    UpdateMesh(0.0f);
}

// Works out at 0.75 + 0.5 x waveMagnitude x sine: from 0.25 to 1.25 at magnitude 1, and below 0 in
// the troughs once the magnitude passes 1.5. waveLength multiplies the phase, so a larger one
// makes shorter waves.
float LightSnake::Wave(float i) const {
    return (std::sin((i + waveTime) * waveLength) * waveMagnitude + 0.5f) * 0.5f + 0.5f;
}

// Half a sine wave along the snake, tapering it to nothing at both ends: 5 points get 0, 0.707, 1,
// 0.707 and about 0.
float LightSnake::Envelope(float i) const {
    const double angle = kTwoPi / static_cast<double>(controlPointCount - 1) * static_cast<double>(i) * 0.5;
    return std::sin(static_cast<float>(angle));
}

// At spacing 1 the n points spread evenly round one circle: 8 of them stand 45 degrees apart, the
// last 45 short of the first. Spacing 2 winds round twice. The y of 0 goes unused, since
// UpdateCurve takes only x and z.
glm::vec3 LightSnake::RingPoint(float i, float n) const {
    const float a = i * static_cast<float>(kTwoPi / static_cast<double>(n));
    const float angle = spiralAngle * Swirl + a * spacing;
    return glm::vec3(std::cos(angle) * RingRadius, 0.0f, std::sin(angle) * RingRadius);
}

void LightSnake::UpdateCurve(float dt) {
    dt = UsableStep(dt);
    const bool waves = mode == 0 || mode == 1 || mode == 2 || mode == 3 || mode == 4 || mode == 6;
    const bool spirals = mode == 1 || mode == 2 || mode == 6;
    const bool drops = mode == 1 || mode == 2;
    const bool closed = mode == 2 || mode == 3 || mode == 4 || mode == 6;
    // Any other mode freezes the snake: clocks, points and multipliers keep their values.
    if (mode < 0 || mode > 6) return;
    if (waves) waveTime += speed * dt;
    if (spirals) spiralAngle += SpiralSpeed * dt;
    if (drops) spiralDrop += SpiralDownSpeed * dt;
    if (mode == 6) breathTime += dt;

    const size_t count = controlPoints.size();
    const float n = static_cast<float>(count);
    const float breath = std::sin(RingRadiusSpeed * breathTime);
    for (size_t k = 0; k < count && k < multipliers.size() && k < randomFactors.size(); ++k) {
        const float i = static_cast<float>(k);
        // Starts afresh from the random factor, so nothing builds up between frames. Mode 5 uses
        // the factor alone, modes 0 and 1 add the wave, and modes 2, 3, 4 and 6 add the taper as
        // well.
        float m = randomFactors[k];
        if (waves) m *= Wave(i);
        if (closed) m *= Envelope(i);
        multipliers[k] = m;

        glm::vec3& p = controlPoints[k];
        if (mode == 0 || mode == 4) {
            p.x = i * spacing;
        } else if (mode == 5) {
            p.x = i * spacing;
            p.y = 0.0f;
        } else {
            const glm::vec3 ring = RingPoint(i, n);
            p.x = ring.x;
            p.z = ring.z;
            // The breath runs between -1 and 1: at 0 the ring shrinks onto its axis, and below 0
            // each point comes out on the opposite side.
            if (mode == 6) {
                p.x *= breath;
                p.z *= breath;
            }
            if (drops) {
                // The remainder keeps the dividend's sign: below the start
                // once the drop passes i x SpiralSpread. No range, no wrap.
                const float fall = i * SpiralSpread - spiralDrop;
                // For point 3 with a spread of 1 and a distance of 4, a drop of 1 gives 2, a drop
                // of 5.5 gives -2.5, and a drop of 7.5 gives -4.5, wrapped to -0.5.
                p.y = SpiralDistance != 0.0f && std::isfinite(SpiralDistance) ? std::fmod(fall, SpiralDistance) : fall;
            } else {
                p.y = std::sin(i + waveTime) * waveMagnitude;
            }
        }
    }
}

void LightSnake::Update(float dt) {
    dt = UsableStep(dt);
    SetMatrixDirty(1);
    randTimer -= dt;
    if (randTimer < 0.0f) {
        // Restarts from randTime instead of adding to it, so one long frame draws new factors
        // once, not several times.
        randTimer = randTime;
        for (float& factor : randomFactors) factor = RandomFloat(randBottom, 1.0f);
    }
    UpdateCurve(dt);
    // PlaceLight reads modelMatrix, so the matrix comes first. LightObject::Update goes last
    // because it applies the multipliers UpdateCurve has just written.
    UpdateMatrix();
    for (size_t i = 0; i < lights.size() && i < controlPoints.size(); ++i) PlaceLight(i, controlPoints[i]);
    LightObject::Update(dt);
}

void LightSnake::UpdateMesh(float) {
    if (!model || !model->mesh) return;
    MeshData* mesh = model->mesh;
    const size_t count = controlPoints.size();
    const size_t sides = ringProfile.size();
    if (count < 2 || sides == 0) return;

    std::vector<glm::vec3> ways(count);
    glm::vec3 previous(1.0f, 0.0f, 0.0f);
    for (size_t i = 0; i + 1 < count; ++i)
        previous = ways[i] = WayBetween(controlPoints[i], controlPoints[i + 1], previous);
    ways[count - 1] = ways[count - 2];

    std::vector<float>& positions = mesh->positions;
    positions.resize(count * sides * 3);
    const glm::vec3 straightUp(0.0f, 1.0f, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const float m = i < multipliers.size() ? multipliers[i] : 0.0f;
        const bool turned = ways[i] != straightUp;
        const glm::mat4 turn = turned ? RingTurn(ways[i]) : glm::mat4(1.0f);
        const glm::vec3& at = controlPoints[i];
        for (size_t c = 0; c < sides; ++c) {
            glm::vec4 corner = ringProfile[c] * m;
            if (turned) corner = turn * corner;
            glm::vec3 p = glm::vec3(corner) + at;
            // A value the tweak bar made no number draws the ring as its point.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                p = std::isfinite(at.x + at.y + at.z) ? at : glm::vec3(0.0f);
            // Follows the vertex numbering of Build's indices: with 4 sides, corner 1 of ring 2 is
            // vertex 9, at float 27.
            float* out = &positions[(i * sides + c) * 3];
            out[0] = p.x;
            out[1] = p.y;
            out[2] = p.z;
        }
    }
    GL::BindVertexArray(mesh->vertexArray);
    GL::BindArrayBuffer(mesh->positionBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), positions.data(),
                   GL_STATIC_DRAW);
    GL::BindVertexArray(0);
}

void LightSnake::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("LIGHT_SNAKE");
    if (overrideShader) {
        writer.Key("overrideShader");
        writer.String(overrideShader->GetName().c_str());
    }
    // The counts are written as clamped. The clocks and random factors are left out, so the
    // motion's progress is not saved.
    writer.Key("controlPointCount");
    writer.Int(controlPointCount);
    writer.Key("sideCount");
    writer.Int(sideCount);
    WriteNumberJSON(writer, "waveLength", waveLength, 1.0f);
    WriteNumberJSON(writer, "waveMagnitude", waveMagnitude, 1.0f);
    WriteNumberJSON(writer, "spacing", spacing, 1.0f);
    WriteNumberJSON(writer, "speed", speed, 1.0f);
    WriteNumberJSON(writer, "brightness", brightness, 1.0f);
    WriteNumberJSON(writer, "radius", radius, 5.0f);
    WriteNumberJSON(writer, "randBottom", randBottom);
    WriteNumberJSON(writer, "randTime", randTime, 1.0f);
    WriteNumberJSON(writer, "RingRadius", RingRadius, 16.0f);
    WriteNumberJSON(writer, "SpiralSpread", SpiralSpread, 1.0f);
    WriteNumberJSON(writer, "Swirl", Swirl, 1.0f);
    WriteNumberJSON(writer, "SpiralDistance", SpiralDistance, 1.0f);
    WriteNumberJSON(writer, "SpiralSpeed", SpiralSpeed, 1.0f);
    WriteNumberJSON(writer, "SpiralDownSpeed", SpiralDownSpeed, 1.0f);
    WriteNumberJSON(writer, "RingRadiusSpeed", RingRadiusSpeed, 1.0f);
    writer.Key("mode");
    writer.Int(mode);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

void LightSnake::AddTweakBarVars(CTwBar* bar) {
    // The two counts are not offered for editing: the index buffer, lights and ring profile are
    // sized by them only in Build.
    LightObject::AddTweakBarVars(bar);
    TwAddVarRW(bar, "WaveLength", TW_TYPE_FLOAT, &waveLength, "step=0.001");
    TwAddVarRW(bar, "WaveMagnitude", TW_TYPE_FLOAT, &waveMagnitude, "step=0.001");
    TwAddVarRW(bar, "Spacing", TW_TYPE_FLOAT, &spacing, "step=0.001");
    TwAddVarRW(bar, "Speed", TW_TYPE_FLOAT, &speed, "step=0.001");
    TwAddVarRW(bar, "RandTime", TW_TYPE_FLOAT, &randTime, "step=0.001");
    TwAddVarRW(bar, "RandBottom", TW_TYPE_FLOAT, &randBottom, "step=0.001");
    TwAddVarRW(bar, "RingRadius", TW_TYPE_FLOAT, &RingRadius, "step=0.1");
    TwAddVarRW(bar, "RingRadiusSpeed", TW_TYPE_FLOAT, &RingRadiusSpeed, "step=0.001");
    TwAddVarRW(bar, "SpiralSpread", TW_TYPE_FLOAT, &SpiralSpread, "step=0.001");
    TwAddVarRW(bar, "Swirl", TW_TYPE_FLOAT, &Swirl, "step=0.001");
    TwAddVarRW(bar, "SpiralDistance", TW_TYPE_FLOAT, &SpiralDistance, "step=0.001");
    TwAddVarRW(bar, "SpiralSpeed", TW_TYPE_FLOAT, &SpiralSpeed, "step=0.001");
    TwAddVarRW(bar, "SpiralDownSpeed", TW_TYPE_FLOAT, &SpiralDownSpeed, "step=0.01");
}
