/*
 * Owns one GL program and turns string keys into uniform and attribute locations. The constructor
 * creates the program object, the two setters fill the hash tables once locations are known, and
 * the getters read them back by string view. CacheLightingUniforms then copies the light locations
 * from the uniform table into plain fields, so it has to run after the uniforms are stored.
 */
#include "render/Shader.h"

#include "render/GL.h"
#include "render/ShaderKeys.h"

namespace {

int Lookup(const std::unordered_map<std::string_view, int>& table, std::string_view key) {
    auto found = table.find(key);
    return found == table.end() ? -1 : found->second;
}

}  // namespace

Shader::Shader() : program(GL::CreateProgram()) {}

Shader::~Shader() {
    if (program != 0) {
        // Through the wrapper, so its cache does not go on naming a dead program.
        GL::UseProgram(0);
        GL::DeleteProgram(program);
        program = 0;
    }
}

int Shader::GetUniformLocation(std::string_view key) const { return Lookup(uniforms, key); }

int Shader::GetAttributeLocation(std::string_view key) const { return Lookup(attributes, key); }

void Shader::SetUniformLocation(const std::string& key, int location) {
    // Returning early also keeps a location stored earlier under the same key.
    if (location < 0) return;
    // The map key is a view, so it must point at the string held in keyStore, not at the caller's.
    // Inserting a key that is already there returns the existing node, so a second call just
    // replaces the location.
    uniforms[*keyStore.insert(key).first] = location;
}

void Shader::SetAttributeLocation(const std::string& key, int location) {
    if (location < 0) return;
    attributes[*keyStore.insert(key).first] = location;
}

// A snapshot: locations stored later do not reach these fields. Keys the shader lacks turn the
// initial 0 into -1, which matters because 0 can be a real location.
void Shader::CacheLightingUniforms() {
    using namespace ShaderKeys;
    ambientSamplerLocation = GetUniformLocation(AmbientSampler);
    ambientStrengthLocation = GetUniformLocation(AmbientStrength);
    ambientColorLocation = GetUniformLocation(AmbientColorUniform);
    cameraPositionLocation = GetUniformLocation(CameraPositionUniform);
    directionalLightCountLocation = GetUniformLocation(DirectionalLightCountUniform);
    directionalLightDirectionsLocation = GetUniformLocation(DirectionalLightDirectionsUniform);
    directionalLightColorsLocation = GetUniformLocation(DirectionalLightColorsUniform);
    pointLightPositionsLocation = GetUniformLocation(PointLightPositionsUniform);
    pointLightColorsLocation = GetUniformLocation(PointLightColorsUniform);
    pointLightInvRadiiLocation = GetUniformLocation(PointLightInvRadiiUniform);
    pointLightDistanceOffsetLocation = GetUniformLocation(PointLightDistanceOffsetUniform);
    pointLightCountLocation = GetUniformLocation(PointLightCountUniform);
    spotLightPositionsLocation = GetUniformLocation(SpotLightPositionsUniform);
    spotLightDirectionsLocation = GetUniformLocation(SpotLightDirectionsUniform);
    spotLightColorsLocation = GetUniformLocation(SpotLightColorsUniform);
    spotLightInvRadiiLocation = GetUniformLocation(SpotLightInvRadiiUniform);
    spotLightCutoffsLocation = GetUniformLocation(SpotLightCutoffsUniform);
    spotLightOuterCutoffsLocation = GetUniformLocation(SpotLightOuterCutoffsUniform);
    spotLightCountLocation = GetUniformLocation(SpotLightCountUniform);
}

std::string Shader::GetName() const { return name; }

void Shader::SetName(const std::string& newName) { name = newName; }

GLuint Shader::GetProgram() const { return program; }
