// The generated stages of the shader library: pure functions from a
// shader's flags to GLSL text. Only the flag combinations of the shader table
// have to give valid GLSL.
#include <string>

#include "render/ShaderLibrary.h"

using namespace EnumDefinitions;

namespace {

// The light array size, also the light loop's most: one program serves 0 to
// 10 lights of each kind without recompiling.
const char* const N = "10";

bool Lit(const ShaderFlags& f) { return HasFlag(f, LIT); }
// Splits the lit shaders in two: VERTEX_LIT has no effect without LIT, so a shader with VERTEX_LIT
// alone counts as unlit in each of these three tests.
bool VertexLit(const ShaderFlags& f) { return HasFlag(f, LIT) && HasFlag(f, VERTEX_LIT); }
bool PerPixelLit(const ShaderFlags& f) { return HasFlag(f, LIT) && !HasFlag(f, VERTEX_LIT); }
// Decides whether texture coordinates run from the attribute through the varying to the fragment
// stage. Fragment code that samples with vTextureCoord depends on one of these four flags; a new
// sampler flag that reads it has to be added here and to WhenTextured in ShaderKeys.cpp.
bool Textured(const ShaderFlags& f) {
    return HasFlag(f, DIFFUSE_SAMPLER) || HasFlag(f, SPECULAR_SAMPLER) || HasFlag(f, NORMAL_SAMPLER) ||
           HasFlag(f, GLOSS_SAMPLER);
}
bool Specular(const ShaderFlags& f) { return HasFlag(f, SPECULAR_VALUE) || HasFlag(f, SPECULAR_SAMPLER); }
// The features that need the direction from the surface to the camera.
bool EyeTerm(const ShaderFlags& f) {
    return HasFlag(f, NORMAL_SAMPLER) || Specular(f) || HasFlag(f, AMBIENT_SAMPLER) || HasFlag(f, ENVIRONMENT_MAP);
}

// Array("vec3", "uPointLightingColors") gives "uniform vec3 uPointLightingColors[10];". The size
// comes from the same N that bounds the loops, so the two cannot drift apart.
std::string Array(const char* type, const char* name) {
    return std::string("uniform ") + type + " " + name + "[" + N + "];\n";
}

std::string Uniform(const char* type, const char* name) { return std::string("uniform ") + type + " " + name + ";\n"; }

// The declarations of the light uniforms; the distance offset exists only in
// the fragment stage.
std::string LightUniforms(bool fragment) {
    // These names have to match the light entries of StandardKeys letter for letter, since
    // locations are found by name: a light uniform renamed on one side alone would read -1 and its
    // uploads would be ignored.
    std::string s;
    s += Array("vec3", "uPointLightingPositions");
    s += Array("vec3", "uPointLightingColors");
    s += Array("float", "uPointLightingInvRadii");
    if (fragment) s += Array("float", "uPointLightDistanceOffset");
    s += Uniform("int", "uPointLightCount");
    s += Array("vec3", "uDirectionalLightingDirections");
    s += Array("vec3", "uDirectionalLightingColors");
    s += Uniform("int", "uDirectionalLightCount");
    s += Array("vec3", "uSpotLightingPositions");
    s += Array("vec3", "uSpotLightingDirections");
    s += Array("vec3", "uSpotLightingColors");
    s += Array("float", "uSpotLightingInvRadii");
    s += Array("float", "uSpotLightingCutoffs");
    s += Array("float", "uSpotLightingOuterCutoffs");
    s += Uniform("int", "uSpotLightCount");
    return s;
}

// The light loops, summing into `sum`, one for each kind of light, each
// only as far as that kind's count: a software rasterizer works through the
// body of a branch no pixel takes, so one loop to the arrays' end cost every
// lit pixel thirty lights' work however few shone. The vertex stage
// attenuates by the plain distance; the fragment stage subtracts the
// light's distance offset first and, with specular, adds Phong highlights
// from point lights.
std::string LightLoop(bool fragment, bool specular, const std::string& sum) {
    // Opens a brace that the caller closes after the body. The min keeps the index inside the
    // arrays: a count of 3 runs 3 turns, a count of 14 stops after 10, and a count of 0 skips the
    // body.
    const auto loop = [](const char* count) {
        return std::string("for (int i = 0; i < min(") + N + ", " + count + "); i++) {\n";
    };
    std::string s;
    // The text takes several names from the main function around it: normal, vPosition and the sum
    // variable, and for highlights also eyeDirection, specularIntensity, specularValue and
    // specularHighlight. They must be declared before this text is added.
    s += loop("uPointLightCount");
    s += "float att = 0.0;\n";
    if (fragment) {
        s += "vec3 pointLightDirection = normalize(uPointLightingPositions[i] - vPosition.xyz);\n";
        s += "float pointLightDistance = length(uPointLightingPositions[i] - vPosition.xyz) - "
             "uPointLightDistanceOffset[i];\n";
        // The square root of the square is the absolute value, so light falls off on both sides of
        // the offset distance. With offset 5 and inverse radius 0.1, a point at distance 8 and one
        // at distance 2 both have 3 left over, giving 1 - 0.1 * 3 = 0.7.
        s += "att = clamp(1.0 - uPointLightingInvRadii[i] * sqrt(pointLightDistance * pointLightDistance), 0.0, "
             "1.0);\n";
    } else {
        s += "vec3 pointLightDirection = uPointLightingPositions[i] - vPosition.xyz;\n";
        // The length is read while the vector still spans surface to light; normalizing it first
        // would make each distance 1.
        s += "att = clamp(1.0 - uPointLightingInvRadii[i] * length(pointLightDirection), 0.0, 1.0);\n";
        s += "pointLightDirection = normalize(pointLightDirection);\n";
    }
    // Surfaces turned away from the light have a negative dot product, which the max cuts to 0 so
    // that a light cannot darken them.
    s += "float pointLightWeighting = max(dot(normal, pointLightDirection), 0.0);\n";
    s += sum + " += uPointLightingColors[i] * pointLightWeighting * att;\n";
    if (fragment && specular) {
        s += "vec3 reflectionDirection = reflect(-pointLightDirection, normal);\n";
        s += "float specularWeighting = pow(max(dot(reflectionDirection, eyeDirection), 0.0), specularIntensity);\n";
        s += "specularHighlight += specularValue * uPointLightingColors[i] * specularWeighting * att;\n";
    }
    s += "}\n";
    s += loop("uDirectionalLightCount");
    // The direction is used as uploaded, without normalizing, so it should be a unit vector
    // pointing from the surface towards the light; a longer one would brighten the result. There
    // is no attenuation, as these lights have no position.
    s += "float directionalLightWeighting = max(dot(normal, uDirectionalLightingDirections[i]), 0.0);\n";
    s += sum + " += uDirectionalLightingColors[i] * directionalLightWeighting;\n";
    s += "}\n";
    s += loop("uSpotLightCount");
    s += "vec3 directionToSpot = uSpotLightingPositions[i] - vPosition.xyz;\n";
    s += "float att = clamp(1.0 - uSpotLightingInvRadii[i] * length(directionToSpot), 0.0, 1.0);\n";
    s += "directionToSpot = normalize(directionToSpot);\n";
    // The spot's direction points away from the lamp, which is why it is compared with the negated
    // surface-to-lamp vector below: a point on the beam's axis gives a spotAngle of 1.
    s += "vec3 spotDirection = normalize(uSpotLightingDirections[i]);\n";
    s += "float spotLightWeighting = max(dot(normal, directionToSpot), 0.0);\n";
    s += "float spotAngle = dot(-directionToSpot, spotDirection);\n";
    s += "if (spotLightWeighting > 0.0) {\n";
    s += "vec3 spotContribution = vec3(0.0, 0.0, 0.0);\n";
    // The cutoffs are angles in radians measured from the beam's axis. Their cosines are compared,
    // so a larger value means nearer the axis, and the inner cutoff has to be the smaller angle.
    s += "float innerCutoffCosine = cos(uSpotLightingCutoffs[i]);\n";
    s += "float outerCutoffCosine = cos(uSpotLightingOuterCutoffs[i]);\n";
    s += "if (spotAngle > innerCutoffCosine) {\n";
    s += "spotContribution = uSpotLightingColors[i] * spotLightWeighting * att;\n";
    // Between the cones the light fades linearly in the cosine. With cutoffs 0.5 and 0.7 the
    // cosines are about 0.878 and 0.765, so a spotAngle of 0.82 gives a falloff of about 0.49.
    // With equal cutoffs this branch cannot be reached, so the division by zero does not arise.
    s += "} else if (spotAngle > outerCutoffCosine) {\n";
    s += "float falloff = (spotAngle - outerCutoffCosine) / (innerCutoffCosine - outerCutoffCosine);\n";
    s += "spotContribution = uSpotLightingColors[i] * spotLightWeighting * falloff * att;\n";
    s += "}\n";
    s += sum + " += spotContribution;\n";
    s += "}\n";
    s += "}\n";
    return s;
}

// The alpha steps of an unlit textured stage: the test sees the texture's
// own alpha, the multiplier comes after it.
std::string UnlitAlphaTest() {
    // Needs textureColor declared and leaves the result in alpha. With limit 0.5 and multiplier
    // 0.5, a texel of alpha 0.6 is kept and ends at 0.3, so fading an object out does not make it
    // vanish at the limit. Since the test is <=, a limit of 0 still drops fully transparent
    // texels.
    return "float alpha = textureColor.a;\n"
           "if (alpha <= uAlphaDiscardLimit) discard;\n"
           "alpha *= uAlphaMultiplier;\n";
}

}  // namespace

