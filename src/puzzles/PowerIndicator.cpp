/*
 * Lets value trail target, shakes it while there is power, and paints each segment by how far
 * value reaches into its tenth of the range. Whoever drives the meter writes target; value is the
 * smoothed state that Update carries from frame to frame and UpdateSegments turns into colours.
 */
#include "puzzles/PowerIndicator.h"

#include <algorithm>
#include <cmath>

#include "app/Random.h"

PowerIndicator::PowerIndicator() {
    typeName = "POWER_INDICATOR";
    wantedModelName = "powerBarHolder";
    for (int i = 0; i < kSegments; ++i) {
        auto* segment = new Entity3D();
        segment->wantedModelName = "powerBar";
        segment->material.SetUnlit(true);
        // Segment 0, the first to light, sits at x 4.25 and segment 9 at -4.3.
        segment->position = glm::vec3(4.25f - 0.95f * static_cast<float>(i), 0.0f, 0.0f);
        segments.push_back(segment);
        AddChild(segment);
    }
}

// Only the pointers are dropped here; the segments themselves are children.
PowerIndicator::~PowerIndicator() { segments.clear(); }

void PowerIndicator::Update(float dt) {
    Entity3D::Update(dt);
    // Once a frame, not by time: the lag is the look of the meter.
    value += (target - value) * 0.1f;
    // Adds between about -0.1 and 0.1. With a target of zero there is no noise, so the meter can
    // settle to dark.
    if (target > 0.0f) value += static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0)) * 0.2f - 0.1f;
    // A value that is no number would stay so for good.
    if (!std::isfinite(value)) value = 0.0f;
    UpdateSegments();
}

void PowerIndicator::UpdateSegments() {
    const float n = static_cast<float>(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        // At value 0.55, segments 0 to 4 are fully lit, segment 5 covers 0.5 to 0.6 and is half
        // lit, and the rest stay black. A value above 1 is capped by the min, and a negative one
        // lights nothing.
        const float lo = static_cast<float>(i) / n, hi = static_cast<float>(i + 1) / n;
        Color colour(0.0f, 0.0f, 0.0f, 1.0f);
        if (value > lo) {
            const float f = std::min((value - lo) / (hi - lo), 1.0f);
            if (i <= 5)
                colour = Color(0.0f, f, 0.0f, 1.0f);
            else if (i <= 7)
                colour = Color(f, f, 0.0f, 1.0f);
            else
                colour = Color(f, 0.0f, 0.0f, 1.0f);
        }
        segments[i]->material.SetColor(colour);
    }
}

void PowerIndicator::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("POWER_INDICATOR");
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}
