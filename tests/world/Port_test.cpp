// Ports, roll ports and elevator ports on the driven tween clock: what the
// player sees and hears when entering one and coming back out, and what is
// saved.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "app/InputState.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "world/ElevatorPort.h"
#include "world/FactoryTestSupport.h"
#include "world/RollPort.h"

namespace {

// Drives three kinds of port through entering, posing and coming out, and checks their parts,
// sounds and saved visits at set moments. Make builds a port and binds it to the fixture's
// factory. Advance then moves the tweens and timers, while a port's own Update applies what it
// enforces each frame, so the order of the two matters in several tests. Times in the checks add
// up from the call that started the motion, with a small margin on either side of each change.
const float kPi = glm::pi<float>();

bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class PortTest : public FactoryWorldTest {
protected:
    // The label is part of a port's saved key, so it is set before a test makes its first port.
    PortTest() { factory.label = "FACTORY0"; }

    // The test owns the port, and as a local it is gone before the fixture's factory, whose
    // address it was given. The 1 and 2 passed to Setup are the numbers that show up in the
    // visited key.
    template <typename T, typename... Args>
    std::unique_ptr<T> Make(Args... args) {
        auto port = std::make_unique<T>(args...);
        port->Setup(10.0f, 20.0f, 30.0f, 1, 2, &factory);
        return port;
    }

    Factory factory;
};

TEST_F(PortTest, PartsOfEachKind) {
    auto port = Make<Port>();
    ASSERT_NE(port->root, nullptr);
    EXPECT_EQ(port->children, std::vector<Entity*>{port->root});
    EXPECT_EQ(port->root->children, (std::vector<Entity*>{port->frame, port->door}));
    // The wheel hangs on the door and not on the root, so a swinging hatch carries it along.
    EXPECT_EQ(port->door->children, std::vector<Entity*>{port->wheel});
    EXPECT_EQ(port->frame->model->name, "portFrame");
    EXPECT_EQ(port->frame->outlineModel->name, "portFrame_outline");
    EXPECT_EQ(port->door->material.diffuseTexture, ResourceManager::GetInstance()->GetTexture("portDoor_texture_", false));
    EXPECT_EQ(port->door->position, glm::vec3(-1.0f, 0.0f, 9.75f));
    EXPECT_EQ(port->wheel->position, glm::vec3(0.0f, -4.0f, -9.988f));
    // One colour covers the port: every part but the frame wears the port's.
    for (Entity3D* part : {port->door, port->wheel, port->root})
        EXPECT_TRUE(SameColor(part->pickingColor, port->pickingColor));
    EXPECT_FALSE(SameColor(port->frame->pickingColor, port->pickingColor));

    auto roll = Make<RollPort>();
    EXPECT_TRUE(roll->roll);
    // A roll port has neither root nor wheel; its frame and door hang directly on the port. Code
    // shared between the kinds must allow for both being null.
    EXPECT_EQ(roll->root, nullptr);
    EXPECT_EQ(roll->wheel, nullptr);
    EXPECT_EQ(roll->children, (std::vector<Entity*>{roll->frame, roll->door}));
    EXPECT_EQ(roll->door->model->name, "rollPortDoor");
    EXPECT_EQ(roll->door->position, glm::vec3(0.0f, 11.0f, 0.0f));
    EXPECT_TRUE(SameColor(roll->door->pickingColor, roll->pickingColor));

    for (bool variantB : {false, true}) {
        auto elevator = Make<ElevatorPort>(variantB);
        EXPECT_EQ(elevator->GetTypeName(), "ELEVATOR_PORT");
        EXPECT_EQ(elevator->root->children, (std::vector<Entity*>{elevator->frame, elevator->cage}));
        EXPECT_EQ(elevator->frame->model->name, variantB ? "spiral_elevatorFrame1" : "spiral_elevatorFrame0");
        EXPECT_EQ(elevator->cage->model->name, "spiral_elevatorCage0");
        EXPECT_FALSE(elevator->cage->pickable);
        EXPECT_TRUE(elevator->idle);
    }
    EXPECT_FALSE(log.Contains("was not found")) << log.Text();
}

TEST_F(PortTest, TheVisitedKeyMasksTheOutlineUntilEntered) {
    auto fresh = Make<Port>();
    EXPECT_EQ(fresh->VisitedKey(), "PORT_FACTORY0_1_2_VISITED");
    EXPECT_TRUE(fresh->outlineUsesMask);
    fresh->outlineOn = true;
    // The flags are set on the port, but it is the frame that wears the outline; Update hands them
    // on.
    fresh->Update(0.01f);
    EXPECT_TRUE(fresh->frame->outlineUsesMask);
    EXPECT_TRUE(fresh->frame->outlineOn);

    fresh->Enter(nullptr);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool("PORT_FACTORY0_1_2_VISITED"));
    EXPECT_FALSE(fresh->outlineUsesMask);
    // Another port to the same room and door shares the key.
    auto twin = Make<Port>();
    // The twin was never entered itself. It finds the saved flag while being made, so a port made
    // before the visit would not prove this.
    EXPECT_FALSE(twin->outlineUsesMask);
}