// GLSL wants the version directive ahead of all other code, so both stage builders put this line
// first.
std::string ShaderLibrary::GlslVersionLine() { return "#version 150\n"; }

std::string ShaderLibrary::GenerateVertexAttributes(const ShaderFlags& f) {
    std::string s = "attribute vec3 aVertexPosition;\n";
    if (Lit(f) || HasFlag(f, ENVIRONMENT_MAP)) s += "attribute vec3 aVertexNormal;\n";
    if (Textured(f)) s += "attribute vec2 aTextureCoord;\n";
    if (HasFlag(f, NORMAL_SAMPLER)) s += "attribute vec4 aTangent;\n";
    return s;
}

// The matrices are needed by each vertex main. uNormalMatrix sits in two exclusive branches, so a
// shader that is both lit and environment mapped declares it once. The light arrays appear here
// just for vertex lighting; per-pixel shaders declare them in the fragment stage.
std::string ShaderLibrary::GenerateVertexUniforms(const ShaderFlags& f) {
    std::string s;
    s += Uniform("mat4", "uModelMatrix");
    s += Uniform("mat4", "uViewMatrix");
    s += Uniform("mat4", "uProjectionMatrix");
    if (Lit(f)) {
        s += Uniform("mat3", "uNormalMatrix");
        if (VertexLit(f)) {
            s += LightUniforms(false);
            if (HasFlag(f, AMBIENT_VALUE)) s += Uniform("vec3", "uAmbientValue");
        }
    } else if (HasFlag(f, ENVIRONMENT_MAP)) {
        s += Uniform("mat3", "uNormalMatrix");
    }
    return s;
}

