/*
 * Puts items into the sockets of the lens and bulb puzzles and checks what the sockets accept and
 * how an item comes to rest in them. CanUse is the question asked beforehand; Use and Insert start
 * the seating, during which the lock state is UNLOCKING, and it becomes UNLOCKED once the item
 * sits. Advance moves that time on, whereas outlines, the bulb holder's light and the carriage are
 * read after an explicit Update. A socket added to the scene is taken out of it before it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "items/ItemsTestSupport.h"
#include "items/LensPickup.h"
#include "puzzles/HomeLensBolt.h"
#include "puzzles/HomeLensMover.h"
#include "puzzles/HomeLensSlide.h"
#include "puzzles/HomeLightbulbHolder.h"
#include "puzzles/LensHolder.h"
#include "scene/PointLight.h"

namespace {

namespace ED = EnumDefinitions;
using ItemSocketTest = ItemsTest;

// Makes a bare entity that carries only a type name, which is enough for CanUse to decide on. The
// caller owns it until it is handed to a socket: items that are merely offered are wrapped in a
// unique_ptr, those passed to Use or Insert are not deleted by the tests.
Entity3D* Item(const char* type) {
    auto* item = new Entity3D();
    item->typeName = type;
    return item;
}

TEST_F(ItemSocketTest, EachSocketTakesOnlyItsItemWhileEnabledAndEmpty) {
    struct Row { const char* socket; const char* takes; };
    const Row rows[] = {{"LENSHOLDER", "LENS"}, {"HOMELIGHTBULBHOLDER", "LIGHTBULBPICKUP"},
                        {"HOMELENSMOVER", "LENS"}, {"HOMELENSBOLT", "WRENCH"}, {"HOMELENSSLIDE", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.socket);
        const std::string kind = r.socket;
        // A new socket is made for each offer, because the disabling at the end of one round would
        // otherwise make the next offer fail for the wrong reason.
        auto make = [&kind]() -> std::unique_ptr<ItemSocket> {
            if (kind == "LENSHOLDER") return std::make_unique<LensHolder>();
            if (kind == "HOMELIGHTBULBHOLDER") return std::make_unique<HomeLightbulbHolder>();
            if (kind == "HOMELENSMOVER") return std::make_unique<HomeLensMover>();
            if (kind == "HOMELENSBOLT") return std::make_unique<HomeLensBolt>();
            return std::make_unique<HomeLensSlide>();
        };
        for (const char* offered : {"LENS", "LIGHTBULBPICKUP", "WRENCH", "GEM"}) {
            std::unique_ptr<ItemSocket> socket = make();
            std::unique_ptr<Entity3D> item(Item(offered));
            // The slide itself refuses all four items, since its bolt and its mover do the taking;
            // it is told apart by its kind, not by its entry in the table.
            EXPECT_EQ(socket->CanUse(item.get()), kind != "HOMELENSSLIDE" && r.takes == std::string(offered))
                << offered;
            socket->SetEnabled(false);
            EXPECT_FALSE(socket->CanUse(item.get())) << offered;
        }
        std::unique_ptr<ItemSocket> filled = make();
        if (kind != "HOMELENSSLIDE") {
            // Not inserted at once, so the socket is still UNLOCKING here. That is already enough
            // to refuse a second item of the right type.
            filled->Insert(Item(r.takes), false, true);
            EXPECT_EQ(filled->GetLockState(), ED::UNLOCKING);
            std::unique_ptr<Entity3D> another(Item(r.takes));
            EXPECT_FALSE(filled->CanUse(another.get()));
        }
        EXPECT_FALSE(filled->CanUse(nullptr));
    }
}

// The lens drops in at half its size, turns into its seat in the first half
// second and sinks into it in the next; only then is it seated, and unlit.
TEST_F(ItemSocketTest, ALensIsSeatedOverASecondWithTheLockSound) {
    LensHolder holder;
    auto* lens = new LensPickup(525);
    lens->rotation = glm::vec3(-7.0f, 1.0f, 8.0f);
    holder.Use(lens);
    EXPECT_EQ(lens->parent, &holder);
    EXPECT_TRUE(lens->held);
    EXPECT_EQ(lens->position, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(lens->scale, glm::vec3(0.5f));
    // Whole turns are added until the angles lie between 0 and one turn: -7 + 4 pi is about 5.57
    // and 8 - 2 pi about 1.72, while 1 stays. The pose looks the same, but no axis has to turn
    // further than once to reach 0.
    const float twoPi = 6.2831853f;
    EXPECT_NEAR(lens->rotation.x, -7.0f + 2.0f * twoPi, 1e-4f);
    EXPECT_NEAR(lens->rotation.z, 8.0f - twoPi, 1e-4f);
    EXPECT_TRUE(Played("interior/lock_activate"));

    Advance(0.5f);
    EXPECT_NEAR(glm::length(lens->rotation), 0.0f, 1e-4f);
    EXPECT_NEAR(lens->position.y, 1.0f, 1e-4f);
    EXPECT_EQ(holder.GetLockState(), ED::UNLOCKING);
    EXPECT_FALSE(lens->material.unlit);
    // Together with the first half second this makes 1.05 s, a little past the full second so that
    // the last step has surely run.
    Advance(0.55f);
    EXPECT_NEAR(glm::distance(lens->position, glm::vec3(0.0f, -0.25f, -0.15f)), 0.0f, 1e-4f);
    EXPECT_EQ(holder.GetLockState(), ED::UNLOCKED);
    EXPECT_TRUE(lens->material.unlit);

    // Restored: in the same pose at once, silently.
    PlayedSounds().clear();
    LensHolder restored;
    auto* again = new LensPickup(525);
    // With the first flag true the insert skips the tweens: no Advance is needed before the final
    // pose and state can be read.
    restored.Insert(again, true, true);
    EXPECT_EQ(restored.GetLockState(), ED::UNLOCKED);
    EXPECT_EQ(again->position, glm::vec3(0.0f, -0.25f, -0.15f));
    EXPECT_EQ(again->rotation, glm::vec3(0.0f));
    EXPECT_TRUE(PlayedSounds().empty());
}

// A socket that counts its seatings: a second insert before the first has
// seated replaces the first completion instead of adding one.
class CountingSocket : public ItemSocket {
public:
    // Uses the lens holder's seat, so the one-second timing of the lens test holds here too.
    CountingSocket() : ItemSocket(LensHolder::kSeat) {}
    int seated = 0;

protected:
    void OnSeated() override { ++seated; }
};

TEST_F(ItemSocketTest, ASecondInsertCancelsTheFirstCompletion) {
    CountingSocket socket;
    socket.Insert(Item("LENS"), false, true);
    Advance(0.3f);
    // The state is reset for the second insert, as a restored holder would.
    socket.SetLockState(ED::LOCKED, false);
    // The second insert comes at 0.3 s. After 0.8 s more the clock stands at 1.1 s, past the 1.0 s
    // at which the first would have completed, yet the state must still be UNLOCKING. At 1.4 s the
    // second is through, and seated is 1, not 2.
    socket.Insert(Item("LENS"), false, true);
    Advance(0.8f);
    EXPECT_EQ(socket.GetLockState(), ED::UNLOCKING);
    Advance(0.3f);
    EXPECT_EQ(socket.GetLockState(), ED::UNLOCKED);
    EXPECT_EQ(socket.seated, 1);
}

TEST_F(ItemSocketTest, TheOutlineShowsOnlyOverAnEnabledEmptySocket) {
    struct Row { bool enabled; bool filled; bool picked; bool outline; };
    const Row rows[] = {{true, false, true, true}, {false, false, true, false}, {true, true, true, false},
                        {true, false, false, false}};
    for (const Row& r : rows) {
        LensHolder holder;
        scene.AddEntity3D(&holder);
        holder.SetEnabled(r.enabled);
        if (r.filled) holder.Insert(Item("LENS"), true, true);
        // Stands in for the pointer: the holder counts as pointed at when its own picking colour
        // is among the picked ones.
        scene.pickedColors = r.picked ? std::vector<Color>{holder.pickingColor} : std::vector<Color>{};
        holder.Update(0.01f);
        EXPECT_EQ(holder.outlineOn, r.outline) << r.enabled << r.filled << r.picked;
        // The holder lives on the stack, so it must leave the scene before this round ends, or the
        // scene would keep a pointer to a dead object.
        scene.RemoveEntity3D(&holder);
    }
}

TEST_F(ItemSocketTest, TheBulbHolderLightsTwoUnitsBelowItOnceTheBulbIsIn) {
    auto* holder = new HomeLightbulbHolder();
    holder->SetPosition(4.0f, 10.0f, -2.0f);
    scene.AddEntity3D(holder);
    PointLight* light = holder->GetLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(std::count(scene.pointLights.begin(), scene.pointLights.end(), light), 1);
    // The matrix is refreshed before the update so that the light is measured against the new
    // place: 10 - 2 gives a height of 8.
    holder->UpdateMatrix();
    holder->Update(0.01f);
    EXPECT_EQ(light->position, glm::vec3(4.0f, 8.0f, -2.0f));
    EXPECT_EQ(light->radius, 32.0f);
    holder->SetEnabled(false);
    holder->Update(0.01f);
    EXPECT_EQ(light->radius, 0.0f);
    holder->SetEnabled(true);

    auto* bulb = Item("LIGHTBULBPICKUP");
    holder->Use(bulb);
    // The bulb needs only about half the lens's time: after 0.55 s it has made its half turn and
    // is seated.
    Advance(0.55f);
    EXPECT_NEAR(bulb->rotation.y, 3.1415927f, 1e-4f);
    EXPECT_NEAR(bulb->position.y, 1.0f, 1e-4f);
    EXPECT_EQ(holder->GetLockState(), ED::UNLOCKED);
    EXPECT_TRUE(bulb->material.unlit);
    Advance(0.3f);
    EXPECT_FLOAT_EQ(light->intensity, 3.0f);

    // Detached, its light leaves the scene; deleted, it goes with it.
    scene.RemoveEntity3D(holder);
    // Checked while the holder still exists, so the light's address is that of a living object and
    // its absence is due to the removal alone.
    EXPECT_EQ(std::count(scene.pointLights.begin(), scene.pointLights.end(), light), 0);
    delete holder;
}

// The wrench is cranked three times, each crank carrying the carriage a
// tenth of the slide further: 3.15 units, 3.75 s after it was seated.
TEST_F(ItemSocketTest, TheCrankedBoltCarriesTheCarriageAlongTheSlide) {
    auto* slide = new HomeLensSlide();
    scene.AddEntity3D(slide);
    EXPECT_EQ(slide->children.size(), 3u);
    // The base shares the slide's picking colour, so pointing at the base counts as pointing at
    // the slide.
    EXPECT_TRUE(slide->GetBase()->pickingColor.Matches(slide->pickingColor));
    auto* wrench = Item("WRENCH");
    ASSERT_TRUE(slide->GetBolt()->CanUse(wrench));
    slide->GetBolt()->Use(wrench);
    Advance(1.05f);  // seated
    ASSERT_EQ(slide->GetBolt()->GetLockState(), ED::UNLOCKED);
    const float steps[] = {0.1f, 0.2f, 0.3f};
    for (int crank = 0; crank < 3; ++crank) {
        // A crank lasts 1.25 s and the first begins at 1.0 s, when the wrench is seated. The
        // checks fall at 2.20, 3.45 and 4.70 s, each 0.05 s before a crank ends, when the
        // carriage's share is done; hence the shorter first wait.
        Advance(crank == 0 ? 1.15f : 1.25f);
        EXPECT_NEAR(slide->progress, steps[crank], 1e-4f) << crank;
    }
    Advance(0.2f);  // the last snap back
    slide->UpdateMatrix();
    slide->Update(0.01f);
    EXPECT_NEAR(slide->GetMover()->position.z, 3.15f, 1e-3f);
    EXPECT_NEAR(wrench->rotation.x, 0.0f, 1e-3f);

    // The lens goes into the carriage and rides with it.
    auto* lens = Item("LENS");
    slide->GetMover()->Use(lens);
    Advance(1.1f);
    EXPECT_EQ(slide->GetMover()->GetLockState(), ED::UNLOCKED);
    EXPECT_EQ(lens->parent, slide->GetMover());
    scene.RemoveEntity3D(slide);
    delete slide;
}

// Gone mid-crank, the slide takes its tweens with it: nothing writes into
// it or its wrench afterwards (the sanitizers watch).
TEST_F(ItemSocketTest, ASlideDeletedMidCrankLeavesNoTweenBehind) {
    auto* slide = new HomeLensSlide();
    slide->GetBolt()->Use(Item("WRENCH"));
    // 0.8 s after seating, so the first crank is under way and two more are to come; the 4 s after
    // the deletion run past the time when all three would have ended.
    Advance(1.8f);
    EXPECT_GT(slide->progress, 0.0f);
    delete slide;
    Advance(4.0f);
    auto* holder = new LensHolder();
    holder->Use(Item("LENS"));
    // Past the half second of turning and before the seating at 1.0 s, so both the sinking and the
    // completion are pending when the holder goes.
    Advance(0.7f);
    delete holder;
    Advance(1.0f);
}

}  // namespace
