#pragma once
#include "puzzles/ItemSocket.h"

class HomeLensBolt;
class HomeLensMover;

// The home lens slide: a fixed base, a carriage that takes a lens and a
// bolt on the carriage that takes the wrench. The slide itself takes
// nothing; the cranked bolt moves the carriage along it. Nothing is saved.
//
// Owns its base, carriage and bolt as children, in that order.
class HomeLensSlide : public ItemSocket {
public:
    HomeLensSlide();
    ~HomeLensSlide() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override { WriteTagAndTransform(writer, "HOMELENSSLIDE"); }
    // The carriage follows the slide's switch; the bolt keeps its own.
    void SetEnabled(bool on) override;

    HomeLensMover* GetMover() const { return mover; }
    HomeLensBolt* GetBolt() const { return bolt; }
    Entity3D* GetBase() const { return base; }

    // How far the carriage has gone, in steps of 10.5 units.
    float progress = 0.0f;

    static const SocketSeat kSeat;

private:
    Entity3D* base = nullptr;      // child
    HomeLensMover* mover = nullptr;  // child
    HomeLensBolt* bolt = nullptr;    // child
};
