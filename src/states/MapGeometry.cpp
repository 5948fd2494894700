/*
 * Pure calculations for the map's meshes, drawings, placement and camera; nothing is kept between
 * calls, so the caller stores whatever advances from frame to frame. The three fill functions
 * share one vertex order, the centre first and then the corners by rising angle, and must change
 * together.
 */
#include "states/MapGeometry.h"

#include <algorithm>
#include <cmath>

namespace MapGeometry {

// Corner k is vertex k + 1. With 4 sides and radius 1 the corners are (0.5, 0), (0, 0.5), (-0.5,
// 0) and (0, -0.5).
std::vector<float> FillPositions(int sides, float radius) {
    std::vector<float> out{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < sides; ++k) {
        const double a = 2.0 * M_PI * k / sides;
        out.push_back(static_cast<float>(0.5 * radius * std::cos(a)));
        out.push_back(static_cast<float>(0.5 * radius * std::sin(a)));
        out.push_back(0.0f);
    }
    return out;
}

// The radius plays no part, so a larger polygon stretches the stripes instead of showing more of
// them.
std::vector<float> FillTexCoords(int sides) {
    std::vector<float> out{0.0f, 0.0f};
    for (int k = 0; k < sides; ++k) {
        const double a = 2.0 * M_PI * k / sides;
        out.push_back(static_cast<float>(8.0 * std::cos(a)));
        out.push_back(static_cast<float>(8.0 * std::sin(a)));
    }
    return out;
}

std::vector<unsigned int> FillIndices(int sides) {
    std::vector<unsigned int> out;
    if (sides < 1) return out;
    for (int j = 1; j < sides; ++j) {
        out.push_back(0);
        out.push_back(static_cast<unsigned int>(j + 1));
        out.push_back(static_cast<unsigned int>(j));
    }
    // The last triangle wraps round to corner 1. For 4 sides the list is 0 2 1, 0 3 2, 0 4 3, 0 1
    // 4, all wound the same way.
    out.push_back(0);
    out.push_back(1);
    out.push_back(static_cast<unsigned int>(sides));
    return out;
}

void ScrollTexCoords(std::vector<float>& texCoords, float dt) {
    for (float& value : texCoords) value += 0.5f * dt;
    // Whole repeats change nothing on a repeating texture; taking them off
    // keeps the values small, where floats are fine.
    if (texCoords.empty() || !(texCoords[0] >= 1.0f)) return;
    // The centre's coordinate starts at 0 and stands for the drift. Every value loses the same
    // whole number, or the texture would shift between vertices: 1.25 and 9.25 become 0.25 and
    // 8.25.
    const float whole = std::floor(texCoords[0]);
    for (float& value : texCoords) value -= whole;
}

std::vector<Segment> OutlineEdges(int sides, float radius, float offsetAngle, int width, int height) {
    std::vector<Segment> out;
    const float half = width / 2.0f;
    const auto at = [&](float angle) {
        // The width sets the radius on both axes and the height only the centre, so the polygon
        // keeps its shape in a drawing that is not square.
        return glm::vec2(half + half * radius * std::cos(angle), height / 2.0f + half * radius * std::sin(angle));
    };
    for (int k = 0; k < sides; ++k) {
        const int b = k == 0 ? sides - 1 : k - 1;
        const float a = static_cast<float>(2.0 * M_PI * k / sides) + 0.005f + offsetAngle;
        const float c = static_cast<float>(2.0 * M_PI * b / sides) - 0.005f + offsetAngle;
        out.push_back({at(a), at(c)});
    }
    return out;
}

std::array<Rect, 4> RoomBorder(int width, int height, float borderFactor) {
    // A factor of 1 gives 1.6 pixels, whatever the drawing's size.
    const float w = 0.01f * 160.0f * borderFactor;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    return {{{0.0f, 0.0f, W, w}, {W - w, 0.0f, w, H}, {0.0f, H - w, W, w}, {0.0f, 0.0f, w, H}}};
}

int DrawingSide(double pixels, int limit) {
    // The bounds are tested before the cast, because converting a double beyond int's range is
    // undefined.
    limit = std::max(limit, 1);
    if (!(pixels >= 1.0)) return 1;  // also catches NaN
    if (pixels >= static_cast<double>(limit)) return limit;
    return static_cast<int>(pixels);
}

glm::vec3 PiecePosition(const glm::vec2& hundredths) {
    return glm::vec3(hundredths.x * 0.01f, hundredths.y * 0.01f, 0.0f);
}

glm::vec3 PortPosition(const glm::vec2& hundredths) {
    // 12.7 becomes 0.12 and -12.7 becomes -0.12.
    return glm::vec3(std::trunc(hundredths.x) * 0.01f, std::trunc(hundredths.y) * 0.01f, 0.001f);
}

glm::vec3 PathScale(int textureWidth, int textureHeight, float radius) {
    return glm::vec3(textureWidth * 0.01f * 0.165f * radius, textureHeight * 0.01f * 0.165f * radius, 1.0f);
}

// Eye and target share x and y, so the view stays straight along z. MapDrawingBudget takes
// progress 0 as the closest view, so a change to zoom or distance here also moves its pixel
// bounds.
View ViewAt(float progress, const glm::vec2& roomCentre) {
    const float away = 1.0f - progress;
    View view;
    view.eye = glm::vec3(away * roomCentre.x, away * roomCentre.y, 0.0f);
    view.target = glm::vec3(away * roomCentre.x, away * roomCentre.y, 1.0f);
    view.mapPosition = glm::vec3(0.0f, 0.15f * progress, 1.5f);
    view.zoom = 1.0f + 0.02f * away;
    return view;
}

glm::vec3 MapRotation(float progress, float currentZ, float dt) {
    // The tilt reaches 45 degrees at progress 1. The turn is scaled by progress too, so it is 0 at
    // the start whatever currentZ holds.
    return glm::vec3(progress * 0.7853982f, 0.0f, progress * (currentZ + 0.1f * dt));
}

float NextPhase(float phase, float dt) {
    phase += 0.5f * dt;
    // The overshoot is dropped: 0.99 with a dt of 0.1 gives -1, not -0.96.
    if (phase >= 1.0f) phase = -1.0f;
    return phase;
}

}  // namespace MapGeometry
