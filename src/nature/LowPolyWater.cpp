/*
 * Builds a flat grid once and bends it on the CPU in every Update. The mesh keeps the resting
 * positions; Update runs each through Gerstner, adds the circular sine to the height, stores the
 * result in displacedPositions and sends that to the GL, then derives one normal per triangle from
 * it. GetHeightAt evaluates the same waves for a single point, relying on the clocks, the
 * normalised direction and the inverse matrix left by the last Update. In the displaced draw,
 * DrawDisplaced lends the depth copy to BindUniforms through depthForDraw.
 */
#include "nature/LowPolyWater.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>

#include "app/Log.h"
#include "nature/FastDistance.h"
#include "platform/TweakBar.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"
#include "scene/SceneManager.h"

namespace {

void Upload(GLenum target, GLuint buffer, const void* data, size_t bytes, GLenum usage) {
    if (target == GL_ARRAY_BUFFER) GL::BindArrayBuffer(buffer);
    else GL::BindElementArrayBuffer(buffer);
    GL::BufferData(target, static_cast<GLsizeiptr>(bytes), bytes ? data : nullptr, usage);
}

}  // namespace

LowPolyWater::LowPolyWater(int width, int height, float gerstSpeed, float gerstWavelength, float gerstQ,
                           float sineMagnitude, float sineSpeed, float sineWavelength, float directionX,
                           float directionZ, float sineOriginX, float sineOriginY, float gerstMagnitude)
    : width(width),
      height(height),
      sineOrigin(sineOriginX, sineOriginY),
      direction(directionX, 0.0f, directionZ),
      normalizedDirection(directionX, directionZ),
      gerstMagnitude(gerstMagnitude),
      gerstSpeed(gerstSpeed),
      gerstWavelength(gerstWavelength),
      gerstQ(gerstQ),
      sineMagnitude(sineMagnitude),
      sineSpeed(sineSpeed),
      sineWavelength(sineWavelength) {
    usesScreenDisplacement = true;
    overrideDisplacementShader = ShaderLibrary::GetInstance()->GetShader("PolyOcean");
    displacementMagnitude = 0.01f;
    material.unlit = true;
    BuildGrid();
    // Integer halves: a width of 5 puts the origin at x = 2, the middle of vertices 0 to 4.
    origin = glm::vec3(width / 2, 0.0f, height / 2);
}

