/*
 * Draws small windows of editable variables over an SDL and OpenGL scene, with Dear ImGui doing
 * the work behind the Tw calls. Bars and their rows collect in g_bars, which also works before
 * TwInit; TwDraw walks that list each frame and lets ImGui write straight through the stored
 * pointers. Between frames TwEventSDL records the pointer for the next draw and tests events
 * against the rectangles the last draw left behind. TwInit needs a current GL context and has to
 * succeed before anything can be drawn.
 */
#include "platform/TweakBar.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row of a bar. The variable stays the caller's memory and must outlive the row, because
// drawing reads and writes through it; for a button it carries the client data passed to the
// callback.
struct TweakVar {
    std::string name;
    int type = 0;
    void* variable = nullptr;
    float step = 1.0f;
    // ImGui's drags take equal bounds for none, so a missing bound is the
    // float range's end rather than 0.
    float minimum = -FLT_MAX, maximum = FLT_MAX;
    TwButtonCallback callback = nullptr;   // set for buttons
};

}  // namespace

// x, y, width and height are what the definitions ask for; the drawn values are what ImGui made of
// them after the user's dragging. The two can differ, so a hit test needs the drawn ones.
struct CTwBar {
    std::string name;
    std::vector<TweakVar> vars;
    float x = 16.0f, y = 16.0f, width = 200.0f, height = 320.0f;
    bool placeAgain = true;  // a definition moved or sized it
    // Where ImGui last drew it, for telling which events are the bar's.
    float drawnX = 0.0f, drawnY = 0.0f, drawnWidth = 0.0f, drawnHeight = 0.0f;
};

namespace {

// True while the ImGui context and both backends exist; drawing, events and shutdown depend on it.
bool g_ready = false;
// The pointer as the events told it. The backend polls the system instead,
// and only for a window it believes focused, which a window without a
// window manager never is.
float g_mouseX = -1.0f, g_mouseY = -1.0f;
// Held follows the button itself, while pressed remembers a press until the next TwDraw uses it
// up.
bool g_mouseHeld = false, g_mousePressed = false;
int g_width = 0, g_height = 0;
// Never destroyed: a state deleting its bars during the exit-time teardown
// must still find the list.
std::vector<std::unique_ptr<TwBar>>& g_bars = *new std::vector<std::unique_ptr<TwBar>>();

TwBar* FindBar(const std::string& name) {
    for (const auto& bar : g_bars) {
        if (bar->name == name) return bar.get();
    }
    return nullptr;
}

// Compares addresses without dereferencing the argument, so a pointer to a deleted bar can be
// asked about.
bool IsLive(const TwBar* bar) {
    for (const auto& live : g_bars) {
        if (live.get() == bar) return true;
    }
    return false;
}

// The whole text has to be a number: "1.5" passes, "1.5x" and an empty text fail. The output is
// untouched on failure.
bool ParseFloat(const std::string& text, float* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') return false;
    *out = value;
    return true;
}

// Takes exactly two numbers: "200 320" gives 200 and 320, while "200" or "200 320 1" fails. The
// first output may already be written when the second number is bad, so neither counts after
// false.
bool ParsePair(const std::string& text, float* a, float* b) {
    std::istringstream in(text);
    std::string first, second, rest;
    if (!(in >> first >> second) || (in >> rest)) return false;
    return ParseFloat(first, a) && ParseFloat(second, b);
}

// Splits "key=value key='a b'" into pairs; false on a token without '=' or
// an unclosed quote.
bool SplitParameters(const std::string& text, std::vector<std::pair<std::string, std::string>>* out) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        const std::size_t equals = text.find('=', i);
        const std::size_t space = text.find(' ', i);
        // An '=' beyond the next space belongs to a later token: in "min max=5" the word min has
        // none of its own.
        if (equals == std::string::npos || (space != std::string::npos && space < equals)) return false;
        const std::string key = text.substr(i, equals - i);
        i = equals + 1;
        std::string value;
        if (i < text.size() && (text[i] == '\'' || text[i] == '"')) {
            // The closing quote must match the opening one, so the other kind may appear inside
            // the value. For "size='200 320'" the quotes stand at 5 and 13, and the 7 characters
            // between them are the value.
            const std::size_t close = text.find(text[i], i + 1);
            if (close == std::string::npos) return false;
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const std::size_t stop = text.find(' ', i);
            value = text.substr(i, stop == std::string::npos ? std::string::npos : stop - i);
            i = stop == std::string::npos ? text.size() : stop;
        }
        if (key.empty()) return false;
        out->emplace_back(key, value);
    }
    return true;
}

