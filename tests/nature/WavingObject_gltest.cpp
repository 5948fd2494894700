// A waving plant drawn for real: the wave shaders lean its top toward the
// bend while its foot stays put, and the picking pass covers it where it
// stands, unbent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "nature/WavingObject.h"
#include "render/Framebuffer.h"
#include "render/ResourceManager.h"
#include "support/PlainSceneSuite.h"

namespace {

constexpr int kSize = 96;
constexpr float kPi = 3.14159265f;

class WavingObjectGlTest : public PlainSceneSuite<kSize> {
protected:
    void SetUp() override { Look(glm::vec3(0.0f, 2.0f, -10.0f), glm::vec3(0.0f, 2.0f, 0.0f)); }

    // The mean column of the pixels that pass the test in a band of rows
    // (rows counted from the bottom); -1 when none does.
    template <class Test>
    static double MeanColumn(const std::vector<Texel>& picture, int fromRow, int toRow, Test test) {
        double sum = 0.0;
        int count = 0;
        for (int y = fromRow; y < toRow; ++y)
            for (int x = 0; x < kSize; ++x)
                if (test(picture[static_cast<size_t>(y * kSize + x)])) {
                    sum += x;
                    ++count;
                }
        return count ? sum / count : -1.0;
    }
    // The picking pass as the scene draws it, read whole from its target.
    std::vector<Texel> PickingPicture() {
        GLuint buffers[2] = {0, 0};
        for (GLuint& b : buffers) GL::GenBuffers(&b);
        scene->RenderPicking(nullptr, false, buffers[0], buffers[1]);
        std::vector<Texel> all(static_cast<size_t>(kSize) * kSize);
        GL::BindFramebuffer(GL_FRAMEBUFFER, PickingFramebuffer->name);
        GL::ReadPixels(0, 0, kSize, kSize, GL_RGBA, all.data());
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        for (GLuint& b : buffers) GL::DeleteBuffers(&b);
        return all;
    }
};

TEST_F(WavingObjectGlTest, TheColourPassBendsThePlantAndPickingDoesNot) {
    ASSERT_NE(PickingFramebuffer, nullptr);
    // A post four units tall (the unit cube stretched), bending along x
    // from its foot (y 0) to its top (y 1 in the model).
    auto* plant = new WavingObject(false);
    plant->SetModel(ResourceManager::GetInstance()->GetModel("cube"));
    ASSERT_NE(plant->model, nullptr);
    plant->material.diffuseTexture = ResourceManager::GetInstance()->GetTexture("blank_texture", true);
    ASSERT_NE(plant->material.diffuseTexture, nullptr);
    plant->material.SetUnlit(true);
    plant->SetScale(1.0f, 4.0f, 1.0f);
    plant->waveFalloffAxis = glm::vec3(0, 1, 0);
    plant->waveFalloffBase = 0.0f;
    plant->waveFalloffTop = 1.0f;
    plant->waveDirection = glm::vec3(1, 0, 0);
    plant->waveMagnitude = 20.0f;
    plant->waveSpeed = 0.0f;
    plant->phase = kPi;  // held fully leaning, as under a grab
    scene->AddEntity3D(plant);

    auto lit = [](const Texel& t) { return t[0] > 200 && t[1] > 200 && t[2] > 200; };
    auto picked = [plant](const Texel& t) {
        return std::abs(t[0] - static_cast<int>(plant->pickingColor.r * 255.0f + 0.5f)) <= 1 &&
               std::abs(t[1] - static_cast<int>(plant->pickingColor.g * 255.0f + 0.5f)) <= 1 &&
               std::abs(t[2] - static_cast<int>(plant->pickingColor.b * 255.0f + 0.5f)) <= 1 &&
               (t[0] | t[1] | t[2]) != 0;
    };
    const std::vector<Texel> colour = Frame(0.016f, 2);
    const std::vector<Texel> picking = PickingPicture();
    // The view spans about 8 units over 96 rows, centred on y 2: the foot
    // lies near row 24, the top near row 72.
    const double colourFoot = MeanColumn(colour, 26, 34, lit), pickingFoot = MeanColumn(picking, 26, 34, picked);
    const double colourTop = MeanColumn(colour, 62, 70, lit), pickingTop = MeanColumn(picking, 62, 70, picked);
    ASSERT_GE(colourFoot, 0.0) << log.Text();
    ASSERT_GE(pickingFoot, 0.0);
    ASSERT_GE(colourTop, 0.0);
    ASSERT_GE(pickingTop, 0.0);
    EXPECT_NEAR(colourFoot, pickingFoot, 2.0) << "the foot stays where it stands";
    EXPECT_NEAR(pickingTop, pickingFoot, 2.0) << "picking draws it straight";
    // A lean of 1.5 units at the top is some 15 pixels.
    EXPECT_GT(std::abs(colourTop - pickingTop), 6.0) << colourTop << " against " << pickingTop;

    // Not waving, the colour pass draws it straight too.
    plant->waving = false;
    const std::vector<Texel> straight = Frame(0.016f, 2);
    EXPECT_NEAR(MeanColumn(straight, 62, 70, [](const Texel& t) { return t[0] + t[1] + t[2] > 60; }), pickingTop,
                2.0);
}

}  // namespace
