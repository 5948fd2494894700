#include "ui/CinemaState.h"

#include "app/Log.h"

CinemaState::CinemaState() { Log::Write("CinemaState created."); }

CinemaState::~CinemaState() = default;