TwErrorHandler g_errorHandler = nullptr;

// Without a handler a failure shows only in the caller's return value.
void Reject(const std::string& what) {
    if (g_errorHandler) g_errorHandler(what.c_str());
}

// The right and bottom edges are outside, so a bar that has not been drawn yet, with a size of
// zero, contains no point.
bool Inside(const TwBar& bar, float x, float y) {
    return x >= bar.drawnX && y >= bar.drawnY && x < bar.drawnX + bar.drawnWidth &&
           y < bar.drawnY + bar.drawnHeight;
}

bool OverAnyBar(float x, float y) {
    for (const auto& bar : g_bars) {
        if (Inside(*bar, x, y)) return true;
    }
    return false;
}

// Halved: ImGui subtracts one int bound from the other.
int IntBound(float bound) {
    // As a float, 1073741823 rounds up to 1073741824, which still fits an int, so the cast at the
    // end stays in range.
    const float limit = static_cast<float>(INT_MAX / 2);
    // Written as a negation so that NaN ends here as well instead of reaching the cast, where its
    // result would be undefined.
    if (!(bound > -limit)) return -INT_MAX / 2;
    if (bound > limit) return INT_MAX / 2;
    return static_cast<int>(bound);
}

// The name is both the label and ImGui's identifier within the window, so the rows of one bar need
// different names.
void DrawVar(TweakVar& var) {
    const float speed = var.step;
    switch (var.type) {
        case TW_TYPE_FLOAT:
            ImGui::DragFloat(var.name.c_str(), static_cast<float*>(var.variable), speed, var.minimum, var.maximum);
            break;
        case TW_TYPE_COLOR3F:
            // Edits three consecutive floats; step and bounds have no effect on a colour.
            ImGui::ColorEdit3(var.name.c_str(), static_cast<float*>(var.variable));
            break;
        case TW_TYPE_DIR3F:
            ImGui::DragFloat3(var.name.c_str(), static_cast<float*>(var.variable), speed, var.minimum, var.maximum);
            break;
        case TW_TYPE_INT32:
            ImGui::DragInt(var.name.c_str(), static_cast<int*>(var.variable), speed, IntBound(var.minimum),
                           IntBound(var.maximum));
            break;
        case TW_TYPE_BOOLCPP:
            ImGui::Checkbox(var.name.c_str(), static_cast<bool*>(var.variable));
            break;
        default:
            // The callback runs in the middle of the frame, while TwDraw is walking the bars and
            // their rows, so it must not add or delete either.
            if (var.callback && ImGui::Button(var.name.c_str())) var.callback(var.variable);
            break;
    }
}

}  // namespace

void TwHandleErrors(TwErrorHandler handler) { g_errorHandler = handler; }

int TwInit(int graphAPI, void* /*device*/) {
    if (g_ready) return 1;
    if (graphAPI != TW_OPENGL_CORE) {
        Reject("only the OpenGL core profile is supported.");
        return 0;
    }
    // Both are taken from the calling thread's current state, so the caller has to make its
    // context current first.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!window || !context) {
        Reject("no window with a current GL context.");
        return 0;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // bars start where their definitions put them
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 150")) {
        Reject("ImGui could not be started.");
        ImGui::DestroyContext();
        return 0;
    }
    // Replaces any size given before initialisation; later changes arrive through TwWindowSize.
    SDL_GetWindowSize(window, &g_width, &g_height);
    g_ready = true;
    return 1;
}

int TwTerminate() {
    // Bars can exist without TwInit, so they go before the readiness check. Pointers to them are
    // dead from here on.
    g_bars.clear();
    if (!g_ready) return 1;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    g_ready = false;
    // A later TwInit then starts with the pointer off the window and no button down.
    g_mouseX = g_mouseY = -1.0f;
    g_mouseHeld = g_mousePressed = false;
    return 1;
}

int TwWindowSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Reject("the window size must be positive.");
        return 0;
    }
    g_width = width;
    g_height = height;
    return 1;
}