// The sizes count grid points, not cells: 3 by 3 points make 2 x 2 = 4 cells, two triangles each,
// 24 vertices in all. All the triangles at the cells' low corners come first, then all those at
// the high corners, and both kinds are wound so that their cross product points up (+y). A size
// below 2 gives an empty grid.
void LowPolyWater::BuildGrid() {
    auto* grid = new ModelData();
    grid->mesh = new MeshData();
    MeshData* mesh = grid->mesh;
    mesh->CreateBuffers();
    SetModel(grid);
    // Set after SetModel, because from here on SetModel turns away any model but this one.
    ownsModelCopy = true;

    // No vertex is shared, so the index of a new vertex is simply the number of indices so far.
    // Sharing them would break the flat shading, as each triangle writes its own normal to its
    // three vertices.
    const auto addVertex = [&](int x, int z) {
        mesh->positions.insert(mesh->positions.end(), {float(x), 0.0f, float(z)});
        mesh->normals.insert(mesh->normals.end(), {0.0f, 1.0f, 0.0f});
        mesh->texCoords.insert(mesh->texCoords.end(), {float(x) / float(width), float(z) / float(height)});
        mesh->indices.push_back(static_cast<unsigned int>(mesh->indices.size()));
    };
    for (int j = 0; j + 1 < height; ++j) {
        for (int i = 0; i + 1 < width; ++i) {
            addVertex(i, j);
            addVertex(i, j + 1);
            addVertex(i + 1, j);
        }
    }
    for (int j = 0; j + 1 < height; ++j) {
        for (int i = 0; i + 1 < width; ++i) {
            addVertex(i + 1, j);
            addVertex(i, j + 1);
            addVertex(i + 1, j + 1);
        }
    }
    for (float p : mesh->positions) mesh->extent = std::max(mesh->extent, std::fabs(p));

    GL::BindVertexArray(mesh->vertexArray);
    Upload(GL_ARRAY_BUFFER, mesh->positionBuffer, mesh->positions.data(), mesh->positions.size() * sizeof(float),
           GL_DYNAMIC_DRAW);
    Upload(GL_ARRAY_BUFFER, mesh->texCoordBuffer, mesh->texCoords.data(), mesh->texCoords.size() * sizeof(float),
           GL_STATIC_DRAW);
    Upload(GL_ARRAY_BUFFER, mesh->normalBuffer, mesh->normals.data(), mesh->normals.size() * sizeof(float),
           GL_DYNAMIC_DRAW);
    Upload(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer, mesh->indices.data(),
           mesh->indices.size() * sizeof(unsigned int), GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    // Sized like the resting positions, which lets Update write by the same index and refill the
    // buffer without resizing it.
    displacedPositions.assign(mesh->positions.size(), 0.0f);
}

// Returns the moved point itself, not an offset: each of the two waves adds half of x and half of
// z, which together restore the full coordinates. The wave numbers are 2 pi / L and 1.5 pi / L, so
// a gerstWavelength of 3 gives waves 3 and 4 units long. Their heights are averaged, which keeps y
// within gerstMagnitude of zero. gerstTime is added to the phase directly, so gerstSpeed is in
// radians per unit of dt.
glm::vec3 LowPolyWater::Gerstner(float x, float z) const {
    const float p = normalizedDirection.x * x + normalizedDirection.y * z;
    const float k = static_cast<float>(3.141592653589793 / static_cast<double>(gerstWavelength));
    glm::vec3 point(0.0f);
    for (float waveNumber : {2.0f * k, 1.5f * k}) {
        const float phase = waveNumber * p + gerstTime;
        const float q = gerstQ * gerstMagnitude * std::cos(phase);
        point.x += 0.5f * (normalizedDirection.x * q + x);
        point.y += 0.5f * std::sin(phase) * gerstMagnitude;
        point.z += 0.5f * (normalizedDirection.y * q + z);
    }
    return point;
}

void LowPolyWater::SetModel(ModelData* newModel) {
    // During construction there is no model yet, so the generated grid passes. Later a different
    // model is refused with a log line and a null one silently; setting the same grid again goes
    // through.
    if (model && ownsModelCopy && newModel != model) {
        if (newModel) Log::Write("A LOWPOLY_WATER keeps its own grid; the model \"" + newModel->name + "\" is not used.");
        return;
    }
    Entity3D::SetModel(newModel);
}

void LowPolyWater::Update(float dt) {
    Entity3D::Update(dt);
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // Written as a negated comparison so that a NaN length lands here too, along with zero.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        // No way to go: the waves would all be NaN, for good.
        if (!directionReported)
            Log::Write("A LOWPOLY_WATER's \"direction\" has no length in x and z; it is made (1, 0).");
        directionReported = true;
        direction = glm::vec3(1.0f, 0.0f, 0.0f);
        normalizedDirection = glm::vec2(1.0f, 0.0f);
    } else {
        // Only the copy is normalised: (3, 0, 4) has length 5 and gives (0.6, 0.8), while
        // direction keeps the value that was set.
        normalizedDirection = glm::vec2(direction.x, direction.z) / length;
    }
    material.unlit = false;

    MeshData* mesh = model ? model->mesh : nullptr;
    if (!mesh) return;
    gerstTime += gerstSpeed * dt;
    sineTime += sineSpeed * dt;
    // The resting grid is read and not written here. Feeding displaced points back into it would
    // add each frame's waves to those of the frame before.
    const std::vector<float>& rest = mesh->positions;
    for (size_t v = 0; v + 2 < rest.size(); v += 3) {
        const glm::vec3 g = Gerstner(rest[v], rest[v + 2]);
        const float dx = sineOrigin.x - g.x, dz = sineOrigin.y - g.z;
        // The squared distance is passed in. It is measured from the point after the Gerstner
        // shift, so the rings bend along with the swell.
        const float distance = FastDistance(dx * dx + dz * dz);
        displacedPositions[v] = g.x;
        // sineTime is added to the distance before the multiplication, so sineSpeed is in grid
        // units per unit of dt and sineWavelength acts as radians per grid unit, a larger value
        // giving shorter waves. With a positive sineSpeed a given crest lies at a smaller distance
        // as time passes.
        displacedPositions[v + 1] = std::sin((distance + sineTime) * sineWavelength) * sineMagnitude + g.y;
        displacedPositions[v + 2] = g.z;
    }
    // The buffer was sized at build time: rewrite it in place.
    GL::BindArrayBuffer(mesh->positionBuffer);
    GL::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(displacedPositions.size() * sizeof(float)),
                      displacedPositions.empty() ? nullptr : displacedPositions.data());

    if (!displacedPositions.empty()) {
        std::vector<float>& normals = mesh->normals;
        const float* p = displacedPositions.data();
        for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
            const unsigned i0 = mesh->indices[t], i1 = mesh->indices[t + 1], i2 = mesh->indices[t + 2];
            const glm::vec3 p0(p[i0 * 3], p[i0 * 3 + 1], p[i0 * 3 + 2]);
            // The cross product is left unnormalised; its length is twice the area of the
            // triangle. The three vertices belong to this triangle alone, so no other one
            // overwrites the result.
            const glm::vec3 n = glm::cross(glm::vec3(p[i1 * 3], p[i1 * 3 + 1], p[i1 * 3 + 2]) - p0,
                                           glm::vec3(p[i2 * 3], p[i2 * 3 + 1], p[i2 * 3 + 2]) - p0);
            for (unsigned i : {i0, i1, i2}) {
                normals[i * 3] = n.x;
                normals[i * 3 + 1] = n.y;
                normals[i * 3 + 2] = n.z;
            }
        }
        Upload(GL_ARRAY_BUFFER, mesh->normalBuffer, normals.data(), normals.size() * sizeof(float),
               GL_DYNAMIC_DRAW);
    }
    // Kept for GetHeightAt, which therefore answers for the matrix as it stood at the last Update,
    // and for an identity matrix before the first one.
    inverseModelMatrix = glm::inverse(modelMatrix);
}

