/*
 * Hands FlagIndicator a green light and the id's flag key.
 */
#include "puzzles/HexIndicator.h"

HexIndicator::HexIndicator(int indicatorId)
    : FlagIndicator("HEX_INDICATOR", indicatorId, FlagFor(indicatorId), Color(0.0f, 0.564f, 0.0f, 1.0f),
                    "indicatorLight_on_hex") {}
