/*
 * Generates a flat water grid and animates two normal map offsets over it. The constructor
 * validates the sizes before BuildGrid divides by them, then loads the shader and textures. Update
 * advances the offsets, and SetShaderUniforms hands them to the shader with the second normal map.
 * The grid's vertices stay as built; only the texture offsets change.
 */
#include "nature/InteriorWaterSurface.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include <glm/vec2.hpp>

#include "app/Log.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Shader.h"
#include "render/ShaderLibrary.h"
#include "render/Texture2D.h"

namespace {

// BufferData writes to whichever buffer is bound to the target, so the binding must come first.
// Empty data is passed as null.
void Upload(GLenum target, GLuint buffer, const void* data, size_t bytes, GLenum usage) {
    if (target == GL_ARRAY_BUFFER) GL::BindArrayBuffer(buffer);
    else GL::BindElementArrayBuffer(buffer);
    GL::BufferData(target, static_cast<GLsizeiptr>(bytes), bytes ? data : nullptr, usage);
}

// Zero passes and yields a surface without area; NaN, infinities and negative values become 10.
float ValidExtent(float value, const char* axis) {
    if (std::isfinite(value) && value >= 0.0f) return value;
    std::ostringstream text;
    text << "A water surface's " << axis << " extent " << value << " is not usable; it is 10.";
    Log::Write(text.str());
    return 10.0f;
}

}  // namespace

InteriorWaterSurface::InteriorWaterSurface(int cellSize, glm::vec2 dimension)
    : dimension(ValidExtent(dimension.x, "x"), ValidExtent(dimension.y, "z")), cellSize(cellSize) {
    typeName = "INTERIOR_WATERSURFACE";
    // The parameter hides the member here, so the member needs this->, and the log still shows the
    // value that was asked for.
    if (this->cellSize <= 0) {
        Log::Write("A water surface's cell size " + std::to_string(cellSize) + " is not usable; it is " +
                   std::to_string(kDefaultCellSize) + ".");
        this->cellSize = kDefaultCellSize;
    }
    drawLast = true;
    usesTangents = true;
    BuildGrid();
    LoadMaterial();
}

InteriorWaterSurface::~InteriorWaterSurface() = default;

glm::ivec2 InteriorWaterSurface::CellCounts(glm::vec2 dimension, int cellSize) {
    // Truncated as the grid is laid out, but never under one cell: a surface
    // smaller than a cell would otherwise divide by zero.
    const auto count = [cellSize](float extent) {
        // The clamp happens in double, before the cast, because a huge quotient would not fit an
        // int. Extent 10 with cell size 4 gives 2 cells, 3 gives 1, and 2000 is held to 256.
        const double cells = std::trunc(static_cast<double>(extent) / cellSize);
        return static_cast<int>(std::clamp(cells, 1.0, static_cast<double>(kMaxCells)));
    };
    return glm::ivec2(count(dimension.x), count(dimension.y));
}

