#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "render/ShaderFlags.h"

class Material;
class Shader;

// The registry of every GPU program the game draws with: 97 named shaders
// built at start-up, found by name or by a material's features. The library
// owns them; everyone else holds plain pointers, valid until Release.
class ShaderLibrary {
public:
    // The shaders in build order; each has its own member pointer.
    enum ShaderId : int {
        Bokeh,
        Offset,
        CausticPlane,
        DOF,
        Blur,
        BlurBiased,
        Wave_Unlit,
        Wave,
        Wave_VertexLit,
        Displace,
        Chroma,
        Scanline,
        CSB,
        WarpColor,
        DiffTex_Unlit_Billboard,
        Water,
        BlendColorKey,
        Lens,
        Noise,
        NoisePattern,
        InteriorWaterSurface,
        WaterVolume,
        Metaballs,
        FadeDiffVal,
        FadeDiffTex,
        FadeDiffVal_SpecVal,
        GroundFog,
        ColorSpread,
        NoiseSpread,
        Gem,
        Breathe_Ring,
        Breathe_DiffTex,
        Breathe_DiffVal,
        Breathe_DiffVal_Unlit,
        Breathe_DiffTex_Unlit,
        Breathe_DiffTex_AlphaDiscard,
        Breathe_DiffTexTint_AlphaDiscard,
        Outline,
        DiffTex_Unlit_AlphaDiscard,
        DiffTex_SpecVal_AlphaDiscard,
        DiffTex_AlphaDiscard,
        DiffVal_Unlit,
        DiffTex_Unlit,
        DiffVal,
        DiffTex,
        DiffVal_SpecVal,
        DiffVal_SpecVal_NormTex,
        DiffTex_SpecVal,
        DiffVal_SpecTex,
        DiffTex_SpecTex,
        DiffVal_NormTex,
        DiffTex_SpecVal_NormTex,
        DiffTex_SpecTex_NormTex,
        DiffTex_NormTex,
        DiffVal_SpecTex_NormTex,
        DiffVal_Unlit_Instanced,
        DiffTex_Unlit_Instanced,
        DiffVal_ImageAmb,
        DiffTex_ImageAmb,
        DiffVal_SpecVal_ImageAmb,
        DiffTex_SpecVal_ImageAmb,
        DiffVal_SpecTex_ImageAmb,
        DiffTex_SpecTex_ImageAmb,
        DiffVal_NormTex_ImageAmb,
        DiffTex_SpecVal_NormTex_ImageAmb,
        DiffTex_SpecTex_NormTex_ImageAmb,
        DiffTex_NormTex_ImageAmb,
        DiffVal_SpecTex_NormTex_ImageAmb,
        DiffVal_SpecVal_NormTex_ImageAmb,
        DiffVal_EnvMap,
        DiffVal_Unlit_EnvMap,
        DiffVal_SpecVal_EnvMap,
        DiffTex_EnvMap,
        DiffTex_Unlit_EnvMap,
        DiffTex_SpecVal_EnvMap,
        DiffVal_EnvMap_GlossTex,
        DiffVal_Unlit_EnvMap_GlossTex,
        DiffVal_SpecVal_EnvMap_GlossTex,
        DiffTex_EnvMap_GlossTex,
        DiffTex_Unlit_EnvMap_GlossTex,
        DiffTex_SpecVal_EnvMap_GlossTex,
        DiffVal_EnvMap_Displace,
        DiffTex_AlphaDiscard_Vertex,
        DiffVal_Vertex,
        DiffTex_Vertex,
        FXAA,
        Wire,
        WorldDisplace,
        WorldDisplaceBreathe,
        Waterfall,
        WorldDisplaceFlat,
        PolyOcean,
        Scan,
        FadeRadius_DiffVal_SpecVal_EnvMap,
        Squeeze,
        Displace2D,
        BlitBuffer,
        ShaderCount
    };

