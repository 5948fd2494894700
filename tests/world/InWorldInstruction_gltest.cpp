// An in-world prompt drawn for real: opened in front of the camera, its
// icon stands on the anchor and its text hangs below it, reading the right
// way round; closed, it leaves nothing.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <memory>
#include <vector>

#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Tweener.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/ResourceManager.h"
#include "render/Texture2D.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"
#include "world/InWorldInstruction.h"

namespace {

constexpr int kSize = 256;

class InWorldInstructionGlTest : public SceneGlSuite<kSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(window->Ok());
        ASSERT_EQ(TTF_Init(), 0);
        LocalStringDatabase::GetInstance()->Load();
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        InputState::GetInstance()->inputMode = 0;
        scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->fogOn = false;
        scene->dofOn = scene->chromaOn = scene->displaceOn = scene->scanlinesOn = scene->colorBalanceOn = false;
        scene->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
        scene->camera3D.Set(1.0f, glm::vec3(0.0f, 0.0f, -8.0f), glm::vec3(0.0f, 0.0f, 0.0f));
    }
    void TearDown() override {
        scene.reset();
        TTF_Quit();
        EXPECT_FALSE(GL::CheckError()) << log.Text();
    }
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            now += 1000.0 / 60.0;
            Tweener::GetInstance()->Update(now);
            scene->Update(1.0f / 60.0f);
            scene->Render(false, true);
        }
    }
    // Ink (white) per column or per row of a window rectangle, y down.
    std::vector<int> Profile(glm::ivec2 from, glm::ivec2 to, bool columns) {
        std::vector<int> out(columns ? to.x - from.x : to.y - from.y, 0);
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x) {
                const Texel t = ReadWindowPixel(x, y, kSize);
                if (t[0] > 160 && t[1] > 160 && t[2] > 160) ++out[columns ? x - from.x : y - from.y];
            }
        return out;
    }
    // The text's own ink per column (or row, top first), scaled to n bins.
    static std::vector<float> TextureProfile(const Texture2D* text, int n, bool columns) {
        std::vector<float> out(n, 0.0f);
        const int w = text->width, h = text->height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows bottom first in the copy.
                const unsigned char a = text->pixels[((h - 1 - y) * w + x) * 4 + 3];
                if (a > 128) out[columns ? x * n / w : y * n / h] += 1.0f;
            }
        return out;
    }
    static float Correlation(const std::vector<float>& a, const std::vector<int>& b, bool reversed) {
        float ma = 0, mb = 0;
        const size_t n = a.size();
        for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
        ma /= n, mb /= n;
        float sab = 0, saa = 0, sbb = 0;
        for (size_t i = 0; i < n; ++i) {
            const float x = a[i] - ma, y = b[reversed ? n - 1 - i : i] - mb;
            sab += x * y, saa += x * x, sbb += y * y;
        }
        return sab / std::sqrt(saa * sbb + 1e-6f);
    }

    double now = 2.0e9;
    std::unique_ptr<SceneManager> scene;
    LogCapture log;
};

TEST_F(InWorldInstructionGlTest, OpenItsIconStandsOnTheAnchorAndItsTextHangsBelowReadingForward) {
    auto* prompt = new InWorldInstruction(5);
    scene->AddEntity3D(prompt);
    prompt->SetPosition(0.0f, 0.0f, 0.0f);
    Frames(0.2f);
    const std::vector<int> shut = Profile({0, 0}, {kSize, kSize}, false);
    int shutInk = 0;
    for (int n : shut) shutInk += n;
    EXPECT_EQ(shutInk, 0) << "closed, it is not seen";

    // A still displacement map, so that the letters can be compared with
    // the texture's: 0.5 in red and green pushes nothing.
    Texture2D still;
    ASSERT_TRUE(still.SetPixels(1, 1, {128, 128, 128, 255}, GL_RGBA));
    Texture2D* wavering = prompt->GetTextChild()->material.displaceTexture;
    prompt->GetTextChild()->material.displaceTexture = &still;
    prompt->Open(false);
    Frames(2.2f);
    ASSERT_EQ(prompt->GetState(), EnumDefinitions::INSTRUCTION_OPENED);
    const glm::ivec2 anchor = WindowPixelOf(*scene, glm::vec3(0.0f), kSize, kSize);
    const Texture2D* text = prompt->GetTextChild()->material.diffuseTexture;
    ASSERT_NE(text, nullptr);
    // The text's box as the camera sees it: 0.025 units per pixel.
    const glm::ivec2 textLeft = WindowPixelOf(*scene, glm::vec3(text->width * 0.0125f, 0.0f, 0.0f), kSize, kSize);
    const glm::ivec2 textBottom =
        WindowPixelOf(*scene, glm::vec3(0.0f, -text->height * 0.025f, 0.0f), kSize, kSize);
    const glm::ivec2 iconTop = WindowPixelOf(*scene, glm::vec3(0.0f, 64 * 0.025f, 0.0f), kSize, kSize);
    ASSERT_LT(textLeft.x, anchor.x);
    ASSERT_GT(textBottom.y, anchor.y);

    // The icon's ink above the anchor, the text's below it.
    const std::vector<int> rows = Profile({0, 0}, {kSize, kSize}, false);
    int above = 0, below = 0, beyond = 0;
    for (int y = 0; y < kSize; ++y) {
        if (y >= iconTop.y - 4 && y < anchor.y) above += rows[y];
        else if (y >= anchor.y && y <= textBottom.y + 4) below += rows[y];
        else beyond += rows[y];
    }
    EXPECT_GT(above, 100);
    EXPECT_GT(below, 100);
    EXPECT_LT(beyond, 20);

    // Read the right way round: the window's columns follow the texture's
    // columns, not their mirror, and its rows its rows.
    const int right = 2 * anchor.x - textLeft.x;
    const int width = right - textLeft.x;
    const std::vector<int> columns = Profile({textLeft.x, anchor.y}, {right, textBottom.y}, true);
    const std::vector<float> wanted = TextureProfile(text, width, true);
    EXPECT_GT(Correlation(wanted, columns, false), Correlation(wanted, columns, true) + 0.2f);
    // The icon, a mouse with its left button pressed in, has that button
    // top left: the pressed button's ink outweighs its mirror on either axis.
    const int half = (anchor.y - iconTop.y) / 2;
    const auto ink = [&](int x0, int y0) {
        int n = 0;
        for (int c : Profile({x0, y0}, {x0 + half, y0 + half}, true)) n += c;
        return n;
    };
    const int topLeft = ink(anchor.x - half, iconTop.y), topRight = ink(anchor.x, iconTop.y);
    const int bottomLeft = ink(anchor.x - half, iconTop.y + half);
    EXPECT_GT(topLeft, topRight + 20) << topLeft << " " << topRight;
    EXPECT_GT(topLeft, bottomLeft + 20) << topLeft << " " << bottomLeft;
    prompt->GetTextChild()->material.displaceTexture = wavering;

    prompt->Close(false, false);
    Frames(0.6f);
    const std::vector<int> closed = Profile({0, 0}, {kSize, kSize}, false);
    int closedInk = 0;
    for (int n : closed) closedInk += n;
    EXPECT_EQ(closedInk, 0);
}

}  // namespace