// Both stages add this same text, which keeps their varyings matched in name and type, as linking
// requires. Vertex-lit shaders pass the finished light colour in place of a normal.
std::string ShaderLibrary::GenerateVaryings(const ShaderFlags& f) {
    std::string s;
    if (VertexLit(f))
        s += "varying vec3 vLightWeighting;\n";
    else if (PerPixelLit(f) || HasFlag(f, ENVIRONMENT_MAP))
        s += "varying vec3 vTransformedNormal;\n";
    s += "varying vec4 vPosition;\n";
    if (Textured(f)) s += "varying vec2 vTextureCoord;\n";
    if (HasFlag(f, NORMAL_SAMPLER)) s += "varying vec4 vTangent;\n";
    return s;
}

std::string ShaderLibrary::GenerateVertexMain(const ShaderFlags& f) {
    std::string s = "void main() {\n";
    // World-space position. It is written first because the vertex light loop measures its
    // distances from it, and the fragment stage uses it for lights, eye direction and height fog.
    s += "vPosition = uModelMatrix * vec4(aVertexPosition, 1.0);\n";
    if (Lit(f)) {
        s += "gl_Position = uProjectionMatrix * uViewMatrix * vPosition;\n";
        if (VertexLit(f)) {
            s += "vec3 normal = normalize(uNormalMatrix * aVertexNormal);\n";
            s += "vLightWeighting = vec3(0.0, 0.0, 0.0);\n";
            s += LightLoop(false, false, "vLightWeighting");
            if (HasFlag(f, AMBIENT_VALUE)) s += "vLightWeighting += uAmbientValue;\n";
        } else {
            s += "vTransformedNormal = uNormalMatrix * aVertexNormal;\n";
        }
    } else {
        if (HasFlag(f, ENVIRONMENT_MAP)) s += "vTransformedNormal = uNormalMatrix * aVertexNormal;\n";
        s += "gl_Position = uProjectionMatrix * uViewMatrix * uModelMatrix * vec4(aVertexPosition, 1.0);\n";
    }
    if (Textured(f)) s += "vTextureCoord = aTextureCoord;\n";
    if (HasFlag(f, NORMAL_SAMPLER)) s += "vTangent = aTangent;\n";
    s += "}\n";
    return s;
}

