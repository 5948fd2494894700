#pragma once
#include "puzzles/ItemSocket.h"

// The bolt on the home lens slide's carriage: a wrench seated in it is
// cranked three times, each crank pushing the carriage a step along the
// slide. Built by its slide, which it drives.
class HomeLensBolt : public ItemSocket {
public:
    HomeLensBolt();
    ~HomeLensBolt() override;

    void Update(float dt) override;
    void WriteJSON(JsonWriter& writer) override { WriteTagAndTransform(writer, "HOMELENSBOLT"); }

    static const SocketSeat kSeat;

protected:
    void OnSeated() override;
};
