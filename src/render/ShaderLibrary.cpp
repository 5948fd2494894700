/*
 * Builds the game's GPU programs, records where their uniforms and attributes live, picks one for
 * a material and frees them again. BuildShaders creates a Shader per table row, compiles and links
 * it from generated or file text, then maps standard keys, effect keys and cube sampler units in
 * that order. The same compile and link path serves the fill shader and the composed programs,
 * which are built on demand and kept even when they fail. The id array and the name map point at
 * the same objects, so Release must free each just once.
 */
#include "render/ShaderLibrary.h"

#include <fstream>
#include <sstream>

#include "app/AppGlobals.h"
#include "app/DataFile.h"
#include "app/Log.h"
#include "platform/GlslOptimizer.h"
#include "render/GL.h"
#include "render/Material.h"
#include "render/Shader.h"
#include "render/ShaderKeys.h"

using namespace EnumDefinitions;

namespace {

// Big enough for a whole driver log of one stage; longer logs are cut.
const GLsizei kInfoLogSize = 8192;

std::string Trimmed(const char* log) {
    std::string text(log);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// Compiles one stage; on failure logs the driver's message under the
// shader's name and answers false.
bool CompileStage(GLuint stage, const std::string& shaderName, const char* stageName) {
    GL::CompileShader(stage);
    if (GL::GetShaderCompileStatus(stage) == GL_TRUE) return true;
    if (LoggingEnabled) {
        GLchar log[kInfoLogSize];
        GL::GetShaderInfoLogFull(stage, log, kInfoLogSize);
        Log::Write("Shader \"" + shaderName + "\": " + stageName + " stage failed to compile: " + AsSentence(Trimmed(log)));
    }
    return false;
}

}  // namespace

// A refused path, a file that does not open and an empty file all give the same empty string, so
// callers cannot tell them apart.
std::string ReadShaderFile(const std::string& path) {
    if (NamesSpecialFile(path)) return std::string();
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::string();
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

ShaderLibrary* ShaderLibrary::GetInstance() {
    static ShaderLibrary instance;
    return &instance;
}

std::string ShaderLibrary::ShaderFilePath(const std::string& name, bool vertex) {
    return "res/shaders/" + name + (vertex ? ".vs" : ".fs");
}

// Needs a current GL context. Starting with Release also frees the fill shader and the composed
// programs, so pointers taken before a rebuild must be fetched again.
void ShaderLibrary::BuildShaders() {
    // A second build must not orphan the first one's programs.
    Release();
    // Release leaves the names in place with null pointers; clearing drops them.
    registry.clear();
    linked.fill(false);

    GlslOptimizer* optimizer = GlslOptimizer::Open();

    std::vector<ShaderSpec> specs;
    specs.reserve(Table().size());
    for (const TableRow& row : Table()) {
        members[row.id] = new Shader();
        specs.push_back({members[row.id], row.id, row.name, row.flags});
    }
    // The result is kept per id because MapEffectUniforms skips programs that did not link.
    for (const ShaderSpec& spec : specs) linked[spec.id] = BuildOne(spec);

    // Runs before the loop below, which reads stored sampler locations: a sampler key mapped later
    // would miss its unit.
    MapEffectUniforms();

    for (const ShaderSpec& spec : specs) {
        spec.shader->CacheLightingUniforms();
        spec.shader->SetName(spec.name);
        registry[spec.name] = spec.shader;
        AssignCubeSamplerUnits(spec.shader);
    }

    GlslOptimizer::Close(optimizer);
}

// Every sampler starts on unit 0, and the core profile refuses to draw when
// a 2D and a cube sampler share a unit. Draws that do not bind a cube map
// (a displaced entity without an environment map, the sea at strength 0)
// would draw nothing; the cube samplers get the units the drawing code binds
// them to, once.
void ShaderLibrary::AssignCubeSamplerUnits(Shader* shader) {
    const GLint environment = shader->GetUniformLocation(ShaderKeys::EnvironmentSampler);
    const GLint ambient = shader->GetUniformLocation(ShaderKeys::AmbientSampler);
    // An unlinked program has no mapped keys, so it leaves here before UseProgram, which would
    // raise a GL error for it.
    if (environment < 0 && ambient < 0) return;
    // Uniform1i writes to the current program, so this one has to be bound first.
    GL::UseProgram(shader->GetProgram());
    if (environment >= 0) GL::Uniform1i(environment, 3);
    if (ambient >= 0) GL::Uniform1i(ambient, 8);
}

std::string ShaderLibrary::StageSource(const ShaderSpec& spec, bool vertex) {
    // Each stage has its own flag, so one shader can pair a vertex file with a generated fragment
    // stage.
    if (!HasFlag(spec.flags, vertex ? VERTEX_FROM_DISK : FRAGMENT_FROM_DISK))
        return vertex ? GenerateVertexStage(spec.flags) : GenerateFragmentStage(spec.flags);
    const std::string path = ShaderFilePath(spec.name, vertex);
    std::string source = ReadShaderFile(path);
    if (source.empty()) Log::Write("Shader \"" + spec.name + "\": cannot read " + path + ".");
    return source;
}

bool ShaderLibrary::BuildOne(const ShaderSpec& spec) {
    const bool linkedNow = BuildFromSources(spec.shader, spec.name, StageSource(spec, true), StageSource(spec, false));
    // Asking an unlinked program for locations only raises GL errors; its
    // keys stay absent either way.
    if (linkedNow) MapStandardUniforms(spec.shader, spec.flags);
    return linkedNow;
}

bool ShaderLibrary::BuildFromSources(Shader* shader, const std::string& name, const std::string& vertexSource,
                                     const std::string& fragmentSource) {
    const GLuint vertex = GL::CreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = GL::CreateShader(GL_FRAGMENT_SHADER);
    GL::ShaderSource(vertex, vertexSource.c_str());
    GL::ShaderSource(fragment, fragmentSource.c_str());

    // Both stages are compiled before either result is tested, so one build logs the errors of
    // both.
    const bool vertexCompiled = CompileStage(vertex, name, "vertex");
    const bool fragmentCompiled = CompileStage(fragment, name, "fragment");

    const GLuint program = shader->GetProgram();
    GL::AttachShader(program, vertex);
    GL::AttachShader(program, fragment);
    GL::LinkProgram(program);
    // Starts as failure, so a query that writes nothing counts as not linked.
    GLint status = GL_FALSE;
    GL::GetProgramiv(program, &status);
    const bool linkedNow = status == GL_TRUE;
    // A stage that did not compile always fails the link too; its own
    // message already says why.
    if (!linkedNow && vertexCompiled && fragmentCompiled && LoggingEnabled) {
        GLchar log[kInfoLogSize];
        GL::GetProgramInfoLogFull(program, log, kInfoLogSize);
        Log::Write("Shader \"" + name + "\": program failed to link: " + AsSentence(Trimmed(log)));
    }

    // A linked program keeps its executable without the stage objects. Deleting a stage that is
    // still attached would only mark it, and it would live as long as the program.
    GL::DetachShader(program, vertex);
    GL::DetachShader(program, fragment);
    GL::DeleteShader(vertex);
    GL::DeleteShader(fragment);
    return linkedNow;
}

Shader* ShaderLibrary::GetFillShader() {
    if (!fill) {
        // The pointer is stored before the build, so a failed build is not retried on each
        // request; callers then get a shader whose keys read -1.
        fill = new Shader();
        fill->SetName("Fill");
        // Not a table shader: its id only tells the build it has none.
        BuildOne({fill, ShaderCount, "Fill", {DIFFUSE_VALUE}});
    }
    return fill;
}

// GL answers -1 for an identifier the linked program does not use, for instance one the GLSL
// compiler dropped, and that -1 is what gets stored.
void ShaderLibrary::MapKey(Shader* shader, const std::string& key, const std::string& identifier, bool attribute) {
    if (attribute)
        shader->SetAttributeLocation(key, GL::GetAttribLocation(shader->GetProgram(), identifier.c_str()));
    else
        shader->SetUniformLocation(key, GL::GetUniformLocation(shader->GetProgram(), identifier.c_str()));
}

void ShaderLibrary::MapStandardUniforms(Shader* shader, const ShaderFlags& flags) {
    GL::UseProgram(shader->GetProgram());
    for (const ShaderKeys::StandardKey& row : ShaderKeys::StandardKeys())
        if (row.applies(flags)) MapKey(shader, row.key, row.identifier, row.attribute);
}

// Matches each effect row to the table by name and stops at the first hit. A row whose name is not
// in the table is passed over silently.
void ShaderLibrary::MapEffectUniforms() {
    for (const ShaderKeys::EffectKeys& row : ShaderKeys::EffectKeyTable()) {
        for (const TableRow& entry : Table()) {
            if (row.shader != entry.name) continue;
            Shader* shader = members[entry.id];
            if (!shader || !linked[entry.id]) break;
            for (const ShaderKeys::EffectKey& key : row.keys)
                MapKey(shader, key.key, ShaderKeys::Identifier(key.key, key.attribute), key.attribute);
            break;
        }
    }
}

Shader* ShaderLibrary::FindComposedShader(unsigned long long key) const {
    const auto found = composed.find(key);
    return found == composed.end() ? nullptr : found->second;
}

Shader* ShaderLibrary::BuildComposedShader(unsigned long long key, const std::string& name,
                                           const std::string& vertexSource, const std::string& fragmentSource,
                                           const std::vector<std::string>& keys) {
    // An existing key wins and the other arguments are ignored, so different sources need
    // different keys.
    if (Shader* built = FindComposedShader(key)) return built;
    auto* shader = new Shader();
    shader->SetName(name);
    // Registered before building, so a failed program is also found next time instead of being
    // recompiled, and Release frees it.
    composed[key] = shader;
    if (!BuildFromSources(shader, name, vertexSource, fragmentSource)) return shader;
    GL::UseProgram(shader->GetProgram());
    static const std::string kAttributeEnd = "Attribute";
    for (const std::string& entry : keys) {
        // The size test keeps the unsigned subtraction from wrapping. "tangentAttribute" has 16
        // characters, so the last 9 are compared from position 7 and match; "fogColor" has 8 and
        // is taken as a uniform at once.
        const bool attribute = entry.size() > kAttributeEnd.size() &&
                               entry.compare(entry.size() - kAttributeEnd.size(), kAttributeEnd.size(), kAttributeEnd) == 0;
        MapKey(shader, entry, ShaderKeys::Identifier(entry, attribute), attribute);
    }
    return shader;
}

// Also null after Release, when the name is still present but its pointer has been cleared.
Shader* ShaderLibrary::GetShader(const std::string& name) {
    auto found = registry.find(name);
    return found == registry.end() ? nullptr : found->second;
}

Shader* ShaderLibrary::GetShaderForMaterial(const Material* material) {
    return members[ShaderIdForMaterial(material)];
}

// Tests run in priority order and the first match decides; features without a combined variant are
// dropped. An unlit textured material with alpha limit 0.5 and environment strength 0.4 gets
// DiffTex_Unlit_AlphaDiscard, without the environment map.
ShaderLibrary::ShaderId ShaderLibrary::ShaderIdForMaterial(const Material* m) {
    if (!m) return DiffVal_Unlit;
    const bool texture = m->diffuseTexture != nullptr;
    const bool gloss = m->glossTexture != nullptr;
    const bool specularTexture = m->specularTexture != nullptr;
    const bool normalTexture = m->normalTexture != nullptr;
    const bool ambientImage = m->usesAmbientCubemap;
    // Exact comparisons on purpose: only a limit of exactly 1 means no
    // discarding, and only an exactly black rgb counts as no specular.
    const bool blackSpecular = m->specularValue.r == 0.0f && m->specularValue.g == 0.0f && m->specularValue.b == 0.0f;
    const bool alphaDiscard = m->alphaDiscardLimit != 1.0f;
    const bool environment = m->envStrength > 0.0f;
    const bool wave = m->waveEnabled;
    const bool vertexLit = m->vertexLit;

    // Unlit materials ignore specular, normal, ambient and vertex-lit settings.
    if (m->unlit) {
        if (texture) {
            if (alphaDiscard) return DiffTex_Unlit_AlphaDiscard;
            if (wave) return Breathe_DiffTex_Unlit;
            if (environment) return gloss ? DiffTex_Unlit_EnvMap_GlossTex : DiffTex_Unlit_EnvMap;
            return DiffTex_Unlit;
        }
        // Environment comes before wave here, the reverse of the textured branch: with both set, a
        // textured material breathes and an untextured one reflects.
        if (environment) return gloss ? DiffVal_Unlit_EnvMap_GlossTex : DiffVal_Unlit_EnvMap;
        if (wave) return Breathe_DiffVal_Unlit;
        return DiffVal_Unlit;
    }

    if (texture) {
        // A specular texture overrides the specular value, and from here alpha discard, wave,
        // environment and vertex lighting have no effect.
        if (specularTexture) {
            if (normalTexture) return ambientImage ? DiffTex_SpecTex_NormTex_ImageAmb : DiffTex_SpecTex_NormTex;
            return ambientImage ? DiffTex_SpecTex_ImageAmb : DiffTex_SpecTex;
        }
        if (normalTexture) {
            if (ambientImage) return blackSpecular ? DiffTex_NormTex_ImageAmb : DiffTex_SpecVal_NormTex_ImageAmb;
            return blackSpecular ? DiffTex_NormTex : DiffTex_SpecVal_NormTex;
        }
        // Without specular the order is ambient image, alpha discard, vertex lighting, wave,
        // environment. Gloss matters only once environment is chosen.
        if (blackSpecular) {
            if (ambientImage) return DiffTex_ImageAmb;
            if (alphaDiscard) {
                if (vertexLit) return DiffTex_AlphaDiscard_Vertex;
                if (wave) return Breathe_DiffTex_AlphaDiscard;
                return DiffTex_AlphaDiscard;
            }
            if (vertexLit) return DiffTex_Vertex;
            if (wave) return Breathe_DiffTex;
            if (environment) return gloss ? DiffTex_EnvMap_GlossTex : DiffTex_EnvMap;
            return DiffTex;
        }
        // With a specular colour, wave and vertex lighting are not consulted.
        if (ambientImage) return DiffTex_SpecVal_ImageAmb;
        if (alphaDiscard) return DiffTex_SpecVal_AlphaDiscard;
        if (environment) return gloss ? DiffTex_SpecVal_EnvMap_GlossTex : DiffTex_SpecVal_EnvMap;
        return DiffTex_SpecVal;
    }

    // From here on there is no diffuse texture, and the alpha limit plays no part in the choice.
    if (specularTexture) {
        if (normalTexture) return ambientImage ? DiffVal_SpecTex_NormTex_ImageAmb : DiffVal_SpecTex_NormTex;
        return ambientImage ? DiffVal_SpecTex_ImageAmb : DiffVal_SpecTex;
    }
    if (normalTexture) {
        if (ambientImage) return blackSpecular ? DiffVal_NormTex_ImageAmb : DiffVal_SpecVal_NormTex_ImageAmb;
        return blackSpecular ? DiffVal_NormTex : DiffVal_SpecVal_NormTex;
    }
    if (blackSpecular) {
        if (ambientImage) return DiffVal_ImageAmb;
        if (vertexLit) return DiffVal_Vertex;
        if (wave) return Breathe_DiffVal;
        if (environment) return gloss ? DiffVal_EnvMap_GlossTex : DiffVal_EnvMap;
        return DiffVal;
    }
    if (ambientImage) return DiffVal_SpecVal_ImageAmb;
    if (environment) return gloss ? DiffVal_SpecVal_EnvMap_GlossTex : DiffVal_SpecVal_EnvMap;
    return DiffVal_SpecVal;
}

void ShaderLibrary::Release() {
    // GL keeps a deleted program alive while it is current, so none may stay bound.
    GL::UseProgram(0);
    for (auto& entry : registry) {
        // Clears the id slot of each registered shader, or the second loop would delete it again.
        for (Shader*& member : members)
            if (member == entry.second) member = nullptr;
        delete entry.second;
        entry.second = nullptr;
    }
    // Shaders of a build that never reached the registry.
    for (Shader*& member : members) {
        delete member;
        member = nullptr;
    }
    linked.fill(false);
    delete fill;
    // Null makes the next GetFillShader build a new one.
    fill = nullptr;
    for (auto& entry : composed) delete entry.second;
    composed.clear();
}
