// The carried items of the first-person area without a window: lifting in
// reach, one at a time, the glide and follow, the pale look and the socket
// chosen inside a zone, what each kind leaves in its socket, and the placed
// or carried item deleted with nothing left to reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "items/FakeFirstPersonHost.h"
#include "items/FirstPersonCog.h"
#include "items/FirstPersonGem.h"
#include "items/GearPickup.h"
#include "items/GemPickup.h"
#include "items/ItemsTestSupport.h"
#include "items/TestSocket.h"
#include "puzzles/DoorLock.h"

namespace {


// Counts its deletions, so a placed gem that the scene only drops shows.
class CountedGem : public FirstPersonGem {
public:
    CountedGem(int id, int& deaths) : FirstPersonGem(id), deaths(deaths) {}
    ~CountedGem() override { ++deaths; }
    int& deaths;
};

class FirstPersonItemTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // At the origin looking along +z: the carry point is (0, -5, 10).
        scene.camera3D.Set(1.0f, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
        scene.camera3D.UpdateView();
        host.cogGroup = &cogGroup;
    }

    template <class Kind>
    Kind* Lay(const glm::vec3& at) {
        auto* item = new Kind(1);
        item->SetOwner(&host);
        item->SetPosition(at.x, at.y, at.z);
        scene.AddEntity3D(item);
        return item;
    }
    // One frame with the item under the crosshair (or not) and the use
    // action pressed (or not).
    void Frame(FirstPersonItem* item, bool underCrosshair, bool use) {
        scene.pickedColors.clear();
        if (underCrosshair) scene.pickedColors.push_back(item->pickingColor);
        SetClick(use);
        item->Update(0.01f);
        SetClick(false);
    }
    // Lifted and glided all the way.
    void Carry(FirstPersonItem* item) {
        Frame(item, true, true);
        ASSERT_TRUE(item->IsCarried());
        Advance(0.6f);
    }
    TestSocket* AddSocket() {
        auto* socket = new TestSocket(true);
        scene.AddEntity3D(socket);
        host.usables.push_back(socket);
        return socket;
    }

    FakeFirstPersonHost host;
    Entity3D cogGroup;
};

TEST_F(FirstPersonItemTest, ANegativeIdIsDrawnAtRandomAndTheRingIsMadeAndFreed) {
    for (int given : {-1, -7, INT_MIN}) {
        FirstPersonCog cog(given);
        EXPECT_GE(cog.id, 0) << given;
        EXPECT_LT(cog.id, 1048576) << given;
    }
    EXPECT_EQ(FirstPersonGem(0).id, 0);
    EXPECT_EQ(FirstPersonGem(1048577).id, 1048577);

    gl.Take();
    auto cog = std::make_unique<FirstPersonCog>(3);
    ASSERT_EQ(cog->readBack.pbos.size(), 4u);
    int made = 0;
    for (const std::string& call : gl.Take())
        if (call.rfind("BufferData(" + std::to_string(GL_PIXEL_PACK_BUFFER) + ", 6912", 0) == 0) ++made;
    EXPECT_EQ(made, 4);
    cog.reset();
    int freed = 0;
    for (const std::string& call : gl.Take())
        if (call.rfind("DeleteBuffers", 0) == 0) ++freed;
    EXPECT_EQ(freed, 4);
}

