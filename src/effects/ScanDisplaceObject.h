#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "effects/ScanObject.h"

// A scan object that also bends the picture behind it: the colour pass
// draws its model with "Scan" at 99 % of its size, and the displacement
// pass draws it again at full size with "Waterfall", which pushes the
// copied frame by a scrolling displacement texture, with a transparent
// diffuse colour so only the bent picture shows.
//
// The scroll rewrites the texture coordinates of the mesh it draws. Models
// are shared between entities, so the object draws a private copy of the
// mesh it is given (its own GL buffers) and scrolls only that: others drawn
// with the same model keep their coordinates.
class ScanDisplaceObject : public ScanObject {
public:
    ScanDisplaceObject(float displaceMagnitude, float uvScale, const std::string& displaceTexture,
                       float scrollSpeedX, float scrollSpeedY);
    ~ScanDisplaceObject() override;

    void Update(float dt) override;
    void Draw(char pass, Entity* exclude = nullptr) override;
    void WriteJSON(JsonWriter& writer) override;
    void AddTweakBarVars(CTwBar* bar) override;
    void DrawDisplaced(Texture2D* frameCopy, Texture2D* depthCopy, char pass, Entity* exclude) override;
    // Takes a private copy of the model's mesh (see above).
    void SetModel(ModelData* newModel) override;

    void SetWavelength(float x, float y, float z) { wavelength = glm::vec3(x, y, z); }
    void SetWaveAmplitude(float x, float y, float z) { waveamplitude = glm::vec3(x, y, z); }
    // The offsets grow by the speeds; the copy's coordinates become the
    // model's, divided by uvScale and shifted by the offsets.
    void ScrollTextureCoordinates(float dt);
    // The coordinates the GL draws with after the last scroll.
    const std::vector<float>& GetScrolledCoordinates() const { return scrolled; }

    // Texture coordinates are divided by it; 0 would divide by nothing, so
    // the coordinates then stay as loaded.
    float uvScale;
    float scrollOffsetX = 0.0f;
    float scrollOffsetY = 0.0f;
    float scrollSpeedX;
    float scrollSpeedY;
    std::string displaceTextureName;
    glm::vec3 wavelength{1.0f};
    glm::vec3 waveamplitude{1.0f};
    // Multiplies the material's wave offset every frame.
    float waveSpeed = 1.0f;

private:
    std::vector<float> scrolled;
};
