// The vine: its shape as pure functions, the mesh and leaves a path gives,
// animated and instant growth with their sounds and saves, the leaves'
// opening and folding, and that no tween outlives what it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "audio/AudioManager.h"
#include "nature/RopeTestSupport.h"
#include "nature/Vine.h"
#include "nature/VineLeaf.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "scene/ParticleTestSupport.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/TempDir.h"

namespace {

// One sound request as the tests see it: Listen keeps the name and the pan and drops the other two
// arguments.
struct Heard {
    std::string name;
    float pan;
};
// The list is shared by every test in the process, so SetUp clears it; without that, the exact
// counts below would include sounds from earlier tests.
std::vector<Heard>& Sounds() {
    static std::vector<Heard> sounds;
    return sounds;
}
// Stands in for AudioManager::PlaySound through Vine::playSound, so its signature has to stay the
// same. It returns a null handle, which the vine gets for every sound in these tests.
SoundHandle Listen(const std::string& name, int, float, float pan) {
    Sounds().push_back({name, pan});
    return nullptr;
}

// A straight path up the y axis of the given length, one node per unit.
std::vector<glm::vec3> Upright(int length) {
    std::vector<glm::vec3> path;
    // The bound is inclusive: Upright(15) has 16 nodes and length 15. The leaf test depends on
    // this difference between nodes and length.
    for (int i = 0; i <= length; ++i) path.emplace_back(0.0f, static_cast<float>(i), 0.0f);
    return path;
}

// Each test runs in its own temporary directory with recorded GL calls, a tween clock moved by
// hand and sounds caught by Listen, so saves and timing can be checked exactly.
class VineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The link lets relative resource paths work once the working directory has changed, while
        // the save file is written inside the temporary directory.
        std::filesystem::create_directory_symlink(std::string(HARROWTONE_SOURCE_DIR) + "/res", dir.File("res"));
        inside = std::make_unique<ScopedWorkingDirectory>(dir.Path());
        EnumDefinitions::Register();
        // Erasing has to come after the change of directory, since saves go to the relative path
        // user/save. GameIO is a singleton, so values from an earlier test would otherwise still
        // be there.
        GameIO::GetInstance()->Erase();
        Sounds().clear();
        Vine::playSound = &Listen;
    }
    void TearDown() override {
        Vine::playSound = &AudioManager::PlaySound;
        // Erase while the temporary directory is still the working one; inside.reset() below
        // leaves it.
        GameIO::GetInstance()->Erase();
        ResourceManager::GetInstance()->Release();
        inside.reset();
    }

    // Builds a vine outside any scene and room; the caller owns it. An open vine starts at growth
    // 1, a closed one at 0. The default id 7 is the 7 in the save keys expected below.
    std::unique_ptr<Vine> Make(const std::vector<glm::vec3>& path, bool startClosed = false, int id = 7) {
        auto vine = std::make_unique<Vine>(id);
        VineParameters params;
        params.nodes = path;
        params.startClosed = startClosed;
        vine->SetPath(params);
        return vine;
    }
    // Frames of 10 ms: the tween clock and the vine's update, as the frame
    // loop runs them.
    static void Run(Vine& vine, float seconds) {
        // Adding 0.5 rounds to the nearest frame. A quotient such as 2.05 / 0.01 may land just
        // under 205, and plain truncation would then lose a frame.
        const int frames = static_cast<int>(seconds / 0.01f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // The clock goes first, so the update builds the vine from this frame's tweened values
            // and not from those of the frame before.
            AdvanceTweenClock(0.01);
            vine.Update(0.01f);
        }
    }
    static bool Saved(const std::string& key, bool value) {
        GameIO* io = GameIO::GetInstance();
        // HasBool is asked first so that a key never written is not taken for a saved false.
        return io->HasBool(key) && io->GetBool(key) == value;
    }

    // Members are destroyed in reverse order, so the directory, declared first, outlives
    // everything that may still use files in it.
    TempDir dir;
    std::unique_ptr<ScopedWorkingDirectory> inside;
    RecordingGL gl;
    TweenClockSync clock;
    LogCapture log;
    Entity3D roomEntity;  // stands for the room: only its name is read
};

