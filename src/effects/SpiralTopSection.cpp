/*
 * Assembles the tower's crown in its constructor: the shell is the entity's own model, while the
 * pillar and the greebles are added as children.
 */
#include "effects/SpiralTopSection.h"

#include "effects/ScanObject.h"
#include "effects/SpiralGreebles.h"
#include "effects/SpiralParts.h"

SpiralTopSection::SpiralTopSection() {
    typeName = "SPIRAL_TOP_SECTION";
    scale = glm::vec3(1.25f);
    wantedModelName = "spiral_section3";
    SetSectionLook(material, "spiral_section3");

    // Without a cube map of its own, its strength takes the shared one.
    Entity3D* pillar = AddSpiralPart(this, "cube");
    pillar->scale = glm::vec3(64.0f, 512.0f, 64.0f);
    pillar->position = glm::vec3(0.0f, 155.0f, 0.0f);
    pillar->material.SetColor(Color(0.35f, 0.35f, 0.35f, 1.0f));
    pillar->material.SetEnvStrength(1.0f);

    greebles = AddSpiralGreebles(this, "spiral_section3_greebles");
}

SpiralTopSection::~SpiralTopSection() = default;

void SpiralTopSection::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("SPIRAL_TOP_SECTION");
    // The name and the transform are enough for the record, because the constructor sets the look
    // and the parts afresh for every instance.
    WriteTransformJSON(writer);
    writer.EndObject();
}
