// The generated lighting, fog and colour terms computed by the driver: one
// fragment at the origin, facing +z, drawn with identity matrices into a 1x1
// RGBA target and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/AppGlobals.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderKeys.h"
#include "render/ShaderLibrary.h"
#include "support/GlWindow.h"

namespace {

namespace K = ShaderKeys;

// An identity matrix reads the same by rows and by columns, so the upload's storage order cannot
// affect the results.
const float kIdentity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Channels as fractions of 1, used both for the value read back and for the one a case expects.
struct Rgba {
    float r, g, b, a;
};

// SetUp builds the shaders, a 1x1 target and the vertex buffers once; Draw then renders one case
// per call into that target, and the test compares what it returns.
class ShaderLightingGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Ok());
        wasLogging = LoggingEnabled;
        // A process-wide flag, so TearDown puts the saved value back for the tests that follow.
        LoggingEnabled = false;
        library.BuildShaders();

        GL::GenTextures(&target);
        GL::BindTexture2D(target);
        // Null data only reserves storage; the pixel is undefined until Draw clears it. GL_RGBA8
        // clamps to 0..1 and keeps 8 bits a channel, which is why the comparison needs a
        // tolerance.
        GL::TexImage2D(GL_TEXTURE_2D, GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GL::GenFramebuffers(&framebuffer);
        GL::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GL::FramebufferTexture2D(GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target);
        ASSERT_EQ(GL::CheckFramebufferStatus(), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // The viewport must match the target, not the 64x64 window. The single pixel's centre then
        // falls on (0, 0), so the interpolated position is the origin that the expected values are
        // worked out for.
        GL::Viewport(1, 1);

        // Two triangles over the whole target.
        const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        GL::GenVertexArrays(&vertexArray);
        GL::BindVertexArray(vertexArray);
        GL::GenBuffers(&positionBuffer);
        GL::BindArrayBuffer(positionBuffer);
        // The data is copied into the buffer here, so the local arrays may go out of scope when
        // SetUp returns.
        GL::BufferData(GL_ARRAY_BUFFER, sizeof(positions), positions, GL_STATIC_DRAW);
        GL::GenBuffers(&normalBuffer);
        GL::BindArrayBuffer(normalBuffer);
        GL::BufferData(GL_ARRAY_BUFFER, sizeof(normals), normals, GL_STATIC_DRAW);
    }

    void TearDown() override {
        // The framebuffer is unbound before it and its texture are deleted, so the draw target is
        // the default one again.
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::DeleteFramebuffers(&framebuffer);
        GL::DeleteTextures(&target);
        GL::DeleteBuffers(&positionBuffer);
        GL::DeleteBuffers(&normalBuffer);
        GL::DeleteVertexArrays(&vertexArray);
        // The library's GL objects have to go while the window member still exists, which it does
        // until the fixture is destroyed.
        library.Release();
        LoggingEnabled = wasLogging;
    }

    // Draws with "DiffVal" after the defaults (no lights, no ambient, no fog,
    // the colour (1, 0.5, 0.25, 0.75)) and the case's own uploads.
    Rgba Draw(const std::function<void(Shader*)>& setUp) {
        Shader* shader = library.GetShader("DiffVal");
        // Uniform uploads go to the current program, so this has to come before the defaults and
        // before the case's own setUp.
        GL::UseProgram(shader->GetProgram());
        GL::UniformMatrix4fv(shader->GetUniformLocation(K::ModelMatrixUniform), kIdentity4);
        GL::UniformMatrix4fv(shader->GetUniformLocation(K::ViewMatrixUniform), kIdentity4);
        GL::UniformMatrix4fv(shader->GetUniformLocation(K::ProjectionMatrixUniform), kIdentity4);
        GL::UniformMatrix3fv(shader->GetUniformLocation(K::NormalMatrixUniform), kIdentity3);
        const float colour[4] = {1.0f, 0.5f, 0.25f, 0.75f};
        GL::Uniform4fv(shader->GetUniformLocation(K::DiffuseValue), colour);
        // Uniform values stay in the program between draws. Zeroing the ambient colour, the light
        // counts and the fog density keeps one case's settings out of the next; light arrays may
        // stay, since a count of 0 hides them. Fog height and colour are not reset: the two cases
        // that need them stand last and upload them themselves.
        GL::Uniform3f(shader->GetUniformLocation(K::AmbientColorUniform), 0, 0, 0);
        GL::Uniform1i(shader->GetUniformLocation(K::PointLightCountUniform), 0);
        GL::Uniform1i(shader->GetUniformLocation(K::DirectionalLightCountUniform), 0);
        GL::Uniform1i(shader->GetUniformLocation(K::SpotLightCountUniform), 0);
        GL::Uniform1f(shader->GetUniformLocation(K::FogDensity), 0);
        // Runs after the defaults so that a case uploads only what it changes.
        setUp(shader);

        GL::BindVertexArray(vertexArray);
        const GLint position = shader->GetAttributeLocation(K::VertexPositionAttribute);
        const GLint normal = shader->GetAttributeLocation(K::VertexNormalAttribute);
        // VertexAttribPointer takes its data from the array buffer bound at that moment, so each
        // buffer is bound just before its own pointer call.
        GL::BindArrayBuffer(positionBuffer);
        GL::EnableVertexAttribArray(position);
        GL::VertexAttribPointer(position, 3, 0);
        GL::BindArrayBuffer(normalBuffer);
        GL::EnableVertexAttribArray(normal);
        GL::VertexAttribPointer(normal, 3, 0);
        // Every expected colour has an alpha above 0, so a draw that covers nothing leaves this
        // clear colour and fails even the cases that expect black.
        GL::ClearColor(0, 0, 0, 0);
        GL::Clear(GL_COLOR_BUFFER_BIT);
        GL::DrawArrays(6);

        unsigned char pixel[4] = {};
        GL::ReadPixels(0, 0, 1, 1, GL_RGBA, pixel);
        return {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f};
    }

    // Declared before the library, so it is constructed first and destroyed last.
    GlWindow window{64, 64};
    bool wasLogging = false;
    ShaderLibrary library;
    GLuint target = 0, framebuffer = 0, vertexArray = 0, positionBuffer = 0, normalBuffer = 0;
};

