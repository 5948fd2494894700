#pragma once
#include <vector>

#include "scene/Entity3D.h"

class ScanObject;
class SpiralPulsar;

// The spiral tower's drum studded with sixteen pulsars: at each quarter
// direction of a top and a bottom ring, two pulsars 94 to either side of
// the radial line, leaning out along the drum's bevels. Scan bands run over
// its greebles. Everything is fixed here.
class PulsarSpiralSection : public Entity3D {
public:
    PulsarSpiralSection();
    ~PulsarSpiralSection() override;

    void WriteJSON(JsonWriter& writer) override;

    ScanObject* greebles = nullptr;      // a child
    std::vector<SpiralPulsar*> pulsars;  // children; the last six carry spot lights
};
