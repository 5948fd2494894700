/*
 * Draws flat-coloured 2D shapes straight onto the window. The Shape2D functions only compute
 * vertices and matrices; each Draw function picks a vertex list and a model matrix and hands both
 * to DrawVertices, which does the GL work. All shapes share one vertex array and one buffer,
 * created on the first draw and refilled on each one, until ReleaseDraw2D deletes them. Everything
 * here but the pure geometry needs a current GL context.
 */
#include "render/Draw2D.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/AppGlobals.h"
#include "render/GL.h"
#include "render/Shader.h"
#include "render/ShaderKeys.h"
#include "render/ShaderLibrary.h"
#include "render/Color.h"

namespace Shape2D {

// Builds a filled unit disc from triangles that meet at the origin, not a hollow ring: 4 segments
// give 13 vertices. Fewer than 3 segments enclose no area.
std::vector<glm::vec3> RingVertices(int segments) {
    std::vector<glm::vec3> out;
    if (segments < 1) return out;
    const double step = 2.0 * M_PI / segments;
    out.reserve(static_cast<size_t>(segments) * 3 + 1);
    for (int k = 0; k < segments; ++k) {
        // The last triangle closes exactly at angle 0, not at 2pi.
        const double a0 = k * step;
        const double a1 = (k + 1 == segments) ? 0.0 : (k + 1) * step;
        out.emplace_back(0.0f, 0.0f, 0.0f);
        out.emplace_back(static_cast<float>(std::cos(a1)), static_cast<float>(std::sin(a1)), 0.0f);
        out.emplace_back(static_cast<float>(std::cos(a0)), static_cast<float>(std::sin(a0)), 0.0f);
    }
    out.emplace_back(0.0f, 0.0f, 0.0f);  // trailing vertex; the triangle draw ignores it
    return out;
}

std::vector<glm::vec3> UnitSquareVertices() {
    // Two triangles share the diagonal from (0, 1) to (1, 0) and are wound the same way.
    return {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
}

std::vector<glm::vec3> TriangleVertices(const std::vector<float>& points) {
    if (points.size() != 6) return {};
    return {{points[0], points[1], 0}, {points[2], points[3], 0}, {points[4], points[5], 0}};
}

// Joins each edge to the mean of the corners, so the result matches the outline only if the mean
// can see every edge, as in a convex shape. The corners (0,0), (4,0), (4,4), (0,4) give four
// triangles around (2,2).
std::vector<glm::vec3> FanVertices(const std::vector<glm::vec2>& points) {
    std::vector<glm::vec3> out;
    if (points.empty()) return out;
    glm::vec2 mean(0.0f);
    for (const glm::vec2& p : points) mean += p;
    mean /= static_cast<float>(points.size());
    const glm::vec3 m(mean, 0.0f);
    for (size_t i = 0; i < points.size(); ++i) {
        const size_t j = (i + 1) % points.size();
        out.push_back(m);
        out.emplace_back(points[j], 0.0f);
        out.emplace_back(points[i], 0.0f);
    }
    out.push_back(m);  // trailing vertex; the triangle draw ignores it
    return out;
}

namespace {

// Angle of an edge in (0, 2pi].
float EdgeAngle(const glm::vec2& from, const glm::vec2& to) {
    // atan2 returns -pi to pi, so values of 0 and below are lifted by a full turn: an edge
    // pointing along +x counts as 2pi, one along -y as 3pi/2.
    float a = std::atan2(to.y - from.y, to.x - from.x);
    while (a <= 0.0f) a += static_cast<float>(2.0 * M_PI);
    return a;
}

}  // namespace

// Cuts off one corner at a time where the outgoing edge has the larger angle and no other point
// lies in the corner's triangle. For (0,0), (1,0), (1,1), (0,1) the corner (0,0) goes first
// (3pi/2, then 2pi), next (1,1) (pi/2, then pi); two points remain, prev equals next, and the loop
// ends with 6 vertices.
std::vector<glm::vec3> EarClipVertices(const std::vector<glm::vec2>& input) {
    std::vector<glm::vec3> out;
    std::vector<glm::vec2> p = input;
    size_t i = 0;
    // Each round either removes a point or advances i, so the scan ends.
    while (i < p.size()) {
        const size_t n = p.size();
        const size_t prev = (i == 0) ? n - 1 : i - 1;
        const size_t next = (i + 1 == n) ? 0 : i + 1;
        if (i == prev || i == next || prev == next) break;
        const float a1 = EdgeAngle(p[prev], p[i]);
        const float a2 = EdgeAngle(p[i], p[next]);
        if (a2 > a1) {
            const glm::vec3 tp(p[prev], 0.0f), ti(p[i], 0.0f), tn(p[next], 0.0f);
            bool inside = false;
            for (size_t j = 0; j < n && !inside; ++j) {
                if (j == i || j == prev || j == next) continue;
                // This is a point-in-triangle test, and a point on the border counts as inside, so
                // it also blocks the cut.
                inside = TrianglesOverlap2D(glm::vec3(p[j], 0.0f), tp, ti, tn);
            }
            if (!inside) {
                out.push_back(tn);
                out.push_back(ti);
                out.push_back(tp);
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                // Removing a point changes the angles at its neighbours, so corners passed over
                // before must be tried again.
                i = 1;
                continue;
            }
        }
        ++i;
    }
    return out;
}

// Takes y within an area of height h whose bottom edge rests on the bottom of a window of height
// H. With H 1080 and h 720, y 10 becomes 370 and y 720 becomes 1080.
glm::mat4 PlaceAt(float x, float y, int h, int H) {
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, static_cast<float>(H) + y - static_cast<float>(h), 0.0f));
}

