#include "states/FactoryState.h"

FactoryState::FactoryState(int arrivalIndex, const std::string& factoryName, int outroArg) : PlaceholderState("FactoryState", 0.10f, 0.12f, 0.16f), arrivalIndex(arrivalIndex), factoryName(factoryName), outroArg(outroArg) {
    // The pause menu looks the exterior up by this name.
    name = "FACTORY_STATE";
    pausable = true;
}
