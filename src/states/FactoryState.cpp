#include "states/FactoryState.h"

FactoryState::FactoryState(int arrivalIndex, const std::string& factoryName, int outroArg)
    : PlaceholderState("FactoryState", 0.10f, 0.12f, 0.16f),
      arrivalIndex(arrivalIndex), factoryName(factoryName), outroArg(outroArg) {
    // Doors look for the exterior below them by this name.
    name = "FACTORY_STATE";
}

void FactoryState::StartOutro(int) { ++outroStarts; }
