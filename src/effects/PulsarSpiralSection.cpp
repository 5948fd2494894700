/*
 * Assembles a fixed section in its constructor: model, look, greebles and a ring of pulsars above
 * and below, all placed by formula, so the saved record needs only the name and transform.
 */
#include "effects/PulsarSpiralSection.h"

#include <cmath>

#include "effects/ScanObject.h"
#include "effects/SpiralGreebles.h"
#include "effects/SpiralParts.h"
#include "effects/SpiralPulsar.h"

namespace {
const float kPi = 3.14159265358979323846f;
}

PulsarSpiralSection::PulsarSpiralSection() {
    typeName = "PULSAR_SPIRAL_SECTION";
    scale = glm::vec3(1.25f);
    wantedModelName = "spiral_section2";
    SetSectionLook(material, "spiral_section2");
    greebles = AddSpiralGreebles(this, "spiral_section2_greebles");

    for (int i = 0; i < 16; ++i) {
        // Integer division gives each pair one angle: 0 and 1 face 0, 2 and 3 face a quarter turn.
        // Pulsar 8 reaches a full turn, the first direction again.
        const float a = static_cast<float>(i / 2) * (kPi / 2.0f);
        const float side = (i % 2 == 1) ? 1.0f : -1.0f;
        const bool top = i < 8;
        auto* pulsar = new SpiralPulsar(i > 9);
        // 151 along the radius plus 94 along the tangent: pulsar 0 lands at (151, 130.8, -94),
        // pulsar 1 at (151, 130.8, 94).
        pulsar->position = glm::vec3(151.0f * std::cos(a) - 94.0f * side * std::sin(a), top ? 130.8f : -130.8f,
                                     151.0f * std::sin(a) + 94.0f * side * std::cos(a));
        const float t = top ? kPi / 4.0f : -kPi / 4.0f;
        pulsar->rotation = glm::vec3(0.0f, -a, t - kPi / 2.0f);
        pulsars.push_back(pulsar);
        AddChild(pulsar);
    }
}

PulsarSpiralSection::~PulsarSpiralSection() = default;

void PulsarSpiralSection::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("PULSAR_SPIRAL_SECTION");
    WriteTransformJSON(writer);
    writer.EndObject();
}
