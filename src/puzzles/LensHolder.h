#pragma once
#include "puzzles/ItemSocket.h"

// The socket of the home room that takes a lens; the hub pairs each holder
// with a laser and switches it on once the lens is seated.
class LensHolder : public ItemSocket {
public:
    LensHolder();
    ~LensHolder() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override { WriteTagAndTransform(writer, "LENSHOLDER"); }

    static const SocketSeat kSeat;
};
