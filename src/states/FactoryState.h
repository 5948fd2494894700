#pragma once
#include <string>

#include "states/PlaceholderState.h"

// Placeholder: the real screen comes with its own subsystem. It keeps what
// a door hands it on the way out of a factory.
class FactoryState : public PlaceholderState {
public:
    FactoryState(int arrivalIndex, const std::string& factoryName, int outroArg);

    // Sets the exterior up for the player's arrival at arrivalIndex.
    void StartOutro(int value);

    int arrivalIndex;
    int outroStarts = 0;
    std::string factoryName;

private:
    int outroArg;
};
