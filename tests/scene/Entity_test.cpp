// The entity tree: ownership, deferred removal, the draw order of children,
// and how attaching and detaching mirror lights and emitters into a scene.
// Runs under AddressSanitizer, so a child deleted twice or reached after its
// deletion fails here.
#include <gtest/gtest.h>

#include <memory>

#include "nature/Wire.h"
#include "scene/PointLight.h"
#include "scene/SpotLight.h"
#include "scene/EntityTestSupport.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "support/RecordingGL.h"

namespace {

// Builds small trees of entities that write their updates, draws and deletions to a journal, then
// compares the journal with the expected order. Children are bare pointers handed to a parent,
// which deletes them with itself; its Update walks them in list order and also carries out
// removals flagged earlier. The scene tests watch the scene's light and emitter lists instead, and
// the power tests follow a switch from a source through a wire to its target. Journals are
// declared ahead of the entities because destructors write to them.
TEST(EntityTreeTest, ChildrenAreUpdatedInOrderAndDeletedWithTheirParent) {
    Journal journal;
    {
        JournalEntity root(&journal, "root");
        auto* a = new JournalEntity(&journal, "a");
        auto* b = new JournalEntity(&journal, "b");
        auto* c = new JournalEntity(&journal, "c");
        root.AddChild(a);
        root.AddChild(c);
        // Inserts at index 1: the list a, c becomes a, b, c.
        root.AddChild(b, 1);  // before c
        c->AddChild(new JournalEntity(&journal, "grandchild"));
        EXPECT_EQ(a->parent, &root);

        root.Update(0.1f);
        EXPECT_EQ(journal, (Journal{"update root", "update a", "update b", "update c", "update grandchild"}));
        // Drops the update lines, so the check after the block sees only what the destructors
        // wrote.
        journal.clear();
    }
    // The parent's line comes before those of its children, which go in list order, a grandchild
    // after its own parent.
    EXPECT_EQ(journal, (Journal{"~root", "~a", "~b", "~c", "~grandchild"}));
}

// Takes two walks: in the first the children flag themselves, in the second the parent acts on the
// flags.
TEST(EntityTreeTest, RemovalWaitsForTheParentsNextWalkAndDeletesOnlyWhenAsked) {
    Journal journal;
    JournalEntity root(&journal, "root");
    auto* kept = new JournalEntity(&journal, "kept");
    auto* doomed = new JournalEntity(&journal, "doomed");
    auto* third = new JournalEntity(&journal, "third");
    root.AddChild(kept);
    root.AddChild(doomed);
    root.AddChild(third);
    // Both flag themselves during their own update.
    kept->onUpdate = [](JournalEntity* self) { self->MarkForRemoval(); };
    doomed->onUpdate = [](JournalEntity* self) {
        // The one difference from the other flagged child: this asks the parent to delete the
        // entity when it drops it.
        self->SetDeleteOnRemoval(true);
        self->MarkForRemoval();
    };

    // Both flags are raised inside the children's own updates, when the walk has already passed
    // its check of them, so all three entries stay.
    root.Update(0.1f);
    EXPECT_EQ(root.children.size(), 3u) << "nothing leaves during the walk that flagged it";
    journal.clear();

    // The first two of three entries go, yet the third must still be updated: dropping an entry
    // may not make the walk skip the next one.
    root.Update(0.1f);
    EXPECT_EQ(journal, (Journal{"update root", "~doomed", "update third"}))
        << "the walk drops both, deletes only the one that asked, and goes on with the next child";
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0], third);

    // The kept child is alive, out of the tree and no longer reaches it.
    EXPECT_TRUE(kept->markedForRemoval);
    // With both links cleared, the kept child can outlive its parent without pointing at it.
    EXPECT_EQ(kept->scene, nullptr);
    EXPECT_EQ(kept->parent, nullptr);
    // Dropped without deletion, the child belongs to the test again. It goes while the journal it
    // writes to still exists.
    delete kept;
}

