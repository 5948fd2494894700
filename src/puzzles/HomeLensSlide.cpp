/*
 * Builds the base, carriage and bolt as children that live on one number, progress. The bolt's
 * cranks tween it from outside, and Update turns it into a place for the carriage and then one for
 * the bolt.
 */
#include "puzzles/HomeLensSlide.h"

#include "app/Tween.h"
#include "puzzles/HomeLensBolt.h"
#include "puzzles/HomeLensMover.h"

const SocketSeat HomeLensSlide::kSeat{};

HomeLensSlide::HomeLensSlide() : ItemSocket(kSeat) {
    typeName = "HOMELENSSLIDE";
    glow = true;
    base = new Entity3D();
    base->wantedModelName = "home_lensslidebase";
    base->pickingColor = pickingColor;
    AddChild(base);
    mover = new HomeLensMover();
    AddChild(mover);
    bolt = new HomeLensBolt();
    AddChild(bolt);
}

// The carriage's steps run on this slide's tween owner and end with it;
// cancelled here already, before the children go.
HomeLensSlide::~HomeLensSlide() {
    tweenOwner.CancelAll();
    Tween::RemoveTweensOf(&progress);
}

void HomeLensSlide::SetEnabled(bool on) {
    enabled = on;
    if (mover) mover->SetEnabled(on);
}

void HomeLensSlide::Update(float dt) {
    Entity3D::Update(dt);
    matrixDirty = true;
    UpdateHighlight();
    // Three cranks leave progress at 0.3, which puts the carriage at z = 3.15.
    if (mover) mover->position = glm::vec3(0.0f, 0.0f, progress * 10.5f);
    // Reads the carriage's matrix as last worked out, not the position just written.
    if (mover && bolt) bolt->position = glm::vec3(mover->modelMatrix[3]) - position + glm::vec3(0.478f, 1.818f, 1.321f);
}
