// The spiral tower's turning section: its parts where the offsets put them,
// debris that bobs and turns, bars that glow with the fourth power of their
// lights, and lights that live in the scene only while the section does and
// are deleted once, however the section leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/EnumDefinitions.h"
#include "effects/RotatingSpiralSection.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "scene/LightIntensityFunc.h"
#include "scene/PointLight.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

const float kPi = 3.14159265f;
const float k = 0.88f;

class RotatingSpiralSectionTest : public ::testing::Test {
protected:
    void SetUp() override { EnumDefinitions::Register(); }
    void TearDown() override {
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
    }
    static bool Holds(const SceneManager& scene, PointLight* light) {
        return std::count(scene.pointLights.begin(), scene.pointLights.end(), light) == 1;
    }
    RecordingGL gl;
    LogCapture log;
};

TEST_F(RotatingSpiralSectionTest, ItsPartsStandWhereTheOffsetsPutThem) {
    RotatingSpiralSection section;
    ASSERT_EQ(section.children.size(), 11u);  // shell, two bars, four spheres, four debris
    EXPECT_EQ(section.children[0], section.sectionModel);
    EXPECT_EQ(section.children[1], section.lightBarA);
    EXPECT_EQ(section.children[2], section.lightBarB);
    EXPECT_FLOAT_EQ(section.spinSpeed, -0.15f);
    EXPECT_TRUE(SameColour(section.sectionModel->pickingColor, section.pickingColor));
    EXPECT_FLOAT_EQ(section.sectionModel->material.envStrength, 0.5f);

    struct Row {
        const char* what;
        Entity3D* part;
        const char* model;
        float scale;
        glm::vec3 position;
        float turn;
    } rows[] = {
        {"shell", section.sectionModel, "spiral_section1", 1.1f, {0.0f, 0.0f, 0.0f}, 0.0f},
        {"bar A", section.lightBarA, "spiral_lightbar", 1.1f, {305.0f * k, -85.84f * k, 0.0f}, kPi},
        {"bar B", section.lightBarB, "spiral_lightbar", 1.1f, {-305.0f * k, -85.84f * k, 0.0f}, 0.0f},
        {"sphere 0", section.spheres[0], "sphere", 0.55f * k, {180.0f * k, -239.0f * k, 0.0f}, 0.0f},
        {"sphere 1", section.spheres[1], "sphere", 0.55f * k, {0.0f, -239.0f * k, 180.0f * k}, 0.0f},
        {"sphere 2", section.spheres[2], "sphere", 0.55f * k, {-180.0f * k, -239.0f * k, 0.0f}, 0.0f},
        {"sphere 3", section.spheres[3], "sphere", 0.55f * k, {0.0f, -239.0f * k, -180.0f * k}, 0.0f},
        {"debris 0", section.debris[0], "spiral_debris", 1.15f * k, {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.part->wantedModelName, row.model);
        EXPECT_EQ(row.part->parent, &section);
        EXPECT_NEAR(row.part->scale.x, row.scale, 1e-5f);
        EXPECT_NEAR(row.part->scale.z, row.scale, 1e-5f);
        EXPECT_NEAR(row.part->position.x, row.position.x, 1e-3f);
        EXPECT_NEAR(row.part->position.y, row.position.y, 1e-3f);
        EXPECT_NEAR(row.part->position.z, row.position.z, 1e-3f);
        EXPECT_NEAR(row.part->rotation.y, row.turn, 1e-5f);
    }
    EXPECT_TRUE(section.lightBarA->material.unlit);
    EXPECT_NEAR(section.spheres[0]->material.color.r, 67.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(section.spheres[0]->material.specularIntensity, 16.0f);
    EXPECT_NEAR(section.debris[3]->material.color.g, 96.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(section.debris[3]->material.waveEnabled);
    EXPECT_FLOAT_EQ(section.debris[3]->breathingMultiplier, 22.0f);

    // The two lights: bright blue-white, radius 236, one flickering at half
    // speed, one whose flicker always passes.
    for (PointLight* light : {section.lightA, section.lightB}) {
        EXPECT_FLOAT_EQ(light->intensity, 2.0f);
        EXPECT_FLOAT_EQ(light->radius, 236.0f);
        EXPECT_NEAR(light->color.g, 240.0f / 255.0f, 1e-6f);
        ASSERT_NE(dynamic_cast<LightIntensityFunc_Flicker*>(light->intensityFunc), nullptr);
        EXPECT_EQ(light->parent, nullptr);
    }
    EXPECT_FLOAT_EQ(section.lightA->intensityFunc->speed, 0.5f);
    EXPECT_FLOAT_EQ(section.lightB->intensityFunc->speed, 1.0f);
    EXPECT_TRUE(section.pointLights.empty());
}

// It turns the negative way, a turn in 2 pi / 0.15 s; the debris bob
// 26.4 sin(0.125 clock + i) and turn at a quarter of the section's rate
// against it, from i quarter turns.
TEST_F(RotatingSpiralSectionTest, ItTurnsAndItsDebrisBob) {
    RotatingSpiralSection section;
    section.Update(0.0f);
    const float atRest[] = {0.0f, 22.21f, 24.00f, 3.73f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(section.debris[i]->position.y, atRest[i], 0.01f) << i;

    section.Update(2.0f);
    EXPECT_NEAR(section.rotation.y, -0.3f, 1e-6f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(section.debris[i]->position.y, 26.4f * std::sin(0.25f + i), 1e-3f);
        EXPECT_FLOAT_EQ(section.debris[i]->position.x, 0.0f);
        EXPECT_NEAR(section.debris[i]->rotation.y, i * kPi / 2.0f + 0.075f, 1e-5f);
    }
    section.Update(2.0f * kPi / 0.15f - 2.0f);
    EXPECT_NEAR(section.rotation.y, -2.0f * kPi, 1e-3f);
}

// The bars glow with I^4: the flicker's values 1, 0.75 and 0.5 of
// intensity 2 give 16, 5.0625 and 1; the steady light always gives 1.
TEST_F(RotatingSpiralSectionTest, EachBarGlowsWithItsLightToTheFourth) {
    RotatingSpiralSection section;
    for (float value : {1.0f, 0.75f, 0.5f}) {
        section.lightA->intensityFunc->value = value;
        for (int frame = 0; frame < 5; ++frame) {
            section.lightB->Update(0.016f);
            section.Update(0.016f);
        }
        const float glow = std::pow(2.0f * value, 4.0f);
        EXPECT_FLOAT_EQ(section.lightBarA->material.color.r, glow) << value;
        EXPECT_FLOAT_EQ(section.lightBarA->material.color.b, glow) << value;
        EXPECT_FLOAT_EQ(section.lightBarA->material.color.a, 1.0f);
        EXPECT_FLOAT_EQ(section.lightB->GetCurrentIntensity(), 1.0f);
        EXPECT_FLOAT_EQ(section.lightBarB->material.color.g, 1.0f);
    }
}

// The lights stay on the section's local x axis, 430 k out, at the height
// of its matrix's translation, in world space.
TEST_F(RotatingSpiralSectionTest, TheLightsStayBesideTheBars) {
    Entity3D root;
    root.position = glm::vec3(0.0f, 0.0f, 600.0f);
    auto* section = new RotatingSpiralSection();
    root.AddChild(section);
    section->position = glm::vec3(10.0f, -140.0f, 0.0f);
    section->rotation.y = 0.5f;
    root.UpdateMatrix();
    section->UpdateMatrix();
    section->PlaceLights();
    const float reach = 430.0f * k;
    EXPECT_NEAR(section->lightA->position.x, 10.0f + reach * std::cos(-0.5f), 1e-3f);
    EXPECT_NEAR(section->lightA->position.y, -140.0f, 1e-3f);
    EXPECT_NEAR(section->lightA->position.z, 600.0f + reach * std::sin(-0.5f), 1e-3f);
    EXPECT_NEAR(section->lightB->position.x, 10.0f - reach * std::cos(-0.5f), 1e-3f);
    EXPECT_NEAR(section->lightB->position.z, 600.0f - reach * std::sin(-0.5f), 1e-3f);
}

// However the section leaves its scene, its lights leave the scene's lists
// with it, and they are deleted exactly once (ASan watches the deletes and
// the scene's later walks of its lists).
TEST_F(RotatingSpiralSectionTest, ItsLightsLiveInTheSceneOnlyWhileItDoes) {
    enum Leaving { kRemoved, kMarkedAndDropped, kRootMarkedAndDropped, kRootDeleted, kSceneDeleted };
    for (Leaving leaving : {kRemoved, kMarkedAndDropped, kRootMarkedAndDropped, kRootDeleted, kSceneDeleted}) {
        SCOPED_TRACE(static_cast<int>(leaving));
        auto scene = std::make_unique<SceneManager>();
        auto* root = new Entity3D();
        auto* section = new RotatingSpiralSection();
        PointLight* a = section->lightA;
        PointLight* b = section->lightB;
        root->AddChild(section);
        scene->AddEntity3D(root);
        ASSERT_TRUE(Holds(*scene, a));
        ASSERT_TRUE(Holds(*scene, b));
        EXPECT_EQ(std::find(scene->pointLights.begin(), scene->pointLights.end(), a) + 1,
                  std::find(scene->pointLights.begin(), scene->pointLights.end(), b));
        EXPECT_EQ(std::count(scene->sceneLights.begin(), scene->sceneLights.end(), a), 0);
        scene->Update(0.5f);
        EXPECT_FLOAT_EQ(a->clock, 0.5f);  // the scene updates them

        switch (leaving) {
        case kRemoved:
            scene->RemoveEntity3D(root);
            EXPECT_FALSE(Holds(*scene, a));
            EXPECT_FALSE(Holds(*scene, b));
            delete root;
            break;
        case kMarkedAndDropped:
            section->SetDeleteOnRemoval(true);
            section->MarkForRemoval();
            scene->Update(0.016f);
            break;
        case kRootMarkedAndDropped:
            root->SetDeleteOnRemoval(true);
            root->MarkForRemoval();
            scene->Update(0.016f);
            break;
        case kRootDeleted:
            scene->RemoveEntity3D(root);
            delete root;
            break;
        case kSceneDeleted:
            scene.reset();
            break;
        }
        if (scene) {
            EXPECT_TRUE(scene->pointLights.empty());
            scene->Update(0.016f);
        }
    }
}

// Joining a second scene takes the lights out of the first.
TEST_F(RotatingSpiralSectionTest, MovingToAnotherSceneMovesTheLights) {
    SceneManager first, second;
    auto* section = new RotatingSpiralSection();
    first.AddEntity3D(section);
    first.RemoveEntity3D(section);
    EXPECT_TRUE(first.pointLights.empty());
    second.AddEntity3D(section);
    EXPECT_TRUE(Holds(second, section->lightA));
    EXPECT_TRUE(first.pointLights.empty());
    second.Update(0.016f);
}

}  // namespace