// The spawner adds to the list its parent is walking. That may move the vector's storage, so the
// walk has to look up its size and entries afresh instead of holding iterators.
TEST(EntityTreeTest, ChildrenAppendedDuringTheWalkAreUpdatedInTheSameWalk) {
    Journal journal;
    JournalEntity root(&journal, "root");
    auto* spawner = new JournalEntity(&journal, "spawner");
    root.AddChild(spawner);
    spawner->onUpdate = [](JournalEntity* self) {
        self->parent->AddChild(new JournalEntity(self->journal, "spawned"));
        // Spawns once only: a later walk would find no callback.
        self->onUpdate = nullptr;
    };
    root.Update(0.1f);
    EXPECT_EQ(journal, (Journal{"update root", "update spawner", "update spawned"}));
}

// The list holds the same pointer twice, and another child is flagged twice. Neither may lead to a
// second delete.
TEST(EntityTreeTest, AChildEnteredTwiceOrFlaggedTwiceIsDeletedOnce) {
    Journal journal;
    {
        JournalEntity root(&journal, "root");
        auto* twice = new JournalEntity(&journal, "twice");
        root.AddChild(twice);
        root.AddChild(twice);
        auto* flagged = new JournalEntity(&journal, "flagged");
        root.AddChild(flagged);
        flagged->SetDeleteOnRemoval(true);
        flagged->MarkForRemoval();
        flagged->MarkForRemoval();
        root.Update(0.1f);
        // The second walk would touch a deleted child if the first had left its entry behind.
        root.Update(0.1f);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "~flagged"), 1);
        // Cleared before the block ends, so the count below covers only the deletion by the
        // parent's destructor.
        journal.clear();
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "~twice"), 1);
}

// The list is twice, middle, twice. Dropping the first entry deletes the child, so the last one
// has to go as well, or the same walk would reach a dead entity.
TEST(EntityTreeTest, DuplicateEntryOfAFlaggedChildGoesWithIt) {
    Journal journal;
    JournalEntity root(&journal, "root");
    auto* twice = new JournalEntity(&journal, "twice");
    root.AddChild(twice);
    root.AddChild(new JournalEntity(&journal, "middle"));
    root.AddChild(twice);
    twice->SetDeleteOnRemoval(true);
    twice->MarkForRemoval();
    root.Update(0.1f);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "~twice"), 1);
}

// Enough dropped children that the walk stops counting entries one by one:
// a child entered twice still goes once, a kept one entered twice forgets
// its parent only with its last entry, and the children that update after
// the drops see a list without holes.
TEST(EntityTreeTest, ManyChildrenDroppedInOneWalkEachGoOnce) {
    Journal journal;
    JournalEntity root(&journal, "root");
    auto* twice = new JournalEntity(&journal, "twice");
    auto* keptTwice = new JournalEntity(&journal, "keptTwice");
    root.AddChild(twice);
    root.AddChild(keptTwice);
    // With the two doubled children this makes 24 entries to drop ahead of the survivor: 20 + 2 +
    // 2.
    for (int i = 0; i < 20; ++i) {
        auto* doomed = new JournalEntity(&journal, "doomed");
        doomed->SetDeleteOnRemoval(true);
        doomed->MarkForRemoval();
        root.AddChild(doomed);
    }
    root.AddChild(twice);
    root.AddChild(keptTwice);
    auto* survivor = new JournalEntity(&journal, "survivor");
    // Looks at the parent's list from inside the walk, where an entry dropped but not yet closed
    // up would show as a null pointer.
    survivor->onUpdate = [](JournalEntity* self) {
        const auto& siblings = self->parent->children;
        self->journal->push_back(std::count(siblings.begin(), siblings.end(), nullptr) ? "holes" : "whole");
    };
    // Added last, so its update runs after the drops before it have been made.
    root.AddChild(survivor);
    twice->SetDeleteOnRemoval(true);
    twice->MarkForRemoval();
    keptTwice->MarkForRemoval();

    root.Update(0.1f);

    EXPECT_EQ(std::count(journal.begin(), journal.end(), "~doomed"), 20);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "~twice"), 1);
    EXPECT_TRUE(Contains(journal, "whole"));
    EXPECT_FALSE(Contains(journal, "holes"));
    EXPECT_EQ(root.children, (std::vector<Entity*>{survivor}));
    // Cleared although the child was listed twice, so the delete below does not involve the old
    // parent.
    EXPECT_EQ(keptTwice->parent, nullptr);
    delete keptTwice;
}

