#include "render/ShaderLibrary.h"

ShaderLibrary* ShaderLibrary::GetInstance() {
    static ShaderLibrary instance;
    return &instance;
}
void ShaderLibrary::BuildShaders() {}
Shader* ShaderLibrary::GetShader(const std::string&) { return nullptr; }
void ShaderLibrary::Release() {}
