/*
 * Shows a texture on a flat quad whose GL buffers are shared by the planes of one context. The
 * first plane constructed builds the quad; each plane then puts the shared names into a mesh of
 * its own and clears them again before deleting that mesh. The size is not fixed at construction:
 * each update reads it from the current texture. ReleaseQuad deletes the shared buffers, and must
 * run while their context is current and after the planes are gone.
 */
#include "effects/SlideshowPlane.h"

#include <cmath>

#include "app/Log.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/Texture2D.h"

namespace {

// Made once per context: a second context (a benchmark's, a test's) knows
// none of the first one's names.
struct SharedQuad {
    bool built = false;
    unsigned generation = 0;
    GLuint vertexArray = 0;
    GLuint positions = 0;
    GLuint texCoords = 0;
    GLuint elements = 0;
};

// The static lives until the program ends, but its GL names do not. ReleaseQuad resets the
// contents, not the object.
SharedQuad& Quad() {
    static SharedQuad quad;
    return quad;
}

// Two triangles that share the diagonal from top left to bottom right, written out as six separate
// corners, so the indices simply count from 0 to 5.
constexpr float kPositions[18] = {-0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, -0.5f, 0,
                                  0.5f,  -0.5f, 0, -0.5f, 0.5f, 0, 0.5f,  0.5f,  0};

// Leaves the new buffer bound. For an element buffer the caller must have the right vertex array
// bound, since that array records the binding.
GLuint StaticBuffer(GLenum target, const void* data, GLsizeiptr bytes) {
    GLuint name = 0;
    GL::GenBuffers(&name);
    if (target == GL_ARRAY_BUFFER)
        GL::BindArrayBuffer(name, true);
    else
        GL::BindElementArrayBuffer(name);
    GL::BufferData(target, bytes, data, GL_STATIC_DRAW);
    return name;
}

}  // namespace

SlideshowPlane::SlideshowPlane() {
    typeName = "SLIDESHOWPLANE";
    // A changed generation forces a rebuild even when built is true: the old names belong to
    // another context and could be unused, or mean other objects, in this one.
    if (!Quad().built || Quad().generation != GL::ContextGeneration()) {
        Quad().built = BuildSharedQuad();
        Quad().generation = GL::ContextGeneration();
    }
    ownModel = new ModelData();
    ownModel->mesh = new MeshData();
    MeshData* mesh = ownModel->mesh;
    mesh->indices = {0, 1, 2, 3, 4, 5};
    // These four names are borrowed, and the destructor must clear each of them. A further shared
    // buffer added here needs clearing there too.
    mesh->vertexArray = Quad().vertexArray;
    mesh->positionBuffer = Quad().positions;
    mesh->texCoordBuffer = Quad().texCoords;
    mesh->indexBuffer = Quad().elements;
    // Not through SetModel, which refuses every model but this one.
    model = ownModel;
    boundingRadius = 0.0f;
    material.SetUnlit(true);
    material.SetAlphaDiscardLimit(0.25f);
    rotation = glm::vec3(0.0f, static_cast<float>(M_PI), 0.0f);
}

SlideshowPlane::~SlideshowPlane() {
    // The names are the shared quad's: the mesh must not delete them.
    MeshData* mesh = ownModel->mesh;
    mesh->vertexArray = mesh->positionBuffer = mesh->texCoordBuffer = mesh->indexBuffer = 0;
    delete ownModel;  // and its mesh
    ownModel = nullptr;
    // The base class destructor runs after this one, so it must not find a pointer to the deleted
    // model.
    model = nullptr;
}

bool SlideshowPlane::BuildSharedQuad() {
    SharedQuad& quad = Quad();
    // u = 0.5 - x, v = y + 0.5: read from the front of the turned plane,
    // the picture is not mirrored.
    float texCoords[12];
    for (int v = 0; v < kQuadVertices; ++v) {
        // The corner at x = -0.5, y = -0.5 gets u = 1, v = 0. The constructor's half turn about y
        // moves that corner to the right, where the picture's right edge belongs.
        texCoords[2 * v] = 0.5f - kPositions[3 * v];
        texCoords[2 * v + 1] = kPositions[3 * v + 1] + 0.5f;
    }
    const unsigned int indices[kQuadVertices] = {0, 1, 2, 3, 4, 5};
    GL::GenVertexArrays(&quad.vertexArray);
    GL::BindVertexArray(quad.vertexArray);
    quad.positions = StaticBuffer(GL_ARRAY_BUFFER, kPositions, sizeof(kPositions));
    quad.texCoords = StaticBuffer(GL_ARRAY_BUFFER, texCoords, sizeof(texCoords));
    // Bound while the vertex array is: it keeps the element buffer.
    quad.elements = StaticBuffer(GL_ELEMENT_ARRAY_BUFFER, indices, sizeof(indices));
    GL::BindVertexArray(0);
    return true;
}

// Deletes only names that are not zero, so a call before any quad was built, or a second call,
// does nothing to the GL. Resetting the record clears built, which makes the next constructor
// build again.
void SlideshowPlane::ReleaseQuad() {
    SharedQuad& quad = Quad();
    if (quad.vertexArray != 0) GL::DeleteVertexArrays(&quad.vertexArray);
    for (GLuint* buffer : {&quad.positions, &quad.texCoords, &quad.elements})
        if (*buffer != 0) GL::DeleteBuffers(buffer);
    quad = SharedQuad();
}

bool SlideshowPlane::QuadBuilt() { return Quad().built; }

GLuint SlideshowPlane::QuadVertexArray() { return Quad().vertexArray; }

void SlideshowPlane::Update(float dt) {
    Entity3D::Update(dt);
    const Texture2D* texture = material.diffuseTexture;
    // Without a texture the last scale stays in force.
    if (!texture) return;
    // A texture 256 texels wide gives 256 * 0.0625 = 16 units. This overwrites any x and y scale
    // set from outside on every update.
    scale.x = static_cast<float>(texture->width) * kUnitsPerTexel;
    scale.y = static_cast<float>(texture->height) * kUnitsPerTexel;
}

void SlideshowPlane::SetModel(ModelData* newModel) {
    // Setting the plane's own model again is accepted silently, as it is already in use; anything
    // else, null included, is logged and changes nothing.
    if (newModel == ownModel) return;
    Log::Write("A SLIDESHOWPLANE draws its own quad; the model \"" +
               LogValue(newModel ? newModel->name : std::string()) + "\" is not used.");
}

void SlideshowPlane::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("SLIDESHOWPLANE");
    if (material.diffuseTexture) {
        writer.Key("texture");
        const std::string& name = material.diffuseTexture->name;
        // Passing the length writes the whole name, even if it contains a zero character.
        writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    }
    WriteTransformJSON(writer);
    writer.EndObject();
}
