/*
 * Builds a factory's pieces from its JSON entry in the constructor; afterwards Update only scales
 * the factory and drifts the fill's stripes. MapFileValues checks the numbers and MapGeometry
 * turns them into vertices and lines, which become a mesh for the fill and a drawing on a quad for
 * the outline. The scalar values are read before the rooms, fill and outline that use them, and
 * the outline's framebuffer must exist before DrawOutline paints into it. All of this needs a
 * current GL context.
 */
#include "states/MapFactory.h"

#include <cfloat>

#include <rapidjson/document.h>

#include "app/GameIO.h"
#include "render/Color.h"
#include "render/Draw2D.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "states/MapCanvas.h"
#include "states/MapDrawingBudget.h"
#include "states/MapFileValues.h"
#include "states/MapGeometry.h"
#include "states/MapPort.h"
#include "states/MapQuad.h"
#include "states/MapRoom.h"

namespace {

// No factory has near this many; past them a file would only cost
// framebuffers (each room draws into its own).
const size_t kMaxRooms = 256;
const size_t kMaxPorts = 64;
// A circle is drawn well with far fewer corners.
const int kMaxSides = 360;

// Leaves the buffer bound. An index buffer's binding is recorded in the bound vertex array, so the
// mesh's own vertex array must be bound before this is called for indices.
void Upload(GLenum target, GLuint buffer, const void* data, size_t bytes) {
    if (target == GL_ARRAY_BUFFER)
        GL::BindArrayBuffer(buffer, true);
    else
        GL::BindElementArrayBuffer(buffer);
    GL::BufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
}

}  // namespace

MapFactory::MapFactory(const rapidjson::Value* element, const std::string& file, MapDrawingBudget* budget) {
    // The label is read through a reader that knows only the file; the second reader then names
    // the factory in every later log line.
    const MapFileValues first(element, file);
    label = first.String("label", "");
    const MapFileValues values(element, file + ", factory \"" + label + "\"");
    sides = values.Integer("sides", 4, 3, kMaxSides);
    radius = values.Number("radius", 1.0f, 0.001f, 1000.0f);
    zoom = values.Number("zoom", 1.0f, 0.001f, 1000.0f);
    offsetAngle = values.Number("offsetAngle", 0.0f, -1.0e6f, 1.0e6f);
    roomOutlineWidth = values.Number("roomOutlineWidth", 1.0f, 0.0f, 1000.0f);

    if (const rapidjson::Value* list = values.Array("ports", kMaxPorts))
        for (rapidjson::SizeType i = 0; i < list->Size() && i < kMaxPorts; ++i) {
            if (!(*list)[i].IsObject()) {
                values.Report("port " + std::to_string(i) + " is not an object; it is left out");
                continue;
            }
            ports.push_back(new MapPort(&(*list)[i], values.Where() + ", port " + std::to_string(i), budget));
        }
    if (const rapidjson::Value* list = values.Array("rooms", kMaxRooms))
        for (rapidjson::SizeType i = 0; i < list->Size() && i < kMaxRooms; ++i) {
            if (!(*list)[i].IsObject()) {
                values.Report("room " + std::to_string(i) + " is not an object; it is left out");
                continue;
            }
            auto* room = new MapRoom(roomOutlineWidth, &(*list)[i], values.Where(), budget, zoom);
            // The flag is read only here, so a room visited later stays hidden until something
            // else shows it or the map is built again.
            if (!GameIO::GetInstance()->GetBool(room->id + "_VISITED")) room->SetVisible(false);
            rooms.push_back(room);
        }

    for (MapPort* port : ports) AddChild(port);
    BuildFill();
    AddChild(fill);

    outline = new Entity3D();
    MapQuad::Attach(outline);
    outline->origin = glm::vec3(0.5f, 0.5f, 0.0f);
    // The drawing is cleared to alpha 0 and its lines have alpha 1, so a limit of 0.5 keeps the
    // lines and drops the empty pixels between them.
    outline->material.alphaDiscardLimit = 0.5f;
    AddChild(outline);
    // The outline quad is one map unit square before the factory's zoom.
    const double wanted = static_cast<double>(zoom) * 360.0;
    int side = 1;
    if (budget) {
        // Square asked, square given: both sides meet the same bounds.
        side = budget->Take(glm::vec2(static_cast<float>(wanted)), glm::vec2(zoom), values.Where(), "outline").width;
    } else {
        // DrawingSide gives at least 1, so a zoom of 0.001, which asks for 0.36 pixels, still gets
        // a valid framebuffer.
        side = MapGeometry::DrawingSide(wanted, MapQuad::MaxDrawingSide());
        if (side < static_cast<int>(wanted))
            values.Report("the outline drawing would be wider than the GL allows; it is drawn " +
                          std::to_string(side) + " pixels square");
    }
    outlineFramebuffer = new Framebuffer();
    outlineFramebuffer->Create(side, side, true, false);
    DrawOutline();
    outline->material.diffuseTexture = &outlineFramebuffer->colorTexture;
    // The rooms and ports turn with the factory, while BuildFill has given the fill the opposite
    // angle: with offsetAngle 0.5 the fill ends at -0.5 + 0.5 = 0.
    SetRotation(0.0f, 0.0f, -offsetAngle);

    for (MapRoom* room : rooms) AddChild(room);
}

