#pragma once
#include "puzzles/ItemSocket.h"

// The carriage of the home lens slide: it holds a lens and rides along the
// slide as the bolt is cranked. Built by its slide.
class HomeLensMover : public ItemSocket {
public:
    HomeLensMover();
    ~HomeLensMover() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override { WriteTagAndTransform(writer, "HOMELENSMOVER"); }

    static const SocketSeat kSeat;
};