// The world point is taken at world height 0 and brought into the grid's space, and the result
// stays in that space. Gerstner shifts x and z as well, so the returned point need not lie exactly
// above the one asked for; a caller wanting world height has to apply the model matrix.
glm::vec3 LowPolyWater::GetHeightAt(float x, float z) const {
    const glm::vec4 local = inverseModelMatrix * glm::vec4(x, 0.0f, z, 1.0f);
    glm::vec3 point = Gerstner(local.x, local.z);
    // Measured from the undisplaced point, unlike the grid's vertices.
    const float dx = sineOrigin.x - local.x, dz = sineOrigin.y - local.z;
    point.y += std::sin((FastDistance(dx * dx + dz * dz) + sineTime) * sineWavelength) * sineMagnitude;
    return point;
}

void LowPolyWater::DrawDisplaced(Texture2D* frameCopy, Texture2D* depthCopy, char pass, Entity* exclude) {
    // The cube map is fetched on the first main pass that has a positive envStrength, so water
    // without reflections does not ask for it.
    if (pass == 0 && material.envStrength > 0.0f && !material.envMap)
        material.envMap = ResourceManager::GetInstance()->GetCubemap("unifiedCube", true);
    depthForDraw = depthCopy;
    Entity3D::DrawDisplaced(frameCopy, depthCopy, pass, exclude);
    // Cleared again so that a later BindUniforms outside this draw takes the early return and does
    // not bind a depth texture that may be gone by then.
    depthForDraw = nullptr;
}

void LowPolyWater::BindUniforms(Shader* shader) {
    Entity3D::BindUniforms(shader);
    // Only the displaced draw fades the water by the depth behind it.
    if (!depthForDraw || !scene) return;
    const Camera3D* camera = scene->GetCamera3D();
    GL::Uniform1f(shader->GetUniformLocation("nearPlane"), camera->nearPlane);
    GL::Uniform1f(shader->GetUniformLocation("farPlane"), camera->farPlane);
    GL::Uniform1f(shader->GetUniformLocation("depthFalloff"), depthFalloff);
    GL::Uniform1f(shader->GetUniformLocation("depthBias"), depthBias);
    GL::Uniform1f(shader->GetUniformLocation("depthFalloffBrightness"), depthFalloffBrightness);
    // The unit made active here and the sampler value below must name the same unit, 2. That unit
    // is still the active one on return.
    GL::ActiveTexture(GL_TEXTURE2);
    GL::BindTexture2D(depthForDraw->GetTextureId());
    GL::Uniform1i(shader->GetUniformLocation("depthSampler"), 2);
}

