#include "scene/ParticleEmitter.h"

ParticleEmitter::ParticleEmitter(const std::string& definitionName) : definitionName(definitionName) {
    typeName = "PARTICLE_EMITTER";
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::Update(float dt) { Entity3D::Update(dt); }
