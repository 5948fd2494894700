#pragma once

// The GLSL optimizer kit's context. This platform has no such kit and the
// shader build sends nothing through it, so the layer only keeps the
// open/close pairing honest: the library opens one context before its build
// and closes it after.
class GlslOptimizer {
public:
    static GlslOptimizer* Open();
    // Accepts null, so a failed open needs no special case at the caller.
    static void Close(GlslOptimizer* context);
    // Contexts opened and not yet closed.
    static int OpenContexts();

private:
    GlslOptimizer() = default;
};