TEST_F(ShaderLightingGL, LightsAmbientAndFog) {
    // Light scales red, green and blue only; alpha stays the diffuse colour's 0.75 however bright
    // the pixel is.
    auto scaled = [](float k) { return Rgba{1.0f * k, 0.5f * k, 0.25f * k, 0.75f}; };
    // A point light one unit in front, reaching 0 at distance 2.
    auto pointLight = [](Shader* s, float offset) {
        GL::Uniform1i(s->GetUniformLocation(K::PointLightCountUniform), 1);
        // The expected factors follow 1 - |distance - offset| * invRadius with distance 1. Offset
        // 0 gives 1 - 0.5 = 0.5, offset 0.5 gives 1 - 0.25 = 0.75, and offset 1.5 overshoots by
        // 0.5 and gives 0.75 again.
        const float position[3] = {0, 0, 1}, colour[3] = {1, 1, 1}, invRadius = 0.5f;
        GL::Uniform3fv(s->GetUniformLocation(K::PointLightPositionsUniform), 1, position);
        GL::Uniform3fv(s->GetUniformLocation(K::PointLightColorsUniform), 1, colour);
        GL::Uniform1fv(s->GetUniformLocation(K::PointLightInvRadiiUniform), 1, &invRadius);
        GL::Uniform1fv(s->GetUniformLocation(K::PointLightDistanceOffsetUniform), 1, &offset);
    };
    // A spot light one unit in front whose axis is tilted away by `tilt`.
    auto spotLight = [](Shader* s, float tilt, float inner, float outer) {
        GL::Uniform1i(s->GetUniformLocation(K::SpotLightCountUniform), 1);
        // The direction from the light to the origin is (0, 0, -1), so its dot product with this
        // axis is cos(tilt). The tilt can therefore be compared directly with the inner and outer
        // angles, all in radians.
        const float position[3] = {0, 0, 1}, direction[3] = {std::sin(tilt), 0, -std::cos(tilt)};
        // An inverse radius of 0 switches distance fall-off off, leaving the cone as the only
        // thing that dims the light.
        const float colour[3] = {1, 1, 1}, invRadius = 0.0f;
        GL::Uniform3fv(s->GetUniformLocation(K::SpotLightPositionsUniform), 1, position);
        GL::Uniform3fv(s->GetUniformLocation(K::SpotLightDirectionsUniform), 1, direction);
        GL::Uniform3fv(s->GetUniformLocation(K::SpotLightColorsUniform), 1, colour);
        GL::Uniform1fv(s->GetUniformLocation(K::SpotLightInvRadiiUniform), 1, &invRadius);
        GL::Uniform1fv(s->GetUniformLocation(K::SpotLightCutoffsUniform), 1, &inner);
        GL::Uniform1fv(s->GetUniformLocation(K::SpotLightOuterCutoffsUniform), 1, &outer);
    };
    // With a falloff of 1, a start of -10 puts the origin well above the height band, so only
    // distance counts. A start of 10 puts it below, where the fog colour is expected in full
    // although a density of 0.01 gives almost no distance fog.
    auto fog = [](Shader* s, float density, float start) {
        GL::Uniform1f(s->GetUniformLocation(K::FogDensity), density);
        GL::Uniform1f(s->GetUniformLocation(K::FogHeightStart), start);
        GL::Uniform1f(s->GetUniformLocation(K::FogHeightFalloff), 1.0f);
        GL::Uniform4f(s->GetUniformLocation(K::FogColor), 0, 1, 0, 1);
    };
    // The fall-off is linear in cosines, not angles: a tilt of 0.3 is halfway between 0.1 and 0.5,
    // yet (0.955 - 0.878) / (0.995 - 0.878) is about 0.66.
    const float band = (std::cos(0.3f) - std::cos(0.5f)) / (std::cos(0.1f) - std::cos(0.5f));
    // z = 0.5 at the origin; exp2(-d*d*z*z*log2(e)) = exp(-d*d/4).
    const float fogged = std::exp(-1.0f);

    struct Case {
        const char* what;
        std::function<void(Shader*)> setUp;
        Rgba expected;
    };
    // The ambient case picks (.2, .4, .8) so that the product with the colour (1, .5, .25) is 0.2
    // in all three channels; a swapped or unmultiplied channel would stand out.
    const Case cases[] = {
        {"no light at all: black, the colour's alpha", [](Shader*) {}, scaled(0)},
        {"ambient colour",
         [](Shader* s) { GL::Uniform3f(s->GetUniformLocation(K::AmbientColorUniform), .2f, .4f, .8f); },
         {0.2f, 0.2f, 0.2f, 0.75f}},
        {"directional light along the normal",
         [](Shader* s) {
             GL::Uniform1i(s->GetUniformLocation(K::DirectionalLightCountUniform), 1);
             // The vector points towards the light: +z agrees with the normal and gives the full
             // 0.5.
             const float d[3] = {0, 0, 1}, c[3] = {.5f, .5f, .5f};
             GL::Uniform3fv(s->GetUniformLocation(K::DirectionalLightDirectionsUniform), 1, d);
             GL::Uniform3fv(s->GetUniformLocation(K::DirectionalLightColorsUniform), 1, c);
         },
         scaled(0.5f)},
        {"directional light from behind",
         [](Shader* s) {
             GL::Uniform1i(s->GetUniformLocation(K::DirectionalLightCountUniform), 1);
             // The dot product is -1 here. The light is full white, so taking the absolute value
             // instead of cutting off at 0 would show at once.
             const float d[3] = {0, 0, -1}, c[3] = {1, 1, 1};
             GL::Uniform3fv(s->GetUniformLocation(K::DirectionalLightDirectionsUniform), 1, d);
             GL::Uniform3fv(s->GetUniformLocation(K::DirectionalLightColorsUniform), 1, c);
         },
         scaled(0)},
        {"point light at half its radius", [&](Shader* s) { pointLight(s, 0.0f); }, scaled(0.5f)},
        {"point light with a distance offset", [&](Shader* s) { pointLight(s, 0.5f); }, scaled(0.75f)},
        {"an offset past the light counts as distance", [&](Shader* s) { pointLight(s, 1.5f); }, scaled(0.75f)},
        {"spot light inside its inner cone", [&](Shader* s) { spotLight(s, 0.05f, 0.1f, 0.5f); }, scaled(1.0f)},
        {"spot light in its fall-off band", [&](Shader* s) { spotLight(s, 0.3f, 0.1f, 0.5f); }, scaled(band)},
        {"spot light outside its outer cone", [&](Shader* s) { spotLight(s, 0.6f, 0.1f, 0.5f); }, scaled(0)},
        {"every light up to its own kind's count, none past it",
         [&](Shader* s) {
             // Point slots 0 and 1 count, slot 2 does not; directional slot
             // 0 counts, slot 1 does not; no spot counts, though slot 0
             // would light the pixel fully.
             GL::Uniform1i(s->GetUniformLocation(K::PointLightCountUniform), 2);
             // The three lights share one place, so only their colours tell the slots apart. The
             // expected 0.75 is two point lights and one directional light at 0.25 each; counting
             // any further slot would add 1 and saturate.
             const float points[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
             const float pointColours[9] = {.25f, .25f, .25f, .25f, .25f, .25f, 1, 1, 1};
             const float none[3] = {0, 0, 0};
             GL::Uniform3fv(s->GetUniformLocation(K::PointLightPositionsUniform), 3, points);
             GL::Uniform3fv(s->GetUniformLocation(K::PointLightColorsUniform), 3, pointColours);
             GL::Uniform1fv(s->GetUniformLocation(K::PointLightInvRadiiUniform), 3, none);
             GL::Uniform1fv(s->GetUniformLocation(K::PointLightDistanceOffsetUniform), 3, none);
             GL::Uniform1i(s->GetUniformLocation(K::DirectionalLightCountUniform), 1);
             const float directions[6] = {0, 0, 1, 0, 0, 1}, directionalColours[6] = {.25f, .25f, .25f, 1, 1, 1};
             GL::Uniform3fv(s->GetUniformLocation(K::DirectionalLightDirectionsUniform), 2, directions);
             GL::Uniform3fv(s->GetUniformLocation(K::DirectionalLightColorsUniform), 2, directionalColours);
             spotLight(s, 0.0f, 0.1f, 0.5f);
             // Must follow spotLight, which sets this count to 1.
             GL::Uniform1i(s->GetUniformLocation(K::SpotLightCountUniform), 0);
         },
         scaled(0.75f)},
        {"distance fog above the height band",
         [&](Shader* s) {
             // Full ambient light makes the unfogged pixel the plain colour. With exp(-1) = 0.368
             // of it left, the green fog gives about (0.368, 0.816, 0.092, 0.908); alpha is
             // blended as well.
             GL::Uniform3f(s->GetUniformLocation(K::AmbientColorUniform), 1, 1, 1);
             fog(s, 2.0f, -10.0f);
         },
         {1.0f * fogged, 0.5f * fogged + (1 - fogged), 0.25f * fogged, 0.75f * fogged + (1 - fogged)}},
        {"below the fog's start: the fog colour", [&](Shader* s) { fog(s, 0.01f, 10.0f); }, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const Rgba got = Draw(c.setUp);
        // Rounding to 8 bits costs up to half a step of 1/255; the other two steps leave room for
        // differences in driver arithmetic.
        const float tolerance = 2.5f / 255.0f;
        EXPECT_NEAR(got.r, c.expected.r, tolerance) << c.what;
        EXPECT_NEAR(got.g, c.expected.g, tolerance) << c.what;
        EXPECT_NEAR(got.b, c.expected.b, tolerance) << c.what;
        EXPECT_NEAR(got.a, c.expected.a, tolerance) << c.what;
    }
}

}  // namespace
