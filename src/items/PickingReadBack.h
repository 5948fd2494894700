#pragma once
#include <vector>

#include <GL/glew.h>

#include "render/Color.h"

class Entity;
class SceneManager;

// A ring of pixel-pack buffers through which a dragged or carried item reads
// the picking colour behind it: each read returns what the previous frame's
// pass wrote, so the read never waits for the GPU.
class PickingReadBack {
public:
    PickingReadBack();
    ~PickingReadBack();
    PickingReadBack(const PickingReadBack&) = delete;
    PickingReadBack& operator=(const PickingReadBack&) = delete;

    // Runs the scene's picking pass without exclude and moves on round the
    // ring; the colours that came back, empty when none did.
    std::vector<Color> Read(SceneManager& scene, Entity* exclude);

    int index = 0;              // next buffer to write
    std::vector<GLuint> pbos;   // owned
};