// The clocks gerstTime and sineTime are not part of the record, so it describes the sea's settings
// and not its momentary shape.
void LowPolyWater::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("LOWPOLY_WATER");
    writer.Key("width");
    writer.Int(width);
    writer.Key("height");
    writer.Int(height);
    WriteNumberJSON(writer, "sineMagnitude", sineMagnitude);
    WriteNumberJSON(writer, "sineSpeed", sineSpeed);
    WriteNumberJSON(writer, "sineWavelength", sineWavelength);
    WriteNumberJSON(writer, "gerstMagnitude", gerstMagnitude);
    WriteNumberJSON(writer, "gerstSpeed", gerstSpeed);
    WriteNumberJSON(writer, "gerstWavelength", gerstWavelength);
    WriteNumberJSON(writer, "gerstQ", gerstQ);
    WriteNumberJSON(writer, "displaceMagnitude", displacementMagnitude);
    WriteNumberJSON(writer, "depthFalloff", depthFalloff);
    WriteNumberJSON(writer, "depthBias", depthBias);
    WriteNumberJSON(writer, "depthFalloffBrightness", depthFalloffBrightness);
    // Normalised here too, so a sea written before its first update says
    // the same.
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    const bool usable = length > 0.0f && std::isfinite(length);
    WriteVectorJSON(writer, "direction",
                    usable ? glm::vec3(direction.x / length, 0.0f, direction.z / length) : glm::vec3(1, 0, 0));
    writer.Key("sineOrigin");
    writer.StartArray();
    // JSON has no NaN or infinity, so a coordinate that is not finite is written as 0.
    writer.Double(std::isfinite(sineOrigin.x) ? sineOrigin.x : 0.0);
    writer.Double(std::isfinite(sineOrigin.y) ? sineOrigin.y : 0.0);
    writer.EndArray();
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar is given the addresses of these members and reads and writes through them, so the water
// must outlive its entries. Edits to the waves take effect at the next Update, without rebuilding
// the grid.
void LowPolyWater::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    const struct { const char* name; float* value; const char* step; } floats[] = {
        {"Alpha", &material.alpha, "step=0.01"},
        {"DisplaceMagnitude", &displacementMagnitude, "step=0.01"},
        {"SineOriginX", &sineOrigin.x, "step=0.1"},
        {"SineOriginY", &sineOrigin.y, "step=0.1"},
        {"SineMagnitude", &sineMagnitude, "step=0.01"},
        {"SineSpeed", &sineSpeed, "step=0.01"},
        {"SineWavelength", &sineWavelength, "step=0.001"},
        {"GerstMagnitude", &gerstMagnitude, "step=0.01"},
        {"GerstSpeed", &gerstSpeed, "step=0.01"},
        {"GerstWavelength", &gerstWavelength, "step=0.001"},
        {"GerstQ", &gerstQ, "step=0.0001"},
    };
    for (const auto& f : floats) TwAddVarRW(bar, f.name, TW_TYPE_FLOAT, f.value, f.step);
    // The raw direction is exposed, not normalizedDirection, because Update overwrites the latter
    // from the former each time.
    TwAddVarRW(bar, "GerstDirection", TW_TYPE_DIR3F, &direction, "step=0.0001");
    TwAddVarRW(bar, "DepthFalloff", TW_TYPE_FLOAT, &depthFalloff, "step=0.01");
    TwAddVarRW(bar, "DepthBias", TW_TYPE_FLOAT, &depthBias, "step=0.001");
    TwAddVarRW(bar, "DepthFalloffBrightness", TW_TYPE_FLOAT, &depthFalloffBrightness, "step=0.001");
}
