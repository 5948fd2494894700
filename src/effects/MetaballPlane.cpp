#include "effects/MetaballPlane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "app/AppGlobals.h"
#include "app/Random.h"
#include "render/GL.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/SceneManager.h"

// A plane without area would recycle by a modulo of zero and size its balls
// by a division by zero: sizes below one texel count as one.
MetaballPlane::MetaballPlane(int planeWidth, int planeHeight)
    : width(std::max(planeWidth, 1)), height(std::max(planeHeight, 1)) {
    typeName = "METABALL_PLANE";
    fogEnabled = false;
    drawnInPickingPass = true;
    // Fixed to the screen: the world camera's frustum says nothing about it.
    useFrustumCulling = false;
    overrideShader = ShaderLibrary::GetInstance()->GetShader("Metaballs");
    balls.reserve(kBallCount);
    const float spread = static_cast<float>(width / kBallCount);
    for (int i = 0; i < kBallCount; ++i) {
        Ball ball;
        ball.x = spread * static_cast<float>(i);
        // The height is drawn before the speed.
        ball.y = static_cast<float>(height) * RandomFloat(0.0f, 2.0f);
        ball.size = kBallSize;
        ball.speed = RandomFloat(20.0f, 40.0f);
        balls.push_back(ball);
    }
    SetupModel();
    threshold = 1.0f;
}

MetaballPlane::~MetaballPlane() { balls.clear(); }

void MetaballPlane::SetupModel() {
    SetModel(ResourceManager::GetInstance()->GetModel("horizon_ring"));
    material.alpha = 1.0f;
    material.SetUnlit(true);
    material.SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("metaballMask", true);
    if (material.diffuseTexture) material.diffuseTexture->nearestFilter = true;
    // Its shader sets every fragment just short of the far plane, behind what
    // the scene drew. Written, that depth would hide a second plane behind
    // the clear parts of the first one's band.
    material.SetBlendMode(2);
}

void MetaballPlane::Update(float dt) {
    Entity3D::Update(dt);
    const float k = static_cast<float>(WindowWidth) / 1280.0f;
    const float s = scaleFactor;
    position = glm::vec3(0.0f, 100.0f * k, 0.0f);
    scale = glm::vec3(12.0f * k * s, 5.0f * k * s, 12.0f * k * s);
    UpdateBalls(dt);
}

void MetaballPlane::UpdateBalls(float dt) {
    time += dt * 0.25f;
    for (size_t i = 0; i < balls.size(); ++i) {
        Ball& ball = balls[i];
        ball.y -= ball.speed * dt * 0.5f;
        ball.x += std::sin(time * 6.0f + static_cast<float>(i)) * dt * 15.0f;
        // Exactly 0 is still on the plane; only a ball past the top starts
        // again at the bottom.
        if (ball.y < 0.0f) {
            ball.x = static_cast<float>(RandomUInt32() % static_cast<uint32_t>(width + 1));
            ball.y = static_cast<float>(height) * 2.0f;
            ball.speed = RandomFloat(20.0f, 40.0f);
        }
    }
}

float MetaballPlane::BallRadius(const Ball& ball) const {
    const float h = static_cast<float>(height);
    return 2.0f * ball.size * (1.0f - std::fabs(ball.y - h) / h);
}

bool MetaballPlane::ListBands(const std::vector<Ball>& balls, const std::vector<float>& radii, float planeHeight,
                              std::vector<int>& starts, std::vector<int>& listed) {
    starts.assign(kBands + 1, 0);
    listed.clear();
    const float span = 2.0f * planeHeight;
    if (!std::isfinite(span) || !(span > 0.0f) || radii.size() < balls.size()) return false;
    const float band = span / static_cast<float>(kBands);
    // The shader finds a pixel's band and its distance to a ball in floats;
    // a ball is listed a little beyond its reach, so that no rounding of
    // either can leave out a ball that adds anything.
    const float margin = 1.0f + span * 1.0e-3f;
    const size_t count = std::min(balls.size(), static_cast<size_t>(kBallCount));
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(balls[i].x) || !std::isfinite(balls[i].y) || !std::isfinite(radii[i])) return false;
    for (int b = 0; b < kBands; ++b) {
        // The shader puts every point above the plane in the first band and
        // every point below it in the last.
        const float top = b == 0 ? -INFINITY : band * static_cast<float>(b);
        const float bottom = b == kBands - 1 ? INFINITY : band * static_cast<float>(b + 1);
        for (size_t i = 0; i < count; ++i) {
            const float reach = 0.3f * radii[i];
            // The shader skips such a ball wherever it is.
            if (!(reach > 0.0f)) continue;
            if (balls[i].y - reach - margin < bottom && balls[i].y + reach + margin > top) {
                if (listed.size() == static_cast<size_t>(kMostListed)) return false;
                listed.push_back(static_cast<int>(i));
            }
        }
        starts[static_cast<size_t>(b) + 1] = static_cast<int>(listed.size());
    }
    return true;
}

void MetaballPlane::Draw(char pass, Entity* exclude) {
    if (!FindScene()) return;
    scene->PushCamera();
    const float w = static_cast<float>(WindowWidth);
    const float h = static_cast<float>(WindowHeight);
    // Centred on the origin, y downward.
    scene->projectionMatrix = glm::ortho(-w * 0.5f, w * 0.5f, h * 0.5f, -h * 0.5f, 1.0f, 2000.0f);
    scene->viewMatrix = glm::lookAt(glm::vec3(0.0f), glm::vec3(std::cos(viewAngle), 0.0f, std::sin(viewAngle)),
                                    glm::vec3(0.0f, 1.0f, 0.0f));
    Entity3D::Draw(pass, exclude);
    scene->PopCamera();
}

void MetaballPlane::SetShaderUniforms(Shader* shader) {
    const int count = static_cast<int>(balls.size());
    positionUniform.resize(balls.size() * 2);
    radiusUniform.resize(balls.size());
    for (size_t i = 0; i < balls.size(); ++i) {
        positionUniform[2 * i] = balls[i].x;
        positionUniform[2 * i + 1] = balls[i].y;
        radiusUniform[i] = BallRadius(balls[i]);
    }
    const bool listed = banded && ListBands(balls, radiusUniform, static_cast<float>(height), bandStarts, bandBalls);
    GL::Uniform1i(shader->GetUniformLocation("banded"), listed ? 1 : 0);
    if (listed) {
        GL::Uniform1iv(shader->GetUniformLocation("bandStarts"), kBands + 1, bandStarts.data());
        GL::Uniform1iv(shader->GetUniformLocation("bandBalls"), static_cast<GLsizei>(bandBalls.size()),
                       bandBalls.data());
    }
    const float size[2] = {static_cast<float>(width), static_cast<float>(height)};
    GL::Uniform1f(shader->GetUniformLocation("threshold"), threshold);
    GL::Uniform2fv(shader->GetUniformLocation("screenSize"), 1, size);
    GL::Uniform1i(shader->GetUniformLocation("metaballCount"), count);
    GL::Uniform2fv(shader->GetUniformLocation("metaballPositions"), count, positionUniform.data());
    GL::Uniform1fv(shader->GetUniformLocation("metaballRadii"), count, radiusUniform.data());
    const Color& c = material.color;
    GL::Uniform4f(shader->GetUniformLocation("diffuseValue"), c.r, c.g, c.b, c.a);
}

// Only the tag and the transform, which is the one the update imposes.
void MetaballPlane::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("METABALL_PLANE");
    WriteTransformJSON(writer);
    writer.EndObject();
}
