/*
 * Fills a box with randomly placed twinkles and draws them together in one instanced call.
 * Generation settles the parameters, adds the children and then sizes four matrix columns, with a
 * GL buffer for each, to the number of children. Draw packs the matrices of the twinkles to be
 * shown at the front of those columns, uploads them and draws that many instances. Generating,
 * drawing and destroying all make GL calls, so each needs the context current.
 */
#include "effects/TwinkleVolume.h"

#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "app/Log.h"
#include "app/Random.h"
#include "effects/Twinkle.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/VertexAttributes.h"
#include "scene/SceneManager.h"

namespace {

void UploadMatrix(Shader* shader, const char* key, const glm::mat4& matrix) {
    GL::UniformMatrix4fv(shader->GetUniformLocation(key), glm::value_ptr(matrix));
}

// A size written back as the whole number the file format holds; one that
// is no number, or beyond an int, is written as the nearest one that is.
int WholeSize(float value) {
    // NaN is caught first, since it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value)) return 0;
    // This is the largest float below 2^31; the next one up no longer fits an int. Ordinary sizes
    // lose their fraction, so 12.7 gives 12.
    if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483520.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

TwinkleVolume::TwinkleVolume() {
    typeName = "TWINKLE_VOLUME";
    drawnInPickingPass = false;
}

TwinkleVolume::~TwinkleVolume() { ReleaseInstanceObjects(); }

void TwinkleVolume::ReleaseInstanceObjects() {
    if (instanceVertexArray != 0) GL::DeleteVertexArrays(&instanceVertexArray);
    // Clearing the names makes a second call harmless, as both regeneration and the destructor
    // come through here.
    instanceVertexArray = 0;
    for (GLuint& buffer : instanceBuffers) {
        if (buffer != 0) GL::DeleteBuffers(&buffer);
        buffer = 0;
    }
}

double TwinkleVolume::WantedTwinkles() const {
    // In single precision, as the sizes are kept: 40 x 40 x 40 x 0.02 is
    // 1280 there, where a double would see the float 0.02 and make 1279.
    const float wanted = std::trunc(depth * width * height * density);
    // Two negative sides cancel: -2 x -3 x 4 at density 1 still wants 24, while a single negative
    // side wants none.
    return std::isfinite(wanted) && wanted > 0.0f ? static_cast<double>(wanted) : 0.0;
}

void TwinkleVolume::Generate() {
    GenerateAtMost(kMaxTwinkles);
    if (WantedTwinkles() > kMaxTwinkles)
        Log::Write("A twinkle volume asked for more than " + std::to_string(kMaxTwinkles) + " twinkles; it gets " +
                   std::to_string(kMaxTwinkles) + ".");
}

void TwinkleVolume::SettleParameters() {
    struct Value {
        float* value;
        float fallback;
        const char* key;
    };
    // The sizes and the density are not in this table, because WantedTwinkles already turns a
    // product that is not finite into 0.
    const Value values[] = {{&twinkleScale, 1.0f, "twinkleScale"},
                            {&alpha, 1.0f, "alpha"},
                            {&moveMagnitude, 0.5f, "moveMagnitude"},
                            {&moveSpeed, 1.0f, "moveSpeed"}};
    for (const Value& v : values) {
        if (std::isfinite(*v.value)) continue;
        Log::Write(std::string("A twinkle volume's \"") + v.key + "\" is no number; it is " + LogNumber(v.fallback) +
                   ".");
        *v.value = v.fallback;
    }
    if (width < 0.0f || height < 0.0f || depth < 0.0f)
        Log::Write("A twinkle volume's box has a side below 0 (" + LogNumber(width) + " x " + LogNumber(height) +
                   " x " + LogNumber(depth) + "); its twinkles are laid out in the box of its lengths.");
}

int TwinkleVolume::GenerateAtMost(int limit) {
    SettleParameters();
    const double wanted = WantedTwinkles();
    // The comparison is made in double, and the cast happens only below the limit, so a huge wish
    // cannot overflow the int. Wanting 1280 with a limit of 300 gives 300; a limit of 0 or less
    // gives none.
    const int count = limit <= 0 ? 0 : (wanted < limit ? static_cast<int>(wanted) : limit);
    const double halfWidth = std::fabs(width) * 0.5, halfHeight = std::fabs(height) * 0.5;
    const double halfDepth = std::fabs(depth) * 0.5;
    children.reserve(children.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* twinkle = new Twinkle();
        // The draws run z, y, x; another order would put the same random sequence in different
        // places.
        const float z = RandomFloat(-depth / 2.0f, depth / 2.0f);
        const float y = RandomFloat(-height / 2.0f, height / 2.0f);
        const float x = RandomFloat(-width / 2.0f, width / 2.0f);
        twinkle->SetPosition(x, y, z);
        float s = twinkleScale;
        if (falloff) {
            // m is the mean of the three distances from the centre, each as a share of its half
            // side. The centre keeps the full size, the middle of a face has m = 1/3 and half the
            // size, and a corner shrinks to 0. No half side is 0 here, since a flat box wants no
            // twinkles.
            const double m = (std::fabs(x) / halfWidth + std::fabs(y) / halfHeight + std::fabs(z) / halfDepth) / 3.0;
            s = static_cast<float>(twinkleScale * (1.0 - std::sin(m * 3.141592653589793 / 2.0)));
        }
        twinkle->radius = moveMagnitude;
        twinkle->speed = moveSpeed;
        twinkle->SetScale(s, s, s);
        // Twinkle's Update recomputes the position from basePoint every frame; left at its
        // default, all the twinkles would gather around the origin.
        twinkle->basePoint = twinkle->position;
        twinkleColor.a = alpha;
        twinkle->material.SetColor(twinkleColor);
        AddChild(twinkle);
    }

    // Sized by all children, not by count: a repeated call adds to the earlier twinkles, and they
    // need room too.
    for (auto& column : instanceColumns) column.assign(children.size(), glm::vec4(0.0f));
    // The old objects go before new names are generated, or a repeated call would leak them.
    ReleaseInstanceObjects();
    GL::GenVertexArrays(&instanceVertexArray);
    for (GLuint& buffer : instanceBuffers) GL::GenBuffers(&buffer);
    UploadColumns();
    // Only the twinkles made by this call are counted, which is what TwinkleBudget takes off its
    // remainder.
    return count;
}

void TwinkleVolume::UploadColumns() {
    for (int c = 0; c < 4; ++c) {
        GL::BindArrayBuffer(instanceBuffers[c], true);
        GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceColumns[c].size() * sizeof(glm::vec4)),
                       instanceColumns[c].data(), GL_STATIC_DRAW);
    }
}

