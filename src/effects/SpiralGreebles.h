#pragma once
#include <string>

class Entity3D;
class ScanObject;

// The greebles of the spiral tower's pulsar and top sections: a scan object
// with the named model and the sections' shared band settings, appended to
// section's children with its picking colour.
ScanObject* AddSpiralGreebles(Entity3D* section, const std::string& model);
