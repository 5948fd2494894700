/*
 * Restyles a leaf at construction: white and unlit, with one random size behind both its scale and
 * its fall.
 */
#include "nature/SnowFlake.h"

#include "app/Random.h"

SnowFlake::SnowFlake() : FallingLeaf(false) {
    material.diffuseTexture = nullptr;
    material.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    material.SetUnlit(true);
    material.SetAlphaDiscardLimit(1.0f);
    const float size = RandomFloat(0.25f, 0.5f);
    scale = glm::vec3(size);
    // Size 0.25 gives -12.5, size 0.5 gives -25.
    acceleration.y = -50.0f * size;
}

SnowFlake::~SnowFlake() = default;