// Purging ignores the wish to be deleted: the entry goes and the entity lives on, so whoever holds
// the pointer has to delete it.
TEST(EntityTreeTest, PurgeErasesFlaggedChildrenWithoutDeletingThem) {
    Journal journal;
    JournalEntity root(&journal, "root");
    auto* child = new JournalEntity(&journal, "child");
    root.AddChild(child);
    child->SetDeleteOnRemoval(true);
    child->MarkForRemoval();
    root.PurgeRemovedChildren();
    EXPECT_TRUE(root.children.empty());
    EXPECT_FALSE(Contains(journal, "~child"));
    delete child;
}

TEST(EntityTreeTest, DrawLastChildrenComeAfterTheOthersAndEscapeTheExclusion) {
    Journal journal;
    JournalEntity root(&journal, "root");
    auto* last = new JournalEntity(&journal, "last");
    last->drawLast = true;
    auto* a = new JournalEntity(&journal, "a");
    auto* b = new JournalEntity(&journal, "b");
    // Added first on purpose: its place at the end of the drawing comes from its flag and not from
    // its place in the list.
    root.AddChild(last);
    root.AddChild(a);
    root.AddChild(b);

    struct Case {
        char pass;
        Entity* exclude;
        Journal expected;
    };
    // With a excluded in pass 1, the first walk leaves b and the second adds last. Excluding last
    // changes nothing, since only the first walk compares against the excluded entity.
    const Case cases[] = {
        {0, nullptr, {"draw a", "draw b", "draw last"}},
        {0, a, {"draw a", "draw b", "draw last"}},  // the colour pass excludes nothing
        {1, a, {"draw b", "draw last"}},
        {1, last, {"draw a", "draw b", "draw last"}},  // the second walk does not test it
    };
    for (const Case& c : cases) {
        journal.clear();
        root.DrawChildren(c.pass, c.exclude);
        // The pass is a char, so it is printed as a number; character 0 would not be readable.
        EXPECT_EQ(journal, c.expected) << "pass " << int(c.pass);
    }
}

// The need sits two levels down, so the answer is right only if the search goes through children
// of children.
TEST(EntityTreeTest, DisplacementNeedIsFoundAnywhereBelow) {
    Journal journal;
    JournalEntity root(&journal, "root");
    auto* child = new JournalEntity(&journal, "child");
    auto* grandchild = new JournalEntity(&journal, "grandchild");
    root.AddChild(child);
    child->AddChild(grandchild);
    EXPECT_FALSE(root.NeedsDisplacementPass());
    grandchild->usesScreenDisplacement = true;
    EXPECT_TRUE(root.NeedsDisplacementPass());
}

// The parent still calls Update on the inactive child, which is why its line appears. The step
// stops there, and the grandchild is not reached.
TEST(EntityTreeTest, InactiveEntitiesUpdateNeitherThemselvesNorTheirChildren) {
    Journal journal;
    JournalEntity root(&journal, "root");
    auto* child = new JournalEntity(&journal, "child");
    child->active = false;
    child->AddChild(new JournalEntity(&journal, "grandchild"));
    root.AddChild(child);
    root.Update(0.1f);
    EXPECT_EQ(journal, (Journal{"update root", "update child"}));
}

// Lights need the "lightCube" model, which the resource manager uploads.
class EntitySceneTest : public ::testing::Test {
protected:
    // The first member, so it is in place before the scene is built and still there while the
    // scene is destroyed.
    RecordingGL gl;
    Journal journal;  // outlives the scene, whose entities write to it
    SceneManager scene;
};

