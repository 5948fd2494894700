// Builds the real library on the driver: every program must compile and
// link under the game's 3.2 core context, and every key a shader is meant to
// carry must resolve to a location.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include <SDL2/SDL.h>

#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderKeys.h"
#include "render/ShaderLibrary.h"
#include "support/GlWindow.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace EnumDefinitions;
namespace fs = std::filesystem;

namespace {

struct ExpectedKey {
    std::string key;
    std::string identifier;
    bool attribute;
};

// Keys that may read -1 by design: the generated text does not declare
// them, or declares them where the compiler removes them.
bool MayStayUnmapped(const ShaderFlags& f, const std::string& key, bool effectKey) {
    const bool generatedFragment = !HasFlag(f, FRAGMENT_FROM_DISK);
    const bool vertexLit = HasFlag(f, LIT) && HasFlag(f, VERTEX_LIT);
    // Vertex lighting attenuates by the plain distance.
    if (vertexLit && key == ShaderKeys::PointLightDistanceOffsetUniform) return true;
    if (!generatedFragment) return false;
    // BLEND maps the base texture, but a generated fragment declares one only
    // with BASE_SAMPLER, which no shader carries.
    if (key == "baseSampler" && !effectKey && !HasFlag(f, BASE_SAMPLER)) return true;
    // A specular texture gives the exponent from its own alpha.
    if (key == ShaderKeys::SpecularIntensity && !HasFlag(f, SPECULAR_VALUE)) return true;
    // A normal map alone computes the eye direction and never reads it.
    if (key == ShaderKeys::CameraPositionUniform && HasFlag(f, NORMAL_SAMPLER) && !HasFlag(f, SPECULAR_VALUE) &&
        !HasFlag(f, SPECULAR_SAMPLER) && !HasFlag(f, AMBIENT_SAMPLER) && !HasFlag(f, ENVIRONMENT_MAP))
        return true;
    return false;
}

std::vector<ExpectedKey> ExpectedKeys(const ShaderLibrary::TableRow& row) {
    std::vector<ExpectedKey> keys;
    std::set<std::pair<std::string, bool>> seen;
    for (const auto& standard : ShaderKeys::StandardKeys()) {
        if (!standard.applies(row.flags) || MayStayUnmapped(row.flags, standard.key, false)) continue;
        if (seen.insert({standard.key, standard.attribute}).second)
            keys.push_back({standard.key, standard.identifier, standard.attribute});
    }
    for (const auto& effect : ShaderKeys::EffectKeyTable()) {
        if (effect.shader != row.name) continue;
        for (const auto& k : effect.keys)
            if (!MayStayUnmapped(row.flags, k.key, true) && seen.insert({k.key, k.attribute}).second)
                keys.push_back({k.key, ShaderKeys::Identifier(k.key, k.attribute), k.attribute});
    }
    return keys;
}

bool Linked(const Shader* shader) {
    GLint status = GL_FALSE;
    GL::GetProgramiv(shader->GetProgram(), &status);
    return status == GL_TRUE;
}

// The log lines that name one shader: the driver's messages for it.
std::string LogLinesFor(const std::string& log, const std::string& name) {
    std::istringstream in(log);
    std::string line, out;
    const std::string tag = "Shader \"" + name + "\"";
    bool inEntry = false;
    while (std::getline(in, line)) {
        // Driver logs run over several lines; an entry ends at the next
        // time-stamped line.
        const bool stamped = line.find(" --- ") != std::string::npos;
        if (stamped) inEntry = line.find(tag) != std::string::npos;
        if (inEntry) out += line + "\n";
    }
    return out.empty() ? "(nothing logged)\n" : out;
}

class ShaderLibraryGL : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.Ok()) << "no GL 3.2 core context: " << SDL_GetError(); }
    void TearDown() override { library.Release(); }

    // Checks one shader; answers whether it built with all its keys.
    void CheckShader(const ShaderLibrary::TableRow& row, const std::string& log) {
        Shader* shader = library.GetShader(row.name);
        ASSERT_NE(shader, nullptr) << row.name;
        if (!Linked(shader)) {
            ADD_FAILURE() << "Shader \"" << row.name << "\" did not build:\n" << LogLinesFor(log, row.name);
            return;
        }
        std::string missing;
        for (const ExpectedKey& k : ExpectedKeys(row)) {
            const int location =
                k.attribute ? shader->GetAttributeLocation(k.key) : shader->GetUniformLocation(k.key);
            if (location < 0)
                missing += "  \"" + k.key + "\" as " + (k.attribute ? "attribute " : "uniform ") + k.identifier + "\n";
        }
        EXPECT_TRUE(missing.empty()) << "Shader \"" << row.name
                                     << "\": keys without a location (declared but unused, or missing):\n"
                                     << missing;
    }

    GlWindow window{64, 64};
    ShaderLibrary library;
    LogCapture logCapture;
};