Twinkle* TwinkleVolume::FirstTwinkle() const {
    for (Entity* child : children)
        if (auto* twinkle = dynamic_cast<Twinkle*>(child)) return twinkle;
    return nullptr;
}

void TwinkleVolume::BindUniforms(Shader* shader) {
    if (!shader || !FindScene()) return;
    GL::BindVertexArray(instanceVertexArray);
    UploadMatrix(shader, "projectionMatrixUniform", scene->projectionMatrix);
    UploadMatrix(shader, "viewMatrixUniform", scene->viewMatrix);
    const int fogDensity = shader->GetUniformLocation("fogDensity");
    // Without this uniform the program has no fog to set, so the other fog values are skipped as
    // well.
    if (fogDensity == -1) return;
    const bool fogOn = fogEnabled && (!parent || parent->fogEnabled);
    if (!fogOn) {
        // A program keeps its uniforms between draws, so the fog must be set to 0 here rather than
        // left alone.
        GL::Uniform1f(fogDensity, 0.0f);
        return;
    }
    // The height fog's values too: a program that never had them would
    // divide by a falloff of 0.
    if (shader->GetUniformLocation("fogHeightStart") != -1) {
        GL::Uniform1f(shader->GetUniformLocation("fogHeightStart"), scene->fogStartHeight);
        GL::Uniform1f(shader->GetUniformLocation("fogHeightFalloff"), scene->fogFalloffHeight);
    }
    GL::Uniform1f(fogDensity, scene->fogOn ? scene->fogDensity : 0.0f);
    const Color& fog = scene->fogColor;
    GL::Uniform4f(shader->GetUniformLocation("fogColor"), fog.r, fog.g, fog.b, fog.a);
}