// Lights and emitters are first held by entities outside the scene, then entered together when the
// root is attached. The order of the emitters shows that the child's go in before the root's own.
TEST_F(EntitySceneTest, AttachingEntersChildrenFirstThenOwnLightsAndEmitters) {
    auto* root = new JournalEntity(&journal, "root");
    auto* child = new JournalEntity(&journal, "child");
    auto* rootEmitter = new ParticleEmitter();
    auto* childEmitter = new ParticleEmitter();
    auto* light = new PointLight(1);
    root->AddParticleEmitter(rootEmitter);
    root->AddPointLight(light);
    child->AddParticleEmitter(childEmitter);
    root->AddChild(child);
    EXPECT_TRUE(scene.particleEmitters.empty()) << "nothing is entered before the entity is attached";

    scene.AddEntity3D(root);
    EXPECT_EQ(scene.particleEmitters, (std::vector<ParticleEmitter*>{childEmitter, rootEmitter}));
    EXPECT_EQ(scene.pointLights, (std::vector<PointLight*>{light}));
    EXPECT_TRUE(scene.sceneLights.empty()) << "an entity's light is not a scene light";
    EXPECT_EQ(child->scene, &scene);
    EXPECT_EQ(light->scene, &scene);
    EXPECT_EQ(light->parent, root);

    // Added while attached: entered at once.
    auto* spot = new SpotLight(2);
    child->AddSpotLight(spot);
    EXPECT_EQ(scene.spotLights, (std::vector<SpotLight*>{spot}));

    // Undoes the entry for the whole tree, including the spot light added later, and clears the
    // scene pointers. It does not delete the root, so the test does.
    scene.RemoveEntity3D(root);
    EXPECT_TRUE(scene.particleEmitters.empty());
    EXPECT_TRUE(scene.pointLights.empty());
    EXPECT_TRUE(scene.spotLights.empty());
    EXPECT_EQ(root->scene, nullptr);
    EXPECT_EQ(child->scene, nullptr);
    delete root;
}

TEST_F(EntitySceneTest, RemovingALightGivesItBackWithoutDeletingIt) {
    auto* root = new JournalEntity(&journal, "root");
    scene.AddEntity3D(root);
    auto* light = new PointLight(1);
    root->AddPointLight(light);
    root->RemovePointLight(light);
    EXPECT_TRUE(root->pointLights.empty());
    EXPECT_TRUE(scene.pointLights.empty());
    EXPECT_EQ(light->parent, nullptr);
    // Has to come before the delete: this call passes a light the entity no longer holds, and it
    // must be ignored.
    root->RemovePointLight(light);  // not held: nothing happens
    delete light;
}

// Sets up by hand a child that has a parent but no scene pointer, while its light is still in the
// scene's list.
TEST_F(EntitySceneTest, ADetachedChildOfAnAttachedParentStillTakesItsLightsOutOfTheScene) {
    auto* root = new JournalEntity(&journal, "root");
    scene.AddEntity3D(root);
    auto* child = new JournalEntity(&journal, "child");
    root->AddChild(child);
    child->AddPointLight(new PointLight(3));
    ASSERT_EQ(scene.pointLights.size(), 1u);

    child->scene = nullptr;  // as when it joined before the parent was attached
    // Empties the list without deleting anything. If the entry stayed, the root would later delete
    // the child a second time.
    root->GetChildrenRef().clear();
    // With the scene pointer null, the parent is the link through which the child still belongs to
    // the scene.
    child->parent = root;
    delete child;
    EXPECT_TRUE(scene.pointLights.empty()) << "the scene must not keep a deleted light";
}

// Here the scene does the deleting, so the test frees nothing. The lists have to be empty
// afterwards, or they would point at deleted lights and emitters.
TEST_F(EntitySceneTest, SceneClearDeletesTheWholeTreeWithItsLightsAndEmitters) {
    auto* root = new JournalEntity(&journal, "root");
    root->AddChild(new JournalEntity(&journal, "child"));
    root->AddPointLight(new PointLight(1));
    root->AddParticleEmitter(new ParticleEmitter());
    scene.AddEntity3D(root);
    scene.ClearEntities3D(true);
    EXPECT_TRUE(Contains(journal, "~child"));
    EXPECT_TRUE(scene.pointLights.empty());
    EXPECT_TRUE(scene.particleEmitters.empty());
}

