// Colour picking: the scene drawn in flat picking colours, the few pixels
// around the cursor read into a pixel-pack buffer without waiting, and the
// buffer of the frame before mapped to learn what lay under the cursor.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/AppGlobals.h"
#include "app/InputState.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "scene/Entity3D.h"
#include "scene/SceneManager.h"

namespace {

constexpr float kControllerRadius = 24.0f;

// The nine points of a controller never span more than this; a box any
// larger (a cursor so far off that its points lose precision) is not read.
constexpr float kLargestBox = 64.0f;

// Window coordinates beyond this are taken as no cursor at all.
constexpr float kFarthestCursor = 1 << 24;

struct Box {
    float minX = 10000.0f, minY = 10000.0f, maxX = -10000.0f, maxY = -10000.0f;
    int width = 0, height = 0;
};

// The box round the points after their y was turned to count from the
// bottom; false when it cannot be read.
bool BoundingBox(std::vector<glm::vec2>& points, Box& box) {
    for (glm::vec2& p : points) {
        p.y = static_cast<float>(WindowHeight) - p.y;
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    const float w = box.maxX - box.minX, h = box.maxY - box.minY;
    if (!(w >= 0.0f && w <= kLargestBox && h >= 0.0f && h <= kLargestBox)) return false;
    box.width = static_cast<int>(w);
    box.height = static_cast<int>(h);
    return true;
}

bool Readable(const std::vector<glm::vec2>& points) {
    for (const glm::vec2& p : points)
        if (!(std::fabs(p.x) < kFarthestCursor && std::fabs(p.y) < kFarthestCursor)) return false;
    return !points.empty();
}

Color FromBgra(const unsigned char* pixel) {
    return Color(pixel[2] / 255.0f, pixel[1] / 255.0f, pixel[0] / 255.0f, 1.0f);
}

}  // namespace

std::vector<glm::vec2> SceneManager::PickingSamplePoints() const {
    const InputState* input = InputState::GetInstance();
    const float w = static_cast<float>(WindowWidth), h = static_cast<float>(WindowHeight);
    if (input->inputMode == 0) {
        if (input->IsRelativeMouseMode()) return {glm::vec2(w * 0.5f, h * 0.5f)};
        return {input->mousePosition};
    }
    const glm::vec2 centre(w * 0.5f + input->gamepadCursorPosition.x, h * 0.5f + input->gamepadCursorPosition.y);
    std::vector<glm::vec2> points{centre};
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * static_cast<float>(M_PI) / 4.0f;
        points.emplace_back(centre.x + kControllerRadius * std::cos(a), centre.y + kControllerRadius * std::sin(a));
    }
    return points;
}

void SceneManager::RunPickingStep(bool debug) {
    if (!pickingOn) {
        // What the ring holds predates the switch: switched on again, the
        // first frame must not answer from it.
        pickedColors.clear();
        pickingBytesWritten.clear();
        return;
    }
    if (pickingBuffers.empty()) return;
    const int count = static_cast<int>(pickingBuffers.size());
    const GLuint write = pickingBuffers[static_cast<size_t>(pickingBufferIndex % count)];
    const GLuint read = pickingBuffers[static_cast<size_t>((pickingBufferIndex + count - 1) % count)];
    pickedColors = RenderPicking(nullptr, debug, write, read);
    pickingBufferIndex = (pickingBufferIndex + 1) % count;
}

