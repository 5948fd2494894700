/*
 * Builds one grey scan object with a white scan colour and fixed band settings, and returns it
 * after hanging it under the section, which must not be null.
 */
#include "effects/SpiralGreebles.h"

#include "effects/ScanObject.h"

ScanObject* AddSpiralGreebles(Entity3D* section, const std::string& model) {
    auto* greebles = new ScanObject();
    greebles->wantedModelName = model;
    greebles->pickingColor = section->pickingColor;
    greebles->material.SetColor(Color(0.4f, 0.4f, 0.4f, 1.0f));
    greebles->speed = 6.6f;
    greebles->repeat = 20.7f;
    greebles->spread = 4.12f;
    greebles->falloff = 0.73f;
    greebles->SetScanColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    greebles->sineSpeed = 0.418f;
    greebles->sineMagnitude = 1.14f;
    section->AddChild(greebles);
    return greebles;
}
