/*
 * Passes a name and a dark colour to PlaceholderState.
 */
#include "ui/SplashState.h"

SplashState::SplashState() : PlaceholderState("SplashState", 0.10f, 0.10f, 0.12f) {}
