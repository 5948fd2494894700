/*
 * Supplies only a name and three equal values to its base.
 */
#include "ui/CreditsState.h"

CreditsState::CreditsState() : PlaceholderState("CreditsState", 0.05f, 0.05f, 0.05f) {}
