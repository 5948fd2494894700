#pragma once
// Reading GL results back in tests: texels of a texture (or a cube-map
// face) through a scratch framebuffer, and a small program that samples a
// texture over the whole viewport.
#include <GL/glew.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/GL.h"

using Texel = std::array<unsigned char, 4>;

// Colour within a few levels per channel (llvmpipe's output differs
// slightly between processors); alpha is not compared.
inline bool NearRgb(const Texel& got, const Texel& want, int tolerance = 6) {
    for (size_t c = 0; c < 3; ++c)
        if (std::abs(int(got[c]) - int(want[c])) > tolerance) return false;
    return true;
}

inline std::string ShowRgb(const Texel& t) {
    return "(" + std::to_string(t[0]) + ", " + std::to_string(t[1]) + ", " + std::to_string(t[2]) + ")";
}

// All texels of level 0 of the texture (or face), bottom row first.
inline std::vector<Texel> ReadTexels(GLuint texture, GLenum target, int w, int h) {
    GLuint fbo = 0;
    GL::GenFramebuffers(&fbo);
    GL::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    GL::FramebufferTexture2D(GL_COLOR_ATTACHMENT0, target, texture);
    std::vector<Texel> out(static_cast<size_t>(w * h));
    GL::ReadPixels(0, 0, w, h, GL_RGBA, out.data());
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::DeleteFramebuffers(&fbo);
    return out;
}

inline GLuint CompileProgram(const char* vertexSource, const char* fragmentSource) {
    GLuint program = GL::CreateProgram();
    for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertexSource},
                                std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragmentSource}}) {
        GLuint shader = GL::CreateShader(type);
        GL::ShaderSource(shader, source);
        GL::CompileShader(shader);
        if (GL::GetShaderCompileStatus(shader) != GL_TRUE) {
            char log[1024];
            GL::GetShaderInfoLogFull(shader, log, sizeof log);
            ADD_FAILURE() << log;
        }
        GL::AttachShader(program, shader);
        GL::DeleteShader(shader);
    }
    GL::LinkProgram(program);
    GLint linked = GL_FALSE;
    GL::GetProgramiv(program, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return program;
}

// Draws the texture over the bound framebuffer's whole viewport at the
// given mipmap level.
class TextureSampler {
public:
    TextureSampler() {
        program = CompileProgram(
            "#version 150\n in vec2 aPos; out vec2 vUv;\n"
            "void main() { vUv = aPos; gl_Position = vec4(aPos * 2.0 - 1.0, 0.0, 1.0); }\n",
            "#version 150\n uniform sampler2D uTex; uniform float uLod; in vec2 vUv; out vec4 colour;\n"
            "void main() { colour = textureLod(uTex, vUv, uLod); }\n");
        const float quad[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        GL::GenVertexArrays(&vao);
        GL::BindVertexArray(vao);
        GL::GenBuffers(&vbo);
        GL::BindArrayBuffer(vbo, true);
        GL::BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        const GLint position = GL::GetAttribLocation(program, "aPos");
        GL::EnableVertexAttribArray(static_cast<GLuint>(position));
        GL::VertexAttribPointer(static_cast<GLuint>(position), 2, 0);
        GL::BindVertexArray(0);
    }
    ~TextureSampler() {
        GL::DeleteVertexArrays(&vao);
        GL::DeleteBuffers(&vbo);
        GL::UseProgram(0);
        GL::DeleteProgram(program);
    }
    void Draw(GLuint texture, float lod = 0.0f) {
        GL::UseProgram(program);
        GL::ActiveTexture(GL_TEXTURE0);
        GL::BindTexture2D(texture);
        GL::Uniform1i(GL::GetUniformLocation(program, "uTex"), 0);
        GL::Uniform1f(GL::GetUniformLocation(program, "uLod"), lod);
        GL::BindVertexArray(vao);
        GL::DrawArrays(6);
        GL::BindVertexArray(0);
        GL::BindTexture2D(0);
    }

private:
    GLuint program = 0, vao = 0, vbo = 0;
};
