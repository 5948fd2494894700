// The human head drawn for real: at rest it stands straight; while a
// glitch holds "waveMagnitude" at 1 its crown is drawn pushed sideways
// while its chin stays put.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "puzzles/HumanHead.h"
#include "render/ResourceManager.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 256;
constexpr float kPi = 3.14159265f;

class HumanHeadGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override { Look(glm::vec3(0.0f, -0.6f, 5.0f), glm::vec3(0.0f, -0.6f, 0.0f)); }

    // The mean column of the pixels that differ from the background in a
    // band of rows (counted from the bottom); -1 when none does.
    static double MeanColumn(const std::vector<Texel>& picture, int fromRow, int toRow) {
        const Texel& background = picture[0];
        double sum = 0.0;
        int count = 0;
        for (int y = fromRow; y < toRow; ++y)
            for (int x = 0; x < kSize; ++x) {
                const Texel& t = picture[static_cast<size_t>(y * kSize + x)];
                if (std::abs(t[0] - background[0]) + std::abs(t[1] - background[1]) + std::abs(t[2] - background[2]) >
                    30) {
                    sum += x;
                    ++count;
                }
            }
        return count ? sum / count : -1.0;
    }
    // The lowest and highest rows the head covers.
    static void Rows(const std::vector<Texel>& picture, int& bottom, int& top) {
        bottom = kSize;
        top = -1;
        for (int y = 0; y < kSize; ++y)
            if (MeanColumn(picture, y, y + 1) >= 0.0) {
                bottom = std::min(bottom, y);
                top = y;
            }
    }
};

TEST_F(HumanHeadGlTest, AGlitchDrawsTheCrownPushedSidewaysAndTheChinInPlace) {
    auto* head = new HumanHead();
    ASSERT_NE(head->model, nullptr) << log.Text();
    ASSERT_NE(head->material.diffuseTexture, nullptr) << log.Text();
    // The head's own colours, unlit, so the outline is all that is read;
    // the eyes and teeth are plain children and would not bend anyway.
    head->material.SetUnlit(true);
    head->eyes->SetVisible(false);
    head->teeth->SetVisible(false);
    head->waveSpeed = 0.0f;
    head->phase = kPi;  // the full lean: the glitch's bend without the sway's
    scene->AddEntity3D(head);

    const std::vector<Texel> straight = Frame(0.016f, 2);
    int bottom = 0, top = 0;
    Rows(straight, bottom, top);
    ASSERT_GT(top - bottom, kSize / 3) << "the head fills the view: rows " << bottom << " to " << top;
    const int band = (top - bottom) / 8;
    const double crown = MeanColumn(straight, top - band, top - 1);
    const double chin = MeanColumn(straight, bottom + 1, bottom + band);
    EXPECT_NEAR(crown, chin, 2.0) << "straight at rest";

    head->waveMagnitude = 1.0f;
    const std::vector<Texel> bent = Frame(0.016f, 2);
    const double bentCrown = MeanColumn(bent, top - band, top - 1);
    const double bentChin = MeanColumn(bent, bottom + 1, bottom + band);
    // A tenth of a model unit at the crown, some 4 pixels here.
    EXPECT_GT(bentCrown - crown, 2.5) << "the crown pushed along +x: " << crown << " then " << bentCrown;
    EXPECT_NEAR(bentChin, chin, 1.0) << "the chin stays";

    // Eased back to 0, it stands straight again.
    head->waveMagnitude = 0.0f;
    const std::vector<Texel> again = Frame(0.016f, 2);
    EXPECT_NEAR(MeanColumn(again, top - band, top - 1), crown, 0.5);
}

}  // namespace
