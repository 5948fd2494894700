/*
 * Builds a doorway's mark from its file entry: a framebuffer, sized by the budget or 40 x 40
 * without one, is cleared to grey once and becomes the texture of a small quad. After that each
 * update only copies the parent's visibility.
 */
#include "states/MapDoorway.h"

#include <cfloat>

#include "render/Framebuffer.h"
#include "states/MapCanvas.h"
#include "states/MapDrawingBudget.h"
#include "states/MapFileValues.h"
#include "states/MapGeometry.h"
#include "states/MapQuad.h"

MapDoorway::MapDoorway(const rapidjson::Value* element, const std::string& where, MapDrawingBudget* budget) {
    const MapFileValues values(element, where);
    const glm::vec2 filePosition = values.Pair("position", glm::vec2(0.0f), -1.0e6f, 1.0e6f);
    const float angle = values.Number("angle", 0.0f, -FLT_MAX, FLT_MAX);

    MapQuad::Attach(this);
    SetScale(0.02f, 0.04f, 1.0f);
    origin = glm::vec3(0.5f, 0.5f, 0.0125f);
    SetRotation(0.0f, 0.0f, angle);
    framebuffer = new Framebuffer();
    const MapDrawingBudget::Sides sides = budget ? budget->TakeFixed(40, 40, where, "doorway")
                                                 : MapDrawingBudget::Sides{40, 40};
    framebuffer->Create(sides.width, sides.height, true, false);
    {
        MapCanvas canvas(framebuffer);
        canvas.Clear(0.125f, 0.125f, 0.125f, 1.0f);
    }
    material.diffuseTexture = &framebuffer->colorTexture;
    const glm::vec3 p = MapGeometry::PiecePosition(filePosition);
    SetPosition(p.x, p.y, p.z);
}

// The material points into the framebuffer's texture, so it lets go of it before the framebuffer
// is deleted.
MapDoorway::~MapDoorway() {
    material.diffuseTexture = nullptr;
    MapQuad::Detach(this);
    delete framebuffer;
    framebuffer = nullptr;
}

void MapDoorway::Update(float dt) {
    Entity3D::Update(dt);
    // Copied on every update, so a visibility set on the doorway itself lasts only until the next
    // one while it has a parent.
    if (parent) visible = parent->visible;
}

void MapDoorway::UpdateMatrix() {
    matrixDirty = true;
    Entity3D::UpdateMatrix();
}