TEST_F(PortTest, EnteringTurnsTheWheelThenSwingsTheHatch) {
    auto port = Make<Port>();
    SetClick(true);
    // A leftover angle of 1 shows that Enter resets the wheel before it turns; otherwise the
    // angles below would not start from 0.
    port->wheel->rotation.x = 1.0f;
    port->Enter(nullptr);
    EXPECT_FALSE(InputState::GetInstance()->leftNow);  // the click is consumed
    EXPECT_TRUE(port->opened);
    EXPECT_EQ(SoundNames(), std::vector<std::string>{"exterior/PortEnter"});
    EXPECT_FLOAT_EQ(PlayedSounds()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(port->wheel->rotation.x, 0.0f);  // from the reset pose

    Advance(0.5f);
    EXPECT_NEAR(port->wheel->rotation.x, kPi, 0.1f);  // halfway, on a symmetric curve
    EXPECT_FLOAT_EQ(port->door->rotation.y, 0.0f);    // the hatch waits for the wheel
    Advance(0.5f);
    EXPECT_NEAR(port->wheel->rotation.x, 2.0f * kPi, 1e-4f);
    // This reaches 2.05 s after Enter: one second for the wheel, then the swing, with 0.05 s to
    // spare so that the end angle is exact.
    Advance(1.05f);
    EXPECT_NEAR(port->door->rotation.y, -kPi / 2.0f, 1e-4f);
    port->Update(0.01f);  // an open hatch keeps its pose
    EXPECT_NEAR(port->door->rotation.y, -kPi / 2.0f, 1e-4f);
}

TEST_F(PortTest, AClosedHatchIsHeldShutAndSetOpenedPosesItOpen) {
    auto port = Make<Port>();
    port->Enter(nullptr);
    Advance(1.5f);  // the hatch is swinging
    port->SetOpened(false);
    // SetOpened(false) by itself puts the half-swung door at the open angle. The shut angle comes
    // from Update, so a port that gets no Update goes on looking open.
    EXPECT_FLOAT_EQ(port->door->rotation.y, -kPi / 2.0f);
    for (int i = 0; i < 3; ++i) {
        Advance(0.1f);
        // Update must come after Advance: the tween still running writes its angle first, and
        // Update then overwrites it with 0.
        port->Update(0.01f);
        EXPECT_FLOAT_EQ(port->door->rotation.y, 0.0f);  // the old tween loses every frame
    }
    port->SetOpened(true);
    port->Update(0.01f);
    EXPECT_FLOAT_EQ(port->door->rotation.y, -kPi / 2.0f);
    // The root stands where the overrides say.
    port->overridePosition = glm::vec3(1, 2, 3);
    port->overrideRotation = glm::vec3(0.5f, 0, 0);
    port->Update(0.01f);
    EXPECT_EQ(port->root->position, glm::vec3(1, 2, 3));
    EXPECT_EQ(port->root->rotation, glm::vec3(0.5f, 0, 0));
}

TEST_F(PortTest, ComingOutClosesTheHatchAndPlaysTheExitSoundOnce) {
    auto port = Make<Port>();
    port->PlayExit();
    // The exit starts from the open pose at once, although this port was never opened.
    EXPECT_FLOAT_EQ(port->door->rotation.y, -kPi / 2.0f);
    Advance(0.45f);
    EXPECT_TRUE(PlayedSounds().empty());
    // The sound falls between 0.45 and 0.55 s after PlayExit.
    Advance(0.1f);
    ASSERT_EQ(SoundNames(), std::vector<std::string>{"exterior/PortExit"});
    EXPECT_FLOAT_EQ(PlayedSounds()[0].volume, 0.35f);
    Advance(0.4f);
    EXPECT_FLOAT_EQ(port->wheel->rotation.x, 0.0f);  // the wheel waits a second
    Advance(0.1f);
    EXPECT_NEAR(port->door->rotation.y, 0.0f, 1e-4f);
    Advance(1.5f);
    // At 2.55 s the wheel has made six full turns backwards, -12 pi, against the single forward
    // turn on entering.
    EXPECT_NEAR(port->wheel->rotation.x, -12.0f * kPi, 1e-3f);

    // A second exit before the first one's sound replaces it.
    PlayedSounds().clear();
    port->PlayExit();
    Advance(0.3f);
    port->PlayExit();
    // By now 1.3 s have passed since the first call and 1 s since the second, enough for both
    // sounds. Just one in the list means that the second call cancelled the first one's timer.
    Advance(1.0f);
    EXPECT_EQ(SoundNames(), std::vector<std::string>{"exterior/PortExit"});
}

TEST_F(PortTest, DeletingPortsWithTimersPendingIsClean) {
    auto port = Make<Port>();
    port->PlayExit();
    port->Enter(nullptr);
    auto roll = Make<RollPort>();
    roll->PlayExit();
    auto elevator = Make<ElevatorPort>(false);
    elevator->StartRide();
    port.reset();
    roll.reset();
    elevator.reset();
    // Enter has already played its sound, so the list is emptied to leave room only for sounds
    // from timers that outlived their port.
    PlayedSounds().clear();
    // 20 s outlasts the longest motion started here, the elevator's ride, which ends about 18 s
    // after its start.
    Advance(20.0f);
    EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(PortTest, TheRollShutterRollsUpWithoutAVisit) {
    auto roll = Make<RollPort>();
    SetClick(true);
    roll->Enter(nullptr);
    EXPECT_FALSE(InputState::GetInstance()->leftNow);
    EXPECT_TRUE(roll->opened);
    EXPECT_TRUE(PlayedSounds().empty());  // silent without a state
    EXPECT_FALSE(GameIO::GetInstance()->GetBool(roll->VisitedKey()));
    Advance(1.05f);
    EXPECT_NEAR(roll->door->scale.y, 0.0f, 1e-4f);

    roll->SetOpened(false);
    EXPECT_FLOAT_EQ(roll->door->scale.y, 1.0f);
    // Unlike the hatch, the shutter takes its pose inside SetOpened, without an Update, and the
    // opened flag stays as Enter left it.
    EXPECT_TRUE(roll->opened);  // the pose only
    roll->SetOpened(true);
    EXPECT_FLOAT_EQ(roll->door->scale.y, 0.0f);
    // An odd height shows that PlayExit first rolls the shutter right up and then lowers it,
    // whatever height it had.
    roll->door->scale.y = 0.7f;
    roll->PlayExit();
    EXPECT_FLOAT_EQ(roll->door->scale.y, 0.0f);
    Advance(1.05f);
    EXPECT_NEAR(roll->door->scale.y, 1.0f, 1e-4f);
    EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(PortTest, TheRollTextureShrinksAtHalfTheShuttersHeight) {
    auto roll = Make<RollPort>();
    const std::vector<float>& stored = roll->door->model->mesh->texCoords;
    ASSERT_FALSE(stored.empty());
    for (float height : {1.0f, 0.4f, 0.0f}) {
        roll->door->scale.y = height;
        roll->Update(0.01f);
        // The scaled coordinates are a separate copy, and the model's own stay as loaded. Each
        // frame therefore scales from the originals and the factors do not pile up.
        const std::vector<float>& uploaded = roll->RolledTexCoords();
        ASSERT_EQ(uploaded.size(), stored.size());
        for (size_t i = 0; i < stored.size(); i += 2) {
            EXPECT_FLOAT_EQ(uploaded[i], stored[i]);
            // Coordinates come in pairs, and only the second of each is scaled. At height 0.4 the
            // factor is 0.2, and even a fully lowered shutter uses 0.5.
            EXPECT_FLOAT_EQ(uploaded[i + 1], stored[i + 1] * height * 0.5f);
        }
    }
}

TEST_F(PortTest, ElevatorPortsAreNeverEnteredByAClick) {
    auto elevator = Make<ElevatorPort>(false);
    SetClick(true);
    elevator->Enter(nullptr);
    // The click is consumed even though the port refuses to open, so it cannot also act on
    // something else in the same frame.
    EXPECT_FALSE(InputState::GetInstance()->leftNow);
    EXPECT_FALSE(elevator->opened);
    EXPECT_FALSE(GameIO::GetInstance()->GetBool(elevator->VisitedKey()));
    Advance(3.0f);
    EXPECT_TRUE(PlayedSounds().empty());
    elevator->SetOpened(true);
    elevator->PlayExit();
    // After SetOpened(true) and PlayExit the port still ends up not opened.
    EXPECT_FALSE(elevator->opened);
}

TEST_F(PortTest, TheCageRidesTheTowerAndIsIdleAfterwards) {
    struct Row {
        bool variantB;
        float start, top;
    };
    for (const Row& r : {Row{false, -21.15f, 1140.5f}, Row{true, -18.0f, 430.0f}}) {
        SCOPED_TRACE(r.variantB);
        // The port stands in a turned, scaled, moved parent: the cage's
        // world position after the call already counts all of it.
        Entity3D holder;
        holder.SetPosition(100.0f, 0.0f, 600.0f);
        holder.SetScale(2.0f, 2.0f, 2.0f);
        auto* elevator = new ElevatorPort(r.variantB);
        elevator->Setup(5.0f, 7.0f, 0.0f, 0, 0, &factory);
        holder.AddChild(elevator);
        elevator->StartRide();
        EXPECT_FALSE(elevator->idle);
        // The holder's scale of 2 applies to the port's place and the cage's start together. For
        // the first row y is 2 * (7 - 21.15) = -28.3, and x is 100 + 2 * 5 = 110.
        const glm::vec3 expected = glm::vec3(100.0f, 0.0f, 600.0f) + 2.0f * glm::vec3(5.0f, 7.0f + r.start, 0.0f);
        const glm::vec3 world = elevator->GetWorldPosition();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(world[k], expected[k], 1e-3f);

        Advance(3.0f);
        EXPECT_FLOAT_EQ(elevator->cage->position.y, r.start);  // the ride waits 3 s
        Advance(7.5f);
        // At 10.5 s the ride is 7.5 s into its 15 s, so the cage is near the middle: 559.675 for
        // the first row and 206 for the second.
        EXPECT_NEAR(elevator->cage->position.y, (r.start + r.top) / 2.0f, 5.0f);
        Advance(7.4f);
        // 17.9 s have passed here and 18.1 s after the next step, on either side of the end at 3 +
        // 15 = 18 s.
        EXPECT_FALSE(elevator->idle);
        Advance(0.2f);
        EXPECT_TRUE(elevator->idle);
        EXPECT_NEAR(elevator->cage->position.y, r.top, 1e-3f);
        elevator->StartRide();  // a second ride starts over from the bottom
        EXPECT_FLOAT_EQ(elevator->cage->position.y, r.start);
        EXPECT_FALSE(elevator->idle);
    }
}

}  // namespace
