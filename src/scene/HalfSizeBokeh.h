#pragma once
#include <memory>
#include <string>

class Framebuffer;
class Shader;

// The depth of field of Bokeh.fs for a fraction of its price: the disc of
// taps is gathered at half the window's size, and a full-size composite
// puts the frame back together by depth. A pixel in focus keeps its texel.
// A blurred pixel takes the half-size picture, stretched, where that holds
// the full pass's picture to within a few levels: where the frame around it
// is smooth and every half-size texel under it was blurred as much as the
// pixel. The rest (hard edges, the border between focus and blur, discs
// whose rim lies within a pixel) gathers the full pass's taps at full size,
// so the picture is the full pass's wherever a stretch would show. The
// composite shades only the pixels beyond the focus range; the rest keep a
// copy of the source. On llvmpipe at 1280 x 720 it costs about 6 to 8
// plain copies where the full pass costs 24 to 27, less where much of the
// frame is in focus (bench/DepthOfField_bench.cpp).
//
// Holds GL objects: it must go before the GL context.
class HalfSizeBokeh {
public:
    // The full pass's uniforms: blur amount is its maxBlur (pixels between
    // the disc's rings at full blur), focus start and end the eye
    // distances of the in-focus range, falloff the distance beyond either
    // end at which the blur is full; near and far are the camera's planes,
    // which turn the depth buffer into eye distances.
    struct Settings {
        float blurAmount = 0.0f;
        float threshold = 0.0f;
        float gain = 0.0f;
        float bias = 0.0f;
        float focusStart = 0.0f;
        float focusEnd = 0.0f;
        float falloff = 0.0f;
        float nearPlane = 1.0f;
        float farPlane = 2000.0f;
    };

    HalfSizeBokeh();
    ~HalfSizeBokeh();
    HalfSizeBokeh(const HalfSizeBokeh&) = delete;
    HalfSizeBokeh& operator=(const HalfSizeBokeh&) = delete;

    // Reads the source's colour and depth and writes every pixel of the
    // target (the source's size), whose depth it clears as the full pass
    // does. Leaves the GL as a full-screen pass leaves it, with the target
    // bound, its whole size as the viewport and no texture on units 1 and 2.
    // The half-size buffer follows the source's size.
    void Draw(Framebuffer* source, Framebuffer* target, const Settings& settings);

    // Whether the full pass moves any of its taps far enough to change a
    // pixel by more than 8 of 255; below that it is an identity to the eye.
    static bool MovesAnySample(float blurAmount);

    // The window depths (0 to 1) between which every pixel is in focus and
    // keeps its colour, narrowed by a margin the depth buffer's steps and
    // the shader's rounding cannot cross: nearer than nearDepth or farther
    // than farDepth, a pixel may blur. False for settings that give no such
    // range (a focus that ends before it starts, planes out of order, a
    // value that is not a number): every pixel may blur.
    static bool FocusDepths(const Settings& settings, float& nearDepth, float& farDepth);

private:
    static std::string GatherSource();
    static std::string CompositeSource();
    Shader* GatherShader() const;
    Shader* CompositeShader() const;
    void FitHalfBuffer(int width, int height);
    void Composite(Shader* composite, Framebuffer* source, Framebuffer* target, const Settings& settings);

    std::unique_ptr<Framebuffer> half;
};