void InteriorWaterSurface::BuildGrid() {
    cells = CellCounts(dimension, cellSize);
    // Cells are stretched to fill the extent exactly: 10 units in 2 cells makes each 5 wide, not
    // the 4 asked for.
    const float cellWidth = dimension.x / cells.x;
    const float cellDepth = dimension.y / cells.y;

    auto* grid = new ModelData();
    grid->name = "interiorWaterSurface";
    grid->mesh = new MeshData();
    MeshData* mesh = grid->mesh;
    mesh->CreateBuffers();
    SetModelCopy(grid);
    ownsModelCopy = true;

    const int columns = cells.x + 1;
    const int vertexCount = columns * (cells.y + 1);
    mesh->positions.reserve(static_cast<size_t>(vertexCount) * 3);
    mesh->texCoords.reserve(static_cast<size_t>(vertexCount) * 2);
    mesh->normals.reserve(static_cast<size_t>(vertexCount) * 3);
    for (int j = 0; j <= cells.y; ++j) {
        for (int i = 0; i <= cells.x; ++i) {
            // The grid starts at its corner, not its centre, so an owner that wants it centred
            // sets the origin to half the extents, as the exterior water column does. Texture
            // coordinates rise by 1 every 20 units, whatever the cell size.
            const float x = i * cellWidth, z = j * cellDepth;
            mesh->positions.insert(mesh->positions.end(), {x, 0.0f, z});
            mesh->texCoords.insert(mesh->texCoords.end(), {x * 0.05f, z * 0.05f});
            mesh->normals.insert(mesh->normals.end(), {0.0f, 1.0f, 0.0f});
        }
    }
    mesh->indices.reserve(static_cast<size_t>(cells.x) * cells.y * 6);
    for (int v = 0; v < vertexCount; ++v) {
        if (v > 0 && (v + 1) % columns == 0) continue;  // the last column starts no cell
        const auto u = static_cast<unsigned int>(v);
        const auto c = static_cast<unsigned int>(cells.x);
        // Each cell gets one triangle from its near row here and one from its far row below. With
        // 2 by 1 cells, cell 0 is {0, 3, 1} from vertex 0 and {3, 4, 1} from vertex 3; both wind
        // so that they face up.
        if (v < vertexCount - cells.x - 1) mesh->indices.insert(mesh->indices.end(), {u, u + c + 1, u + 1});
        if (v > cells.x) mesh->indices.insert(mesh->indices.end(), {u, u + 1, u - c});
    }
    // The extent is the largest absolute coordinate, so a 10 by 6 grid has 10.
    for (float p : mesh->positions) mesh->extent = std::max(mesh->extent, std::fabs(p));

    // A vertex array records the element buffer binding, so it must be bound before the indices
    // are uploaded.
    GL::BindVertexArray(mesh->vertexArray);
    Upload(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer, mesh->indices.data(),
           mesh->indices.size() * sizeof(unsigned int), GL_STATIC_DRAW);
    Upload(GL_ARRAY_BUFFER, mesh->positionBuffer, mesh->positions.data(), mesh->positions.size() * sizeof(float),
           GL_DYNAMIC_DRAW);
    Upload(GL_ARRAY_BUFFER, mesh->texCoordBuffer, mesh->texCoords.data(), mesh->texCoords.size() * sizeof(float),
           GL_STATIC_DRAW);
    Upload(GL_ARRAY_BUFFER, mesh->normalBuffer, mesh->normals.data(), mesh->normals.size() * sizeof(float),
           GL_STATIC_DRAW);
    GL::BindVertexArray(0);
    mesh->GenerateTangents();
}

void InteriorWaterSurface::LoadMaterial() {
    overrideShader = ShaderLibrary::GetInstance()->GetShader("InteriorWaterSurface");
    material.SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    material.SetSpecularValue(Color(4.0f, 4.0f, 4.0f, 1.0f));
    material.SetSpecularIntensity(32.0f);
    material.SetBlendMode(3);
    ResourceManager* resources = ResourceManager::GetInstance();
    material.SetNormalTexture(resources->GetTexture("interiorWaterNormal", true));
    // The material holds the other normal map; this one is bound by hand in SetShaderUniforms.
    fineNormalMap = resources->GetTexture("interiorWaterNormalFine", true);
}

void InteriorWaterSurface::Update(float dt) {
    Entity3D::Update(dt);
    time += dt;
    // Each speed swings between one and two times its factor, so the drift never reverses: coarse
    // x stays within 0.0125 and 0.025. The differing rates vary the directions of the two maps.
    coarseSpeed = glm::vec2(((std::sin(time) + 1.0f) * 0.5f + 1.0f) * 0.0125f,
                            ((std::cos(0.7f * time) + 1.0f) * 0.5f + 1.0f) * 0.025f);
    fineSpeed = glm::vec2(((std::sin(0.25f * time) + 1.0f) * 0.5f + 1.0f) * 0.0375f,
                          ((std::cos(0.5f * time) + 1.0f) * 0.5f + 1.0f) * 0.0625f);
    // Adding up speed times dt keeps the offsets continuous while the speeds change.
    coarseOffset += coarseSpeed * dt;
    fineOffset += fineSpeed * dt;
}

void InteriorWaterSurface::Draw(char pass, Entity* exclude) { Entity3D::Draw(pass, exclude); }

void InteriorWaterSurface::SetShaderUniforms(Shader* shader) {
    GL::ActiveTexture(GL_TEXTURE3);
    GL::BindTexture2D(fineNormalMap ? fineNormalMap->GetTextureId() : 0);
    // The sampler's value must match the texture unit activated above.
    GL::Uniform1i(shader->GetUniformLocation("secondaryNormalSampler"), 3);
    GL::Uniform2f(shader->GetUniformLocation("coarseNormalMapOffset"), coarseOffset.x, coarseOffset.y);
    GL::Uniform2f(shader->GetUniformLocation("fineNormalMapOffset"), fineOffset.x, fineOffset.y);
}
