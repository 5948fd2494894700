#pragma once
#include <GL/glew.h>

#include <cstddef>
#include <vector>

#include <glm/vec4.hpp>

#include "render/Color.h"
#include "scene/Entity3D.h"

class Shader;
class Twinkle;

// A box of tiny glowing squares, each wandering about its resting point and
// turning. The twinkles are the volume's children and update as such, but
// only the volume draws them: every frame their matrices go to the GL as
// four columns per twinkle, and one instanced call of
// "DiffVal_Unlit_Instanced" draws them all from the first twinkle's quad
// and material. The box is centred on the volume's origin; the volume
// never draws into the picking pass.
class TwinkleVolume : public Entity3D {
public:
    TwinkleVolume();
    ~TwinkleVolume() override;

    void Draw(char pass, Entity* exclude = nullptr) override;
    // Its own order: "width", "height", "depth" as whole numbers, the rest
    // as read, then the place; no material keys.
    void WriteJSON(JsonWriter& writer) override;
    // The instance vertex array, the scene's matrices and its fog.
    void BindUniforms(Shader* shader) override;

    // Adds depth x width x height x density new twinkles, truncated (a
    // second call adds as many again), and builds the instance data of all
    // of them anew, freeing the GL objects of the call before. A count past
    // kMaxTwinkles is a damaged file, not a wish for millions of specks: it
    // is logged and capped.
    void Generate();
    // As Generate, but makes at most limit twinkles and logs no cap;
    // returns how many it made. Scene files share one bound over all their
    // volumes through this (see TwinkleBudget).
    int GenerateAtMost(int limit);
    // The twinkles one Generate asks for: depth x width x height x density,
    // truncated; 0 when that is not a positive finite number.
    double WantedTwinkles() const;

    size_t TwinkleCount() const { return children.size(); }
    // The twinkles the last colour pass drew.
    int DrawnCount() const { return drawnCount; }
    // The GL objects of the instance data, 0 before the first Generate.
    GLuint InstanceVertexArray() const { return instanceVertexArray; }
    GLuint InstanceBuffer(int column) const { return instanceBuffers[column]; }
    const std::vector<glm::vec4>& InstanceColumn(int column) const { return instanceColumns[column]; }

    static constexpr int kMaxTwinkles = 100000;

    float depth = 1.0f;
    bool falloff = false;  // twinkles shrink toward the box's corners
    float width = 1.0f;
    float height = 1.0f;
    float density = 1.0f;  // twinkles per unit of volume
    float alpha = 1.0f;
    float twinkleScale = 1.0f;
    float moveMagnitude = 0.5f;
    float moveSpeed = 1.0f;
    // A twinkle whose wander takes it out of the box is left out of the
    // draw until it comes back (the water's specks stay inside its box).
    bool clipToBox = false;
    Color twinkleColor{1.0f, 1.0f, 1.0f, 1.0f};

private:
    // Puts values no twinkle can be made from back to their defaults.
    void SettleParameters();
    Twinkle* FirstTwinkle() const;
    void ReleaseInstanceObjects();
    void UploadColumns();

    GLuint instanceVertexArray = 0;
    GLuint instanceBuffers[4] = {0, 0, 0, 0};
    std::vector<glm::vec4> instanceColumns[4];
    int drawnCount = 0;
};