    // One row of the fixed shader table.
    struct TableRow {
        ShaderId id;
        const char* name;
        ShaderFlags flags;
    };
    static const std::vector<TableRow>& Table();

    static ShaderLibrary* GetInstance();
    ShaderLibrary() = default;
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    // Once, with the GL context current. A stage that does not compile or a
    // program that does not link is logged with the shader's name and the
    // driver's message; the shader stays in the library and its keys read -1.
    void BuildShaders();
    // Null for a name the registry lacks; names are case-sensitive.
    Shader* GetShader(const std::string& name);
    // The same without a name lookup, for passes that draw every frame.
    Shader* GetShader(ShaderId id) const { return members[id]; }
    // The standard shader for a material's features; never null once built.
    Shader* GetShaderForMaterial(const Material* material);
    // Which shader GetShaderForMaterial gives, decided without any GL.
    static ShaderId ShaderIdForMaterial(const Material* material);
    // The colour uniform alone: no texture and no fog, which the table's
    // flat shader computes for every pixel even at density 0 (llvmpipe runs
    // both sides of a branch). For quads over the whole window, drawn every
    // frame. Built at the first request, released with the rest.
    Shader* GetFillShader();
    // Programs that their users compose from stage texts (the post-processing
    // chain's fused passes): built at the first request, kept under their key
    // until Release. Find is null for a key not built yet; Build maps each
    // of the keys by the library's naming rule (attributes end in
    // "Attribute") and returns the program, linked or not (a failure is
    // logged under the name, and its keys read -1).
    Shader* FindComposedShader(unsigned long long key) const;
    Shader* BuildComposedShader(unsigned long long key, const std::string& name, const std::string& vertexSource,
                                const std::string& fragmentSource, const std::vector<std::string>& keys);
    void Release();

    void MapStandardUniforms(Shader* shader, const ShaderFlags& flags);
    void MapEffectUniforms();

    // The generated stages: a vertex stage is the version line, attributes,
    // vertex uniforms, varyings and vertex main; a fragment stage is the
    // version line, varyings, fragment uniforms and fragment main.
    static std::string GlslVersionLine();
    static std::string GenerateVertexAttributes(const ShaderFlags& flags);
    static std::string GenerateVertexUniforms(const ShaderFlags& flags);
    static std::string GenerateVaryings(const ShaderFlags& flags);
    static std::string GenerateVertexMain(const ShaderFlags& flags);
    static std::string GenerateFragmentUniforms(const ShaderFlags& flags);
    static std::string GenerateFragmentMain(const ShaderFlags& flags);
    // The two whole stages as the build compiles them when generated.
    static std::string GenerateVertexStage(const ShaderFlags& flags);
    static std::string GenerateFragmentStage(const ShaderFlags& flags);

    // Where file stages live, relative to the working directory.
    static std::string ShaderFilePath(const std::string& name, bool vertex);

private:
    struct ShaderSpec {
        Shader* shader;
        ShaderId id;
        std::string name;
        ShaderFlags flags;
    };

    // True when the program linked.
    bool BuildOne(const ShaderSpec& spec);
    bool BuildFromSources(Shader* shader, const std::string& name, const std::string& vertexSource,
                          const std::string& fragmentSource);
    static void AssignCubeSamplerUnits(Shader* shader);
    // The stage's text: generated, or read from its file (a missing file is
    // logged and gives an empty source).
    static std::string StageSource(const ShaderSpec& spec, bool vertex);
    void MapKey(Shader* shader, const std::string& key, const std::string& identifier, bool attribute);

    std::map<std::string, Shader*> registry;
    std::array<Shader*, ShaderCount> members{};
    std::array<bool, ShaderCount> linked{};
    Shader* fill = nullptr;
    std::map<unsigned long long, Shader*> composed;
};

// The whole text of a file; empty when it cannot be opened.
std::string ReadShaderFile(const std::string& path);
