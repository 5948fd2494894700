#include "puzzles/HomeLensBolt.h"

#include "app/Tween.h"
#include "puzzles/HomeLensSlide.h"

const SocketSeat HomeLensBolt::kSeat{"WRENCH", {-1.065f, 2.0f, 0.0f}, 1.0f, {0.0f, 0.0f, 0.0f}, {-1.065f, 0.161f, 0.0f}, 0.5f};

HomeLensBolt::HomeLensBolt() : ItemSocket(kSeat) {
    typeName = "HOMELENSBOLT";
    wantedModelName = "home_lensslidebolt";
    glow = true;
}

HomeLensBolt::~HomeLensBolt() = default;

void HomeLensBolt::Update(float dt) {
    Entity3D::Update(dt);
    matrixDirty = true;
    UpdateHighlight();
}

// Three cranks: the wrench turns over, the carriage steps a tenth of the
// slide while it turns, and the wrench snaps back. The wrench's turns are
// its own tweens and stop with it; the carriage's steps are the slide's.
void HomeLensBolt::OnSeated() {
    Tweener* engine = Tweener::GetInstance();
    float* turn = &item->rotation.x;
    auto* slide = dynamic_cast<HomeLensSlide*>(parent);
    for (int crank = 0; crank < 3; ++crank) {
        const float start = 1.25f * static_cast<float>(crank);
        Tween::To({{turn, 1.0f}}, 10, 0, start, nullptr, engine, 1.0f, &item->tweenOwner);
        if (slide)
            Tween::To({{&slide->progress, 0.1f * static_cast<float>(crank + 1)}}, 1, 0, start + 0.5f, nullptr, engine,
                      0.5f, &slide->tweenOwner);
        Tween::To({{turn, 0.0f}}, 1, 0, start + 1.0f, nullptr, engine, 0.25f, &item->tweenOwner);
    }
}
