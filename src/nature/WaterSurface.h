#pragma once
#include "scene/Entity3D.h"

// A plain sheet of open water drawn with the "Water" shader, whose vertex
// stage swells and scrolls the surface from seven values that a clock
// drives. The lake's constants; RiverSurface runs the same clock with its
// own. Draws from a private copy of the "water" model, whose texture
// coordinates it scales once to its number of repeats.
class WaterSurface : public Entity3D {
public:
    WaterSurface();

    void Update(float dt) override;
    // "name", the material's keys and the transform.
    void WriteJSON(JsonWriter& writer) override;
    // The seven values, in the order the shader lists them.
    void SetShaderUniforms(Shader* shader) override;

    float clock = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float sineOffsetX = 0.0f;
    float sineOffsetY = 0.0f;
    float sineWavelengthX = 6.0f;
    float sineWavelengthY = 6.0f;
    float verticalMagnitude = 0.05f;

protected:
    // What tells the river from the lake.
    struct Profile {
        const char* typeName;
        float repeatsU, repeatsV;   // texture repeats across the model
        const char* texture;
        Color specular;
        float clockRate;            // clock seconds per second
        float wavelengthXBase;      // added to the wandering cosine
        float wavelengthY;
        float magnitudeBase;        // added to the wandering cosine
    };
    static const Profile kLake;

    explicit WaterSurface(const Profile& profile);

private:
    const Profile& profile;
};
