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
