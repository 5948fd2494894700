/*
 * Turns one file entry into a port made of two textured quads: a bar painted white in a small
 * framebuffer during construction, and a gradient whose texture comes from the resource manager.
 * Both become children and move with the port. The destructor body undoes their ties to the
 * framebuffer and the shared quad.
 */
#include "states/MapPort.h"

#include <cfloat>
#include <climits>

#include "render/Color.h"
#include "render/Draw2D.h"
#include "render/Framebuffer.h"
#include "render/ResourceManager.h"
#include "states/MapCanvas.h"
#include "states/MapDrawingBudget.h"
#include "states/MapFileValues.h"
#include "states/MapGeometry.h"
#include "states/MapQuad.h"

namespace {

const float kPositionLimit = 1.0e6f;

}  // namespace

MapPort::MapPort(const rapidjson::Value* element, const std::string& where, MapDrawingBudget* budget) {
    const MapFileValues values(element, where);
    id = values.Integer("id", -1, INT_MIN, INT_MAX);
    const glm::vec2 filePosition = values.Pair("position", glm::vec2(0.0f), -kPositionLimit, kPositionLimit);
    const float orientation = values.Number("orientation", 0.0f, -FLT_MAX, FLT_MAX);

    bar = new Entity3D();
    MapQuad::Attach(bar);
    bar->SetScale(0.026f, 0.08f, 1.0f);
    // An origin of 0.5 centres the unit square on the port in x, while the gradient's 0 makes it
    // start there; the 0.001 between their z values keeps the two out of one plane.
    bar->origin = glm::vec3(0.5f, 0.5f, 0.011f);
    barFramebuffer = new Framebuffer();
    const MapDrawingBudget::Sides sides =
        budget ? budget->TakeFixed(18, 40, where, "port bar") : MapDrawingBudget::Sides{18, 40};
    barFramebuffer->Create(sides.width, sides.height, true, false);
    barFramebuffer->colorTexture.nearestFilter = true;
    {
        MapCanvas canvas(barFramebuffer);
        canvas.Clear(0.0f, 0.0f, 0.0f, 0.0f);
        // The rectangle covers the whole framebuffer, whichever sides the budget granted.
        DrawRect2D(0.0f, 0.0f, static_cast<float>(sides.width), static_cast<float>(sides.height), sides.height,
                   Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    bar->material.diffuseTexture = &barFramebuffer->colorTexture;
    bar->material.alphaDiscardLimit = 0.5f;
    bar->pickingColor = pickingColor;
    AddChild(bar);

    gradient = new Entity3D();
    MapQuad::Attach(gradient);
    gradient->SetScale(0.1f, 0.1f, 1.0f);
    gradient->origin = glm::vec3(0.0f, 0.5f, 0.01f);
    gradient->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("mapport_gradient", true);
    // A missing gradient texture is reported and the port is still built, with its bar.
    if (!gradient->material.diffuseTexture) values.Report("the texture \"mapport_gradient\" is not known; the port shows no gradient");
    gradient->pickingColor = pickingColor;
    AddChild(gradient);

    const glm::vec3 p = MapGeometry::PortPosition(filePosition);
    SetPosition(p.x, p.y, p.z);
    SetRotation(0.0f, 0.0f, orientation);
}

MapPort::~MapPort() {
    // The children go after this body: they must not show the texture of a
    // framebuffer that is gone, nor free the shared quad.
    if (bar) {
        bar->material.diffuseTexture = nullptr;
        MapQuad::Detach(bar);
    }
    if (gradient) MapQuad::Detach(gradient);
    // Deleted after the bar has dropped its pointer to the texture inside.
    delete barFramebuffer;
    barFramebuffer = nullptr;
}
