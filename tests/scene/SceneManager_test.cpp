// The scene's lists and update without a window: order of the steps,
// deferred removal, clearing and teardown. Lights build a debug cube mesh, so
// the fixture records GL calls instead of issuing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/Tweener.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "render/Framebuffer.h"
#include "scene/PointLight.h"
#include "render/ResourceManager.h"
#include "render/RenderFixtures.h"
#include "scene/SpotLight.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "support/RecordingGL.h"

namespace {

using Journal = std::vector<std::string>;

// Records its updates and its destruction; an optional hook runs at the end
// of its update, and may delete the entity (nothing touches it afterwards).
class Probe3D : public Entity3D {
public:
    Probe3D(std::string name, Journal* journal = nullptr, bool* destroyed = nullptr)
        : name(std::move(name)), journal(journal), destroyed(destroyed) {}
    ~Probe3D() override {
        if (destroyed) *destroyed = true;
        if (onDestroy) onDestroy();
    }
    void Update(float dt) override {
        Entity3D::Update(dt);
        lastDt = dt;
        if (journal) journal->push_back(name);
        if (hook) hook(this);
    }
    std::string name;
    Journal* journal;
    bool* destroyed;
    float lastDt = -1.0f;
    std::function<void(Probe3D*)> hook;
    std::function<void()> onDestroy;
};

class Probe2D : public Entity {
public:
    Probe2D(std::string name, Journal* journal = nullptr, bool* destroyed = nullptr)
        : name(std::move(name)), journal(journal), destroyed(destroyed) {}
    ~Probe2D() override {
        if (destroyed) *destroyed = true;
    }
    void Update(float) override {
        if (journal) journal->push_back(name);
        if (hook) hook(this);
    }
    void Draw(char, Entity*) override {}
    void UpdateMatrix() override {}
    std::string name;
    Journal* journal;
    bool* destroyed;
    std::function<void(Probe2D*)> hook;
};

class ProbeEmitter : public ParticleEmitter {
public:
    ProbeEmitter(std::string name, Journal* journal, bool* destroyed = nullptr)
        : name(std::move(name)), journal(journal), destroyed(destroyed) {}
    ~ProbeEmitter() override {
        if (destroyed) *destroyed = true;
    }
    void Update(float dt) override {
        ParticleEmitter::Update(dt);
        if (journal) journal->push_back(name);
    }
    std::string name;
    Journal* journal;
    bool* destroyed;
};

template <typename Base>
class ProbeLight : public Base {
public:
    ProbeLight(std::string name, Journal* journal, bool* destroyed = nullptr)
        : name(std::move(name)), journal(journal), destroyed(destroyed) {}
    ~ProbeLight() override {
        if (destroyed) *destroyed = true;
    }
    void Update(float dt) override {
        Base::Update(dt);
        if (journal) journal->push_back(name);
    }
    std::string name;
    Journal* journal;
    bool* destroyed;
};

// Records the displacement pass reaching it instead of drawing.
class DisplacedProbe : public Entity3D {
public:
    DisplacedProbe(std::string name, Journal* journal) : name(std::move(name)), journal(journal) {
        usesScreenDisplacement = true;
    }
    void DrawDisplaced(Texture2D*, Texture2D*, char, Entity*) override { journal->push_back(name); }
    std::string name;
    Journal* journal;
};

bool Contains(const std::vector<Entity3D*>& list, const Entity3D* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

// Lights load their debug cube into the shared resource manager while GL is
// recorded; it must let go of it before the recorder does.
struct ReleaseResourcesLast {
    ~ReleaseResourcesLast() { ResourceManager::GetInstance()->Release(); }
};

class SceneManagerTest : public ::testing::Test {
protected:
    RecordingGL gl;
    ReleaseResourcesLast release;
    SceneManager scene;
    Journal journal;
};

TEST_F(SceneManagerTest, UpdateRunsEmittersLightsCamerasThen3DRootsThen2DRoots) {
    auto* entity2D = new Probe2D("2D", &journal);
    auto* entity3D = new Probe3D("3D", &journal);
    scene.AddEntity2D(entity2D);
    scene.AddEntity3D(entity3D);
    scene.AddParticleEmitter(new ProbeEmitter("emitter", &journal));
    scene.AddAmbientLight(new ProbeLight<AmbientLight>("ambient", &journal));
    scene.AddSpotLight(new ProbeLight<SpotLight>("spot", &journal));
    scene.AddPointLight(new ProbeLight<PointLight>("point", &journal));
    scene.AddDirectionalLight(new ProbeLight<DirectionalLight>("directional", &journal));

    // With the spring off the camera lands on its target when it follows, so
    // an entity sees where the camera followed to in this same update.
    scene.camera3D.springEnabled = false;
    scene.camera3D.targetPosition = glm::vec3(10.0f, 2.0f, 3.0f);
    glm::vec3 seenByEntity(0.0f);
    entity3D->hook = [&](Probe3D*) { seenByEntity = scene.camera3D.position; };

    scene.Update(0.1f);

    EXPECT_EQ(journal, (Journal{"emitter", "directional", "point", "spot", "ambient", "3D", "2D"}));
    EXPECT_EQ(seenByEntity, glm::vec3(10.0f, 2.0f, 3.0f));
    EXPECT_EQ(scene.camera2D.centre, glm::vec2(WindowWidth * 0.5f, WindowHeight * 0.5f));
}

// Rebuilt at the update after the change, before anything of that frame is
// drawn, and not again while the size holds.
TEST_F(SceneManagerTest, AWindowResizeRebuildsTheHalfSizeTargetsOnce) {
    const int savedW = WindowWidth, savedH = WindowHeight;
    scene.Update(0.1f);
    EXPECT_EQ(scene.halfFramebuffer1, nullptr);  // no change, no build

    WindowWidth = 101;
    WindowHeight = 50;
    scene.Update(0.1f);
    ASSERT_NE(scene.halfFramebuffer1, nullptr);
    EXPECT_EQ(scene.halfFramebuffer1->width, 50);
    EXPECT_EQ(scene.halfFramebuffer2->height, 25);
    Framebuffer* built = scene.halfFramebuffer1;
    gl.Take();
    scene.Update(0.1f);
    EXPECT_EQ(scene.halfFramebuffer1, built);
    EXPECT_TRUE(gl.Take().empty());
    WindowWidth = savedW;
    WindowHeight = savedH;
}

TEST_F(SceneManagerTest, TimeScaleScalesTheFrameTimeAndZeroFreezesTheScene) {
    auto* entity = new Probe3D("e");
    scene.AddEntity3D(entity);

    scene.timeScale = 0.5f;
    scene.Update(0.1f);
    EXPECT_FLOAT_EQ(entity->lastDt, 0.05f);
    EXPECT_FLOAT_EQ(scene.waveOffset.x, 0.025f);
    EXPECT_EQ(scene.waveAmplitude, glm::vec3(0.075f, 0.05f, 0.075f));
    EXPECT_EQ(scene.waveLength, glm::vec3(5.0f));

    scene.timeScale = 0.0f;
    scene.Update(0.1f);
    EXPECT_FLOAT_EQ(entity->lastDt, 0.0f);
    EXPECT_FLOAT_EQ(scene.waveOffset.z, 0.025f);
}

// A root that marks itself in its own update stays for the rest of that walk
// and is dropped (and deleted only when it asks for it) at the next update.
TEST_F(SceneManagerTest, RootMarkedInItsOwnUpdateLeavesAtTheNextUpdate) {
    for (bool deleteOnRemoval : {true, false}) {
        SCOPED_TRACE(deleteOnRemoval ? "delete on removal" : "kept by its holder");
        SceneManager s;
        Journal j;
        bool destroyed = false;
        auto* leaving = new Probe3D("leaving", &j, &destroyed);
        leaving->SetDeleteOnRemoval(deleteOnRemoval);
        leaving->hook = [](Probe3D* self) { self->MarkForRemoval(); };
        s.AddEntity3D(leaving);
        s.AddEntity3D(new Probe3D("after", &j));

        s.Update(0.1f);
        EXPECT_EQ(j, (Journal{"leaving", "after"}));
        EXPECT_TRUE(Contains(s.entities3D, leaving));

        j.clear();
        s.Update(0.1f);
        EXPECT_EQ(j, (Journal{"after"}));
        EXPECT_EQ(s.entities3D.size(), 1u);
        EXPECT_EQ(destroyed, deleteOnRemoval);
        if (!destroyed) delete leaving;
    }
}

TEST_F(SceneManagerTest, RootsAppendedDuringTheWalkAreUpdatedInTheSameWalk) {
    auto* spawner = new Probe3D("spawner", &journal);
    spawner->hook = [&](Probe3D* self) {
        self->hook = nullptr;
        scene.AddEntity3D(new Probe3D("spawned3D", &journal));
        scene.AddEntity2D(new Probe2D("spawned2D", &journal));
    };
    scene.AddEntity3D(spawner);
    scene.Update(0.1f);
    EXPECT_EQ(journal, (Journal{"spawner", "spawned3D", "spawned2D"}));
}

// Game code may take a root out (and delete it) from inside its own update,
// or take out a root the walk has passed: the walk neither touches the
// removed root again nor skips the root after it.
TEST_F(SceneManagerTest, RootsRemovedDuringTheWalkSkipNoNeighbour) {
    bool destroyed3D = false, destroyed2D = false;
    auto* first = new Probe3D("first", &journal);
    auto* selfRemoving = new Probe3D("self", &journal, &destroyed3D);
    selfRemoving->usesScreenDisplacement = true;  // would be asked after its update
    selfRemoving->hook = [&](Probe3D* self) {
        scene.RemoveEntity3D(self);
        delete self;
    };
    auto* removingFirst = new Probe3D("removingFirst", &journal);
    removingFirst->hook = [&](Probe3D* self) {
        self->hook = nullptr;
        scene.RemoveEntity3D(first);
    };
    scene.AddEntity3D(first);
    scene.AddEntity3D(selfRemoving);
    scene.AddEntity3D(removingFirst);
    scene.AddEntity3D(new Probe3D("last3D", &journal));

    auto* self2D = new Probe2D("self2D", &journal, &destroyed2D);
    self2D->hook = [&](Probe2D* self) {
        scene.RemoveEntity2D(self);
        delete self;
    };
    scene.AddEntity2D(self2D);
    scene.AddEntity2D(new Probe2D("last2D", &journal));

    scene.Update(0.1f);

    EXPECT_EQ(journal, (Journal{"first", "self", "removingFirst", "last3D", "self2D", "last2D"}));
    EXPECT_TRUE(destroyed3D);
    EXPECT_TRUE(destroyed2D);
    EXPECT_FALSE(scene.displacementNeeded);
    EXPECT_EQ(scene.entities3D.size(), 2u);
    EXPECT_EQ(first->scene, nullptr);
    delete first;  // removed, not deleted: its caller keeps it
}

// Roots dropped in a run are taken out together; a destructor run by the
// drop may still insert a root at an index and take out another by value,
// and roots updated after the run see no trace of the dropped ones.
TEST_F(SceneManagerTest, ARunOfDroppedRootsMayChangeTheListFromTheirDestructors) {
    auto* victim = new Probe3D("victim", &journal);
    auto* inserted = new Probe3D("inserted", &journal);
    auto* first = new Probe3D("first", &journal);
    scene.AddEntity3D(first);
    std::vector<Probe3D*> dropped;
    for (int i = 0; i < 3; ++i) {
        auto* d = new Probe3D("dropped" + std::to_string(i), &journal);
        d->SetDeleteOnRemoval(true);
        d->MarkForRemoval();
        scene.AddEntity3D(d);
        dropped.push_back(d);
    }
    dropped[1]->onDestroy = [&] {
        scene.AddEntity3D(inserted, 0);
        scene.RemoveEntity3D(victim);
    };
    scene.AddEntity3D(victim);
    auto* last = new Probe3D("last", &journal);
    size_t nullsSeen = 0;
    last->hook = [&](Probe3D* self) {
        self->hook = nullptr;
        nullsSeen = static_cast<size_t>(std::count(scene.entities3D.begin(), scene.entities3D.end(), nullptr));
    };
    scene.AddEntity3D(last);

    scene.Update(0.1f);

    EXPECT_EQ(journal, (Journal{"first", "last"})) << "the inserted root is behind the walk, the victim gone";
    EXPECT_EQ(nullsSeen, 0u);
    EXPECT_EQ(scene.entities3D, (std::vector<Entity3D*>{inserted, first, last}));
    EXPECT_EQ(victim->scene, nullptr);
    delete victim;
}

TEST_F(SceneManagerTest, DisplacementNeededFollowsTheTreeAndThe3DLayer) {
    auto* root = new Probe3D("root", &journal);
    auto* child = new Probe3D("child");
    child->usesScreenDisplacement = true;
    root->AddChild(child);
    scene.AddEntity3D(root);
    scene.Update(0.1f);
    EXPECT_TRUE(scene.displacementNeeded);

    // With the layer off: nothing is updated or dropped, and the flag stays
    // clear for the frame.
    root->MarkForRemoval();
    scene.layer3DOn = false;
    journal.clear();
    scene.Update(0.1f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(scene.displacementNeeded);
    EXPECT_TRUE(Contains(scene.entities3D, root));
}

// Roots, then each child followed by its own children; nothing deeper.
TEST_F(SceneManagerTest, TheDisplacementPassReachesGrandchildrenButNoDeeper) {
    auto* root = new DisplacedProbe("root", &journal);
    auto* child = new DisplacedProbe("child", &journal);
    auto* grandchild = new DisplacedProbe("grandchild", &journal);
    grandchild->AddChild(new DisplacedProbe("great-grandchild", &journal));
    child->AddChild(grandchild);
    root->AddChild(child);
    root->AddChild(new DisplacedProbe("second child", &journal));
    scene.AddEntity3D(root);
    scene.Update(0.1f);
    ASSERT_TRUE(scene.displacementNeeded);

    Framebuffer current;
    scene.currentFramebuffer = &current;
    scene.DrawDisplacementPass();
    EXPECT_EQ(journal, (Journal{"root", "child", "grandchild", "second child"}));
    scene.currentFramebuffer = nullptr;
}

TEST_F(SceneManagerTest, ClearWithoutDeleteLeavesEntitiesDetachedAndMarked) {
    bool destroyed = false;
    auto* kept = new Probe3D("kept", nullptr, &destroyed);
    auto* light = new PointLight();
    kept->AddPointLight(light);
    auto* disposable = new Probe3D("disposable");
    bool disposableDestroyed = false;
    disposable->destroyed = &disposableDestroyed;
    disposable->SetDeleteOnRemoval(true);
    scene.AddEntity3D(kept);
    scene.AddEntity3D(disposable);
    ASSERT_EQ(scene.pointLights.size(), 1u);

    scene.ClearEntities3D(false);

    EXPECT_TRUE(scene.entities3D.empty());
    EXPECT_TRUE(scene.pointLights.empty());
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(kept->scene, nullptr);
    EXPECT_TRUE(kept->markedForRemoval);
    EXPECT_TRUE(disposableDestroyed);
    delete kept;
}

// The room view empties the scene's emitters without deleting them when the
// player changes room; a spark burst still running then, which deletes
// itself once done, must go with them rather than be lost.
TEST_F(SceneManagerTest, ClearWithoutDeleteStillDeletesABurstThatWouldDeleteItself) {
    bool keptDestroyed = false, burstDestroyed = false;
    auto* kept = new ProbeEmitter("kept", nullptr, &keptDestroyed);
    auto* burst = new ProbeEmitter("burst", nullptr, &burstDestroyed);
    burst->SetDeleteOnRemoval(true);
    scene.AddParticleEmitter(kept);
    scene.AddParticleEmitter(burst);

    scene.ClearParticleEmitters(false);

    EXPECT_TRUE(scene.particleEmitters.empty());
    EXPECT_TRUE(scene.sceneEmitters.empty());
    EXPECT_FALSE(keptDestroyed);
    EXPECT_TRUE(kept->markedForRemoval);
    EXPECT_TRUE(burstDestroyed);
    delete kept;
}

TEST_F(SceneManagerTest, DestructionDeletesEverythingStillAttached) {
    bool destroyed[7] = {};
    {
        SceneManager s;
        auto* owner = new Probe3D("owner", nullptr, &destroyed[0]);
        owner->AddPointLight(new ProbeLight<PointLight>("own light", nullptr, &destroyed[1]));
        owner->AddParticleEmitter(new ProbeEmitter("own emitter", nullptr, &destroyed[2]));
        s.AddEntity3D(owner);
        s.AddEntity2D(new Probe2D("2D", nullptr, &destroyed[3]));
        s.AddParticleEmitter(new ProbeEmitter("scene emitter", nullptr, &destroyed[4]));
        s.AddSpotLight(new ProbeLight<SpotLight>("scene spot", nullptr, &destroyed[5]));
        s.AddAmbientLight(new ProbeLight<AmbientLight>("scene ambient", nullptr, &destroyed[6]));
        s.Update(0.1f);
    }
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(destroyed[i]) << i;
}

TEST_F(SceneManagerTest, RemovingALightTakesItOutOfItsKindAndTheSceneLights) {
    auto* owner = new Probe3D("owner");
    auto* ownLight = new PointLight();
    owner->AddPointLight(ownLight);
    scene.AddEntity3D(owner);
    auto* sceneLight = new PointLight();
    scene.AddPointLight(sceneLight);
    ASSERT_EQ(scene.pointLights.size(), 2u);
    ASSERT_EQ(scene.sceneLights.size(), 1u);

    scene.RemovePointLight(ownLight);
    EXPECT_EQ(scene.pointLights, std::vector<PointLight*>{sceneLight});
    EXPECT_EQ(scene.sceneLights.size(), 1u);

    scene.RemovePointLight(sceneLight);
    EXPECT_TRUE(scene.pointLights.empty());
    EXPECT_TRUE(scene.sceneLights.empty());

    scene.RemovePointLight(sceneLight);  // absent: nothing happens
    delete sceneLight;
}

// An entity's emitter that finishes with delete on removal is deleted by the
// scene; its owner must not delete it a second time.
TEST_F(SceneManagerTest, AnEntitysEmitterDeletedByTheSceneIsNotDeletedAgainByItsOwner) {
    bool emitterDestroyed = false;
    auto* owner = new Probe3D("owner");
    auto* emitter = new ProbeEmitter("burst", nullptr, &emitterDestroyed);
    owner->AddParticleEmitter(emitter);
    scene.AddEntity3D(owner);
    emitter->SetDeleteOnRemoval(true);
    emitter->MarkForRemoval();

    scene.Update(0.1f);

    EXPECT_TRUE(emitterDestroyed);
    EXPECT_TRUE(scene.particleEmitters.empty());
    EXPECT_TRUE(owner->particleEmitters.empty());
    scene.ClearEntities3D(true);  // the owner's destructor runs here
}

// An emitter whose update runs the given code once.
class HookEmitter : public ParticleEmitter {
public:
    void Update(float dt) override {
        ParticleEmitter::Update(dt);
        if (hook) std::exchange(hook, nullptr)();
    }
    std::function<void()> hook;
};

TEST_F(SceneManagerTest, AnEmitterDroppedForDeletionIsDeletedOnceWhenItsOwnerGoesLaterInTheWalk) {
    bool emitterDestroyed = false;
    auto* owner = new Probe3D("owner");
    auto* doomed = new ProbeEmitter("burst", nullptr, &emitterDestroyed);
    owner->AddParticleEmitter(doomed);
    scene.AddEntity3D(owner);
    auto* later = new HookEmitter();
    scene.AddParticleEmitter(later);
    doomed->SetDeleteOnRemoval(true);
    doomed->MarkForRemoval();
    // Later in the same walk the owner goes, with whatever emitters it holds.
    later->hook = [this, owner] {
        scene.RemoveEntity3D(owner);
        delete owner;
    };

    scene.Update(0.1f);

    EXPECT_TRUE(emitterDestroyed);
    EXPECT_EQ(scene.particleEmitters, std::vector<ParticleEmitter*>{later});
    EXPECT_EQ(scene.sceneEmitters, std::vector<ParticleEmitter*>{later});
}

TEST_F(SceneManagerTest, AMarkedEmitterWithoutDeleteIsOnlyDropped) {
    bool destroyed = false;
    auto* emitter = new ProbeEmitter("e", &journal, &destroyed);
    scene.AddParticleEmitter(emitter);
    emitter->MarkForRemoval();
    scene.Update(0.1f);
    EXPECT_TRUE(scene.particleEmitters.empty());
    EXPECT_TRUE(scene.sceneEmitters.empty());
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(journal.empty());
    delete emitter;
}

// While a walk holds the place of a dropped item, asking to take out "no
// item" must not find that place: it is no entry, and the walk still needs it.
TEST_F(SceneManagerTest, TakingOutNothingDuringAWalkLeavesTheDroppedPlacesAlone) {
    const auto removeNothing = [this] {
        scene.RemoveEntity3D(nullptr);
        scene.RemoveEntity2D(nullptr);
        scene.RemoveParticleEmitter(nullptr);
        scene.RemovePointLight(nullptr);
        scene.RemoveSpotLight(nullptr);
        scene.RemoveDirectionalLight(nullptr);
        scene.RemoveAmbientLight(nullptr);
    };
    // A child's update runs inside its emitter's or light's, after a marked
    // emitter or light has left its place.
    const auto childCalling = [&](Entity3D* holder) {
        auto* child = new Probe3D("child");
        child->hook = [&](Probe3D*) { removeNothing(); };
        holder->AddChild(child);
    };
    auto* goneEmitter = new ProbeEmitter("goneEmitter", &journal);
    auto* emitter = new ProbeEmitter("emitter", &journal);
    childCalling(emitter);
    scene.AddParticleEmitter(goneEmitter);
    scene.AddParticleEmitter(emitter);
    goneEmitter->MarkForRemoval();
    auto* goneLight = new PointLight();
    auto* light = new ProbeLight<PointLight>("light", &journal);
    childCalling(light);
    scene.AddPointLight(goneLight);
    scene.AddPointLight(light);
    goneLight->MarkForRemoval();

    auto* dropped3D = new Probe3D("dropped3D");
    dropped3D->SetDeleteOnRemoval(true);
    dropped3D->onDestroy = removeNothing;
    auto* dropped2D = new Probe3D("dropped2D");
    dropped2D->SetDeleteOnRemoval(true);
    dropped2D->onDestroy = removeNothing;
    scene.AddEntity3D(dropped3D);
    scene.AddEntity3D(new Probe3D("root3D", &journal));
    scene.AddEntity2D(dropped2D);
    scene.AddEntity2D(new Probe2D("root2D", &journal));
    dropped3D->MarkForRemoval();
    dropped2D->MarkForRemoval();

    scene.Update(0.1f);

    EXPECT_EQ(journal, (Journal{"emitter", "light", "root3D", "root2D"}));
    EXPECT_EQ(scene.particleEmitters, std::vector<ParticleEmitter*>{emitter});
    EXPECT_EQ(scene.pointLights, std::vector<PointLight*>{light});
    EXPECT_EQ(scene.entities3D.size(), 1u);
    EXPECT_EQ(scene.entities2D.size(), 1u);
    delete goneEmitter;  // the scene's own lights go with it, marked or not
}

// A light's update may clear the scene's lights while the walk holds the
// place of a marked one.
TEST_F(SceneManagerTest, LightsClearedDuringTheLightWalkAreAllMarked) {
    auto* gone = new PointLight();
    auto* clearing = new ProbeLight<PointLight>("clearing", &journal);
    auto* child = new Probe3D("child");
    child->hook = [&](Probe3D* self) {
        self->hook = nullptr;
        scene.ClearLights(false);
    };
    clearing->AddChild(child);
    auto* after = new PointLight();
    scene.AddPointLight(gone);
    scene.AddPointLight(clearing);
    scene.AddPointLight(after);
    gone->MarkForRemoval();

    scene.Update(0.1f);

    EXPECT_EQ(journal, Journal{"clearing"});
    EXPECT_TRUE(scene.pointLights.empty());
    EXPECT_TRUE(clearing->markedForRemoval);
    EXPECT_TRUE(after->markedForRemoval);
    for (Light* light : {static_cast<Light*>(gone), static_cast<Light*>(clearing), static_cast<Light*>(after)})
        delete light;
}

TEST_F(SceneManagerTest, AddEntity3DInsertsBeforeTheIndexOrAppends) {
    auto* a = new Probe3D("a");
    auto* b = new Probe3D("b");
    auto* c = new Probe3D("c");
    auto* d = new Probe3D("d");
    scene.AddEntity3D(a);
    scene.AddEntity3D(b);
    scene.AddEntity3D(c, 0);
    scene.AddEntity3D(d, 99);
    EXPECT_EQ(scene.entities3D, (std::vector<Entity3D*>{c, a, b, d}));
    EXPECT_EQ(d->scene, &scene);
}

TEST_F(SceneManagerTest, TwoDRootsAreSortedByAddressUnlessSwitchedOff) {
    std::vector<Probe2D*> made;
    for (int i = 0; i < 6; ++i) made.push_back(new Probe2D("w"));
    std::vector<Entity*> inListOrder;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        scene.AddEntity2D(*it);
        inListOrder.push_back(*it);
    }
    scene.sort2DRoots = false;
    scene.Update(0.1f);
    EXPECT_EQ(scene.entities2D, inListOrder);

    scene.sort2DRoots = true;
    scene.Update(0.1f);
    EXPECT_TRUE(std::is_sorted(scene.entities2D.begin(), scene.entities2D.end(), std::less<Entity*>()));
}

TEST_F(SceneManagerTest, PopCameraRestoresAndAnEmptyStackIsRefused) {
    LogCapture log;
    scene.PopCamera();
    EXPECT_TRUE(log.Contains("PopCamera"));
    EXPECT_EQ(scene.viewMatrix, glm::mat4(1.0f));

    scene.viewMatrix = glm::mat4(2.0f);
    scene.projectionMatrix = glm::mat4(3.0f);
    scene.PushCamera();
    scene.viewMatrix = glm::mat4(5.0f);
    scene.projectionMatrix = glm::mat4(5.0f);
    scene.PopCamera();
    EXPECT_EQ(scene.viewMatrix, glm::mat4(2.0f));
    EXPECT_EQ(scene.projectionMatrix, glm::mat4(3.0f));
    EXPECT_TRUE(scene.viewStack.empty());
}

TEST_F(SceneManagerTest, IsPickedComparesWholeStepsAndNeverPicksBlack) {
    scene.pickedColors = {Color(3 / 255.0f, 0, 0, 1), Color(0, 0, 0, 1), Color(0, 0, 0, 0)};
    struct Case {
        Color colour;
        bool picked;
    };
    const Case cases[] = {
        {Color(3 / 255.0f, 0, 0, 1), true},
        {Color(3.5f / 255.0f, 0, 0, 1), true},  // within the same step
        {Color(4 / 255.0f, 0, 0, 1), false},
        {Color(3 / 255.0f, 0, 0, 0.5f), false},  // alpha counts too
        {Color(0, 0, 0, 1), false},
        {Color(0, 0, 0, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene.IsPicked(c.colour), c.picked) << c.colour.r * 255 << " " << c.colour.a;
}

TEST_F(SceneManagerTest, InvalidateLightCachesMarksEveryDescendant) {
    auto* root = new Probe3D("root");
    auto* child = new Probe3D("child");
    auto* grandchild = new Probe3D("grandchild");
    child->AddChild(grandchild);
    root->AddChild(child);
    scene.AddEntity3D(root);
    for (Entity3D* e : {static_cast<Entity3D*>(root), static_cast<Entity3D*>(child),
                        static_cast<Entity3D*>(grandchild)})
        e->lightCacheDirty = false;
    scene.InvalidateLightCaches();
    EXPECT_TRUE(root->lightCacheDirty);
    EXPECT_TRUE(child->lightCacheDirty);
    EXPECT_TRUE(grandchild->lightCacheDirty);
}

// The flash tween writes into the scene; deleting the scene mid-flash must
// leave the engine nothing to write to.
TEST_F(SceneManagerTest, ABrightnessFlashDiesWithItsScene) {
    Tweener* engine = Tweener::GetInstance();
    const double t0 = 1.0e6;
    engine->Update(t0);
    auto* s = new SceneManager();
    s->FlashBrightness(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(s->brightnessFlash, 1.0f);
    engine->Update(t0 + 1.0);  // the delay of 0 ends
    engine->Update(t0 + 500.0);
    EXPECT_GT(s->brightnessFlash, 0.0f);
    EXPECT_LT(s->brightnessFlash, 1.0f);
    delete s;
    engine->Update(t0 + 800.0);
    engine->Update(t0 + 3000.0);
}

}  // namespace

// Whoever drops a marked entity takes it out of the scene first, so its
// lights and emitters leave the scene's lists with it and the next update
// never reaches them once they are gone.
class MarkedEntityLeavesTest : public SceneManagerTest {
protected:
    // A root holding a point light and an emitter, with a child holding a
    // second point light.
    Probe3D* AttachLitRoot(bool deleteOnRemoval) {
        auto* root = new Probe3D("root");
        root->AddPointLight(new PointLight());
        root->AddParticleEmitter(new ProbeEmitter("emitter", nullptr));
        auto* child = new Probe3D("child");
        child->AddPointLight(new PointLight());
        root->AddChild(child);
        root->SetDeleteOnRemoval(deleteOnRemoval);
        scene.AddEntity3D(root);
        return root;
    }
    void ExpectSceneListsEmpty() {
        EXPECT_TRUE(scene.entities3D.empty());
        EXPECT_TRUE(scene.pointLights.empty());
        EXPECT_TRUE(scene.particleEmitters.empty());
    }
};

TEST_F(MarkedEntityLeavesTest, ADeletedRootTakesItsLightsAndEmittersAlong) {
    Probe3D* root = AttachLitRoot(true);
    ASSERT_EQ(scene.pointLights.size(), 2u);
    root->MarkForRemoval();
    scene.Update(0.1f);
    ExpectSceneListsEmpty();
    scene.Update(0.1f);  // would read the freed light and emitter
}

TEST_F(MarkedEntityLeavesTest, AKeptRootLeavesWholeAndCanBeAttachedAgain) {
    Probe3D* root = AttachLitRoot(false);
    root->MarkForRemoval();
    scene.Update(0.1f);
    ExpectSceneListsEmpty();
    EXPECT_EQ(root->children[0]->scene, nullptr);

    // Its keeper brings it back: each light and the emitter is listed once.
    root->markedForRemoval = false;
    scene.AddEntity3D(root);
    EXPECT_EQ(scene.pointLights.size(), 2u);
    EXPECT_EQ(scene.particleEmitters.size(), 1u);
    scene.RemoveEntity3D(root);
    ExpectSceneListsEmpty();
    delete root;
    scene.Update(0.1f);

    // Kept, then deleted by its keeper without coming back.
    root = AttachLitRoot(false);
    root->MarkForRemoval();
    scene.Update(0.1f);
    delete root;
    ExpectSceneListsEmpty();
    scene.Update(0.1f);
}

TEST_F(MarkedEntityLeavesTest, AKeptChildLeavesWithItsLightWhenItsParentDropsIt) {
    Probe3D* root = AttachLitRoot(false);
    auto* child = static_cast<Probe3D*>(root->children[0]);
    PointLight* rootLight = root->pointLights[0];
    child->MarkForRemoval();
    scene.Update(0.1f);
    EXPECT_TRUE(root->children.empty());
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_EQ(scene.pointLights, std::vector<PointLight*>{rootLight});

    delete child;
    scene.Update(0.1f);  // would read the child's freed light
    EXPECT_EQ(scene.pointLights, std::vector<PointLight*>{rootLight});

    // The same through PurgeRemovedChildren, which game objects call.
    auto* second = new Probe3D("second");
    second->AddPointLight(new PointLight());
    root->AddChild(second);
    second->OnAddedToScene(&scene);
    ASSERT_EQ(scene.pointLights.size(), 2u);
    second->MarkForRemoval();
    root->PurgeRemovedChildren();
    EXPECT_EQ(scene.pointLights, std::vector<PointLight*>{rootLight});
    delete second;
    scene.Update(0.1f);
}

TEST_F(MarkedEntityLeavesTest, ADeletedTwoDRootTakesItsLightAlong) {
    auto* root = new Probe2D("2D");
    root->AddPointLight(new PointLight());
    root->SetDeleteOnRemoval(true);
    scene.AddEntity2D(root);
    root->MarkForRemoval();
    scene.Update(0.1f);
    EXPECT_TRUE(scene.entities2D.empty());
    EXPECT_TRUE(scene.pointLights.empty());
    scene.Update(0.1f);
}