// The list owns the bar, and the returned pointer stays valid until TwDeleteBar or TwTerminate:
// growing the list moves the owning pointers, not the bars.
TwBar* TwNewBar(const char* barName) {
    const std::string name = barName ? barName : "";
    if (name.empty() || FindBar(name)) {
        Reject("a bar needs a name of its own (\"" + name + "\").");
        return nullptr;
    }
    g_bars.push_back(std::make_unique<TwBar>());
    g_bars.back()->name = name;
    // The new bar is already counted, hence the minus one: the first starts at 16, the second at
    // 228, the third at 440.
    g_bars.back()->y = 16.0f + 212.0f * static_cast<float>(g_bars.size() - 1);
    return g_bars.back().get();
}

int TwDefine(const char* definition) {
    const std::string text = definition ? definition : "";
    const std::size_t space = text.find(' ');
    // The name ends at the first space; without one the whole text is the name, and the call
    // succeeds without changing anything.
    const std::string barName = text.substr(0, space);
    TwBar* bar = FindBar(barName);
    if (!bar) {
        Reject("no bar named \"" + barName + "\" to define.");
        return 0;
    }
    std::vector<std::pair<std::string, std::string>> parameters;
    if (space != std::string::npos && !SplitParameters(text.substr(space + 1), &parameters)) {
        Reject("the definition \"" + text + "\" is malformed.");
        return 0;
    }
    // Parameters take effect one by one, so those ahead of a bad one stay applied although the
    // call returns 0.
    for (const auto& parameter : parameters) {
        float a = 0.0f, b = 0.0f;
        if (parameter.first != "size" && parameter.first != "position") {
            Reject("unknown bar parameter \"" + parameter.first + "\".");
            return 0;
        }
        // A size must be positive, but a position may be zero or negative.
        if (!ParsePair(parameter.second, &a, &b) || (parameter.first == "size" && (a <= 0.0f || b <= 0.0f))) {
            Reject("bad value \"" + parameter.second + "\" for \"" + parameter.first + "\".");
            return 0;
        }
        if (parameter.first == "size") {
            bar->width = a;
            bar->height = b;
        } else {
            bar->x = a;
            bar->y = b;
        }
        bar->placeAgain = true;
    }
    return 1;
}

// Searches by address, so null or an already deleted bar is refused rather than freed. The
// variables its rows point to are left alone.
int TwDeleteBar(TwBar* bar) {
    for (auto it = g_bars.begin(); it != g_bars.end(); ++it) {
        if (it->get() == bar) {
            g_bars.erase(it);
            return 1;
        }
    }
    Reject("the bar to delete does not exist.");
    return 0;
}

int TwAddVarRW(TwBar* bar, const char* name, int type, void* variable, const char* definition) {
    const std::string varName = name ? name : "";
    if (!IsLive(bar) || varName.empty() || !variable) {
        Reject("a variable needs a live bar, a name and a value (\"" + varName + "\").");
        return 0;
    }
    if (type != TW_TYPE_FLOAT && type != TW_TYPE_COLOR3F && type != TW_TYPE_DIR3F && type != TW_TYPE_INT32 &&
        type != TW_TYPE_BOOLCPP) {
        Reject("unknown variable type " + std::to_string(type) + " for \"" + varName + "\".");
        return 0;
    }
    // The row is built aside and added after all its parameters have passed, so a bad definition
    // leaves the bar as it was.
    TweakVar var;
    var.name = varName;
    var.type = type;
    var.variable = variable;
    std::vector<std::pair<std::string, std::string>> parameters;
    if (!SplitParameters(definition ? definition : "", &parameters)) {
        Reject("the definition of \"" + varName + "\" is malformed.");
        return 0;
    }
    for (const auto& parameter : parameters) {
        float value = 0.0f;
        // Picks the member the key sets; an unknown key leaves null and is rejected below. With
        // "min=0 max=1" the step keeps its default of 1.
        float* field = parameter.first == "step"  ? &var.step
                       : parameter.first == "min" ? &var.minimum
                       : parameter.first == "max" ? &var.maximum
                                                  : nullptr;
        if (!field || !ParseFloat(parameter.second, &value)) {
            Reject("bad parameter \"" + parameter.first + "=" + parameter.second + "\" for \"" + varName + "\".");
            return 0;
        }
        *field = value;
    }
    bar->vars.push_back(var);
    return 1;
}

// The definition is ignored, and clientData may be null because it is merely handed on to the
// callback.
int TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* clientData,
                const char* /*definition*/) {
    const std::string varName = name ? name : "";
    if (!IsLive(bar) || varName.empty() || !callback) {
        Reject("a button needs a live bar, a name and a callback (\"" + varName + "\").");
        return 0;
    }
    TweakVar var;
    var.name = varName;
    var.callback = callback;
    var.variable = clientData;
    bar->vars.push_back(var);
    return 1;
}

