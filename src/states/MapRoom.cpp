/*
 * Reads one room from the map file, builds its doorways and paths as children, settles the pixel
 * size of its picture and paints it. From then on Update compares the size with the one last
 * painted and repaints on a difference. A changed highlight is not noticed there: whoever sets the
 * flag must call Redraw.
 */
#include "states/MapRoom.h"

#include <cfloat>

#include <rapidjson/document.h>

#include "render/Color.h"
#include "render/Draw2D.h"
#include "render/Framebuffer.h"
#include "states/MapCanvas.h"
#include "states/MapDoorway.h"
#include "states/MapDrawingBudget.h"
#include "states/MapFileValues.h"
#include "states/MapGeometry.h"
#include "states/MapPath.h"
#include "states/MapQuad.h"

namespace {

// More pieces than any room has doors would only cost framebuffers.
const size_t kMaxPieces = 64;

}  // namespace

MapRoom::MapRoom(float roomOutlineWidth, const rapidjson::Value* element, const std::string& where,
                 MapDrawingBudget* budget, float factoryZoom)
    : borderFactor(roomOutlineWidth) {
    // Two readers work on the same entry: the first fetches the id, so that reports from the
    // second can name the room.
    const MapFileValues first(element, where);
    id = first.String("id", "");
    const MapFileValues values(element, where + ", room \"" + id + "\"");
    const glm::vec2 filePosition = values.Pair("position", glm::vec2(0.0f), -1.0e6f, 1.0e6f);
    const float angle = values.Number("angle", 0.0f, -FLT_MAX, FLT_MAX);
    const glm::vec2 dimensions = values.Pair("dimensions", glm::vec2(10.0f), 0.5f, 1.0e6f);
    width = dimensions.x;
    height = dimensions.y;

    if (const rapidjson::Value* list = values.Array("doorways", kMaxPieces))
        for (rapidjson::SizeType i = 0; i < list->Size() && i < kMaxPieces; ++i) {
            // The number in a report is the entry's place in the file; skipped entries make it
            // differ from the place in the vector.
            const std::string piece = values.Where() + ", doorway " + std::to_string(i);
            if (!(*list)[i].IsObject()) {
                values.Report("doorway " + std::to_string(i) + " is not an object; it is left out");
                continue;
            }
            auto* doorway = new MapDoorway(&(*list)[i], piece, budget);
            doorways.push_back(doorway);
            AddChild(doorway);
        }
    if (const rapidjson::Value* list = values.Array("paths", kMaxPieces))
        for (rapidjson::SizeType i = 0; i < list->Size() && i < kMaxPieces; ++i) {
            const std::string piece = values.Where() + ", path " + std::to_string(i);
            if (!(*list)[i].IsObject()) {
                values.Report("path " + std::to_string(i) + " is not an object; it is left out");
                continue;
            }
            auto* path = new MapPath(&(*list)[i], piece);
            paths.push_back(path);
            AddChild(path);
        }

    const glm::vec3 p = MapGeometry::PiecePosition(filePosition);
    SetPosition(p.x, p.y, p.z);
    SetRotation(0.0f, 0.0f, angle);
    MapQuad::Attach(this);
    origin = glm::vec3(0.5f, 0.5f, 0.01f);
    // Kept for good: nothing changes a room's size after it is built.
    const glm::vec2 wanted(2.0f * width, 2.0f * height);
    // The budget gets the wanted pixels and the extent in the world: a 10 by 10 room asks for 20
    // by 20 pixels and, at zoom 1, covers 0.1 by 0.1.
    if (budget) {
        const MapDrawingBudget::Sides sides =
            budget->Take(wanted, 0.01f * factoryZoom * glm::vec2(width, height), values.Where(), "room");
        drawingWidth = sides.width;
        drawingHeight = sides.height;
    } else {
        const int limit = MapQuad::MaxDrawingSide();
        drawingWidth = MapGeometry::DrawingSide(wanted.x, limit);
        drawingHeight = MapGeometry::DrawingSide(wanted.y, limit);
    }
    // Comes last, as it needs the size, the border factor and the drawing's sides.
    Redraw();
}

MapRoom::~MapRoom() {
    // The material lets go of the texture before the framebuffer holding it is deleted.
    material.diffuseTexture = nullptr;
    MapQuad::Detach(this);
    delete framebuffer;
    framebuffer = nullptr;
}

void MapRoom::Update(float dt) {
    Entity3D::Update(dt);
    // Exact comparison works because the drawn values are plain copies.
    if (width != drawnWidth || height != drawnHeight) Redraw();
}

void MapRoom::Redraw() {
    scale = glm::vec3(0.01f * width, 0.01f * height, 1.0f);
    // Later calls reuse this framebuffer, so a resized room stretches the same number of pixels
    // over its new scale.
    if (!framebuffer) {
        framebuffer = new Framebuffer();
        framebuffer->Create(drawingWidth, drawingHeight, true, false);
        framebuffer->colorTexture.nearestFilter = true;
        material.diffuseTexture = &framebuffer->colorTexture;
    }
    {
        MapCanvas canvas(framebuffer);
        if (highlighted)
            canvas.Clear(0.23f, 0.43f, 0.22f, 1.0f);
        else
            canvas.Clear(0.125f, 0.125f, 0.125f, 1.0f);
        // Lets a caller see that the picture is behind the flag, as MapState does.
        drawnHighlighted = highlighted;
        const Color white(1.0f, 1.0f, 1.0f, 1.0f);
        for (const MapGeometry::Rect& band :
             MapGeometry::RoomBorder(framebuffer->width, framebuffer->height, borderFactor))
            DrawRect2D(band.x, band.y, band.width, band.height, framebuffer->height, white);
    }
    drawnWidth = width;
    drawnHeight = height;
    ++drawCount;
}
