// The bridge without a window: where its sections and cables are, its rise
// on the hand-driven tween clock with its sounds, shakes and sparks, its
// click, and deleting it mid-rise.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "nature/Rope.h"
#include "render/ShaderLibrary.h"
#include "scene/EmitterDefinition.h"
#include "scene/ParticleEmitter.h"
#include "world/TransportTestSupport.h"

namespace {

const float kPi = 3.14159265358979f;

class PopupBridgeTest : public TransportTest {
protected:
    // A bridge in the scene, where the factory puts it.
    PopupBridge* Place(ExteriorHost* owner, float angle, const glm::vec3& at) {
        auto* bridge = new PopupBridge(owner, angle);
        bridge->SetPosition(at.x, at.y, at.z);
        scene.AddEntity3D(bridge);
        return bridge;
    }
    static glm::vec3 World(const Entity* e) { return glm::vec3(e->modelMatrix[3]); }
    SceneManager scene;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Twenty sections 135 apart along the angle, turned against it, in the
// bridge's colour; eight cables of world-space particles whose ends hang 238
// under the gaps of the first five sections, 82 to one side and 2 to the
// other.
TEST_F(PopupBridgeTest, SectionsAndCablesStandWhereTheAngleSays) {
    const struct {
        float angle;
        glm::vec3 at;
    } rows[] = {{kPi, {-345.0f, 420.0f, 600.0f}}, {-1.036726f, {0.0f, 235.0f, 250.0f}}, {0.0f, {0.0f, 0.0f, 0.0f}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.angle);
        PopupBridge* bridge = Place(nullptr, r.angle, r.at);
        EXPECT_EQ(bridge->scale, glm::vec3(1.85f, -1.85f, 1.85f));
        ASSERT_EQ(bridge->GetSections().size(), 20u);
        for (size_t i = 0; i < 20; ++i) {
            Entity3D* s = bridge->GetSections()[i];
            const float d = 135.0f * static_cast<float>(i);
            ExpectNear(s->position, glm::vec3(d * std::cos(r.angle), 0.0f, d * std::sin(r.angle)));
            EXPECT_EQ(s->rotation, glm::vec3(0.0f, -r.angle, 0.0f));
            EXPECT_TRUE(SameColor(s->pickingColor, bridge->pickingColor));
            EXPECT_TRUE(s->pickable);
            EXPECT_EQ(s->modelName, "bridgeSection");
            EXPECT_EQ(s->overrideShader, ShaderLibrary::GetInstance()->GetShader("FadeDiffTex"));
            ExpectNear(World(s), r.at + glm::vec3(1.85f * d * std::cos(r.angle), 0.0f, 1.85f * d * std::sin(r.angle)),
                       1e-2f);
        }
        ASSERT_EQ(bridge->GetRopes().size(), 8u);
        const glm::vec2 p(std::cos(r.angle + kPi / 2), std::sin(r.angle + kPi / 2));
        for (size_t k = 0; k < 8; ++k) {
            Rope* rope = bridge->GetRopes()[k];
            EXPECT_FALSE(rope->inheritParentTransform);
            EXPECT_EQ(rope->position, glm::vec3(0.0f));
            ASSERT_EQ(rope->particles.size(), 11u);
            EXPECT_FLOAT_EQ(rope->connectionLength, 30.0f);
            const float side = k % 2 == 0 ? -82.0f : 2.0f;
            const glm::vec3 offset(side * p.x, -238.0f, side * p.y);
            const glm::vec3 s = World(bridge->GetSections()[k / 2]), t = World(bridge->GetSections()[k / 2 + 1]);
            ExpectNear(rope->particles.front()->position, s + offset, 1e-2f);
            ExpectNear(rope->particles.back()->position, t + offset, 1e-2f);
            // Laid straight and at rest.
            ExpectNear(rope->particles[5]->position, s + offset + (t - s) * 0.5f, 1e-2f);
            EXPECT_EQ(rope->particles[5]->previousPosition, rope->particles[5]->position);
        }
    }
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

// The sections rise from 200 below, each 1.125 s after the one before, for
// 3 s; only the first four shake, spark and sound; the cables tighten to
// 0.7 in pairs from 4 to 7 s. An instant pop-up does all at once, silently
// but for its start.
TEST_F(PopupBridgeTest, APopUpRisesSectionBySectionWithItsEffects) {
    PopupBridge* bridge = Place(nullptr, kPi, {-345.0f, 420.0f, 600.0f});
    bridge->PopUp(false);
    EXPECT_TRUE(bridge->IsUp());
    EXPECT_EQ(CountPlayed("exterior/BridgeStart"), 1);
    for (Entity3D* s : bridge->GetSections()) EXPECT_FLOAT_EQ(s->position.y, -200.0f);
    EXPECT_EQ(bridge->GetRaiseCallbackCount(), 20u);

    struct Step {
        float until;
        int raised;  // sections in place
        int sounds;
        float shake;  // time left on the camera's shake just then
    };
    const Step steps[] = {{2.99f, 0, 0, 0.0f}, {3.01f, 1, 1, 0.49f}, {4.135f, 2, 2, 0.49f},
                          {6.42f, 4, 4, 0.455f}, {24.37f, 19, 4, 0.0f}, {24.39f, 20, 4, 0.0f}};
    float now = 0.0f;
    size_t emitters = scene.particleEmitters.size();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.until);
        while (now < step.until - 1e-4f) {
            Advance(0.01f);
            scene.camera3D.UpdateShake(0.01f);
            bridge->Update(0.01f);
            now += 0.01f;
        }
        int raised = 0;
        for (Entity3D* s : bridge->GetSections()) raised += s->position.y == 0.0f;
        EXPECT_EQ(raised, step.raised);
        EXPECT_EQ(CountPlayed("exterior/BridgeSectionRaise"), step.sounds);
        EXPECT_NEAR(scene.camera3D.shakeTimeLeft, step.shake, 0.03f);
        if (step.shake > 0.0f) {
            EXPECT_EQ(scene.camera3D.shakeMagnitude, 4.0f);
            EXPECT_EQ(scene.camera3D.shakeFrequency, 128.0f);
        }
        // A burst of sparks for each of the first four, while they fly.
        if (step.sounds == 1) { EXPECT_EQ(scene.particleEmitters.size(), emitters + 1); }
    }
    for (Rope* rope : bridge->GetRopes()) EXPECT_FLOAT_EQ(rope->connectionLength, 21.0f);

