#pragma once

// Opens the game's own window and GL 3.2 core context at a small size for a
// test, and closes it again. Needs an X display (tools/test.sh runs the
// tests inside a virtual one).
class GlWindow {
public:
    GlWindow(int width, int height);
    ~GlWindow();
    bool Ok() const { return ok; }

private:
    bool ok = false;
    int savedWidth, savedHeight;
};