// Reads from the last step to the first: the unit square is centred on the x axis, stretched to
// length and width, turned, then moved to the start point. The centring must act before the scale,
// so that it shifts by half the width. From (0,0) to (3,4) the length is 5.
glm::mat4 LineMatrix(float x1, float y1, float x2, float y2, float width, int h, int H) {
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    glm::mat4 m = PlaceAt(x1, y1, h, H);
    m = glm::rotate(m, std::atan2(y2 - y1, x2 - x1), glm::vec3(0, 0, 1));
    m = glm::scale(m, glm::vec3(length, width, 1.0f));
    return glm::translate(m, glm::vec3(0.0f, -0.5f, 0.0f));
}

glm::mat4 Projection(int W, int H) {
    return glm::ortho(0.0f, static_cast<float>(W), static_cast<float>(H), 0.0f, -1.0f, 1.0f);
}

}  // namespace Shape2D

// Tells whether p lies in the triangle: for each edge, p must be on the same side as the opposite
// corner. In (0,0), (4,0), (0,4) the point (1,1) passes, (2,0) passes with a product of 0, and
// (5,5) fails at the slanted edge.
bool TrianglesOverlap2D(const glm::vec3& p, const glm::vec3& t1, const glm::vec3& t2, const glm::vec3& t3) {
    const auto sameSide = [](const glm::vec3& p1, const glm::vec3& opposite, const glm::vec3& a, const glm::vec3& b) {
        const glm::vec3 edge = b - a;
        return glm::dot(glm::cross(edge, opposite - a), glm::cross(edge, p1 - a)) >= 0.0f;
    };
    return sameSide(p, t1, t2, t3) && sameSide(p, t2, t1, t3) && sameSide(p, t3, t1, t2);
}

namespace {

GLuint g_vertexArray = 0;
GLuint g_vertexBuffer = 0;
bool g_built = false;

// The steps every 2D helper shares: upload the vertices to the one shared
// buffer and draw them as triangles with the flat-colour shader.
void DrawVertices(const std::vector<glm::vec3>& vertices, GLenum usage, const glm::mat4& model,
                  const Color& colour, bool zeroFog) {
    if (!g_built) {
        GL::GenVertexArrays(&g_vertexArray);
        GL::BindVertexArray(g_vertexArray);
        GL::GenBuffers(&g_vertexBuffer);
        g_built = true;
    }
    GL::BindVertexArray(g_vertexArray);
    GL::BindArrayBuffer(g_vertexBuffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(glm::vec3)),
                   vertices.empty() ? nullptr : vertices.data(), usage);

    // Looked up every call: a pointer kept across calls would dangle once
    // the library is rebuilt.
    Shader* shader = ShaderLibrary::GetInstance()->GetShader("DiffVal_Unlit");
    // Nothing is drawn without the shader, but the vertex array is already bound and has to be
    // released.
    if (!shader) {
        GL::BindVertexArray(0);
        return;
    }
    GL::UseProgram(shader->GetProgram());

