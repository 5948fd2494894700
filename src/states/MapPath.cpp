/*
 * Builds one textured map piece from its file entry and then lets it follow the objects above it:
 * Update takes the visibility from the parent, and the turn and radius from the factory one level
 * further up. The constructor reaches neither, so it sizes the piece for a radius of 1 until the
 * first Update under a factory.
 */
#include "states/MapPath.h"

#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "states/MapFactory.h"
#include "states/MapFileValues.h"
#include "states/MapGeometry.h"
#include "states/MapQuad.h"

MapPath::MapPath(const rapidjson::Value* element, const std::string& where) {
    const MapFileValues values(element, where);
    const glm::vec2 filePosition = values.Pair("position", glm::vec2(0.0f), -1.0e6f, 1.0e6f);
    name = values.String("name", "");

    MapQuad::Attach(this);
    origin = glm::vec3(0.0f, 0.0f, 0.001f);
    material.alphaDiscardLimit = 0.5f;
    material.diffuseTexture = name.empty() ? nullptr : ResourceManager::GetInstance()->GetTexture(name, true);
    if (!material.diffuseTexture) {
        values.Report("the path texture \"" + name + "\" is not known; the piece is not shown");
        // Without a texture there is no size to draw it at.
        SetScale(0.0f, 0.0f, 1.0f);
    } else {
        scale = MapGeometry::PathScale(material.diffuseTexture->width, material.diffuseTexture->height, 1.0f);
    }
    const glm::vec3 p = MapGeometry::PiecePosition(filePosition);
    SetPosition(p.x, p.y, p.z);
}

MapPath::~MapPath() { MapQuad::Detach(this); }

void MapPath::Update(float dt) {
    Entity3D::Update(dt);
    if (!parent) return;
    visible = parent->visible;
    auto* factory = dynamic_cast<MapFactory*>(parent->parent);
    if (!factory) return;
    rotation = glm::vec3(0.0f, 0.0f, factory->offsetAngle);
    // A piece without a texture skips this and keeps the zero scale from the constructor, so it
    // stays unseen.
    if (Texture2D* texture = material.diffuseTexture)
        scale = MapGeometry::PathScale(texture->width, texture->height, factory->radius);
}

void MapPath::UpdateMatrix() {
    // Update assigns rotation and scale as plain fields, which marks nothing dirty, so the flag is
    // raised here.
    matrixDirty = true;
    Entity3D::UpdateMatrix();
}
