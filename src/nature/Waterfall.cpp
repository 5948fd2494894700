#include "nature/Waterfall.h"

Waterfall::Waterfall() {
    typeName = "WATERFALL";
    UpdateHeights();
    firstCutoff = topHeight;
    secondCutoff = bottomHeight;
}

void Waterfall::UpdateHeights() {
    topHeight = position.y + 17.56f * scale.y;
    bottomHeight = position.y - 23.15f * scale.y;
}

void Waterfall::Update(float dt) {
    UpdateHeights();
    Entity3D::Update(dt);
}