// The light joined the child before the child had a scene, and AddChild passes on only the scene
// pointer. Attaching a whole tree, or adding a light to an attached entity, does enter it.
TEST_F(EntitySceneTest, AChildAddedToAnAttachedParentTakesTheSceneButNotItsLights) {
    auto* root = new JournalEntity(&journal, "root");
    scene.AddEntity3D(root);
    auto* child = new JournalEntity(&journal, "child");
    auto* light = new PointLight(1);
    child->AddPointLight(light);
    root->AddChild(child);
    EXPECT_EQ(child->scene, &scene);
    EXPECT_TRUE(scene.pointLights.empty());
}

TEST(EntityPowerTest, PowerTravelsAlongWiresAsTheirKindSays) {
    struct Case {
        const char* what;
        bool animated;
        bool alwaysOn;
        bool on;
        bool expectedFlowing;
        // What the target has been told by the time SetPowered returns, before any update of the
        // wire.
        Journal expectedAtOnce;
    };
    // The last two rows differ only in alwaysOn: the target is told off in both, but the wire
    // stops in one and flows on in the other.
    const Case cases[] = {
        {"plain wire, on", false, false, true, true, {"target on"}},
        {"plain wire, off", false, false, false, false, {"target off"}},
        {"animated wire, on: delivered later", true, false, true, true, {}},
        {"animated wire, off: delivered at once", true, false, false, false, {"target off"}},
        {"always-on wire keeps flowing", true, true, false, true, {"target off"}},
    };
    for (const Case& c : cases) {
        Journal journal;
        JournalEntity source(&journal, "source");
        JournalEntity target(&journal, "target");
        // Declared after both entities, so it is destroyed first, while its two ends still exist.
        Wire wire;
        wire.animated = c.animated;
        // Whatever its name suggests, this is the field that keeps the wire flowing when the power
        // goes off.
        wire.normalizeLights = c.alwaysOn;
        wire.AttachTo(&source);
        wire.Connect(&target);
        source.SetPowered(c.on);
        EXPECT_EQ(journal, c.expectedAtOnce) << c.what;
        EXPECT_EQ(wire.flowing, c.expectedFlowing) << c.what;
        EXPECT_TRUE(source.IsPowerSet());
        EXPECT_EQ(source.IsPowered(), c.on);
        // Only here is a message still on its way, so the wire may not yet count its target as
        // notified.
        if (c.animated && c.on) {
            EXPECT_FALSE(wire.notified) << c.what;
        }
    }
}

// Switching has to work with nothing connected at the far end, and must leave the notice unset.
TEST(EntityPowerTest, AnAnimatedWireWithoutTargetResetsItsNotice) {
    Journal journal;
    JournalEntity source(&journal, "source");
    Wire wire;
    wire.AttachTo(&source);
    source.SetPowered(false);
    EXPECT_FALSE(wire.notified);
}

TEST(EntityPowerTest, AWireAndItsEndsMayDieInAnyOrder) {
    Journal journal;
    {
        auto* source = new JournalEntity(&journal, "source");
        auto* target = new JournalEntity(&journal, "target");
        auto* wire = new Wire();
        wire->AttachTo(source);
        wire->Connect(target);
        // The wire outlives its target, so its link has to be gone before the next two calls send
        // power along it.
        delete target;
        source->SetPowered(true);
        wire->Update(1.0f);  // the flow arrives at a target that is gone
        delete source;
        // Now both ends are gone, and the update may reach for neither.
        wire->Update(1.0f);
        delete wire;
    }
    {
        auto* source = new JournalEntity(&journal, "source");
        auto* wire = new Wire();
        wire->AttachTo(source);
        delete wire;
        // A dying wire takes itself off its source's list; otherwise the SetPowered below would
        // follow a dead pointer.
        EXPECT_TRUE(source->outgoingWires.empty());
        source->SetPowered(true);
        delete source;
    }
    {
        // The wire as a child of its source: deleted with it.
        auto* source = new JournalEntity(&journal, "source");
        auto* wire = new Wire();
        source->AddChild(wire);
        // The source now holds the wire both as a child and as an outgoing wire. It must delete it
        // once and cope with its leaving the second list during the source's own destruction.
        wire->AttachTo(source);
        delete source;
    }
}

}  // namespace
