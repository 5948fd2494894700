#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include <GL/glew.h>

class Shader;

// The game's per-pixel passes (chroma, grain, displacement, scan lines,
// colour balance) as one generated program that resamples the picture once:
// each channel is read where the chroma and the displacement together send
// it, instead of resampling the chroma's picture again to displace it.
// Hard edges then come out sharper than twice resampled, more than an eye
// forgives, so the scene runs it only where the chroma and the displacement
// do not both move pixels. The
// grain is laid in at the place the displacement reads, as the passes drawn
// one by one lay it in before displacing; its pixels are taken whole rather
// than blended between neighbours, which no eye can tell apart at the faint
// strengths the game uses (the scene keeps the grain a pass of its own above
// them). Between two passes nothing is rounded to 8 bits.
//
// A program writes the picture after one or two of its stages (0: its
// input; the number of its passes: the finished picture), one output each.
class PostChainComposed {
public:
    // Everything the program reads besides its input, taken once a frame.
    struct Values {
        float width = 0.0f, height = 0.0f;
        float chromaMagnitude = 0.0f;
        GLuint displaceTexture = 0;
        glm::vec2 displaceMagnitude{0.0f}, displaceOffset{0.0f};
        GLuint scanlineTexture = 0;
        float scanlineAlpha = 0.0f, scanlineOffset = 0.0f, scanlineScale = 0.0f;
        float contrast = 1.0f, saturation = 1.0f, brightness = 1.0f;
        GLuint noiseTexture = 0;
        glm::vec2 noiseSeeds{0.0f};
        float noiseScale = 0.0f;
        glm::vec2 noiseOffset{0.0f};
        float noiseAlpha = 0.0f;        // the fine grain's blend, as the pass gives it
        float noiseStoredAlpha = 0.0f;  // the coarse grain's, as its half-size buffer keeps it
        glm::vec2 halfSize{0.0f};       // that buffer's size
    };

    // The GLSL of the grain at a point, vec4 Noise(vec2 p, vec4 colour),
    // for the other generated programs; it reads uScreenSize.
    static const char* NoiseSource();
    // Binds the grain's texture to unit 3 and gives its values.
    static void SetNoise(Shader* shader, const Values& values);
    static std::string FragmentSource(unsigned passes, const std::vector<int>& stages);
    // The uniform and attribute keys of the program.
    static std::vector<std::string> Keys(unsigned passes);
    // Built at the first request, then found by key. Needs the GL context.
    static Shader* Get(unsigned passes, const std::vector<int>& stages);
    // Makes the program current and gives it the values; binds its extra
    // textures to units 1 to 3 (UnbindTextures puts them back).
    static void Prepare(Shader* shader, unsigned passes, const Values& values);
    static void UnbindTextures();
};