// Checks the pure shape functions by number, without building a mesh: the length, the thinning
// towards the tip, the growth front and the ripple of the radius.
TEST_F(VineTest, TheShapeIsTaperFrontAndRippleAlongThePath) {
    // The segments are 5, 0 and 12 long, so a repeated node adds nothing and the sum is 17.
    EXPECT_FLOAT_EQ(Vine::PathLength({{0, 0, 0}, {3, 4, 0}, {3, 4, 0}, {3, 4, 12}}), 17.0f);
    EXPECT_EQ(Vine::PathLength({{1, 2, 3}}), 0.0f);
    EXPECT_EQ(Vine::PathLength({}), 0.0f);

    // The expected taper is the distance left to the tip over the falloff, at most 1: at h 0.8 of
    // length 40, 8 units are left, and 8 / 10 gives 0.8. A falloff of 0 or less means full
    // thickness.
    const struct {
        float h, length, falloff, taper;
    } tapers[] = {
        {0.0f, 40.0f, 10.0f, 1.0f},   {0.75f, 40.0f, 10.0f, 1.0f}, {0.8f, 40.0f, 10.0f, 0.8f},
        {1.0f, 40.0f, 10.0f, 0.0f},   {0.9f, 40.0f, 0.0f, 1.0f},  {0.9f, 40.0f, -5.0f, 1.0f},
        {0.5f, 4.0f, 10.0f, 0.2f},
    };
    for (const auto& c : tapers)
        EXPECT_NEAR(Vine::Taper(c.h, c.length, c.falloff), c.taper, 1e-5f) << c.h << " " << c.falloff;

    // The front rises from 0 to 1 while growth goes from h to h + 0.25: at h 0.5 and growth 0.6 it
    // is 0.1 / 0.25 = 0.4. The tip, at h 1, therefore needs growth 1.25 to be full.
    const struct {
        float h, growth, front;
    } fronts[] = {
        {0.5f, 0.4f, 0.0f},  {0.5f, 0.5f, 0.0f}, {0.5f, 0.6f, 0.4f},
        {0.5f, 0.75f, 1.0f}, {0.0f, 1.25f, 1.0f}, {1.0f, 1.25f, 1.0f},
    };
    for (const auto& c : fronts)
        EXPECT_NEAR(Vine::Front(c.h, c.growth, 1.0f), c.front, 1e-5f) << c.h << " " << c.growth;
    // Growth is far past this point, so the result is the third argument itself.
    EXPECT_NEAR(Vine::Front(0.5f, 1.25f, 0.5f), 0.5f, 1e-6f);

    EXPECT_FLOAT_EQ(Vine::Ripple(0, 0.0f), 1.25f);
    for (int i = 0; i < 40; ++i) {
        const float r = Vine::Ripple(i, 0.3f * i);
        EXPECT_GE(r, 1.0f);
        EXPECT_LE(r, 1.5f);
    }
}

