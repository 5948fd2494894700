/*
 * Gives each picking pass one buffer to fill and one to read, the latter filled by the preceding
 * call.
 */
#include "items/PickingReadBack.h"

#include "render/GL.h"
#include "scene/SceneManager.h"

namespace {

const int kRingSize = 4;
const GLsizeiptr kBufferBytes = 6912;

}  // namespace

PickingReadBack::PickingReadBack() : pbos(GL::GenPixelPackBuffers(kRingSize, kBufferBytes, GL_STATIC_READ)) {}

PickingReadBack::~PickingReadBack() {
    for (GLuint& name : pbos) GL::DeleteBuffers(&name);
}

std::vector<Color> PickingReadBack::Read(SceneManager& scene, Entity* exclude) {
    const size_t count = pbos.size();
    const GLuint write = pbos[static_cast<size_t>(index) % count];
    // Adding count before taking away 1 keeps the unsigned sum from wrapping: index 0 reads buffer
    // 3, index 1 reads buffer 0.
    const GLuint read = pbos[(static_cast<size_t>(index) + count - 1) % count];
    std::vector<Color> colours = scene.RenderPicking(exclude, false, write, read);
    index = (index + 1) % static_cast<int>(count);
    return colours;
}
