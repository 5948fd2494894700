// The human head: calm it stays straight; glitched it now and then bends
// fully and eases back within half a second, one glitch at a time; the
// pointer never bends it; its record reads and writes back.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <memory>
#include <string>

#include "items/ItemsTestSupport.h"
#include "puzzles/HumanHead.h"
#include "render/Texture2D.h"
#include "world/FlattenJson.h"
#include "world/SceneElement.h"

namespace {

class HumanHeadTest : public ItemsTest {
protected:
    // A frame of the game: the head's update, then the tween engine's step.
    static void Frame(HumanHead& head) {
        head.Update(0.01f);
        AdvanceTweenClock(0.01);
    }
    std::unique_ptr<HumanHead> Build(const std::string& json) {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        EXPECT_FALSE(doc.HasParseError()) << json;
        std::unique_ptr<Entity> entity(FlattenJsonObject(doc, SceneElement{"objects", 1}));
        auto* head = dynamic_cast<HumanHead*>(entity.get());
        EXPECT_NE(head, nullptr) << json;
        if (head) entity.release();
        return std::unique_ptr<HumanHead>(head);
    }
    static std::string Write(HumanHead& head) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        head.WriteJSON(writer);
        return buffer.GetString();
    }
};

TEST_F(HumanHeadTest, AGlitchBendsFullyAndEasesBackWithinHalfASecondOneAtATime) {
    HumanHead head;
    EXPECT_EQ(head.children.size(), 2u) << "eyes and teeth";
    // Calm, it never bends: 3000 frames would hold some 30 glitches.
    for (int frame = 0; frame < 3000; ++frame) Frame(head);
    EXPECT_EQ(head.waveMagnitude, 0.0f);
    EXPECT_FALSE(head.glitching);

    head.SetGlitched(true);
    int glitches = 0, frame = 0;
    // Two glitches, each watched to its end; the chance misses 5000 frames
    // in a row about once in 10^21 runs.
    while (glitches < 2 && frame < 5000) {
        head.Update(0.01f);
        ++frame;
        const bool started = head.glitching;
        if (started) {
            EXPECT_EQ(head.waveMagnitude, 1.0f) << "the jerk is at once";
        }
        AdvanceTweenClock(0.01);
        if (!started) continue;
        ++glitches;
        int glitchFrames = 0;
        float last = head.waveMagnitude;
        while (head.glitching && glitchFrames < 100) {
            const Callback* running = head.glitchCallback;
            Frame(head);
            ++glitchFrames;
            EXPECT_LE(head.waveMagnitude, last) << "no second glitch starts while one runs";
            if (head.glitching) {
                EXPECT_EQ(head.glitchCallback, running);
            }
            last = head.waveMagnitude;
        }
        EXPECT_FALSE(head.glitching);
        EXPECT_EQ(head.waveMagnitude, 0.0f);
        EXPECT_NEAR(glitchFrames, 50, 2) << "half a second";
    }
    EXPECT_EQ(glitches, 2);
}

// The head is no plant: a press and drag on it leave it straight.
TEST_F(HumanHeadTest, ThePointerDoesNotBendIt) {
    HumanHead head;
    head.scene = &scene;
    scene.pickedColors = {head.pickingColor};
    InputState* input = InputState::GetInstance();
    for (int frame = 0; frame < 10; ++frame) {
        SetClick(true);
        input->mousePosition = glm::vec2(100.0f + 40.0f * frame, 100.0f);
        Frame(head);
    }
    SetClick(false);
    Frame(head);
    EXPECT_EQ(head.waveMagnitude, 0.0f);
    EXPECT_EQ(head.waveDirection, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(head.grabbed);
}

// Deleted in the middle of a glitch, nothing of its tween reaches it.
TEST_F(HumanHeadTest, DeletedMidGlitchItsTweenStops) {
    auto head = std::make_unique<HumanHead>();
    head->SetGlitched(true);
    for (int frame = 0; frame < 5000 && !head->glitching; ++frame) Frame(*head);
    ASSERT_TRUE(head->glitching);
    head.reset();
    Advance(1.0f);
}

TEST_F(HumanHeadTest, TheRecordReadsItsSwitchAndWritesBack) {
    struct Row { const char* json; bool glitched; bool logged; };
    const Row rows[] = {
        {R"({"name": "HUMANHEAD"})", false, false},
        {R"({"name": "HUMANHEAD", "glitched": true})", true, false},
        {R"({"name": "HUMANHEAD", "glitched": 1})", false, true},
        {R"({"name": "HUMANHEAD", "glitched": "yes"})", false, true},
    };
    for (const Row& r : rows) {
        std::unique_ptr<HumanHead> head = Build(r.json);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->glitched, r.glitched) << r.json;
        ASSERT_NE(head->material.diffuseTexture, nullptr);
        EXPECT_EQ(head->material.diffuseTexture->name, "head");
    }
    EXPECT_TRUE(log.Contains("A HUMANHEAD's \"glitched\" is not true or false; the head stays calm."));

    std::unique_ptr<HumanHead> head = Build(R"({"name": "HUMANHEAD", "glitched": true, "position": [-19, 0, -50]})");
    ASSERT_NE(head, nullptr);
    const std::string written = Write(*head);
    EXPECT_NE(written.find("\"texture\": \"head\""), std::string::npos) << written;
    std::unique_ptr<HumanHead> again = Build(written);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->glitched);
    EXPECT_EQ(again->position, glm::vec3(-19.0f, 0.0f, -50.0f));
    EXPECT_EQ(Write(*again), written);
    // Calm, the switch is left out.
    head->SetGlitched(false);
    EXPECT_EQ(Write(*head).find("glitched"), std::string::npos);
}

}  // namespace