// Covers placing the sections along a path with repeated nodes, paths too short to have any
// direction, and the ring of points set across a tangent.
TEST_F(VineTest, CentresStepOverEmptySegmentsAndRingsFaceTheirTangent) {
    std::vector<glm::vec3> centers, tangents;
    // Repeated nodes at the start, middle and end: no NaN, the same rings as
    // without them.
    Vine::SectionCenters({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 0}}, 4, 20.0f,
                         0.0f, centers, tangents);
    // Four sections need five centres, here 5 units apart along a length of 20.
    ASSERT_EQ(centers.size(), 5u);
    const glm::vec3 expected[] = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}};
    // The third centre, at distance 10, falls exactly on the corner and keeps the direction of the
    // segment that ends there, not of the one that begins.
    const glm::vec3 directions[] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}};
    for (int m = 0; m < 5; ++m) {
        // The wobble in x of the section, at time 0.
        const float wobble = m < 4 ? 0.25f * std::sin(0.25f * m) : 0.0f;
        EXPECT_NEAR(centers[m].x, expected[m].x + wobble, 1e-5f) << m;
        EXPECT_NEAR(centers[m].y, expected[m].y, 1e-5f) << m;
        EXPECT_EQ(tangents[m], directions[m]) << m;
    }
    for (const std::vector<glm::vec3>& path :
         {std::vector<glm::vec3>{}, std::vector<glm::vec3>{{1, 1, 1}}, std::vector<glm::vec3>{{1, 1, 1}, {1, 1, 1}}}) {
        // The vectors still hold the five results from above, so this also checks that a path
        // without length clears old output.
        Vine::SectionCenters(path, 4, Vine::PathLength(path), 0.0f, centers, tangents);
        EXPECT_TRUE(centers.empty() && tangents.empty());
    }

    // The directions include both ends of the y and z axes, where a rotation worked out from a
    // cross product can degenerate into NaN.
    const glm::vec3 cases[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0.6f, 0, 0.8f}};
    for (const glm::vec3& tangent : cases) {
        const std::vector<glm::vec4> ring = Vine::UnitRing(tangent, 5);
        ASSERT_EQ(ring.size(), 5u);
        for (const glm::vec4& point : ring) {
            const glm::vec3 p(point);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_NEAR(glm::length(p), 1.0f, 1e-5f);
            // Across the path, except that +y keeps the plain x-y circle.
            if (tangent == glm::vec3(0, 1, 0))
                EXPECT_EQ(p.z, 0.0f);
            else
                EXPECT_NEAR(glm::dot(p, tangent), 0.0f, 1e-5f) << tangent.x << tangent.y << tangent.z;
        }
    }
}