// The branches here have to follow those of GenerateFragmentMain: a uniform used there but not
// declared here fails to compile. An ambient cube map takes precedence over a flat ambient value
// in both.
std::string ShaderLibrary::GenerateFragmentUniforms(const ShaderFlags& f) {
    std::string s;
    if (HasFlag(f, DIFFUSE_VALUE)) s += Uniform("vec4", "uDiffuseValue");
    if (HasFlag(f, SPECULAR_VALUE)) s += Uniform("vec3", "uSpecularValue");
    if (HasFlag(f, BASE_SAMPLER)) s += Uniform("sampler2D", "uBaseSampler");
    if (HasFlag(f, DIFFUSE_SAMPLER) || HasFlag(f, DIFFUSE_MULTIPLY)) {
        s += Uniform("sampler2D", "uDiffuseSampler");
        s += Uniform("float", "uAlphaMultiplier");
    }
    if (HasFlag(f, SPECULAR_SAMPLER)) s += Uniform("sampler2D", "uSpecularSampler");
    if (HasFlag(f, NORMAL_SAMPLER)) s += Uniform("sampler2D", "uNormalSampler");
    if (HasFlag(f, AMBIENT_SAMPLER)) {
        s += Uniform("samplerCube", "uAmbientSampler");
        s += Uniform("float", "uAmbientStrength");
    } else if (HasFlag(f, AMBIENT_VALUE)) {
        s += Uniform("vec3", "uAmbientValue");
    }
    // The intensity uniform goes with SPECULAR_VALUE alone; with just a specular texture, main
    // works the exponent out from the texture's alpha.
    if (HasFlag(f, SPECULAR_VALUE)) s += Uniform("float", "uSpecularIntensity");
    if (HasFlag(f, ALPHA_DISCARD_LIMIT)) s += Uniform("float", "uAlphaDiscardLimit");
    if (PerPixelLit(f)) {
        s += LightUniforms(true);
        // A lit shader with an environment map gets the camera position here, because EyeTerm
        // includes ENVIRONMENT_MAP; the else branch serves the unlit ones, so the name is declared
        // once.
        if (EyeTerm(f)) s += Uniform("vec3", "uCameraPosition");
    } else if (HasFlag(f, ENVIRONMENT_MAP)) {
        s += Uniform("vec3", "uCameraPosition");
    }
    if (HasFlag(f, FOG)) {
        s += Uniform("vec4", "uFogColor");
        s += Uniform("float", "uFogDensity");
        s += Uniform("float", "uFogHeightStart");
        s += Uniform("float", "uFogHeightFalloff");
    }
    if (HasFlag(f, ENVIRONMENT_MAP)) {
        s += Uniform("samplerCube", "uEnvironmentSampler");
        s += Uniform("float", "uEnvironmentStrength");
        if (HasFlag(f, GLOSS_SAMPLER)) s += Uniform("sampler2D", "uGlossSampler");
    }
    return s;
}

