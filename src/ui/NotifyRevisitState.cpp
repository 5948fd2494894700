#include "ui/NotifyRevisitState.h"

NotifyRevisitState::NotifyRevisitState() : PlaceholderState("NotifyRevisitState", 0.10f, 0.10f, 0.15f) {}
