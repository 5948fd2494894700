/*
 * Checks the GL wrappers' state cache: when a call is passed on, when it is skipped as redundant,
 * and when a remembered value must be dropped. Calls go to a recorder, and the wrappers that can
 * skip return true if they issued a call and false if not, so tests can check the result and the
 * recorded text against each other. Take empties the record between steps. A wrong skip is the
 * costly fault, since drawing would go on with state the GL does not have, so much of the code
 * covers deletion, relinking and switching of objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/GL.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

using Calls = std::vector<std::string>;

// Each cached wrapper: the first request that matches the GL's initial
// state issues nothing; a change issues one call; the same request again
// issues nothing.
TEST(GLTest, CachedWrappersSkipWhatIsAlreadyInForce) {
    struct Case {
        const char* what;
        std::function<bool()> request;   // asks for the state already in force, or a new one
        Calls firstCalls;                // what the first request issues
        std::function<bool()> change;    // a different state
        Calls changeCalls;
    };
    // Where the first request already issues a call, the wrapper could not take the value as in
    // force. Rows such as "cull face" then repeat that request as their change and expect an empty
    // list.
    const Case cases[] = {
        {"blend", [] { return GL::SetBlendEnabled(false); }, {},
         [] { return GL::SetBlendEnabled(true); }, {"Enable(3042)"}},
        {"depth test", [] { return GL::SetDepthTestEnabled(false); }, {},
         [] { return GL::SetDepthTestEnabled(true); }, {"Enable(2929)"}},
        {"depth mask", [] { return GL::DepthMask(true); }, {},
         [] { return GL::DepthMask(false); }, {"DepthMask(false)"}},
        {"depth func", [] { return GL::DepthFunc(GL_LESS); }, {},
         [] { return GL::DepthFunc(GL_LEQUAL); }, {"DepthFunc(515)"}},
        {"unpack alignment", [] { return GL::PixelStoreUnpackAlignment(); }, {"PixelStorei(3317, 1)"},
         [] { return GL::PixelStoreUnpackAlignment(); }, {}},
        {"viewport", [] { return GL::Viewport(64, 48); }, {"Viewport(0, 0, 64, 48)"},
         [] { return GL::Viewport(64, 49); }, {"Viewport(0, 0, 64, 49)"}},
        {"clear colour", [] { return GL::ClearColor(0, 0, 0, 0); }, {},
         [] { return GL::ClearColor(0, 0, 0, 1); }, {"ClearColor(0, 0, 0, 1)"}},
        {"program", [] { return GL::UseProgram(0); }, {},
         [] { return GL::UseProgram(7); }, {"UseProgram(7)"}},
        {"cull face", [] { return GL::EnableCullFace(); }, {"Enable(2884)"},
         [] { return GL::EnableCullFace(); }, {}},
        {"blend equation", [] { return GL::BlendEquation(GL_FUNC_ADD); }, {"BlendEquation(32774)"},
         [] { return GL::BlendEquation(GL_FUNC_ADD); }, {}},
        {"active texture unit", [] { return GL::ActiveTexture(GL_TEXTURE0); }, {},
         [] { return GL::ActiveTexture(GL_TEXTURE2); }, {"ActiveTexture(33986)"}},
        {"texture of the unit", [] { return GL::BindTextureCubemap(0); }, {},
         [] { return GL::BindTextureCubemap(4); }, {"BindTexture(34067, 4)"}},
        {"framebuffer", [] { return GL::BindFramebuffer(GL_FRAMEBUFFER, 0); }, {},
         [] { return GL::BindFramebuffer(GL_FRAMEBUFFER, 3); }, {"BindFramebuffer(36160, 3)"}},
        {"uniform value", [] { GL::UseProgram(4); return GL::Uniform3f(2, 1, 2, 3); },
         {"UseProgram(4)", "Uniform3f(2, 1, 2, 3)"},
         [] { return GL::Uniform3f(2, 1, 2, 4); }, {"Uniform3f(2, 1, 2, 4)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A recorder for each row keeps one row's calls out of the next.
        RecordingGL gl;
        // The expected result follows from the list: true exactly when calls are expected.
        EXPECT_EQ(c.request(), !c.firstCalls.empty());
        EXPECT_EQ(gl.Take(), c.firstCalls);
        EXPECT_EQ(c.change(), !c.changeCalls.empty());
        EXPECT_EQ(gl.Take(), c.changeCalls);
        // By now the changed value is in force, so asking again must be silent in all rows.
        EXPECT_FALSE(c.change());
        EXPECT_EQ(gl.Take(), Calls{});
    }
}

TEST(GLTest, BlendFuncIsSkippedOnlyWhenBothFactorsMatch) {
    RecordingGL gl;
    EXPECT_TRUE(GL::BlendFunc(GL_SRC_ALPHA, GL_ONE));
    // Only the second factor differs from the call before, and two lines below only the first;
    // either difference alone must issue the call.
    EXPECT_TRUE(GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(GL::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(GL::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(gl.Take(), (Calls{"BlendFunc(770, 1)", "BlendFunc(770, 771)", "BlendFunc(1, 771)"}));
}

TEST(GLTest, ArrayBufferBindingIsCachedForcedOrRefused) {
    RecordingGL gl;
    EXPECT_TRUE(GL::BindArrayBuffer(5, false));
    EXPECT_FALSE(GL::BindArrayBuffer(5, false));
    // The second argument forces the bind even though 5 is already bound.
    EXPECT_TRUE(GL::BindArrayBuffer(5, true));
    // Buffer 0 is turned down even when forced, and nothing reaches the GL.
    EXPECT_FALSE(GL::BindArrayBuffer(0, true));
    EXPECT_FALSE(GL::BindArrayBuffer(5, false));  // 0 was refused: 5 is still bound
    // Two calls for five requests: the first bind and the forced one.
    EXPECT_EQ(gl.Take(), (Calls{"BindBuffer(34962, 5)", "BindBuffer(34962, 5)"}));
}

// A deleted buffer's or program's name can come back for a new object,
// which must then be bound again.
TEST(GLTest, DeletingTheBoundBufferOrProgramForgetsIt) {
    RecordingGL gl;
    GLuint buffer = 5;
    GL::BindArrayBuffer(buffer);
    GL::UseProgram(9);
    GL::DeleteBuffers(&buffer);
    GL::DeleteProgram(9);
    // Drops the binds and deletions so far; what counts is that the same names are bound again
    // below.
    gl.Take();
    // Had the cache kept 5 as bound, this bind would be skipped and the new buffer never used.
    EXPECT_TRUE(GL::BindArrayBuffer(buffer));
    EXPECT_TRUE(GL::UseProgram(9));
}

// A cached value the GL has since dropped must never suppress a call.
TEST(GLTest, WhatTheGLForgetsTheCacheForgetsToo) {
    RecordingGL gl;
    // Uniforms belong to one program and return to defaults when it links.
    GL::UseProgram(4);
    GL::Uniform1i(1, 3);
    EXPECT_FALSE(GL::Uniform1i(1, 3));
    EXPECT_FALSE(GL::Uniform1f(-1, 2.0f)) << "no location, no call";
    GL::UseProgram(5);
    EXPECT_TRUE(GL::Uniform1i(1, 3)) << "another program holds its own values";
    // Values are remembered per program, so returning to 4 finds its 3 at location 1 still known.
    GL::UseProgram(4);
    EXPECT_FALSE(GL::Uniform1i(1, 3));
    // Linking clears the remembered values of program 4 though it stays in use, so the same 3 must
    // be sent again.
    GL::LinkProgram(4);
    EXPECT_TRUE(GL::Uniform1i(1, 3));
    GL::DeleteProgram(4);
    // Deleting drops both the binding and the values: the program is bound anew and its uniform
    // set anew.
    EXPECT_TRUE(GL::UseProgram(4));
    EXPECT_TRUE(GL::Uniform1i(1, 3));

    // Deleted textures and framebuffers are no longer bound.
    GLuint texture = 6, framebuffer = 3;
    GL::BindTexture2D(texture);
    GL::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GL::DeleteTextures(&texture);
    GL::DeleteFramebuffers(&framebuffer);
    EXPECT_TRUE(GL::BindTexture2D(texture));
    // GL_FRAMEBUFFER names both the read and the draw binding, and the deletion returned both to
    // 0. This bind restores only the read side, so the next one must still go out for the draw
    // side.
    EXPECT_TRUE(GL::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer));
    EXPECT_TRUE(GL::BindFramebuffer(GL_FRAMEBUFFER, framebuffer)) << "the draw binding was still the window's";

    // Attribute pointers and index buffers are each vertex array's own.
    GLuint buffer = 8, array = 2;
    GL::BindVertexArray(array);
    // The pointer set below refers to whichever array buffer is bound at that moment, so this bind
    // has to come first.
    GL::BindArrayBuffer(buffer);
    GL::EnableVertexAttribArray(0);
    GL::VertexAttribPointer(0, 3, 0);
    GL::BindElementArrayBuffer(9);
    EXPECT_TRUE(GL::AttributePointsAt(0, buffer, 3));
    // The component count is part of the match: the pointer was set with 3, not 2.
    EXPECT_FALSE(GL::AttributePointsAt(0, buffer, 2));
    EXPECT_FALSE(GL::EnableVertexAttribArray(0));
    GL::BindVertexArray(7);
    // Array 7 has no pointers of its own, and what was recorded for array 2 must not show through.
    EXPECT_FALSE(GL::AttributePointsAt(0, buffer, 3));
    EXPECT_TRUE(GL::BindElementArrayBuffer(9));
    GL::BindVertexArray(array);
    // Array 2 still holds index buffer 9 from before the switch, so nothing is issued.
    EXPECT_FALSE(GL::BindElementArrayBuffer(9));
    GL::DisableVertexAttribArray(0);
    // A disabled attribute does not count as pointing anywhere, yet its pointer is kept: enabling
    // it again is enough for the match to return.
    EXPECT_FALSE(GL::AttributePointsAt(0, buffer, 3));
    GL::EnableVertexAttribArray(0);
    EXPECT_TRUE(GL::AttributePointsAt(0, buffer, 3));
    GL::DeleteBuffers(&buffer);
    EXPECT_FALSE(GL::AttributePointsAt(0, buffer, 3)) << "a new buffer may take the name";
    GL::DeleteVertexArrays(&array);
    // The deleted array was the bound one, so its name must be bound again.
    EXPECT_TRUE(GL::BindVertexArray(array));
    EXPECT_TRUE(GL::EnableVertexAttribArray(0)) << "a new array starts with nothing enabled";
}

// Recorded-only state never suppresses a call.
TEST(GLTest, ForwardingWrappersAlwaysIssueTheirCalls) {
    RecordingGL gl;
    // The second round repeats the same values, so a wrapper that skipped repeats would leave the
    // record short.
    for (int i = 0; i < 2; ++i) {
        GL::CullFace(GL_BACK);
        GL::SetMinFilter(GL_LINEAR);
        // No vertex array is bound in this test, and the repeat is issued; under a bound array it
        // is skipped, as the test above shows.
        GL::BindElementArrayBuffer(3);
        GL::DrawElements(36);
        GL::ReadPixels(1, 2, 3, 4, GL_RGBA, nullptr);
    }
    GL::SetWrap(GL_CLAMP_TO_EDGE, GL_REPEAT);
    GL::DrawElementsInstanced(6, 10);
    GL::TexImage2D(GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const Calls once = {"CullFace(1029)", "TexParameteri(3553, 10241, 9729)", "BindBuffer(34963, 3)",
                        "DrawElements(4, 36, 5125, null)", "ReadPixels(1, 2, 3, 4, 6408, 5121, null)"};
    Calls expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    // SetWrap issues two calls, its first argument going to 10242 and its second to 10243.
    expected.insert(expected.end(), {"TexParameteri(3553, 10242, 33071)", "TexParameteri(3553, 10243, 10497)",
                                     "DrawElementsInstanced(4, 6, 5125, null, 10)",
                                     "TexImage2D(3553, 0, 6408, 2, 2, 0, 6408, 5121, null)"});
    // The whole list is compared, so an extra call or a different order fails as well.
    EXPECT_EQ(gl.Take(), expected);
}

TEST(GLTest, CheckErrorDrainsTheQueueIntoTheLog) {
    LogCapture logCapture;
    {
        RecordingGL gl;
        EXPECT_FALSE(GL::CheckError());
        EXPECT_EQ(logCapture.Text(), "");
        // GL hands out one error at a time, so CheckError must keep asking until none is left; a
        // single query would leave two of these three.
        gl.pendingErrors = {GL_INVALID_ENUM, 0x1234, GL_OUT_OF_MEMORY};
        EXPECT_TRUE(GL::CheckError());
        EXPECT_TRUE(gl.pendingErrors.empty());
        gl.pendingErrors = {GL_INVALID_OPERATION};
        // Serves only to trigger the check that follows a bind in a debug build; the outcome
        // depends on the build, but the error is logged in both.
        GL::BindVertexArray(9);
#ifdef NDEBUG
        // A release build leaves the queue to the pass's own check.
        EXPECT_FALSE(gl.pendingErrors.empty());
        EXPECT_TRUE(GL::CheckError());
#else
        EXPECT_TRUE(gl.pendingErrors.empty()) << "a debug build checks after the bind by itself";
#endif
    }
    // One line per error, in the order the GL reported them; a code without
    // a name by its number.
    const std::string log = logCapture.Text();
    // Each search starts just past the previous match, so a line that is present but too early
    // counts as missing.
    size_t at = 0;
    for (const char* line : {" --- OpenGL error: INVALID_ENUM\n", " --- OpenGL error: 0x1234\n",
                             " --- OpenGL error: OUT_OF_MEMORY\n", " --- OpenGL error: INVALID_OPERATION\n"}) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " missing or out of order in\n" << log;
        at = found + 1;
    }
}

}  // namespace
