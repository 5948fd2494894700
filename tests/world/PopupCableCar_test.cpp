// The cable-car line without a window: its towers, cables and cabin, its
// rise on the hand-driven tween clock, the cabin's run, its shaders and
// click, the towers' lights, bare towers, and deleting it mid-rise.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "nature/Rope.h"
#include "render/ShaderLibrary.h"
#include "scene/SpotLight.h"
#include "world/CableCar.h"
#include "world/CableCarTower.h"
#include "world/TransportTestSupport.h"

namespace {

const float kPi = 3.14159265358979f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class PopupCableCarTest : public TransportTest {
protected:
    PopupCableCar* Place(ExteriorHost* owner, float angle = 0.0f, bool mirrored = false) {
        auto* line = new PopupCableCar(angle, owner, mirrored);
        scene.AddEntity3D(line);
        return line;
    }
    Shader* Fade() const { return ShaderLibrary::GetInstance()->GetShader("FadeDiffVal"); }
    SceneManager scene;
};

// Five towers 250 apart along the angle at y -100, each with its parts and
// light; four cables, each ending 40 to the side of its tower (the first
// starting at the station, 50 higher); none reaches the fifth tower.
TEST_F(PopupCableCarTest, TowersCablesAndCabinStandWhereTheAngleSays) {
    const struct {
        float angle;
        bool mirrored;
    } rows[] = {{0.0f, false}, {0.0f, true}, {0.7f, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.angle) + (r.mirrored ? " mirrored" : ""));
        PopupCableCar* line = Place(nullptr, r.angle, r.mirrored);
        const float across = r.angle + kPi / 2;
        ExpectNear(line->position, glm::vec3(-80.0f * std::cos(across), 400.0f, 600.0f - 80.0f * std::sin(across)));
        EXPECT_EQ(line->scale, glm::vec3(1.85f, -1.85f, 1.85f));
        EXPECT_EQ(line->overrideShader, Fade());
        EXPECT_EQ(line->GetCar()->position, glm::vec3(0.0f, 280.0f, 40.0f));
        ASSERT_EQ(line->GetTowers().size(), 5u);
        const glm::vec2 dir(std::cos(r.angle), std::sin(r.angle));
        const float s = across + (r.mirrored ? kPi : 0.0f);
        const glm::vec2 side(std::cos(s), std::sin(s));
        for (size_t i = 0; i < 5; ++i) {
            CableCarTower* tower = line->GetTowers()[i];
            const float d = 250.0f * static_cast<float>(i + 1);
            ExpectNear(tower->position, glm::vec3(d * dir.x, -100.0f, d * dir.y));
            EXPECT_FLOAT_EQ(tower->rotation.y, r.angle + (r.mirrored ? kPi : 0.0f));
            EXPECT_TRUE(SameColor(tower->pickingColor, line->pickingColor));
            ASSERT_NE(tower->GetWheel(), nullptr);
            EXPECT_EQ(tower->GetWheel()->position, glm::vec3(0.0f, -15.0f, 40.0f));
            EXPECT_EQ(tower->GetHanger()->scale, glm::vec3(2.0f));
            EXPECT_EQ(tower->GetLeg()->modelName, "factory_leg");
            ASSERT_NE(tower->GetLight(), nullptr);
            EXPECT_FLOAT_EQ(tower->GetLight()->radius, 600.0f);
        }
        ASSERT_EQ(line->GetRopes().size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            Rope* rope = line->GetRopes()[k];
            const glm::vec3 t = line->GetTowers()[k]->position;
            const glm::vec3 start(t.x - 250.0f * dir.x + 40.0f * side.x, k == 0 ? t.y - 50.0f : t.y,
                                  t.z - 250.0f * dir.y + 40.0f * side.y);
            ExpectNear(rope->position, start - glm::vec3(0.0f, 5.0f, 0.0f), 1e-2f);
            ASSERT_EQ(rope->particles.size(), 26u);
            ExpectNear(rope->particles.back()->position + start, glm::vec3(t.x + 40.0f * side.x, t.y, t.z + 40.0f * side.y),
                       1e-2f);
            EXPECT_FLOAT_EQ(rope->connectionLength, 10.0f);
            EXPECT_EQ(rope->overrideShader, Fade());
        }
        scene.ClearEntities3D(true);
    }
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

// At once: towers at 359.054, cable 0 at 300 and the others at 354.054.
// Animated: 4 s of Sine out; each cable collapses and shoots out again at
// 4 + j s for 1 s, with the line's sound.
TEST_F(PopupCableCarTest, RaisedAtOnceOrOverFourSecondsWithItsCablesShootingOut) {
    PopupCableCar* now = Place(nullptr);
    now->Raise(true);
    for (CableCarTower* tower : now->GetTowers()) EXPECT_FLOAT_EQ(tower->position.y, 359.054f);
    EXPECT_FLOAT_EQ(now->GetRopes()[0]->position.y, 300.0f);
    for (size_t j = 1; j < 4; ++j) EXPECT_FLOAT_EQ(now->GetRopes()[j]->position.y, 354.054f);
    EXPECT_EQ(CountPlayed("exterior/cablecar"), 0);
    EXPECT_TRUE(now->IsRaised());

    PopupCableCar* line = Place(nullptr);
    std::vector<glm::vec3> ends;
    for (Rope* rope : line->GetRopes()) ends.push_back(rope->particles.back()->position);
    line->Raise(false);
    EXPECT_EQ(CountPlayed("exterior/cablecar"), 1);
    for (CableCarTower* tower : line->GetTowers()) EXPECT_FLOAT_EQ(tower->position.y, -100.0f);
    for (Rope* rope : line->GetRopes()) {
        EXPECT_EQ(rope->connectionLength, 0.0f);
        EXPECT_EQ(rope->particles.back()->position, glm::vec3(0.0f));
    }
    Advance(2.0f);
    const float half = line->GetTowers()[0]->position.y;
    EXPECT_GT(half, -100.0f + 0.5f * 459.054f);  // Sine out: past half way at half time
    EXPECT_LT(half, 359.054f);
    Advance(2.05f);
    for (CableCarTower* tower : line->GetTowers()) EXPECT_FLOAT_EQ(tower->position.y, 359.054f);
    for (Rope* rope : line->GetRopes()) EXPECT_FLOAT_EQ(rope->position.y, 354.054f);
    for (size_t j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        Rope* rope = line->GetRopes()[j];
        EXPECT_GT(rope->connectionLength, 0.0f);  // shooting out
        EXPECT_LT(rope->connectionLength, 10.0f);
        Advance(1.0f);
        EXPECT_FLOAT_EQ(rope->connectionLength, 10.0f);
        EXPECT_FLOAT_EQ(rope->particles.back()->position.x, ends[j].x);
        EXPECT_FLOAT_EQ(rope->particles.back()->position.z, ends[j].z);
        EXPECT_EQ(rope->particles.back()->position.y, 0.0f);
        if (j + 1 < 4) {
            EXPECT_LT(line->GetRopes()[j + 1]->connectionLength, 10.0f);
        }
    }
    // After an instant raise cable 0 sits 54.054 lower than after this one.
    EXPECT_NEAR(line->GetRopes()[0]->position.y - now->GetRopes()[0]->position.y, 54.054f, 1e-3f);
}

// A cable per 10 s: progress 1 is the cable's last particle; the next frame
// is on the next cable; a step over several cables skips them and wraps.
TEST_F(PopupCableCarTest, TheCabinRunsTheCablesInTurnAndWraps) {
    PopupCableCar* line = Place(nullptr);
    line->Raise(true);
    line->Update(5.0f);
    EXPECT_EQ(line->GetCar()->position, glm::vec3(0.0f, 280.0f, 40.0f));  // still at rest
    line->StartCars();
    EXPECT_TRUE(line->CarsStarted());
    line->Update(10.0f);
    EXPECT_EQ(line->GetSegment(), 0);
    EXPECT_FLOAT_EQ(line->GetProgress(), 1.0f);
    Rope* first = line->GetRopes()[0];
    ExpectNear(line->GetCar()->position, first->particles.back()->position + first->position + glm::vec3(0, -25, 0));
    line->Update(0.5f);
    EXPECT_EQ(line->GetSegment(), 1);
    EXPECT_NEAR(line->GetProgress(), 0.05f, 1e-4f);
    Rope* second = line->GetRopes()[1];
    const float t = 25.0f * line->GetProgress();
    const glm::vec3 expected =
        second->particles[1]->position + (t - 1.0f) * (second->particles[2]->position - second->particles[1]->position);
    ExpectNear(line->GetCar()->position, expected + second->position + glm::vec3(0, -25, 0), 1e-2f);
    line->Update(30.0f);  // three cables on: past the last, to the first
    EXPECT_EQ(line->GetSegment(), 0);
    line->Update(1e30f);
    EXPECT_GE(line->GetSegment(), 0);
    EXPECT_LT(line->GetSegment(), 4);
    for (float dt : {std::nanf(""), -3.0f}) {
        const float before = line->GetProgress();
        line->Update(dt);
        EXPECT_EQ(line->GetProgress(), before);
    }
    EXPECT_TRUE(std::isfinite(line->GetCar()->position.x));
}

// A cable without particles to run along leaves the cabin where it is, and
// its rise skips the shot.
TEST_F(PopupCableCarTest, ACableUnderTwoParticlesLeavesTheCabinWhereItIs) {
    PopupCableCar* line = Place(nullptr);
    for (Rope* rope : line->GetRopes()) {
        while (rope->particles.size() > 1) {
            delete rope->particles.back();
            rope->particles.pop_back();
        }
    }
    line->Raise(false);
    Advance(9.0f);
    line->StartCars();
    line->Update(3.0f);
    EXPECT_EQ(line->GetCar()->position, glm::vec3(0.0f, 280.0f, 40.0f));
    for (int i = 0; i < 3; ++i) line->Update(0.016f);
}

// Without an owner, or while the owner leaves, the cabin and every cable
// but the last draw plainly; the last keeps its own. The towers' parts go
// plain without an owner, or while the triangle factory is left.
TEST_F(PopupCableCarTest, ShadersFollowTheOwnerAndTheLastCableKeepsItsOwn) {
    FakeExterior exterior;
    exterior.name = "triangleFactory";
    PopupCableCar* owned = Place(&exterior);
    PopupCableCar* bare = Place(nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        const bool leaving = frame == 1;
        exterior.leaving = leaving;
        scene.Update(0.016f);
        EXPECT_EQ(owned->GetCar()->overrideShader, leaving ? nullptr : Fade());
        EXPECT_EQ(owned->GetCar()->GetBody()->overrideShader, nullptr);
        for (size_t j = 0; j < 3; ++j) EXPECT_EQ(owned->GetRopes()[j]->overrideShader, leaving ? nullptr : Fade());
        EXPECT_EQ(owned->GetTowers()[2]->GetArm()->overrideShader, leaving ? nullptr : Fade());
        EXPECT_EQ(bare->GetCar()->overrideShader, nullptr);
        for (size_t j = 0; j < 3; ++j) EXPECT_EQ(bare->GetRopes()[j]->overrideShader, nullptr);
        EXPECT_EQ(bare->GetTowers()[0]->GetLeg()->overrideShader, nullptr);
        EXPECT_EQ(owned->GetRopes()[3]->overrideShader, Fade());
        EXPECT_EQ(bare->GetRopes()[3]->overrideShader, Fade());
    }
    // The bracket takes the cabin's shader, a frame behind it.
    exterior.leaving = true;
    scene.Update(0.016f);
    scene.Update(0.016f);
    EXPECT_EQ(owned->GetCar()->GetBracket()->overrideShader, nullptr);
    // Elsewhere a leaving owner keeps the towers' shader.
    exterior.name = "hexFactory";
    exterior.leaving = true;
    scene.Update(0.016f);
    EXPECT_EQ(owned->GetTowers()[2]->GetArm()->overrideShader, Fade());
    // The cabin's parts follow its visibility.
    owned->GetCar()->SetVisible(false);
    scene.Update(0.016f);
    EXPECT_FALSE(owned->GetCar()->GetBody()->visible);
    EXPECT_FALSE(owned->GetCar()->GetBracket()->visible);
}

TEST_F(PopupCableCarTest, APressTakesTheTripOfItsFactory) {
    const struct {
        const char* label;
        bool owned;
        int departures, returns;
    } rows[] = {{"FACTORY1", true, 1, 0}, {"FACTORY2", true, 0, 1}, {"FACTORY1", false, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        FakeExterior exterior;
        exterior.label = r.label;
        PopupCableCar* line = Place(r.owned ? &exterior : nullptr);
        line->Raise(true);
        scene.pickedColors = {line->pickingColor};
        CursorRequest = CURSOR_ARROW;
        SetClick(true);
        line->Update(0.016f);
        EXPECT_EQ(CursorRequest, CURSOR_HAND);
        EXPECT_EQ(exterior.departures, r.departures);
        EXPECT_EQ(exterior.returns, r.returns);
        SetClick(false);
        scene.pickedColors.clear();
        scene.ClearEntities3D(true);
    }
}

// A tower's light shines from 534 above it, is in the scene once however
// often the tower is attached, and leaves with the tower.
TEST_F(PopupCableCarTest, ATowersLightIsListedOnceAndGoesWithIt) {
    PopupCableCar* line = Place(nullptr);
    line->Raise(true);
    EXPECT_EQ(scene.spotLights.size(), 5u);
    CableCarTower* tower = line->GetTowers()[1];
    tower->OnAddedToScene(&scene);
    line->OnAddedToScene(&scene);
    EXPECT_EQ(scene.spotLights.size(), 5u);
    scene.Update(0.016f);
    tower->UpdateMatrix();
    ExpectNear(tower->GetLight()->position, glm::vec3(tower->modelMatrix[3]) + glm::vec3(0.0f, 534.0f, 0.0f), 1e-2f);
    const float turned = tower->GetWheel()->rotation.z;
    tower->Update(0.5f);
    EXPECT_NEAR(tower->GetWheel()->rotation.z, turned - 0.5f, 1e-5f);
    scene.ClearEntities3D(true);
    EXPECT_TRUE(scene.spotLights.empty());
    EXPECT_TRUE(scene.sceneLights.empty());
}

// A tower as scene files make it has no parts and no light, and may stand
// under anything: all it does touches only what it has.
TEST_F(PopupCableCarTest, ABareTowerTouchesOnlyWhatItHas) {
    auto* holder = new Entity3D();
    auto* tower = new CableCarTower();
    holder->AddChild(tower);
    scene.AddEntity3D(holder);
    auto* loose = new CableCarTower();
    scene.AddEntity3D(loose);
    for (float dt : {0.016f, std::nanf(""), -1.0f, 1e30f}) scene.Update(dt);
    EXPECT_EQ(tower->GetWheel(), nullptr);
    EXPECT_TRUE(scene.spotLights.empty());
    // Given its parts under a plain holder, it draws them plainly.
    tower->BuildParts();
    EXPECT_EQ(scene.spotLights.size(), 1u);
    scene.Update(0.016f);
    EXPECT_EQ(tower->GetArm()->overrideShader, nullptr);
    scene.ClearEntities3D(true);
    EXPECT_TRUE(scene.spotLights.empty());
}

// Deleted while its towers rise and its cables shoot out (up to 8 s after
// the raise), it leaves no tween to write into its freed parts.
TEST_F(PopupCableCarTest, DeletedMidRiseItLeavesNothingRunning) {
    for (float after : {0.5f, 4.5f, 7.5f}) {
        SCOPED_TRACE(after);
        PopupCableCar* line = Place(nullptr);
        line->Raise(false);
        Advance(after);
        scene.ClearEntities3D(true);
        Advance(10.0f);
    }
    EXPECT_TRUE(scene.spotLights.empty());
}

}  // namespace
