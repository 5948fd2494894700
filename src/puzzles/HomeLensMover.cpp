/*
 * Seats the LENS item, and marks its matrix dirty on every update because the slide moves it by
 * writing its position directly.
 */
#include "puzzles/HomeLensMover.h"

const SocketSeat HomeLensMover::kSeat{"LENS", {2.65f, 9.0f, 1.5f}, 1.0f, {0.0f, 0.0f, 0.0f}, {2.65f, 5.025f, 1.5f}, 0.5f};

HomeLensMover::HomeLensMover() : ItemSocket(kSeat) {
    typeName = "HOMELENSMOVER";
    wantedModelName = "home_lensslide";
    glow = true;
}

HomeLensMover::~HomeLensMover() = default;

void HomeLensMover::Update(float dt) {
    Entity3D::Update(dt);
    matrixDirty = true;
    UpdateHighlight();
}
