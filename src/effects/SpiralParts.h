#pragma once
#include <string>

class Entity3D;
class Material;

// The pieces the spiral tower's entities build themselves from.

// A plain part with the named model (loaded at its first update), appended
// to parent's children and showing parent's picking colour, so that picking
// any visible part picks the whole.
Entity3D* AddSpiralPart(Entity3D* parent, const std::string& model);
// The look of a section's shell: the texture and gloss named after its model
// (base + "_texture", base + "_gloss"), reflecting "blurredCube" at 0.5.
void SetSectionLook(Material& material, const std::string& base);
