#pragma once
#include <string>

class Shader;

// The named shaders of the game. Placeholder until the shader library lands:
// nothing is built yet and every lookup misses.
class ShaderLibrary {
public:
    static ShaderLibrary* GetInstance();
    void BuildShaders();
    Shader* GetShader(const std::string& name);
    void Release();
};