// Follows one path of length 15 through its mesh, its leaves and its radii, first open and then
// closed, with shorter paths in between for the leaf count.
TEST_F(VineTest, APathGivesItsMeshLeavesAndAClosedTip) {
    auto vine = Make(Upright(15));
    EXPECT_EQ(vine->GetGrowth(), 1.0f);
    ASSERT_NE(vine->model, nullptr);
    EXPECT_TRUE(vine->ownsModelCopy);
    EXPECT_EQ(vine->model->mesh->indices.size(), 10u * 5u * 6u);
    // Ten sections of five sides take six corners each, 300 in all. There is one texture
    // coordinate pair per corner, so the corners are not shared between faces.
    EXPECT_EQ(vine->model->mesh->texCoords.size(), 10u * 5u * 6u * 2u);
    ASSERT_EQ(vine->GetLeaves().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        VineLeaf* leaf = vine->GetLeaves()[i];
        EXPECT_FLOAT_EQ(leaf->positionOnVine, (i + 1) / 10.0f);
        EXPECT_EQ(leaf->parent, vine.get());
        EXPECT_TRUE(leaf->closed);
        EXPECT_FALSE(leaf->drawnInPickingPass);
        // Leaves shrink towards the tip: the first, at 0.1, has size 0.95 * 3 = 2.85 and the last,
        // at 0.8, has 0.6 * 3 = 1.8.
        EXPECT_FLOAT_EQ(leaf->size, (1.0f - leaf->positionOnVine / 2.0f) * 3.0f);
    }
    // A node, not a point between: 16 nodes at 0.3 is node 4.
    EXPECT_EQ(vine->GetLeaves()[2]->position, glm::vec3(0, 4, 0));

    vine->Grow(true);
    vine->Update(0.01f);
    // The last radius must be exactly 0, since that closes the tube at its tip; every other
    // section must keep some thickness when fully grown.
    EXPECT_EQ(vine->GetSectionRadii().back(), 0.0f);
    for (std::size_t i = 0; i + 1 < vine->GetSectionRadii().size(); ++i) EXPECT_GT(vine->GetSectionRadii()[i], 0.0f);
    EXPECT_TRUE(AllFinite(vine->model->mesh->positions));
    EXPECT_TRUE(AllFinite(vine->model->mesh->normals));

    // A short path gets few leaves or none: length 4 gives none, 4.5 gives one.
    EXPECT_TRUE(Make(Upright(4))->GetLeaves().empty());
    EXPECT_EQ(Make({{0, 0, 0}, {0, 4.5f, 0}})->GetLeaves().size(), 1u);

    auto closed = Make(Upright(15), true);
    EXPECT_EQ(closed->GetGrowth(), 0.0f);
    EXPECT_EQ(closed->GetLeaves().size(), 8u);
    for (VineLeaf* leaf : closed->GetLeaves()) EXPECT_TRUE(leaf->closed && leaf->openAmount == 0.0f);
    for (float r : closed->GetSectionRadii()) EXPECT_EQ(r, 0.0f);
    // None of these paths may log anything, not even the one too short for leaves.
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// Paths one cannot measure draw nothing, logged; none gives a NaN.
TEST_F(VineTest, PathsWithoutLengthDrawNothing) {
    // The last path has finite nodes, but its length overflows a float to infinity, so it counts
    // as having no length too.
    const std::vector<std::vector<glm::vec3>> paths = {
        {}, {{2, 2, 2}}, {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, {{0, 0, 0}, {0, 3e38f, 0}, {0, -3e38f, 0}}};
    std::size_t logged = 0;
    for (const auto& path : paths) {
        auto vine = Make(path);
        vine->Grow(true);
        vine->Update(0.01f);
        EXPECT_TRUE(vine->GetLeaves().empty());
        EXPECT_TRUE(vine->GetRings().empty());
        std::size_t now = 0;
        // The log keeps the messages of earlier paths, so the count starts again from the top each
        // time and must be exactly one higher: Grow and Update may not repeat the message.
        for (const std::string& m : log.Messages()) now += m.find("A VINE's path has no length") == 0;
        EXPECT_EQ(now, ++logged) << path.size();
    }
    // No taper rather than a division by zero.
    auto vine = std::make_unique<Vine>(1);
    VineParameters params;
    params.nodes = Upright(10);
    params.falloff = 0.0f;
    vine->SetPath(params);
    vine->Grow(true);
    vine->Update(0.01f);
    EXPECT_TRUE(AllFinite(vine->model->mesh->positions));
    EXPECT_TRUE(AllFinite(vine->model->mesh->normals));
}

// An id of -1 asks for a random one, hence the fifty tries against the range. The key needs a
// room; taking the room away brings back "NULL" even when a name is passed.
TEST_F(VineTest, IdsAndSaveKeys) {
    for (int i = 0; i < 50; ++i) {
        Vine vine(-1);
        EXPECT_GE(vine.GetID(), 0);
        EXPECT_LT(vine.GetID(), 1 << 20);
    }
    Vine vine(7);
    EXPECT_EQ(vine.GetSaveKey(), "NULL");
    vine.SetRoom(&roomEntity, "room_factory3_a2");
    EXPECT_EQ(vine.GetSaveKey(), "room_factory3_a2_VINE7_STATE");
    vine.SetRoom(nullptr, "room_factory3_a2");
    EXPECT_EQ(vine.GetSaveKey(), "NULL");
}

// Takes one vine through grow, shrink, takeover and instant changes, in an order where each step
// starts from the state the last one left. Sounds are counted in total, so an added step shifts
// the later counts.
TEST_F(VineTest, AnimatedChangesSoundAndSaveAtOnceInstantOnesDoNot) {
    SceneManager scene;
    auto vine = Make(Upright(15), true);
    vine->SetRoom(&roomEntity, "room_factory3_a2");
    vine->position.x = 30.0f;
    scene.GetCamera3D()->position.x = 10.0f;
    scene.AddEntity3D(vine.get());
    const std::string key = "room_factory3_a2_VINE7_STATE";
    EXPECT_FALSE(GameIO::GetInstance()->HasBool(key));

    vine->Grow(false);
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].name.substr(0, 21), "vegetation//vine_grow");
    EXPECT_NE(std::string("0123").find(Sounds()[0].name.back()), std::string::npos);
    // The camera's x less the vine's is 10 - 30 = -20, and a hundredth of that is the pan.
    EXPECT_FLOAT_EQ(Sounds()[0].pan, -0.2f);
    EXPECT_TRUE(Saved(key, true));
    // The save is written through to the file at once.
    EXPECT_NE(ReadWholeFile(dir.File("user/save")).find(key + " true"), std::string::npos);

    Run(*vine, 2.0f);
    EXPECT_GT(vine->GetGrowth(), 0.2f);
    EXPECT_LT(vine->GetGrowth(), 1.05f);
    // Asking again during the growth, and once more after it has finished, must neither restart it
    // nor sound again.
    vine->Grow(false);
    EXPECT_EQ(Sounds().size(), 1u);
    Run(*vine, 2.1f);
    EXPECT_FLOAT_EQ(vine->GetGrowth(), Vine::kFullGrowth);
    EXPECT_FALSE(vine->IsGrowing());
    vine->Grow(false);
    EXPECT_EQ(Sounds().size(), 1u);

    // A shrink takes over a running grow, and takes two seconds.
    vine->Shrink(false);
    Run(*vine, 0.5f);
    // Turning round twice without a frame between leaves only the last request running; its sound
    // and its saved state win.
    vine->Grow(false);
    vine->Shrink(false);
    EXPECT_TRUE(vine->IsShrinking() && !vine->IsGrowing());
    EXPECT_EQ(Sounds().back().name.substr(0, 23), "vegetation//vine_shrink");
    EXPECT_TRUE(Saved(key, false));
    EXPECT_NE(ReadWholeFile(dir.File("user/save")).find(key + " false"), std::string::npos);
    Run(*vine, 2.05f);
    EXPECT_EQ(vine->GetGrowth(), 0.0f);
    EXPECT_FALSE(vine->IsShrinking());

    // Erasing the save first makes any write by the instant changes visible as a key that exists.
    GameIO::GetInstance()->Erase();
    const std::size_t heard = Sounds().size();
    vine->Grow(true);
    EXPECT_EQ(vine->GetGrowth(), Vine::kFullGrowth);
    vine->Shrink(true);
    EXPECT_EQ(vine->GetGrowth(), 0.0f);
    EXPECT_FALSE(GameIO::GetInstance()->HasBool(key));
    EXPECT_EQ(Sounds().size(), heard);
    // The unique_ptr owns the vine, so the scene has to give up its pointer before the test ends.
    scene.RemoveEntity3D(vine.get());

    // Out of a scene: silent, still saved.
    vine->Grow(false);
    EXPECT_EQ(Sounds().size(), heard);
    EXPECT_TRUE(Saved(key, true));
    EXPECT_FALSE(log.Contains("VINE")) << log.Text();
}

