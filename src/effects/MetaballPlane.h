#pragma once
#include <vector>

#include "scene/Entity3D.h"

class Shader;

// A backdrop of soft blobs that rise from the bottom of a plane, swell to
// mid-height, shrink and sway on the way up, and start again at the bottom
// once they pass the top. It is drawn by the "Metaballs" shader on the
// "horizon_ring" band, masked by "metaballMask", through an orthographic
// camera of its own, so it keeps its place on the screen whatever the
// scene's camera does; its place and size follow the window's width. It
// lies behind whatever the scene drew and writes no depth.
//
// The balls live in plane coordinates: x in [0, width], y in [0, 2 x height],
// y = 0 at the top.
class MetaballPlane : public Entity3D {
public:
    struct Ball {
        float x;
        float y;
        float size;   // 32, never changed
        float speed;  // in [20, 40)
    };
    static constexpr int kBallCount = 48;
    static constexpr float kBallSize = 32.0f;

    MetaballPlane(int width, int height);
    ~MetaballPlane() override;

    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;
    void WriteJSON(JsonWriter& writer) override;
    void SetShaderUniforms(Shader* shader) override;

    void UpdateBalls(float dt);
    void SetThreshold(float value) { threshold = value; }
    float GetThreshold() const { return threshold; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // 2 x size x (1 - |y - height| / height): nothing at the bottom and the
    // top, twice the size at mid-height.
    float BallRadius(const Ball& ball) const;

    // The plane's height, 0 to 2 x height, cut into kBands bands as the
    // shader cuts it; each lists the balls whose reach (0.3 x radius, with a
    // margin wider than any rounding of the shader's) comes into it, in the
    // balls' order. starts gets kBands + 1 offsets into listed. False where
    // a band cannot tell (a ball or height that is not a number, lists
    // beyond what the shader holds): then every pixel sums every ball.
    static constexpr int kBands = 16;
    static constexpr int kMostListed = kBallCount * 4;
    static bool ListBands(const std::vector<Ball>& balls, const std::vector<float>& radii, float planeHeight,
                          std::vector<int>& starts, std::vector<int>& listed);

    // Multiplies the size the update imposes; the factory exterior doubles
    // its second plane.
    float scaleFactor = 1.0f;
    // The direction the own camera looks in, radians about y from +x; the
    // factory exterior turns it with its orbit.
    float viewAngle = 0.0f;
    std::vector<Ball> balls;
    // False sums every ball at every pixel, without the bands: the picture
    // the bands must give.
    bool banded = true;

private:
    void SetupModel();

    float time = 0.0f;
    int width;
    int height;
    float threshold = 1.0f;
    // Scratch of the uniform arrays, kept to spare the draw an allocation.
    std::vector<float> positionUniform;
    std::vector<float> radiusUniform;
    std::vector<int> bandStarts;
    std::vector<int> bandBalls;
};