TEST_F(ShaderLibraryGL, GeneratedShadersBuildAndMapTheirKeys) {
    library.BuildShaders();
    const std::string log = logCapture.Text();
    for (const auto& row : ShaderLibrary::Table())
        if (!HasFlag(row.flags, VERTEX_FROM_DISK) && !HasFlag(row.flags, FRAGMENT_FROM_DISK)) CheckShader(row, log);
}

TEST_F(ShaderLibraryGL, EveryShaderBuildsAndMapsItsKeys) {
    library.BuildShaders();
    const std::string log = logCapture.Text();
    for (const auto& row : ShaderLibrary::Table()) CheckShader(row, log);

    // Carrying the discard flag is not enough to get the key.
    for (const char* name : {"Wave_Unlit", "Squeeze"})
        EXPECT_EQ(library.GetShader(name)->GetUniformLocation(ShaderKeys::AlphaLimit), -1) << name;
}

// Cube samplers never share unit 0 with the 2D samplers, whatever a draw
// binds: the core profile would refuse the draw.
TEST_F(ShaderLibraryGL, CubeSamplersStartOnTheirOwnUnits) {
    library.BuildShaders();
    for (const char* name : {"WorldDisplace", "PolyOcean", "DiffVal_EnvMap", "DiffVal_ImageAmb"}) {
        Shader* shader = library.GetShader(name);
        ASSERT_NE(shader, nullptr) << name;
        for (const auto& [key, unit] : {std::pair<const char*, GLint>{ShaderKeys::EnvironmentSampler, 3},
                                        std::pair<const char*, GLint>{ShaderKeys::AmbientSampler, 8}}) {
            const GLint location = shader->GetUniformLocation(key);
            if (location < 0) continue;
            GLint value = -1;
            glGetUniformiv(shader->GetProgram(), location, &value);
            EXPECT_EQ(value, unit) << name << " " << key;
        }
    }
}

// A shader whose file is gone is logged with the driver's message and keeps
// no locations; the rest of the library is unharmed.
TEST_F(ShaderLibraryGL, MissingFileBreaksOnlyItsShader) {
    TempDir work;
    const fs::path source = fs::path(HARROWTONE_SOURCE_DIR) / "res" / "shaders";
    const fs::path copy = fs::path(work.Path()) / "res" / "shaders";
    fs::create_directories(copy);
    if (fs::exists(source))
        for (const auto& entry : fs::directory_iterator(source)) fs::copy(entry.path(), copy / entry.path().filename());
    fs::remove(copy / "Bokeh.fs");
    {
        ScopedWorkingDirectory cwd(work.Path());
        library.BuildShaders();
    }

    Shader* bokeh = library.GetShader("Bokeh");
    ASSERT_NE(bokeh, nullptr);
    EXPECT_FALSE(Linked(bokeh));
    EXPECT_EQ(bokeh->GetUniformLocation(ShaderKeys::ModelMatrixUniform), -1);
    EXPECT_EQ(bokeh->GetAttributeLocation(ShaderKeys::VertexPositionAttribute), -1);

    const std::string log = logCapture.Text();
    EXPECT_NE(log.find("Shader \"Bokeh\": cannot read res/shaders/Bokeh.fs"), std::string::npos) << log;
    EXPECT_NE(log.find("Shader \"Bokeh\": fragment stage failed to compile: "), std::string::npos) << log;

    for (const auto& row : ShaderLibrary::Table()) {
        Shader* shader = library.GetShader(row.name);
        ASSERT_NE(shader, nullptr) << row.name;
        if (shader != bokeh) {
            EXPECT_TRUE(Linked(shader)) << row.name;
        }
    }
    Shader* plain = library.GetShader("DiffVal_Unlit");
    EXPECT_GE(plain->GetUniformLocation(ShaderKeys::DiffuseValue), 0);
}

}  // namespace
