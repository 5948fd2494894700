#include "effects/MorphColony.h"

#include <algorithm>
#include <cmath>

#include "app/Log.h"
#include "effects/MorphCube.h"
#include "render/GL.h"

namespace {

// Past this many catch-up periods in one update the requests are folded into
// one: each request only restarts every cube's wait, so a hundred in a row
// leave what the last one leaves.
constexpr int kMaxCatchUp = 64;
constexpr float kMaxSpacing = 1.0e6f;

const char* const kCurveNames[] = {"LINEAR", "SINE",    "QUINT", "QUART",  "QUAD", "EXPO",
                                   "ELASTIC", "CUBIC", "CIRC",  "BOUNCE", "BACK"};

}  // namespace

int MorphColony::CurveOfName(const std::string& name) {
    for (int i = 0; i < 11; ++i)
        if (name == kCurveNames[i]) return i;
    return 0;
}

MorphColony::MorphColony(int dimension, float spacing, float transitionTime, float cubeTransitionDuration,
                         int cubeCurve)
    : transitionTime(transitionTime),
      cubeTransitionDuration(cubeTransitionDuration),
      dimension(dimension),
      spacing(spacing),
      cubeCurve(cubeCurve) {
    typeName = "MORPH_COLONY";
    if (this->dimension > kMaxDimension) {
        Log::Write("A MORPH_COLONY's dimension " + std::to_string(dimension) + " is capped at " +
                   std::to_string(kMaxDimension) + ".");
        this->dimension = kMaxDimension;
    } else if (this->dimension < 0) {
        Log::Write("A MORPH_COLONY's dimension " + std::to_string(dimension) + " is negative; it has no cubes.");
        this->dimension = 0;
    }
    if (!std::isfinite(this->spacing) || std::fabs(this->spacing) > kMaxSpacing) {
        Log::Write("A MORPH_COLONY's spacing " + LogNumber(spacing) + " is out of reach; it is 0.");
        this->spacing = 0.0f;
    }
    // A duration that is no number would ease every corner to no number.
    if (!std::isfinite(this->cubeTransitionDuration) || this->cubeTransitionDuration < 0.0f) {
        Log::Write("A MORPH_COLONY's cube transition duration " + LogNumber(cubeTransitionDuration) +
                   " is not a length of time; it is 1.");
        this->cubeTransitionDuration = 1.0f;
    }
    if (this->cubeCurve < 0 || this->cubeCurve > 10) this->cubeCurve = 0;
    Build();
}

MorphColony::~MorphColony() = default;

void MorphColony::Build() {
    const float pitch = spacing + 1.0f;
    halfExtent = pitch * static_cast<float>(dimension) * 0.5f;
    const int last = dimension - 1;
    for (int i = 0; i < dimension; ++i)
        for (int j = 0; j < dimension; ++j)
            for (int k = 0; k < dimension; ++k) {
                if (i != 0 && i != last && j != 0 && j != last && k != 0 && k != last) continue;
                auto* cube = new MorphCube(cubeTransitionDuration, cubeCurve);
                cube->position = glm::vec3(static_cast<float>(i) * pitch - halfExtent,
                                           static_cast<float>(j) * pitch - halfExtent,
                                           static_cast<float>(k) * pitch - halfExtent);
                cube->pickingColor = pickingColor;
                AddChild(cube);
            }
}

void MorphColony::Update(float dt) {
    Entity3D::Update(dt);
    // The cubes' uploads leave the last one's vertex array bound; nothing
    // else may bind an index buffer into it.
    GL::BindVertexArray(0);
    for (Entity* child : children) child->SetMaterial(material);

    timer -= dt;
    if (!(transitionTime > 0.0f)) {
        // No period to wait for: one request per update rather than a loop
        // that never ends.
        if (!reportedPeriod) {
            Log::Write("A MORPH_COLONY's transitionTime " + LogNumber(transitionTime) +
                       " is not above 0; its cubes are asked once per update.");
            reportedPeriod = true;
        }
        timer = 0.0f;
        RequestMorphs();
        return;
    }
    if (timer > 0.0f) return;
    int periods = 0;
    while (timer <= 0.0f && periods < kMaxCatchUp) {
        timer += transitionTime;
        ++periods;
    }
    // A period too short to catch up on (or a timer that stopped moving in
    // float steps) lands in the next period at once.
    if (!(timer > 0.0f)) timer = transitionTime;
    RequestMorphs();
}

void MorphColony::RequestMorphs() {
    for (Entity* child : children) {
        auto* cube = dynamic_cast<MorphCube*>(child);
        if (!cube) continue;
        cube->requested = true;
        cube->delay = std::min(transitionTime, 0.35f * cube->position.y);
    }
}

bool MorphColony::IsOccupied(MorphCube* cube, int kind) {
    const glm::vec3 destination = cube->position + MorphCube::MoveDirection(kind);
    for (Entity* child : children) {
        auto* other = dynamic_cast<MorphCube*>(child);
        if (!other || other == cube) continue;
        glm::vec3 place = other->position;
        if (other->morphing && other->kind >= 1 && other->kind <= 6) place += MorphCube::MoveDirection(other->kind);
        if (place.x == destination.x && place.y == destination.y && place.z == destination.z) return true;
    }
    return false;
}

void MorphColony::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("MORPH_COLONY");
    writer.Key("dimension");
    writer.Int(dimension);
    WriteNumberJSON(writer, "spacing", spacing);
    WriteNumberJSON(writer, "transitionTime", transitionTime, 2.0f);
    WriteNumberJSON(writer, "cubeTransitionDuration", cubeTransitionDuration, 1.0f);
    writer.Key("cubeTween");
    writer.String(cubeTween.c_str(), static_cast<rapidjson::SizeType>(cubeTween.size()));
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
