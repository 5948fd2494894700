#pragma once
#include <string>
#include <vector>

class Shader;

// The generated programs of the post-processing chain: one per combination
// of the passes that one draw runs (chroma or displacement, then scan lines
// and colour balance; the bits of PostChainPlan), in the chain's order, each
// pass as its own shader file does it. Between two passes the colour is
// rounded to the 8 bits a scene buffer would have stored, so a fused draw
// gives the picture of the passes drawn one by one. With no pass at all the
// program is a plain copy, texel for texel.
//
// A program may also write the picture after one of its passes (0: its
// input) to a second output, for a scene buffer that must hold it.
class PostChainShader {
public:
    // The library's key of a program; extraStage -1 for no second output.
    static unsigned long long Key(unsigned passes, int extraStage);
    static std::string VertexSource();
    static std::string FragmentSource(unsigned passes, int extraStage);
    // The GLSL of the per-pixel steps, vec4 Scanlines(vec4 frame) and
    // vec4 ColorBalance(vec4 frame), for the other generated programs; the
    // scan lines read uScreenSize and vTextureCoord.
    static const char* ScanlinesSource();
    static const char* ColorBalanceSource();
    // The uniform and attribute keys the program's draw sets.
    static std::vector<std::string> Keys(unsigned passes);
    // Built at the first request, from then on found by key; the library
    // keeps it until it is rebuilt. Needs the GL context.
    static Shader* Get(unsigned passes, int extraStage);
    // A picture of another size stretched over the target with linear
    // filtering: what "DiffTex_Unlit" draws of it with the full-screen
    // pass's values, for less work a pixel.
    static Shader* GetStretch();
};
