/*
 * Sets the start-up value of each process-wide variable: a 1280 x 720 window, the running flag
 * already up, the other flags down and every pointer null.
 */
#include "app/AppGlobals.h"

bool AppRunning = true;
bool LoggingEnabled = false;
int WindowWidth = 1280;
int WindowHeight = 720;
bool FullscreenSetting = false;
bool FullscreenToggleRequested = false;
bool TweakBarsActive = false;
int CursorRequest = 0;
int CursorHint = 0;
bool ValveTurning = false;
SDL_Window* AppWindow = nullptr;
void* AppContext = nullptr;
SDL_Renderer* AppRenderer = nullptr;
const std::string GameTitle = "Harrowtone";
Callback* StartCallback = nullptr;
CStatsAndAchievements* StatsClient = nullptr;
WorldMap* SharedWorldMap = nullptr;
float AppClock = 0.0f;
