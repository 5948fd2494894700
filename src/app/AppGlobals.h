#pragma once
// Process-wide values of the frame. Plain globals on purpose: every subsystem
// sizes things to the window or checks the running flag without a lookup.
#include <string>

struct SDL_Window;
struct SDL_Renderer;
class Callback;
class CStatsAndAchievements;
class WorldMap;

extern bool AppRunning;
extern bool LoggingEnabled;
extern int WindowWidth;
extern int WindowHeight;
extern bool FullscreenSetting;
extern bool FullscreenToggleRequested;
extern bool TweakBarsActive;
extern int CursorRequest;
// What the gamepad cursor shows in controller mode: 1 usable, 3 refused;
// the play states reset it every update.
extern int CursorHint;
// Raised by a valve wheel on every frame it is turned; the room state
// copies it into its pad cursor's anchored flag and clears it every update.
extern bool ValveTurning;
extern SDL_Window* AppWindow;
extern void* AppContext;  // SDL_GLContext
extern SDL_Renderer* AppRenderer;
extern const std::string GameTitle;
extern Callback* StartCallback;
extern CStatsAndAchievements* StatsClient;
extern WorldMap* SharedWorldMap;
extern float AppClock;

// Cursor shapes that objects may ask for during a frame.
enum CursorShape { CURSOR_ARROW = 0, CURSOR_HAND = 1, CURSOR_NO = 2, CURSOR_HIDDEN = 3 };