    // An instant one: every section at 0, every cable 0.7 shorter again.
    PlayedSounds().clear();
    bridge->PopUp(true);
    for (Entity3D* s : bridge->GetSections()) EXPECT_EQ(s->position.y, 0.0f);
    for (Rope* rope : bridge->GetRopes()) EXPECT_FLOAT_EQ(rope->connectionLength, 14.7f);
    EXPECT_EQ(CountPlayed("exterior/BridgeStart"), 1);
    Advance(30.0f);
    EXPECT_EQ(CountPlayed("exterior/BridgeSectionRaise"), 0);
    EXPECT_EQ(bridge->GetRaiseCallbackCount(), 20u);
}

TEST_F(PopupBridgeTest, TheCablesTightenInPairsFromFourSeconds) {
    PopupBridge* bridge = Place(nullptr, 0.0f, {0.0f, 0.0f, 0.0f});
    bridge->PopUp(false);
    const struct {
        float at;
        int tightening;  // ropes already shorter than 30
    } rows[] = {{3.99f, 0}, {4.05f, 2}, {5.05f, 4}, {6.05f, 6}, {7.05f, 8}};
    float now = 0.0f;
    for (const auto& r : rows) {
        Advance(r.at - now);
        now = r.at;
        int shorter = 0;
        for (Rope* rope : bridge->GetRopes()) shorter += rope->connectionLength < 30.0f;
        EXPECT_EQ(shorter, r.tightening) << r.at;
    }
    Advance(2.0f);
    for (Rope* rope : bridge->GetRopes()) EXPECT_FLOAT_EQ(rope->connectionLength, 21.0f);
}

// Hover shows the hand with or without an owner; a press takes the trip of
// the owner's factory: onward from the square one, back from any other.
TEST_F(PopupBridgeTest, APressTakesTheTripOfItsFactory) {
    const struct {
        const char* label;
        bool owned;
        int departures, returns;
    } rows[] = {{"FACTORY0", true, 1, 0}, {"FACTORY1", true, 0, 1}, {"FACTORY3", true, 0, 1}, {"FACTORY0", false, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.label) + (r.owned ? "" : " without owner"));
        FakeExterior exterior;
        exterior.label = r.label;
        PopupBridge* bridge = Place(r.owned ? &exterior : nullptr, kPi, {0.0f, 0.0f, 0.0f});
        bridge->PopUp(true);
        scene.pickedColors = {bridge->pickingColor};
        CursorRequest = CURSOR_ARROW;
        SetClick(true);
        bridge->Update(0.016f);
        EXPECT_EQ(CursorRequest, CURSOR_HAND);
        EXPECT_EQ(exterior.departures, r.departures);
        EXPECT_EQ(exterior.returns, r.returns);
        SetClick(false);
        scene.pickedColors.clear();
        CursorRequest = CURSOR_ARROW;
        bridge->Update(0.016f);
        EXPECT_EQ(CursorRequest, CURSOR_ARROW);
        scene.ClearEntities3D(true);
    }
}

