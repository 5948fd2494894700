// The fake elevator ride: the speed eases a fixed part of the way each
// frame whatever the frame's length, pipes come at the top of the band and
// go (deleted) once they reach its foot, and the room's first door becomes
// usable only after the time-out and once the pipes have all but stopped.
// The background is built from its record, as rooms build it, so that it
// finds its room's door as it does in the game.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/Random.h"
#include "effects/ElevatorBackground.h"
#include "render/Material.h"
#include "render/ModelData.h"
#include "world/Door.h"
#include "world/Room.h"
#include "world/WorldTestSupport.h"

namespace {

namespace ED = EnumDefinitions;

// The draws of RandomFloat: 0 (source 0) and almost 1 (source 254).
int DrawsZero() { return 0; }
int DrawsAlmostOne() { return 254; }

// A child that says when it is deleted: a pipe takes its children with it.
struct Witness : Entity3D {
    explicit Witness(bool* gone) : gone(gone) {}
    ~Witness() override { *gone = true; }
    bool* gone;
};

class ElevatorBackgroundTest : public RecordedWorldTest {
protected:
    void TearDown() override {
        SetRandomSource(nullptr);
        RecordedWorldTest::TearDown();
    }
    std::unique_ptr<ElevatorBackground> Ride(const std::string& keys) {
        return BuildRecordAs<ElevatorBackground>(R"({"name": "ELEVATORBACKGROUND", )" + keys + "}");
    }
    static std::vector<Entity3D*> Pipes(ElevatorBackground& background) {
        std::vector<Entity3D*> pipes;
        for (Entity* child : background.GetChildren()) pipes.push_back(dynamic_cast<Entity3D*>(child));
        return pipes;
    }
};

// Toward its target by 2.5 % of the gap a frame: -10 reaches about -9.2 in
// 100 frames, at 60 frames a second or at 2; after the time-out the target
// is 0, from the frame that reaches it on (that frame still eases toward
// the ride's speed).
TEST_F(ElevatorBackgroundTest, TheSpeedEasesPerFrameNotPerSecond) {
    const struct {
        const char* keys;
        float dt;
        int frames;
        double expected;
    } rows[] = {
        {R"("speed": -10, "timeout": 1000)", 1.0f / 60.0f, 100, -10.0 * (1.0 - std::pow(0.975, 100))},
        {R"("speed": -10, "timeout": 1000)", 0.5f, 100, -10.0 * (1.0 - std::pow(0.975, 100))},
        {R"("speed": 6, "timeout": 1000)", 0.016f, 1, 0.15},
        // Time-out at the second frame: two frames in, then 38 coasting.
        {R"("speed": -10, "timeout": 0.5)", 0.25f, 40, -10.0 * (1.0 - std::pow(0.975, 2)) * std::pow(0.975, 38)},
        // The default time-out passes in the first frame: the ride never
        // gets going.
        {R"("speed": -10)", 0.016f, 10, -0.25 * std::pow(0.975, 9)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        auto background = Ride(row.keys);
        ASSERT_NE(background, nullptr);
        SetRandomSource(DrawsAlmostOne);  // no pipes
        for (int i = 0; i < row.frames; ++i) background->Update(row.dt);
        EXPECT_NEAR(background->speed, row.expected, 1e-4);
    }
    auto stopped = Ride(R"("speed": -10, "timeout": 0.5)");
    ASSERT_NE(stopped, nullptr);
    stopped->Update(0.25f);
    EXPECT_TRUE(stopped->spawning);
    EXPECT_FLOAT_EQ(stopped->targetSpeed, -10.0f);
    stopped->Update(0.25f);
    EXPECT_FALSE(stopped->spawning);
    EXPECT_FLOAT_EQ(stopped->targetSpeed, 0.0f);
}

// A pipe comes at the top of the band (x within the spread, turned half
// round on a low second draw), in the pipes' model and texture and the
// background's picking colour; at -10 a second from 40 it slides 10 a frame
// and is dropped and deleted in the frame after it reaches the lower limit
// 0 (at it counts). Once spawning has stopped no pipe comes.
TEST_F(ElevatorBackgroundTest, APipeSlidesFromTheTopAndGoesAtTheFoot) {
    auto background = Ride(R"("speed": -10, "upper": 40, "lower": 0, "pipeSpread": 2, "pipeFreq": 1,
                              "timeout": 1000)");
    ASSERT_NE(background, nullptr);
    background->speed = -10.0f;  // at full speed from the start
    SetRandomSource(DrawsZero);
    background->Update(1.0f);
    background->pipeFreq = 0.0f;
    std::vector<Entity3D*> pipes = Pipes(*background);
    ASSERT_EQ(pipes.size(), 1u);
    Entity3D* pipe = pipes[0];
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->position, glm::vec3(-1.0f, 40.0f, 0.0f));
    EXPECT_EQ(pipe->scale, glm::vec3(6.33f));
    EXPECT_NEAR(pipe->rotation.z, 3.14159265f, 1e-6f);
    ASSERT_NE(pipe->model, nullptr);
    EXPECT_EQ(pipe->model->name, "pipesBackground");
    EXPECT_NE(pipe->material.diffuseTexture, nullptr);
    EXPECT_EQ(pipe->pickingColor.r, background->pickingColor.r);
    EXPECT_EQ(pipe->pickingColor.g, background->pickingColor.g);
    bool gone = false;
    pipe->AddChild(new Witness(&gone));

    for (float y : {30.0f, 20.0f, 10.0f}) {
        background->Update(1.0f);
        EXPECT_FLOAT_EQ(pipe->position.y, y);
        EXPECT_FALSE(pipe->markedForRemoval);
    }
    background->Update(1.0f);
    EXPECT_FLOAT_EQ(pipe->position.y, 0.0f);
    EXPECT_TRUE(pipe->markedForRemoval);
    EXPECT_FALSE(gone);
    background->Update(1.0f);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(background->GetChildren().empty());

    // A high draw turns no pipe; past the time-out none come at all.
    SetRandomSource(DrawsAlmostOne);
    background->pipeFreq = 2.0f;
    background->Update(1.0f);
    ASSERT_EQ(Pipes(*background).size(), 1u);
    EXPECT_FLOAT_EQ(Pipes(*background)[0]->rotation.z, 0.0f);
    background->timeout = 0.0f;
    background->Update(1.0f);
    background->Update(1.0f);
    EXPECT_EQ(Pipes(*background).size(), 1u);
}

// The room's first door, shut by its file, opens to the player only once
// the time-out has passed and the speed is within 0.2 of 0: a ride that
// stands still from the start waits for its time-out, a fast one for its
// coast. The second door is never touched. Without a room, or in a room
// without doors, the ride ends all the same.
TEST_F(ElevatorBackgroundTest, TheFirstDoorOpensAfterTheTimeOutOnceThePipesHaveStopped) {
    const struct {
        const char* keys;
        int openFrame;  // the frame (0.25 s each) the door opens at; -1 any after the time-out
    } rides[] = {{R"("speed": 0, "timeout": 2)", 8}, {R"("speed": -10, "timeout": 2)", -1},
                 {R"("speed": 25, "timeout": 0.5)", -1}};
    for (const auto& ride : rides) {
        SCOPED_TRACE(ride.keys);
        Room room;
        room.name = "room_factory4_b0";
        for (int id = 0; id < 2; ++id) {
            auto* door = new Door("");
            door->Setup(ED::ELEVATOR, id, &room, -1, -8.0f + 8.0f * id, -30.0f, 0.0f, "");
            door->enabled = false;
            room.AddChild(door);
            room.doors.push_back(door);
        }
        auto built = Ride(ride.keys);
        ASSERT_NE(built, nullptr);
        ElevatorBackground* background = built.release();
        room.AddChild(background);
        SetRandomSource(DrawsAlmostOne);
        int opened = -1;
        float speedBefore = 0.0f, elapsedBefore = 0.0f;
        for (int frame = 1; frame <= 400 && opened < 0; ++frame) {
            speedBefore = background->speed;
            elapsedBefore = background->elapsed;
            background->Update(0.25f);
            if (room.doors[0]->enabled) opened = frame;
        }
        ASSERT_GT(opened, 0) << "the door stayed shut";
        EXPECT_GE(background->elapsed, background->timeout);
        EXPECT_LE(std::fabs(background->speed), 0.2f);
        if (ride.openFrame > 0) {
            EXPECT_EQ(opened, ride.openFrame);
        }
        // The frame before, it was still waiting or still riding.
        EXPECT_TRUE(elapsedBefore < background->timeout || std::fabs(speedBefore) > 0.2f)
            << elapsedBefore << " s, speed " << speedBefore;
        EXPECT_FALSE(room.doors[1]->enabled);
    }

    for (bool withRoom : {false, true}) {
        SCOPED_TRACE(withRoom ? "a room without doors" : "a plain parent");
        std::unique_ptr<Entity3D> holder(withRoom ? new Room() : new Entity3D());
        auto built = Ride(R"("speed": -3, "timeout": 0.5)");
        ASSERT_NE(built, nullptr);
        ElevatorBackground* background = built.release();
        holder->AddChild(background);
        for (int frame = 0; frame < 300; ++frame) background->Update(0.25f);
        EXPECT_LE(std::fabs(background->speed), 0.2f);
    }
}

// Frame times that are no time move nothing and are said once; a ride that
// rises past the top of its band stops making pipes at the cap, said once.
TEST_F(ElevatorBackgroundTest, BadFramesAndEndlessRidesStayBounded) {
    auto background = Ride(R"("speed": -10, "upper": 5, "lower": -5, "pipeFreq": 1, "timeout": 1000)");
    ASSERT_NE(background, nullptr);
    SetRandomSource(DrawsZero);
    background->Update(0.1f);
    ASSERT_EQ(Pipes(*background).size(), 1u);
    const float y = Pipes(*background)[0]->position.y;
    for (float dt : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f}) {
        background->pipeFreq = 0.0f;
        background->Update(dt);
        EXPECT_TRUE(std::isfinite(background->elapsed));
        EXPECT_TRUE(std::isfinite(background->speed));
        EXPECT_FLOAT_EQ(Pipes(*background)[0]->position.y, y) << dt;
    }
    EXPECT_EQ(log.Text().find("frame time"), log.Text().rfind("frame time")) << log.Text();
    EXPECT_NE(log.Text().find("ELEVATORBACKGROUND"), std::string::npos) << log.Text();

    auto rising = Ride(R"("speed": 10, "upper": 5, "lower": -5, "pipeFreq": 1, "timeout": 1000)");
    ASSERT_NE(rising, nullptr);
    for (int frame = 0; frame < ElevatorBackground::kMaxPipes + 50; ++frame) rising->Update(0.1f);
    EXPECT_EQ(static_cast<int>(rising->GetChildren().size()), ElevatorBackground::kMaxPipes);
    EXPECT_NE(log.Text().find("makes no more"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("makes no more"), log.Text().rfind("makes no more"));
}

}  // namespace
