/*
 * Reads a four-cornered patch of ground from a model's first shape and answers how high the eye
 * stands over it. The constructor loads the model, and BuildFromModel picks the corners and
 * derives spans, slopes and base height; when it gives up early the spans stay 0 and Holds refuses
 * every point. Call HeightAt only for a point Holds has accepted, as GroundHeight does. Corners
 * stay in model space, and positionX and positionZ are subtracted at query time.
 */
#include "world/HeightArea.h"

#include <cmath>

#include "app/DataFile.h"
#include "app/Log.h"
#include "render/ModelData.h"

namespace {

// In model units: with minX at 0, a vertex at x = 0.05 can still take a left corner and moves minX
// to 0.05.
const float kCornerTolerance = 0.1f;

}  // namespace

HeightArea::HeightArea(const std::string& file) : file(file) {
    if (!IsPlainName(file)) {
        Log::Write("The height area \"" + LogValue(file) + "\" is not a plain name; the area holds no ground.");
        return;
    }
    ModelData model;
    model.Load(false, "res/heightareas/" + file + ".obj");
    // A virtual call from a constructor runs HeightArea's own version, even while a derived object
    // is being built.
    BuildFromModel(&model);
}

HeightArea::~HeightArea() = default;

// The position is two numbers, x then z. Corners and heights are not written, as they are derived
// from the model file.
void HeightArea::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("file");
    writer.String(file.c_str());
    writer.Key("position");
    writer.StartArray();
    writer.Double(positionX);
    writer.Double(positionZ);
    writer.EndArray();
    writer.EndObject();
}

void HeightArea::BuildFromModel(ModelData* model) {
    if (!model || model->shapes.empty()) {
        Log::Write("The height area \"" + file + "\" has no shape; it holds no ground.");
        return;
    }
    if (model->shapes.size() > 1)
        Log::Write("The height area \"" + file + "\" has several shapes; only the first is used.");

    const std::vector<float>& p = model->shapes[0].mesh.positions;
    // Twelve floats are four vertices of x, y and z.
    if (p.size() < 12) {
        Log::Write("The height area \"" + file + "\" has no four corners; it holds no ground.");
        return;
    }
    // The bounds start far outside ordinary coordinates, so the first vertex passes all four tests
    // and fills every corner until better ones replace it.
    float minX = 100000.0f, maxX = -100000.0f, lowT = 100000.0f, highT = -100000.0f;
    bool haveA = false, haveB = false, haveC = false, haveD = false;
    glm::vec3 a(0.0f), b(0.0f), c(0.0f), d(0.0f);
    // The bounds are shared between the four tests on purpose: a vertex
    // within the tolerance of a bound moves it and replaces earlier picks.
    for (size_t i = 0; i + 2 < p.size(); i += 3) {
        const glm::vec3 v(p[i], p[i + 1], p[i + 2]);
        // Runs against z, so A and B lie on the edge with the greatest z. For x from 0 to 4 and z
        // from 0 to 2, A is at (0, 2), B at (4, 2), C at (4, 0) and D at (0, 0).
        const float t = -v.z;
        if (v.x <= minX + kCornerTolerance && t <= lowT + kCornerTolerance) {
            minX = v.x;
            lowT = t;
            a = v;
            haveA = true;
        }
        if (v.x >= maxX - kCornerTolerance && t <= lowT + kCornerTolerance) {
            maxX = v.x;
            lowT = t;
            b = v;
            haveB = true;
        }
        if (v.x >= maxX - kCornerTolerance && t >= highT - kCornerTolerance) {
            maxX = v.x;
            highT = t;
            c = v;
            haveC = true;
        }
        if (v.x <= minX + kCornerTolerance && t >= highT - kCornerTolerance) {
            minX = v.x;
            highT = t;
            d = v;
            haveD = true;
        }
    }
    if (!(haveA && haveB && haveC && haveD)) {
        Log::Write("The height area \"" + file + "\" has no four corners; it holds no ground.");
        return;
    }
    cornerA = a;
    cornerB = b;
    cornerC = c;
    cornerD = d;

    // Ends as the corner height closest to zero, with its sign kept.
    baseHeight = cornerA.y;
    for (float h : {cornerB.y, cornerD.y, cornerC.y})
        if (std::fabs(h) < std::fabs(baseHeight)) baseHeight = h;

    // Negative for an ordinary patch: x from 0 to 4 gives -4. The sign cancels in HeightAt, where
    // slope times span is a height difference again.
    spanX = cornerA.x - cornerB.x;
    spanZ = cornerD.z - cornerA.z;
    // A span of 0 holds no ground (see Holds); its slope stays flat rather
    // than dividing by zero.
    slopeX = spanX != 0.0f ? (cornerA.y - cornerB.y) / spanX : 0.0f;
    slopeZ = spanZ != 0.0f ? (cornerD.y - cornerA.y) / spanZ : 0.0f;
    if (spanX == 0.0f || spanZ == 0.0f)
        Log::Write("The height area \"" + file + "\" has no extent along one axis; it holds no ground.");
}

bool HeightArea::Holds(float x, float z) const {
    // The corner comparisons cover exactly the two distances HeightAt divides by.
    if (spanX == 0.0f || spanZ == 0.0f || cornerB.x == cornerA.x || cornerB.z == cornerC.z) return false;
    const float localX = x - positionX;
    const float localZ = z - positionZ;
    return cornerA.x <= localX && localX <= cornerB.x && cornerC.z <= localZ && localZ <= cornerB.z;
}

float HeightArea::HeightAt(float x, float z, float eyeHeight) const {
    const float localX = x - positionX;
    const float localZ = z - positionZ;
    // Each weight falls from 1 to 0 across the patch. With A and D at height 3, B and C at 1 and x
    // from 0 to 4, a point at x = 1 gives 0.75 * 2 + 1 = 2.5, plus the eye height.
    return (1.0f - (localZ - cornerC.z) / (cornerB.z - cornerC.z)) * slopeZ * spanZ +
           (1.0f - (localX - cornerA.x) / (cornerB.x - cornerA.x)) * slopeX * spanX + baseHeight + eyeHeight;
}

float HeightArea::GroundHeight(const std::vector<HeightArea>& areas, float x, float z, float eyeHeight) {
    for (const HeightArea& area : areas)
        if (area.Holds(x, z)) return area.HeightAt(x, z, eyeHeight);
    return eyeHeight;
}