TEST_F(PopupBridgeTest, MovedItLaysItsCablesStraightBetweenTheirNewEnds) {
    PopupBridge* bridge = Place(nullptr, kPi, {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 30; ++i) bridge->Update(0.016f);
    bridge->SetPosition(100.0f, 50.0f, -20.0f);
    for (Rope* rope : bridge->GetRopes()) {
        const glm::vec3 a = rope->particles.front()->position, b = rope->particles.back()->position;
        for (size_t n = 0; n < rope->particles.size(); ++n)
            ExpectNear(rope->particles[n]->position, a + (b - a) * (static_cast<float>(n) / 10.0f), 1e-2f);
    }
    ExpectNear(bridge->GetRopes()[0]->particles.front()->position,
               World(bridge->GetSections()[0]) + glm::vec3(0.0f, -238.0f, 82.0f), 1e-2f);
}

// Deleted while its sections rise and its cables tighten (up to 9 s after
// the pop-up), it leaves no tween to write into its freed parts.
TEST_F(PopupBridgeTest, DeletedMidRiseItLeavesNothingRunning) {
    for (float after : {0.5f, 4.5f, 8.5f}) {
        SCOPED_TRACE(after);
        auto* bridge = new PopupBridge(nullptr, kPi);
        scene.AddEntity3D(bridge);
        bridge->PopUp(false);
        Advance(after);
        scene.ClearEntities3D(true);
        Advance(25.0f);
    }
    EXPECT_TRUE(scene.entities3D.empty());
}

// Without its emitter file the sparks burst with the default look, and the
// missing file is reported once for all four sections.
TEST_F(PopupBridgeTest, AMissingSparkFileIsReportedOnce) {
    PopupBridge* bridge = Place(nullptr, kPi, {0.0f, 0.0f, 0.0f});
    {
        EmitterFiles elsewhere;  // a working directory without the game's emitters
        EmitterDefinition::Cache().erase("sparkBurst");
        bridge->PopUp(false);
        Advance(7.0f);
        EXPECT_EQ(CountPlayed("exterior/BridgeSectionRaise"), 4);
        const std::string text = log.Text();
        const std::string line = "Emitter \"sparkBurst\" uses the default definition.";
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << text;
        EmitterDefinition::Cache().erase("sparkBurst");
    }
    scene.ClearEntities3D(true);
    scene.ClearParticleEmitters(true);
}

// Dropped frames and damaged steps leave every particle a number.
TEST_F(PopupBridgeTest, StepsThatAreNoNumberOrHugeLeaveTheCablesNumbers) {
    PopupBridge* bridge = Place(nullptr, kPi, {0.0f, 0.0f, 0.0f});
    bridge->PopUp(false);
    for (float dt : {std::nanf(""), -1.0f, 1e30f, 0.016f}) {
        bridge->Update(dt);
        for (Rope* rope : bridge->GetRopes())
            for (RopeParticle* p : rope->particles) EXPECT_TRUE(std::isfinite(p->position.x + p->position.y)) << dt;
    }
}

}  // namespace
