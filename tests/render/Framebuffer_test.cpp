/*
 * Checks the exact GL calls that framebuffers make, using a recorder in place of a driver. A test
 * sets the status the recorder reports or the global window size, runs Create, CreateFramebuffers
 * or a destructor, and compares the recorded calls and the captured log. Take hands over the calls
 * made so far and empties the record, so a test calls it first to drop the setup and again to get
 * just the calls under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "render/Framebuffer.h"
#include "render/RenderFixtures.h"
#include "support/RecordingGL.h"

namespace {

// Counts calls by how they start, whatever their arguments; rfind from position 0 matches only at
// the beginning of the string.
size_t Count(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// The framebuffers and the window size are globals, so the fixture puts both back after each test.
class FramebufferTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Runs before the members are destroyed, so these deletions still go to the recorder.
        DeleteFramebuffers();
        WindowWidth = savedWidth;
        WindowHeight = savedHeight;
    }
    static std::vector<Framebuffer*> All() {
        return {FramebufferA, FramebufferB, FramebufferC, HalfFramebufferA, HalfFramebufferB, PickingFramebuffer};
    }
    RecordingGL gl;
    LogCapture log;
    // Read when the fixture is built, before a test body can change the globals.
    int savedWidth = WindowWidth, savedHeight = WindowHeight;
};

TEST_F(FramebufferTest, CreateAttachesColourAndDepthTexturesAtItsSize) {
    Framebuffer framebuffer;
    const int result = framebuffer.Create(64, 32, true, true);
    // On success Create returns the GL name itself, which is why callers test for a result above
    // 0.
    EXPECT_EQ(result, static_cast<int>(framebuffer.name));
    EXPECT_GT(result, 0);
    EXPECT_NE(framebuffer.colorTexture.GetTextureId(), 0u);
    EXPECT_NE(framebuffer.depthTexture.GetTextureId(), 0u);
    EXPECT_EQ(framebuffer.colorTexture.width, 64);
    EXPECT_EQ(framebuffer.depthTexture.height, 32);
    const auto calls = gl.Take();
    const std::vector<std::string> expected = {
        "TexImage2D(3553, 0, 6408, 64, 32, 0, 6408, 5121, null)",     // RGBA colour
        "TexImage2D(3553, 0, 6402, 64, 32, 0, 6402, 5123, null)",     // depth, unsigned short
        "FramebufferTexture2D(36160, 36064, 3553, " + std::to_string(framebuffer.colorTexture.GetTextureId()) + ", 0)",
        "FramebufferTexture2D(36160, 36096, 3553, " + std::to_string(framebuffer.depthTexture.GetTextureId()) + ", 0)",
        "BindFramebuffer(36160, 0)",
    };
    // Each call only has to appear somewhere; their order is not checked here.
    for (const std::string& call : expected)
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;

    Framebuffer colourOnly;
    EXPECT_GT(colourOnly.Create(8, 8, true, false), 0);
    // A texture that was not asked for keeps the name 0.
    EXPECT_EQ(colourOnly.depthTexture.GetTextureId(), 0u);
    // Covers both framebuffers above: success logs nothing.
    EXPECT_EQ(log.Text(), "");
}

TEST_F(FramebufferTest, AnIncompleteFramebufferIsLoggedAndFails) {
    // The recorder reports this status to Create, which must turn it into a log line and -1.
    gl.framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    Framebuffer framebuffer;
    EXPECT_EQ(framebuffer.Create(16, 16, true, true), -1);
    EXPECT_TRUE(log.Contains("Framebuffer 16 x 16 is incomplete (status 0x8CD6)")) << log.Text();
    // Nothing is left bound for the next draw to land in.
    EXPECT_EQ(gl.Take().back(), "BindFramebuffer(36160, 0)");

    // Made bare on purpose, to have a texture attached later: not an error.
    Framebuffer bare;
    const std::string before = log.Text();
    // The result is -1 as for a real failure, so only the unchanged log tells the two cases apart.
    EXPECT_EQ(bare.Create(16, 16, false, false), -1);
    EXPECT_EQ(log.Text(), before);
}

TEST_F(FramebufferTest, TheSixFollowTheWindowSizeAndAreReplacedWhole) {
    struct Case {
        int w, h, halfW, halfH;
    };
    // Halves round down: 1281 x 721 gives 640 x 360, the same as 1280 x 720.
    const Case cases[] = {{1280, 720, 640, 360}, {1281, 721, 640, 360}, {800, 600, 400, 300}};
    for (const Case& c : cases) {
        WindowWidth = c.w;
        WindowHeight = c.h;
        const auto before = All();
        // Counted rather than assumed: with none in place no deletion is expected, and with a full
        // set from the previous round six are.
        const size_t existing =
            static_cast<size_t>(std::count_if(before.begin(), before.end(), [](Framebuffer* f) { return f; }));
        // Drops earlier calls so that the counts below belong to this round alone.
        gl.Take();
        EXPECT_EQ(CreateFramebuffers(), 0);
        const auto calls = gl.Take();
        EXPECT_EQ(Count(calls, "DeleteFramebuffers"), existing) << c.w;
        EXPECT_EQ(Count(calls, "GenFramebuffers"), 6u) << c.w;
        for (Framebuffer* full : {FramebufferA, FramebufferB, FramebufferC, PickingFramebuffer}) {
            ASSERT_NE(full, nullptr);
            EXPECT_EQ(full->width, c.w);
            EXPECT_EQ(full->height, c.h);
        }
        for (Framebuffer* half : {HalfFramebufferA, HalfFramebufferB}) {
            ASSERT_NE(half, nullptr);
            EXPECT_EQ(half->width, c.halfW);
            EXPECT_EQ(half->height, c.halfH);
            EXPECT_EQ(half->colorTexture.width, c.halfW);
        }
    }
    EXPECT_TRUE(log.Contains("Initializing framebuffers..."));
    EXPECT_TRUE(log.Contains("Finished initializing framebuffers."));
}

TEST_F(FramebufferTest, IncompleteOnesAreKeptButTheSetReportsFailure) {
    gl.framebufferStatus = GL_FRAMEBUFFER_UNSUPPORTED;
    EXPECT_EQ(CreateFramebuffers(), -1);
    const auto all = All();
    // A failed status does not leave null pointers behind: all six objects exist, and only the
    // return value and the log show the failure.
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](Framebuffer* f) { return f != nullptr; }));
    EXPECT_TRUE(log.Contains("is incomplete"));
    EXPECT_FALSE(log.Contains("Finished initializing framebuffers."));
}

TEST_F(FramebufferTest, DestructionDetachesAndDeletesEverything) {
    auto* framebuffer = new Framebuffer();
    framebuffer->Create(4, 4, true, true);
    const std::string name = std::to_string(framebuffer->name);
    gl.Take();
    // The textures are detached first, which needs the framebuffer bound, then deleted, and the
    // framebuffer's own name goes last.
    delete framebuffer;
    const auto calls = gl.Take();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "BindFramebuffer(36160, " + name + ")");
    EXPECT_EQ(calls[1], "FramebufferTexture2D(36160, 36064, 3553, 0, 0)");
    EXPECT_EQ(calls[2], "FramebufferTexture2D(36160, 36096, 3553, 0, 0)");
    EXPECT_EQ(Count(calls, "DeleteTextures"), 2u);
    EXPECT_EQ(calls.back(), "DeleteFramebuffers(1, ptr)");
}

TEST_F(FramebufferTest, AFloatTextureReplacesTheColourAttachment) {
    Framebuffer framebuffer;
    // Made without attachments, so the calls recorded below come from AttachFloatTexture alone.
    framebuffer.Create(32, 16, false, false);
    gl.Take();
    framebuffer.AttachFloatTexture();
    const auto calls = gl.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "TexImage2D(3553, 0, 33326, 32, 16, 0, 6403, 5126, null)"),
              calls.end());
    // The texture lives in depthTexture but is attached at 36064, the point where Create puts the
    // colour texture, and not at the depth point 36096.
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "FramebufferTexture2D(36160, 36064, 3553, " +
                            std::to_string(framebuffer.depthTexture.GetTextureId()) + ", 0)"),
              calls.end());
    EXPECT_EQ(framebuffer.depthTexture.width, 32);
}

}  // namespace