std::vector<Color> SceneManager::RenderPicking(Entity* exclude, bool debug, GLuint writeBuffer, GLuint readBuffer) {
    (void)debug;  // no debug drawing exists
    if (!PickingFramebuffer) return ReadPickedColors(readBuffer);
    Framebuffer* previous = currentFramebuffer ? currentFramebuffer : FramebufferA;

    GL::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    currentFramebuffer = PickingFramebuffer;
    GL::BindFramebuffer(GL_FRAMEBUFFER, PickingFramebuffer->name);
    GL::DepthMask(true);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL::Viewport(WindowWidth, WindowHeight);

    camera3D.UpdateProjection(WindowWidth, WindowHeight);
    camera3D.UpdateView();
    viewMatrix = camera3D.GetViewMatrix();
    projectionMatrix = camera3D.GetProjectionMatrix();
    modelMatrix = glm::mat4(1.0f);

    const bool fog = fogOn;
    fogOn = false;
    for (size_t i = 0; i < entities3D.size(); ++i)
        if (entities3D[i] != exclude && !entities3D[i]->drawnAfterSpread) entities3D[i]->Draw(1, exclude);
    for (size_t i = 0; i < entities3D.size(); ++i)
        if (entities3D[i]->drawnAfterSpread) entities3D[i]->Draw(1, exclude);
    fogOn = fog;

    std::vector<glm::vec2> points = PickingSamplePoints();
    long written = 0;
    GL::BindPixelPackBuffer(writeBuffer);
    GL::BindFramebuffer(GL_FRAMEBUFFER, PickingFramebuffer->name);
    GL::PixelStorePackAlignment();
    if (Readable(points)) {
        if (points.size() == 1) {
            GL::BufferData(GL_PIXEL_PACK_BUFFER, 4, nullptr, GL_DYNAMIC_DRAW);
            GL::ReadPixels(static_cast<GLint>(points[0].x), static_cast<GLint>(WindowHeight - points[0].y), 1, 1,
                           GL_BGRA, nullptr);
            written = 4;
        } else {
            Box box;
            if (BoundingBox(points, box) && box.width > 0 && box.height > 0) {
                written = static_cast<long>(box.width) * box.height * 4;
                GL::BufferData(GL_PIXEL_PACK_BUFFER, written, nullptr, GL_DYNAMIC_DRAW);
                GL::ReadPixels(static_cast<GLint>(box.minX), static_cast<GLint>(box.minY), box.width, box.height,
                               GL_BGRA, nullptr);
            }
        }
    }
    // What a later read may take from this buffer: nothing when nothing was
    // read into it this time.
    pickingBytesWritten[writeBuffer] = written;

    currentFramebuffer = previous;
    GL::BindFramebuffer(GL_FRAMEBUFFER, previous ? previous->name : 0);
    GL::BindPixelPackBuffer(0);
    return ReadPickedColors(readBuffer);
}

std::vector<Color> SceneManager::ReadPickedColors(GLuint buffer) {
    std::vector<Color> colours;
    std::vector<glm::vec2> points = PickingSamplePoints();
    if (!Readable(points)) return colours;

    long expected = 4;
    Box box;
    if (points.size() > 1) {
        if (!BoundingBox(points, box)) return colours;
        expected = static_cast<long>(box.width) * box.height * 4;
    }
    // A buffer never written, or written for other sample points (the input
    // mode changed in between), holds nothing these points can be read from.
    const auto written = pickingBytesWritten.find(buffer);
    if (written == pickingBytesWritten.end() || written->second != expected || expected <= 0) return colours;

    GL::BindPixelPackBuffer(buffer);
    const auto* bytes = static_cast<const unsigned char*>(GL::MapPixelPackBufferRange(expected));
    if (bytes) {
        if (points.size() == 1) {
            colours.push_back(FromBgra(bytes));
        } else {
            const float left = std::floor(box.minX), bottom = std::floor(box.minY);
            for (const glm::vec2& p : points) {
                const int dx = static_cast<int>(p.x - left), dy = static_cast<int>(p.y - bottom);
                long index = dx + static_cast<long>(box.width) * (dy >= box.height ? dy - 1 : dy);
                // A point on the far edge reads the pixel just inside it.
                if (dx >= box.width) index -= 1;
                const long offset = index * 4;
                if (offset < 0 || offset + 2 >= expected) continue;
                colours.push_back(FromBgra(bytes + offset));
            }
        }
        GL::UnmapPixelPackBuffer();
    }
    GL::BindPixelPackBuffer(0);
    return colours;
}

glm::vec3 SceneManager::GetPointUnderCursor(float distance) {
    const InputState* input = InputState::GetInstance();
    glm::vec2 cursor(0.0f);
    if (input->inputMode == 0)
        cursor = input->mousePosition;
    else if (input->inputMode == 1 || input->inputMode == 2)
        cursor = glm::vec2(WindowWidth * 0.5f, WindowHeight * 0.5f) + input->gamepadCursorPosition;

    camera3D.UpdateView();
    const glm::mat4 view = camera3D.GetViewMatrix();
    const glm::mat4 projection = camera3D.GetProjectionMatrix();
    const glm::vec3 nearPoint =
        glm::unProject(glm::vec3(cursor.x, static_cast<float>(WindowHeight) - cursor.y - 1.0f, 0.0f), view,
                       projection, glm::vec4(0.0f, 0.0f, static_cast<float>(WindowWidth), static_cast<float>(WindowHeight)));
    const glm::vec3 d = nearPoint - camera3D.position;
    const float length = glm::length(d);
    // A cursor on the camera itself has no direction to go along.
    if (!(length > 0.0f)) return nearPoint;
    return nearPoint + d * (distance / length);
}