// The outline's material must drop its pointer to the framebuffer's texture before the framebuffer
// goes. The rooms, ports and fill are not deleted here.
MapFactory::~MapFactory() {
    if (outline) {
        outline->material.diffuseTexture = nullptr;
        MapQuad::Detach(outline);
    }
    delete outlineFramebuffer;
    outlineFramebuffer = nullptr;
}

void MapFactory::BuildFill() {
    fill = new Entity3D();
    auto* model = new ModelData();
    model->mesh = new MeshData();
    MeshData* mesh = model->mesh;
    // The three arrays must come from the same sides: the indices run up to sides, and the
    // positions and texture coordinates hold sides + 1 vertices each.
    mesh->positions = MapGeometry::FillPositions(sides, radius);
    mesh->texCoords = MapGeometry::FillTexCoords(sides);
    mesh->indices = MapGeometry::FillIndices(sides);
    mesh->CreateBuffers();
    GL::BindVertexArray(mesh->vertexArray);
    Upload(GL_ARRAY_BUFFER, mesh->positionBuffer, mesh->positions.data(), mesh->positions.size() * sizeof(float));
    Upload(GL_ARRAY_BUFFER, mesh->texCoordBuffer, mesh->texCoords.data(), mesh->texCoords.size() * sizeof(float));
    Upload(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer, mesh->indices.data(),
           mesh->indices.size() * sizeof(unsigned int));
    GL::BindVertexArray(0);
    mesh->extent = 0.0f;  // never culled: its size comes from the factory's zoom
    fill->SetModel(model);
    fill->ownsModelCopy = true;
    fill->useFrustumCulling = false;
    fill->material.unlit = true;
    fill->material.alpha = 0.85f;
    fill->origin = glm::vec3(0.0f, 0.0f, -0.01f);
    fill->SetRotation(0.0f, 0.0f, offsetAngle);
    Texture2D* stripes = ResourceManager::GetInstance()->GetTexture("map_stripe", true);
    if (stripes) {
        stripes->nearestFilter = true;
    } else {
        MapFileValues(nullptr, "res/map.json, factory \"" + label + "\"")
            .Report("the texture \"map_stripe\" is not known; the fill shows without stripes");
    }
    fill->material.diffuseTexture = stripes;
}

// The canvas puts the window's size back on return. The line width is a fixed 8 pixels: 8/360 of
// the quad at zoom 1 and 8/720 of a quad twice as large at zoom 2, so it looks equally thick on
// the map unless the drawing was cut smaller.
void MapFactory::DrawOutline() {
    MapCanvas canvas(outlineFramebuffer);
    canvas.Clear(0.0f, 0.0f, 0.0f, 0.0f);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (const MapGeometry::Segment& edge :
         MapGeometry::OutlineEdges(sides, radius, offsetAngle, outlineFramebuffer->width, outlineFramebuffer->height))
        DrawLine2D(edge.from.x, edge.from.y, edge.to.x, edge.to.y, 8.0f, outlineFramebuffer->height, white);
}

void MapFactory::Update(float dt) {
    Entity3D::Update(dt);
    // Set again on every update, so zoom is the value to change; a scale written from outside is
    // lost.
    scale = glm::vec3(zoom, zoom, zoom);
    if (!fill || !fill->model || !fill->model->mesh) return;
    MeshData* mesh = fill->model->mesh;
    MapGeometry::ScrollTexCoords(mesh->texCoords, dt);
    GL::BindArrayBuffer(mesh->texCoordBuffer, true);
    // BufferSubData cannot grow a buffer. This works because scrolling changes the values but not
    // their number, which is still what BuildFill uploaded.
    GL::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(mesh->texCoords.size() * sizeof(float)),
                      mesh->texCoords.data());
}