// The animated growth still starts, but "NULL" must not be used as a real save key, since all
// vines without a room would share it.
TEST_F(VineTest, AVineWithoutARoomSavesNothing) {
    auto vine = Make(Upright(15), true);
    vine->Grow(false);
    EXPECT_TRUE(vine->IsGrowing());
    EXPECT_FALSE(GameIO::GetInstance()->HasBool("NULL"));
    EXPECT_NE(log.Text().find("A VINE without a room changed"), std::string::npos);
}

// The leaves react to the front as it passes them, so they open from the root upwards and finish
// later than the growth itself.
TEST_F(VineTest, LeavesOpenBehindTheFrontAndCloseWhenItFallsBack) {
    auto vine = Make(Upright(15), true);
    vine->Grow(false);
    Run(*vine, 1.0f);
    // The front has passed the first leaves only.
    const std::vector<VineLeaf*> leaves = vine->GetLeaves();
    EXPECT_FALSE(leaves.front()->closed);
    EXPECT_TRUE(leaves.back()->closed);
    EXPECT_EQ(leaves.back()->scale, glm::vec3(0.0f));
    Run(*vine, 6.0f);
    for (VineLeaf* leaf : leaves) {
        EXPECT_FALSE(leaf->closed);
        EXPECT_NEAR(leaf->openAmount, 1.0f, 1e-4f);
        EXPECT_NEAR(leaf->fold, 1.0f, 1e-3f);
        EXPECT_NEAR(leaf->scale.x, leaf->size, 1e-3f);
        // An open leaf has turned a quarter turn, pi / 2, about z.
        EXPECT_NEAR(leaf->rotation.z, 1.5707964f, 2e-3f);
    }
    vine->Shrink(false);
    Run(*vine, 3.0f);
    for (VineLeaf* leaf : leaves) {
        EXPECT_TRUE(leaf->closed);
        EXPECT_EQ(leaf->openAmount, 0.0f);
    }
    // An instant shrink makes them anew, closed.
    vine->Grow(true);
    Run(*vine, 0.5f);
    vine->Shrink(true);
    ASSERT_EQ(vine->GetLeaves().size(), 8u);
    for (VineLeaf* leaf : vine->GetLeaves()) EXPECT_TRUE(leaf->closed && leaf->openAmount == 0.0f);
}