void TwinkleVolume::Draw(char pass, Entity*) {
    if (pass != 0) return;
    UpdateMatrix();
    if (!visible || !FindScene()) return;
    Twinkle* first = FirstTwinkle();
    // Every twinkle draws from the first one's quad, index count and
    // material: without one there is nothing to draw.
    if (!first || !first->model || !first->model->mesh || instanceVertexArray == 0) return;
    const MeshData* quad = first->model->mesh;
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("DiffVal_Unlit_Instanced");
    if (!shader) return;

    // Children added by other means than Generate have no room in the
    // columns; they are not drawn.
    const size_t room = instanceColumns[0].size();
    const float halfWidth = std::fabs(width) / 2.0f, halfHeight = std::fabs(height) / 2.0f;
    const float halfDepth = std::fabs(depth) / 2.0f;
    size_t counted = 0;
    for (Entity* child : children) {
        auto* twinkle = dynamic_cast<Twinkle*>(child);
        if (!twinkle || counted == room) continue;
        twinkle->UpdateMatrix();
        const glm::vec3& p = twinkle->position;
        // A twinkle resting at x 4.8 with a wander of 0.5 can reach 5.3; in a box 10 wide it is
        // left out until it returns. Written as a negated test, this also drops a position that is
        // NaN.
        if (clipToBox && !(std::fabs(p.x) <= halfWidth && std::fabs(p.y) <= halfHeight && std::fabs(p.z) <= halfDepth))
            continue;
        // Skipped twinkles leave no gap, as the index moves on only after a matrix is stored.
        // Entries past counted may be stale, but the instance count keeps them from being drawn.
        for (int c = 0; c < 4; ++c) instanceColumns[c][counted] = twinkle->modelMatrix[c];
        ++counted;
    }
    drawnCount = static_cast<int>(counted);
    UploadColumns();

    // The program must be in use before any uniform is set, since glUniform calls act on the
    // current program.
    GL::UseProgram(shader->GetProgram());
    // This also binds the instance vertex array, so it must come before the attributes are
    // pointed; otherwise they would be recorded in whichever array was bound before.
    BindUniforms(shader);
    PointAttribute(shader, "vertexPositionAttribute", quad->positionBuffer, 3);
    // The shader places the instances under a model matrix only when one is
    // given; a zero matrix says none is, whatever an earlier draw left.
    UploadMatrix(shader, "modelMatrixUniform", glm::mat4(0.0f));
    PointInstanceMatrixColumns(shader, instanceBuffers);
    first->material.SetUniforms(shader);
    GL::BindFramebuffer(GL_FRAMEBUFFER, scene->currentFramebuffer ? scene->currentFramebuffer->name : 0);
    GL::BindElementArrayBuffer(quad->indexBuffer);
    // With every twinkle clipped only the draw call is skipped; the cleanup below must still run,
    // as the state is already bound.
    if (counted > 0)
        GL::DrawElementsInstanced(static_cast<GLsizei>(quad->indices.size()), static_cast<GLsizei>(counted));

    // The enabled flags belong to the vertex array, so they are cleared while it is still bound.
    DisableInstanceMatrixColumns(shader);
    for (const char* key : {"vertexPositionAttribute", "vertexNormalAttribute", "textureCoordAttribute",
                            "tangentAttribute"})
        DisableAttribute(shader, key);
    // The vertex array is unbound before the index buffer, because unbinding the buffer first
    // would remove it from the array's own state.
    GL::BindVertexArray(0);
    GL::BindElementArrayBuffer(0);
    Material::ResetRenderState();
}

void TwinkleVolume::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("TWINKLE_VOLUME");
    for (const auto& side : {std::make_pair("width", width), std::make_pair("height", height),
                             std::make_pair("depth", depth)}) {
        writer.Key(side.first);
        // The sides are written without their fractions, so a width of 12.7 goes into the record
        // as 12 and the box may come back slightly smaller.
        writer.Int(WholeSize(side.second));
    }
    WriteNumberJSON(writer, "density", density, 1.0f);
    WriteNumberJSON(writer, "alpha", alpha, 1.0f);
    WriteNumberJSON(writer, "twinkleScale", twinkleScale, 1.0f);
    writer.Key("falloff");
    writer.Bool(falloff);
    WriteNumberJSON(writer, "moveMagnitude", moveMagnitude, 0.5f);
    WriteNumberJSON(writer, "moveSpeed", moveSpeed, 1.0f);
    WriteTransformJSON(writer);
    writer.EndObject();
}