int TwDraw() {
    if (!g_ready) {
        // Drawing is asked for every frame, so the complaint is made once rather than each time.
        static bool told = false;
        if (!told) Reject("drawing was asked for before initialisation.");
        told = true;
        return 0;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The overrides below belong between the backend's NewFrame, which fills in the same fields,
    // and ImGui::NewFrame, which reads them; moved to either side they would be lost.
    ImGuiIO& io = ImGui::GetIO();
    if (g_width > 0 && g_height > 0) {
        io.DisplaySize = ImVec2(static_cast<float>(g_width), static_cast<float>(g_height));
    }
    io.MousePos = ImVec2(g_mouseX, g_mouseY);
    // A press and release between two frames still counts as a click.
    io.MouseDown[0] = g_mouseHeld || g_mousePressed;
    g_mousePressed = false;
    ImGui::NewFrame();
    for (const auto& bar : g_bars) {
        // Always enforces the place for one frame after a definition. By then Once is used up as
        // well, so later frames leave the bar where the user dragged it.
        const ImGuiCond when = bar->placeAgain ? ImGuiCond_Always : ImGuiCond_Once;
        ImGui::SetNextWindowPos(ImVec2(bar->x, bar->y), when);
        ImGui::SetNextWindowSize(ImVec2(bar->width, bar->height), when);
        bar->placeAgain = false;
        ImGui::Begin(bar->name.c_str(), nullptr, ImGuiWindowFlags_NoCollapse);
        // A negative width makes each field end 70 pixels short of the right edge, which leaves
        // room for the labels.
        ImGui::PushItemWidth(-70.0f);
        for (TweakVar& var : bar->vars) DrawVar(var);
        ImGui::PopItemWidth();
        // These queries refer to the window now being built, so they must come before End.
        const ImVec2 position = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        bar->drawnX = position.x;
        bar->drawnY = position.y;
        bar->drawnWidth = size.x;
        bar->drawnHeight = size.y;
        ImGui::End();
    }
    ImGui::Render();
    // The backend saves and restores every GL state it changes.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return 1;
}

// Returns nonzero when a bar claims the event and the caller should not act on it too. The
// rectangles and ImGui's flags date from the last drawn frame.
int TwEventSDL(const void* sdlEvent, unsigned char, unsigned char) {
    if (!g_ready || !sdlEvent) return 0;
    const SDL_Event* event = static_cast<const SDL_Event*>(sdlEvent);
    // The backend answers true for every mouse and key event, so its answer
    // says nothing about who the event belongs to.
    ImGui_ImplSDL2_ProcessEvent(event);
    if (event->type == SDL_MOUSEMOTION) {
        g_mouseX = static_cast<float>(event->motion.x);
        g_mouseY = static_cast<float>(event->motion.y);
    } else if ((event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP) &&
               event->button.button == SDL_BUTTON_LEFT) {
        // A click updates the position too, so it lands correctly even when no motion event came
        // before it.
        g_mouseX = static_cast<float>(event->button.x);
        g_mouseY = static_cast<float>(event->button.y);
        g_mouseHeld = event->type == SDL_MOUSEBUTTONDOWN;
        if (g_mouseHeld) g_mousePressed = true;
    }
    const ImGuiIO& io = ImGui::GetIO();
    // An item being dragged keeps the mouse even after the pointer leaves its bar, so the release
    // outside is still claimed.
    const bool dragging = ImGui::IsAnyItemActive();
    switch (event->type) {
        case SDL_MOUSEMOTION:
            return dragging || OverAnyBar(static_cast<float>(event->motion.x), static_cast<float>(event->motion.y));
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return dragging || OverAnyBar(static_cast<float>(event->button.x), static_cast<float>(event->button.y));
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            // Needs both ImGui's claim on the mouse and a pointer within a drawn bar.
            return io.WantCaptureMouse && OverAnyBar(static_cast<float>(x), static_cast<float>(y));
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            // Keys are claimed by ImGui's focus, wherever the pointer is.
            return io.WantCaptureKeyboard || io.WantTextInput;
        // Other events have been passed to ImGui above but stay the caller's to handle.
        default:
            return 0;
    }
}