// Lifted only in reach (20 units, not 20.01), under the crosshair, and while
// nothing else is carried; the use action is the item's whenever it acts on
// it, even when a carried item blocks the lift.
TEST_F(FirstPersonItemTest, AnItemIsLiftedOnlyInReachUnderTheCrosshairAndOneAtATime) {
    struct Case {
        const char* what;
        float distance;
        bool underCrosshair;
        bool otherCarried;
        bool outline;
        bool lifted;
        int consumed;
    } cases[] = {
        {"at 20", 20.0f, true, false, true, true, 1},
        {"at 20.01", 20.01f, true, false, false, false, 0},
        {"beside the crosshair", 5.0f, false, false, false, false, 0},
        {"while another is carried", 5.0f, true, true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.itemCarried = c.otherCarried;
        host.useConsumed = 0;
        auto* gem = Lay<FirstPersonGem>(glm::vec3(0.0f, 0.0f, c.distance));
        Frame(gem, c.underCrosshair, false);
        EXPECT_EQ(gem->outlineOn, c.outline);
        EXPECT_FALSE(gem->IsCarried());
        Frame(gem, c.underCrosshair, true);
        EXPECT_EQ(gem->IsCarried(), c.lifted);
        EXPECT_EQ(host.itemCarried, c.lifted || c.otherCarried);
        EXPECT_EQ(host.useConsumed, c.consumed);
        scene.RemoveEntity3D(gem);
        delete gem;
    }
}

// Half a second of Sine in-out from where it lay to 10 ahead of the eye and
// 5 below, then three quarters of the way each frame; the alpha aims at 0.5
// inside a zone and 1 outside, a tenth of the way each frame; a cog shrinks
// and is drawn over everything only while carried.
TEST_F(FirstPersonItemTest, ACarriedItemGlidesThenFollowsAndPalesInAZone) {
    auto* cog = Lay<FirstPersonCog>(glm::vec3(0.0f, 0.0f, 15.0f));
    cog->Update(0.01f);
    EXPECT_EQ(cog->material.blendMode, 1);
    EXPECT_EQ(cog->scale, glm::vec3(1.0f));

    const glm::vec3 carry(0.0f, -5.0f, 10.0f);
    Frame(cog, true, true);
    ASSERT_TRUE(cog->IsCarried());
    EXPECT_EQ(cog->material.blendMode, 10);
    EXPECT_EQ(cog->scale, glm::vec3(0.05f));
    Advance(0.25f);
    // Sine in-out is half way at half time (give or take the tween's frame).
    EXPECT_NEAR(cog->carryProgress, 0.5f, 5e-3f);
    cog->Update(0.01f);
    const glm::vec3 lay(0.0f, 0.0f, 15.0f);
    const glm::vec3 halfway = lay + cog->carryProgress * (carry - lay);
    EXPECT_NEAR(glm::distance(cog->position, halfway), 0.0f, 1e-4f);

    Advance(0.3f);
    EXPECT_FLOAT_EQ(cog->carryProgress, 1.0f);
    cog->position = glm::vec3(4.0f, -5.0f, 10.0f);
    cog->Update(0.01f);
    EXPECT_NEAR(cog->position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(cog->position.z, 10.0f, 1e-5f);
    EXPECT_NEAR(cog->material.color.a, 1.0f, 1e-6f);

    host.zones = {{carry, 3.0f}};
    cog->Update(0.01f);
    EXPECT_NEAR(cog->material.color.a, 0.95f, 1e-5f);
    cog->Update(0.01f);
    EXPECT_NEAR(cog->material.color.a, 0.905f, 1e-5f);
    host.zones.clear();
    cog->Update(0.01f);
    EXPECT_NEAR(cog->material.color.a, 0.9145f, 1e-5f);
}

// The socket whose picking colour is the one read back, compared in whole
// steps of 1/255 cut rather than rounded; of two with that colour the later
// in the area's list.
TEST_F(FirstPersonItemTest, TheTargetIsTheLastSocketOfTheColourReadBack) {
    TestSocket* first = AddSocket();
    TestSocket* second = AddSocket();
    TestSocket* twin = AddSocket();
    twin->pickingColor = second->pickingColor;
    auto* gem = Lay<FirstPersonGem>(glm::vec3(0.0f));
    const Color& one = first->pickingColor;
    struct Case {
        const char* what;
        Color read;
        UsableEntity* chosen;
    } cases[] = {
        {"exactly", one, first},
        {"within the step", Color(one.r + 0.9f / 255.0f, one.g, one.b, one.a), first},
        {"a step and a half off", Color(one.r, one.g + 1.5f / 255.0f, one.b, one.a), nullptr},
        {"shared: the later", second->pickingColor, twin},
        {"black", Color(0.0f, 0.0f, 0.0f, 1.0f), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gem->targetColor = c.read;
        gem->FindTarget();
        EXPECT_EQ(gem->target, c.chosen);
        for (TestSocket* s : {first, second, twin}) EXPECT_EQ(s->outlineOn, s == c.chosen);
    }
}

// Outside every zone the item keeps the socket it chose last and is still
// placed there; inside one, the colour behind it chooses again.
TEST_F(FirstPersonItemTest, TheTargetIsKeptOutsideTheZonesAndStillTakesTheItem) {
    TestSocket* socket = AddSocket();
    auto* gem = Lay<FirstPersonGem>(glm::vec3(0.0f, 0.0f, 10.0f));
    Carry(gem);
    host.zones = {{glm::vec3(0.0f, -5.0f, 10.0f), 3.0f}};
    gem->targetColor = socket->pickingColor;
    gem->Update(0.01f);
    ASSERT_EQ(gem->target, socket);

    host.zones.clear();
    gem->targetColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    gem->Update(0.01f);
    EXPECT_EQ(gem->target, socket);
    Frame(gem, false, true);
    EXPECT_TRUE(gem->IsPlaced());
    EXPECT_NE(dynamic_cast<GemPickup*>(socket->taken), nullptr);
}

// A gem lock refuses a carried cog, which stays carried; a carried gem goes
// in and the lock saves itself unlocked.
TEST_F(FirstPersonItemTest, AGemLockRefusesACogAndTakesAGem) {
    auto* lock = new DoorLock(2);
    lock->SetRoomName("plateau");
    scene.AddEntity3D(lock);
    host.usables = {lock};

    auto* cog = Lay<FirstPersonCog>(glm::vec3(0.0f, 0.0f, 10.0f));
    Carry(cog);
    cog->target = lock;
    Frame(cog, false, true);
    EXPECT_TRUE(cog->IsCarried());
    EXPECT_TRUE(host.itemCarried);
    EXPECT_EQ(host.useConsumed, 2);
    EXPECT_EQ(lock->state, EnumDefinitions::LOCKED);
    EXPECT_EQ(lock->gem, nullptr);
    scene.RemoveEntity3D(cog);
    delete cog;
    host.itemCarried = false;

    auto* gem = Lay<FirstPersonGem>(glm::vec3(0.0f, 0.0f, 10.0f));
    gem->material.color = Color(1.0f, 0.0f, 0.5f, 1.0f);
    Carry(gem);
    gem->target = lock;
    Frame(gem, false, true);
    EXPECT_TRUE(gem->IsPlaced());
    EXPECT_EQ(lock->state, EnumDefinitions::UNLOCKING);
    EXPECT_TRUE(GameIO::GetInstance()->GetBool(lock->UnlockedKey()));
    Advance(1.5f);
    EXPECT_EQ(lock->state, EnumDefinitions::UNLOCKED);
}

// What each kind leaves in the socket, and the flags it leaves behind.
TEST_F(FirstPersonItemTest, APlacedCogLeavesASmallGearOfTheCogGroupAndAGemOneOfItsColour) {
    TestSocket* socket = AddSocket();
    auto* cog = Lay<FirstPersonCog>(glm::vec3(0.0f, 0.0f, 10.0f));
    Carry(cog);
    cog->target = socket;
    Frame(cog, false, true);
    EXPECT_TRUE(cog->IsPlaced());
    EXPECT_FALSE(host.itemCarried);
    EXPECT_EQ(cog->target, nullptr);
    auto* gear = dynamic_cast<GearPickup*>(socket->taken);
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->id, 1);
    EXPECT_EQ(gear->wantedModelName, "gearSmall");
    EXPECT_EQ(gear->cogGroup, &cogGroup);
    EXPECT_FALSE(gear->outlineEnabled);
    EXPECT_FALSE(socket->outlineEnabled);
    EXPECT_FALSE(socket->outlineOn);

    TestSocket* lockLike = AddSocket();
    auto* gem = Lay<FirstPersonGem>(glm::vec3(0.0f, 0.0f, 10.0f));
    gem->material.color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    Carry(gem);
    gem->target = lockLike;
    Frame(gem, false, true);
    auto* placed = dynamic_cast<GemPickup*>(lockLike->taken);
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(placed->modScale, 1.0f);
    EXPECT_FALSE(placed->invertColor);
    EXPECT_FLOAT_EQ(placed->color.r, 0.2f);
    EXPECT_FLOAT_EQ(placed->color.g, 0.4f);
    EXPECT_FLOAT_EQ(placed->color.b, 0.6f);
    EXPECT_TRUE(lockLike->outlineEnabled);

    // Without a target the use action does nothing: the item stays carried.
    auto* loose = Lay<FirstPersonGem>(glm::vec3(0.0f, 0.0f, 10.0f));
    Carry(loose);
    Frame(loose, false, true);
    EXPECT_TRUE(loose->IsCarried());
}

// A placed item leaves its scene at the next update and is deleted there,
// once, even in the middle of its glide; a carried one deleted with its
// scene leaves nothing for the glide to write into.
TEST_F(FirstPersonItemTest, APlacedItemIsDeletedOnceByItsSceneAndNoTweenOutlivesIt) {
    TestSocket* socket = AddSocket();
    int deaths = 0;
    auto* gem = new CountedGem(4, deaths);
    gem->SetOwner(&host);
    gem->SetPosition(0.0f, 0.0f, 10.0f);
    scene.AddEntity3D(gem);
    Frame(gem, true, true);
    ASSERT_TRUE(gem->IsCarried());
    Advance(0.1f);  // mid-glide
    gem->target = socket;
    Frame(gem, false, true);
    ASSERT_TRUE(gem->IsPlaced());
    scene.Update(0.01f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(std::count(scene.entities3D.begin(), scene.entities3D.end(), gem), 0);
    scene.Update(0.01f);
    Advance(1.0f);
    EXPECT_EQ(deaths, 1);

    {
        SceneManager other;
        auto* carried = new FirstPersonCog(5);
        carried->SetOwner(&host);
        other.AddEntity3D(carried);
        other.pickedColors = {carried->pickingColor};
        host.itemCarried = false;
        SetClick(true);
        carried->Update(0.01f);
        SetClick(false);
        ASSERT_TRUE(carried->IsCarried());
    }
    Advance(1.0f);
}

}  // namespace