    const glm::mat4 projection = Shape2D::Projection(WindowWidth, WindowHeight);
    const glm::mat4 identity(1.0f);
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ProjectionMatrixUniform), glm::value_ptr(projection));
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ViewMatrixUniform), glm::value_ptr(identity));
    GL::UniformMatrix4fv(shader->GetUniformLocation(ShaderKeys::ModelMatrixUniform), glm::value_ptr(model));
    GL::Uniform4f(shader->GetUniformLocation(ShaderKeys::DiffuseValue), colour.r, colour.g, colour.b, colour.a);
    // A uniform keeps its value in the program between draws, so calls without zeroFog use
    // whatever density was last set.
    if (zeroFog) GL::Uniform1f(shader->GetUniformLocation(ShaderKeys::FogDensity), 0.0f);

    const int position = shader->GetAttributeLocation(ShaderKeys::VertexPositionAttribute);
    if (position > -1) {
        GL::EnableVertexAttribArray(static_cast<GLuint>(position));
        // The pointer refers to the buffer bound at this moment, so g_vertexBuffer must still be
        // the bound array buffer.
        GL::VertexAttribPointer(static_cast<GLuint>(position), 3, 0);
    }

    GL::SetDepthTestEnabled(false);
    GL::DrawArrays(static_cast<GLsizei>(vertices.size()));
    // Depth testing is left on whatever its state was before the call.
    GL::SetDepthTestEnabled(true);

    if (position > -1) GL::DisableVertexAttribArray(static_cast<GLuint>(position));
    GL::UseProgram(0);
    GL::BindVertexArray(0);
}

}  // namespace

void ReleaseDraw2D() {
    if (!g_built) return;
    GL::BindVertexArray(0);
    GL::DeleteVertexArrays(&g_vertexArray);
    GL::DeleteBuffers(&g_vertexBuffer);
    g_vertexArray = g_vertexBuffer = 0;
    // With the flag cleared, the next draw creates new objects, so drawing may go on after a
    // release.
    g_built = false;
}

void DrawRing2D(float x, float y, float radius, int h, const Color& colour, int segments) {
    const glm::mat4 model =
        glm::scale(Shape2D::PlaceAt(x, y, h, WindowHeight), glm::vec3(radius, radius, 1.0f));
    DrawVertices(Shape2D::RingVertices(segments), GL_DYNAMIC_DRAW, model, colour, false);
}

void DrawLine2D(float x1, float y1, float x2, float y2, float width, int h, const Color& colour) {
    DrawVertices(Shape2D::UnitSquareVertices(), GL_STATIC_DRAW,
                 Shape2D::LineMatrix(x1, y1, x2, y2, width, h, WindowHeight), colour, true);
}

void DrawRect2D(float x, float y, float width, float height, int h, const Color& colour) {
    // The unit square runs from 0 to 1 and y points down, so (x, y) is the top left corner for
    // positive sizes.
    const glm::mat4 model =
        glm::scale(Shape2D::PlaceAt(x, y, h, WindowHeight), glm::vec3(width, height, 1.0f));
    DrawVertices(Shape2D::UnitSquareVertices(), GL_STATIC_DRAW, model, colour, true);
}

void DrawTriangles2D(std::vector<float> points, float x, float y, int h, const Color& colour) {
    const std::vector<glm::vec3> vertices = Shape2D::TriangleVertices(points);
    if (vertices.empty()) return;
    DrawVertices(vertices, GL_STATIC_DRAW, Shape2D::PlaceAt(x, y, h, WindowHeight), colour, false);
}

void DrawShape2D(std::vector<glm::vec2> points, bool triangulate, float x, float y, int h, const Color& colour) {
    if (points.size() < 3) return;
    // Ear clipping is for outlines with inward corners, where triangles from the mean could spill
    // outside. It may find no corner to cut, hence the second size check.
    const std::vector<glm::vec3> vertices =
        triangulate ? Shape2D::EarClipVertices(points) : Shape2D::FanVertices(points);
    if (vertices.size() < 3) return;
    DrawVertices(vertices, GL_STATIC_DRAW, Shape2D::PlaceAt(x, y, h, WindowHeight), colour, false);
}
