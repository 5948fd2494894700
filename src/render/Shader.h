#pragma once
#include <GL/glew.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// One linked program of the shader library with its two key tables: drawing
// code asks for the location stored under a key ("modelMatrixUniform"),
// never for a GLSL name. A key the shader lacks reads -1, and the GL ignores
// uploads to -1, so one drawing routine serves every shader.
// Made, filled and deleted by the shader library only.
class Shader {
public:
    Shader();
    virtual ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Looked up per draw with literal keys: no temporary string is made.
    int GetUniformLocation(std::string_view key) const;
    int GetAttributeLocation(std::string_view key) const;
    // A negative location stores nothing: a GLSL name the program lacks (or
    // that the compiler removed) then keeps reading -1.
    void SetUniformLocation(const std::string& key, int location);
    void SetAttributeLocation(const std::string& key, int location);

    // Copies the 19 ambient and light locations into the fields below, so
    // the per-draw light upload skips the hash lookups.
    void CacheLightingUniforms();

    std::string GetName() const;
    void SetName(const std::string& newName);
    GLuint GetProgram() const;

    // Read directly by the light upload; 0 until CacheLightingUniforms.
    int ambientSamplerLocation = 0;
    int ambientStrengthLocation = 0;
    int ambientColorLocation = 0;
    int cameraPositionLocation = 0;
    int directionalLightCountLocation = 0;
    int directionalLightDirectionsLocation = 0;
    int directionalLightColorsLocation = 0;
    int pointLightPositionsLocation = 0;
    int pointLightColorsLocation = 0;
    int pointLightInvRadiiLocation = 0;
    int pointLightDistanceOffsetLocation = 0;
    int pointLightCountLocation = 0;
    int spotLightPositionsLocation = 0;
    int spotLightDirectionsLocation = 0;
    int spotLightColorsLocation = 0;
    int spotLightInvRadiiLocation = 0;
    int spotLightCutoffsLocation = 0;
    int spotLightOuterCutoffsLocation = 0;
    int spotLightCountLocation = 0;

private:
    GLuint program = 0;
    std::string name;
    // The tables' views point into keyStore, whose nodes never move.
    std::unordered_set<std::string> keyStore;
    std::unordered_map<std::string_view, int> uniforms;
    std::unordered_map<std::string_view, int> attributes;
};