// Builds the body in a fixed order: base colour and alpha test, lighting, environment reflection,
// then fog. Later parts use locals declared by earlier ones, such as textureColor, normal and
// eyeDirection, so moving a part can leave a name undeclared.
std::string ShaderLibrary::GenerateFragmentMain(const ShaderFlags& f) {
    const bool texture = HasFlag(f, DIFFUSE_SAMPLER);
    const bool value = HasFlag(f, DIFFUSE_VALUE);
    const bool discardLimit = HasFlag(f, ALPHA_DISCARD_LIMIT);
    const bool specular = Specular(f);

    std::string s = "void main() {\n";
    if (texture) s += "vec4 textureColor = texture2D(uDiffuseSampler, vTextureCoord);\n";

    if (Lit(f)) {
        const std::string light = VertexLit(f) ? "vLightWeighting" : "lightWeighting";
        // With a discard limit the colour is written ahead of the lighting so that its alpha can
        // be tested first. The light is multiplied in further down.
        if (discardLimit && (texture || value)) {
            if (texture && value)
                s += "gl_FragColor = textureColor * vec4(uDiffuseValue.rgb, 1.0);\n";
            else if (value)
                s += "gl_FragColor = uDiffuseValue;\n";
            else
                s += "gl_FragColor = textureColor;\n";
            s += "if (gl_FragColor.a <= uAlphaDiscardLimit) discard;\n";
            // Applied after the test, so it does not change which pixels are dropped. A shader
            // with just a diffuse value must not name uAlphaMultiplier, which is declared with the
            // sampler.
            if (texture) s += "gl_FragColor.a *= uAlphaMultiplier;\n";
        }
        if (PerPixelLit(f)) {
            s += "vec3 normal = normalize(vTransformedNormal);\n";
            if (EyeTerm(f)) {
                s += "vec3 eyeDirection = normalize(uCameraPosition - vPosition.xyz);\n";
                // SPECULAR_VALUE wins when both specular flags are set, here and for specularValue
                // below. Otherwise the texture's alpha holds the inverse of the exponent: 0.05
                // gives 20, a tight highlight, and 1.0 gives 1, a broad one.
                if (HasFlag(f, SPECULAR_VALUE))
                    s += "float specularIntensity = uSpecularIntensity;\n";
                else if (HasFlag(f, SPECULAR_SAMPLER))
                    s += "float specularIntensity = 1.0 / texture2D(uSpecularSampler, vTextureCoord).a;\n";
            }
            if (HasFlag(f, NORMAL_SAMPLER)) {
                // Maps the stored 0 to 1 range to -1 to 1. A texel of (0.5, 0.5, 1.0) becomes (0,
                // 0, 1), which the matrix below turns back into the surface's own normal.
                s += "vec3 sampleNormal = normalize(texture2D(uNormalSampler, vTextureCoord).rgb * 2.0 - 1.0);\n";
                s += "vec3 t = normalize(vTangent.xyz);\n";
                s += "vec3 b = cross(normal, t);\n";
                // Rows t, b and normal: the row vector times it is
                // x * t + y * b + z * normal.
                s += "mat3 tbnMatrix = transpose(mat3(t, b, normal));\n";
                // Replaces normal in place, so this has to come before the light loop and the
                // reflection lookups, which then see the bumped normal without any change to their
                // text.
                s += "normal = normalize(sampleNormal * tbnMatrix);\n";
            }
            if (HasFlag(f, SPECULAR_VALUE))
                s += "vec3 specularValue = uSpecularValue;\n";
            else if (HasFlag(f, SPECULAR_SAMPLER))
                s += "vec3 specularValue = texture2D(uSpecularSampler, vTextureCoord).rgb;\n";
            if (specular) s += "vec3 specularHighlight = vec3(0.0, 0.0, 0.0);\n";
            s += "vec3 lightWeighting = vec3(0.0, 0.0, 0.0);\n";
            s += LightLoop(true, specular, "lightWeighting");
            if (HasFlag(f, AMBIENT_SAMPLER)) {
                s += "vec3 ambientLookup = reflect(eyeDirection, normal);\n";
                s += "vec3 ambient = texture(uAmbientSampler, ambientLookup).rgb * uAmbientStrength;\n";
                // Ambient joins the light sum rather than the final colour, so the surface colour
                // tints it like the light from lamps.
                s += "lightWeighting += ambient;\n";
            } else if (HasFlag(f, AMBIENT_VALUE)) {
                s += "lightWeighting += uAmbientValue;\n";
            }
        }
        // gl_FragColor already carries its final alpha from the test above, so this branch touches
        // rgb alone.
        if (discardLimit) {
            if (texture && value)
                s += "gl_FragColor.rgb *= " + light + " * uDiffuseValue.rgb;\n";
            else if (texture || value)
                s += "gl_FragColor.rgb *= " + light + ";\n";
        } else if (texture && value) {
            // When a texture is present the diffuse value acts as a tint: its alpha is replaced by
            // 1.0 and the texture's alpha counts. With a value alone, its own alpha is the output
            // alpha.
            s += "gl_FragColor = vec4(textureColor.rgb * " + light +
                 ", textureColor.a) * vec4(uDiffuseValue.rgb, 1.0);\n";
            s += "gl_FragColor.a *= uAlphaMultiplier;\n";
        } else if (value) {
            s += "gl_FragColor = vec4(uDiffuseValue.rgb * " + light + ", uDiffuseValue.a);\n";
        } else if (texture) {
            s += "gl_FragColor = vec4(textureColor.rgb * " + light + ", textureColor.a);\n";
            s += "gl_FragColor.a *= uAlphaMultiplier;\n";
        }
        // Added after the surface colour is multiplied in, so highlights keep the light's and
        // specular colour even on a dark surface.
        if (specular && PerPixelLit(f)) s += "gl_FragColor.rgb += specularHighlight;\n";
    } else {
        // The environment block near the end reads normal and eyeDirection. Per-pixel lighting has
        // declared them already; an unlit shader has to do it here.
        if (HasFlag(f, ENVIRONMENT_MAP)) {
            s += "vec3 normal = normalize(vTransformedNormal);\n";
            s += "vec3 eyeDirection = normalize(uCameraPosition - vPosition.xyz);\n";
        }
        if (texture && value) {
            if (discardLimit) {
                s += UnlitAlphaTest();
                s += "gl_FragColor = vec4(textureColor.rgb, alpha) * vec4(uDiffuseValue.rgb, 1.0);\n";
            } else {
                s += "gl_FragColor = textureColor * vec4(uDiffuseValue.rgb, 1.0);\n";
                s += "gl_FragColor.a *= uAlphaMultiplier;\n";
            }
        } else if (value) {
            // A plain colour goes out with its own alpha and reads neither the multiplier nor the
            // limit.
            s += "gl_FragColor = uDiffuseValue;\n";
        } else if (texture) {
            if (discardLimit) {
                s += UnlitAlphaTest();
                s += "gl_FragColor = vec4(textureColor.rgb, alpha);\n";
            } else {
                s += "gl_FragColor = textureColor;\n";
                s += "gl_FragColor.a *= uAlphaMultiplier;\n";
            }
        }
    }

    if (HasFlag(f, ENVIRONMENT_MAP)) {
        s += "vec3 envLookup = normalize(reflect(eyeDirection, normal));\n";
        s += "float envStrength = uEnvironmentStrength;\n";
        // The gloss map's red channel scales the reflection per pixel: strength 0.8 and red 0.25
        // leave 0.2.
        if (HasFlag(f, GLOSS_SAMPLER)) s += "envStrength *= texture2D(uGlossSampler, vTextureCoord).r;\n";
        // Flipping one axis after the normalize keeps the vector's length at 1.
        s += "envLookup.z *= -1.0;\n";
        s += "gl_FragColor.rgb += texture(uEnvironmentSampler, envLookup).rgb * envStrength;\n";
    }
    // Fog comes last so that it also covers highlights and reflections. A density of 0 skips the
    // block, which switches off the height fog as well.
    if (HasFlag(f, FOG)) {
        s += "if (uFogDensity > 0.0) {\n";
        // This constant is 1 / ln 2, so exp2(-x * LOG2) equals e to the power -x. With density
        // 0.01 and z 100, x is 1 and the factor about 0.37.
        s += "const float LOG2 = 1.442695;\n";
        // gl_FragCoord.w holds 1 / clip w, so the division multiplies the window depth by clip w;
        // under a perspective projection that comes close to the view distance for all but the
        // nearest pixels.
        s += "float z = gl_FragCoord.z / gl_FragCoord.w;\n";
        s += "float fogFactor = clamp(exp2(-uFogDensity * uFogDensity * z * z * LOG2), 0.0, 1.0);\n";
        // A factor of 1 means no fog. With start 0 and falloff 10, a point at height 5 gets 0.5
        // and one at or below 0 gets 0, full fog however near it is. The min below keeps the
        // thicker of the two fogs.
        s += "float heightFogFactor = clamp((vPosition.y - uFogHeightStart) / uFogHeightFalloff, 0.0, 1.0);\n";
        s += "fogFactor = min(fogFactor, heightFogFactor);\n";
        s += "gl_FragColor = mix(uFogColor, gl_FragColor, fogFactor);\n";
        s += "}\n";
    }
    s += "}\n";
    return s;
}

// Declarations have to come before the main function that uses them, so main is joined last in
// both stages.
std::string ShaderLibrary::GenerateVertexStage(const ShaderFlags& flags) {
    return GlslVersionLine() + GenerateVertexAttributes(flags) + GenerateVertexUniforms(flags) +
           GenerateVaryings(flags) + GenerateVertexMain(flags);
}

std::string ShaderLibrary::GenerateFragmentStage(const ShaderFlags& flags) {
    return GlslVersionLine() + GenerateVaryings(flags) + GenerateFragmentUniforms(flags) +
           GenerateFragmentMain(flags);
}