// Under AddressSanitizer: a tween left writing into a deleted vine or leaf
// is a use after free.
TEST_F(VineTest, NoTweenOutlivesTheVineOrTheLeavesItWrites) {
    auto vine = Make(Upright(15), true);
    vine->Grow(false);
    Run(*vine, 1.5f);
    vine.reset();
    // The clock jumps past the end of the growth, so any tween left behind would write now, after
    // the vine is gone.
    AdvanceTweenClock(5.0);

    vine = Make(Upright(15), true);
    vine->Grow(false);
    Run(*vine, 3.0f);  // leaves mid-fold
    vine->Shrink(true);
    // Only the clock runs here, without the vine's update, so a leftover tween would have to do
    // its writing by itself. The growth check at the end also catches a grow tween that survived
    // the instant shrink.
    for (int i = 0; i < 100; ++i) AdvanceTweenClock(0.05);
    Run(*vine, 0.5f);
    EXPECT_EQ(vine->GetGrowth(), 0.0f);
}

// The base streams are input for folding, not a leaf ready to draw: fold 1 takes x whole and drops
// z, fold 0 takes z whole and drops x.
TEST_F(VineTest, ALeafFoldsItsHalvesAboutTheMiddleLine) {
    std::vector<float> positions, texCoords, normals, folded, foldedNormals;
    std::vector<unsigned int> indices;
    VineLeaf::BaseStreams(positions, texCoords, normals, indices);
    ASSERT_EQ(positions.size(), 24u * 3u);
    ASSERT_EQ(texCoords.size(), 24u * 2u);
    // Eight triangles: the second four swap their last two corners, which turns their winding
    // round so that they face the other way.
    EXPECT_EQ(indices, (std::vector<unsigned int>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                  12, 14, 13, 15, 17, 16, 18, 20, 19, 21, 23, 22}));
    // The first normal has both x and z at -1, so it is longer than 1 until folding picks the
    // parts it needs.
    EXPECT_EQ(normals[0], -1.0f);
    EXPECT_EQ(normals[2], -1.0f);
    EXPECT_EQ(normals[12 * 3], 1.0f);

    // Flat: every point in the x-y plane, the normals along z.
    VineLeaf::FoldedStreams(1.0f, positions, normals, folded, foldedNormals);
    for (std::size_t v = 0; v < 24; ++v) {
        EXPECT_NEAR(folded[v * 3 + 2], 0.0f, 1e-6f);
        EXPECT_EQ(folded[v * 3], positions[v * 3]);
        EXPECT_NEAR(foldedNormals[v * 3], 0.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(foldedNormals[v * 3 + 2]), 1.0f, 1e-6f);
    }
    // Shut: both halves on the middle plane x = 0.
    VineLeaf::FoldedStreams(0.0f, positions, normals, folded, foldedNormals);
    for (std::size_t v = 0; v < 24; ++v) {
        EXPECT_NEAR(folded[v * 3], 0.0f, 1e-6f);
        EXPECT_EQ(folded[v * 3 + 2], positions[v * 3 + 2]);
        EXPECT_EQ(folded[v * 3 + 1], positions[v * 3 + 1]);
    }
}

}  // namespace
