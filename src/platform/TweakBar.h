#pragma once

// The debug tweak bars, drawn by Dear ImGui through its SDL2 and OpenGL 3
// backends, behind the small C interface the game's debug screens use. One
// set of bars exists per program; this layer owns them and their variable
// lists (the variables themselves stay the caller's). Every call is safe in
// any order: a call that cannot do its job logs why and answers 0.

struct CTwBar;
typedef CTwBar TwBar;

// Graphics interfaces TwInit knows; only the OpenGL core profile is drawn.
enum TwGraphAPI { TW_OPENGL = 1, TW_OPENGL_CORE = 5 };

// Variable types, numbered as the debug screens pass them.
enum TwType {
    TW_TYPE_BOOLCPP = 1,
    TW_TYPE_INT32 = 10,
    TW_TYPE_FLOAT = 12,
    TW_TYPE_COLOR3F = 15,
    TW_TYPE_DIR3F = 21,
};

typedef void (*TwButtonCallback)(void* clientData);
typedef void (*TwErrorHandler)(const char* errorMessage);

// Where refusals are reported, as one sentence each; null (the default)
// drops them. The layer lies below the game's log, which registers here.
void TwHandleErrors(TwErrorHandler handler);

// Needs the current SDL window with its GL context. 1 when ready.
int TwInit(int graphAPI, void* device);
// Deletes every bar and shuts ImGui down; harmless when never initialised.
int TwTerminate();
int TwWindowSize(int width, int height);

// A new, empty bar; null when the name is empty or already taken.
TwBar* TwNewBar(const char* barName);
// "barName size='w h' position='x y'". Unknown bars, parameters and
// malformed values are logged and rejected (0).
int TwDefine(const char* definition);
// 0 for a bar that does not exist (also one already deleted).
int TwDeleteBar(TwBar* bar);
// Binds a variable of the caller's. The definition takes "step", "min" and
// "max"; anything else rejects the variable.
int TwAddVarRW(TwBar* bar, const char* name, int type, void* variable, const char* definition);
int TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* clientData,
                const char* definition);

// Draws every bar over the current framebuffer and leaves the GL as it found
// it, so the game's cached GL state stays true.
int TwDraw();

// Gives ImGui the event; non-zero only when a bar wants it (the pointer is
// over a bar or dragging one of its values, or a bar edits text), so the game
// must not see it.
int TwEventSDL(const void* sdlEvent, unsigned char sdlMajorVersion, unsigned char sdlMinorVersion);
