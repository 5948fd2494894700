// The perturbed model without a window: force points on their sphere, the
// pull they give a vertex, the per-triangle normals, the marker cubes, and
// a private mesh, so other objects of the same model keep their shape.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Tween.h"
#include "effects/PerturbEntity.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "scene/EntityTestSupport.h"
#include "scene/TweenableParameter.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"

namespace {

class PerturbEntityTest : public ::testing::Test {
protected:
    void TearDown() override { ResourceManager::GetInstance()->Release(); }
    // The pull of one force on the copy: the forces are set by hand.
    static void PlaceForce(PerturbedModel& entity, float radius, float strength, const glm::vec3& at) {
        entity.forces.assign(1, PerturbedModel::Force{radius, strength, at.x, at.y, at.z});
    }
    static glm::vec3 Deformed(const PerturbedModel& entity, size_t vertex) {
        const std::vector<float>& p = entity.deformedPositions;
        return glm::vec3(p[3 * vertex], p[3 * vertex + 1], p[3 * vertex + 2]);
    }
    RecordingGL gl;
    LogCapture log;
};

// A model of the given corners, each its own vertex, triangles in order.
struct CornerModel {
    explicit CornerModel(const std::vector<glm::vec3>& corners, std::vector<unsigned> triangles = {}) {
        model.name = "corners";
        model.mesh = new MeshData();
        for (const glm::vec3& c : corners) {
            model.mesh->positions.insert(model.mesh->positions.end(), {c.x, c.y, c.z});
            model.mesh->normals.insert(model.mesh->normals.end(), {0.0f, 0.0f, 1.0f});
            model.mesh->texCoords.insert(model.mesh->texCoords.end(), {c.x, c.y});
        }
        if (triangles.empty())
            for (unsigned i = 0; i + 2 < corners.size(); i += 3) triangles.insert(triangles.end(), {i, i + 1, i + 2});
        model.mesh->indices = triangles;
        model.mesh->extent = 1.0f;
    }
    ModelData model;
};

// Every force point lies on the sphere of radius globalOffset about the
// origin and carries the global radius and strength; one force at time 0
// stands straight above the origin, and the clock runs at speed.
TEST_F(PerturbEntityTest, TheForcesRideTheGlobalOffsetSphere) {
    const struct {
        int count;
        float offset, speed, dt;
    } cases[] = {{1, 1.0f, 1.0f, 0.0f}, {1, 2.5f, 0.0f, 3.0f}, {3, 2.0f, 1.0f, 0.25f}, {7, 0.5f, -2.0f, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        PerturbEntity entity(c.speed, 4.0f, c.count, 0.75f, c.offset);
        entity.Update(c.dt);
        EXPECT_FLOAT_EQ(entity.forceTime, c.speed * c.dt);
        ASSERT_EQ(entity.forces.size(), static_cast<size_t>(c.count));
        for (const PerturbedModel::Force& f : entity.forces) {
            EXPECT_NEAR(glm::length(glm::vec3(f.x, f.y, f.z)), c.offset, 1e-5f);
            EXPECT_EQ(f.radius, 4.0f);
            EXPECT_EQ(f.strength, 0.75f);
        }
        if (c.count == 1 && c.speed * c.dt == 0.0f) {
            EXPECT_NEAR(entity.forces[0].x, 0.0f, 1e-6f);
            EXPECT_NEAR(entity.forces[0].y, c.offset, 1e-6f);
            EXPECT_NEAR(entity.forces[0].z, 0.0f, 1e-6f);
        }
    }
    // The points drift as the clock runs.
    PerturbEntity entity(1.0f, 1.0f, 2, 1.0f, 1.0f);
    entity.Update(0.0f);
    const float before = entity.forces[1].x;
    entity.Update(0.5f);
    EXPECT_NE(entity.forces[1].x, before);
}

// A vertex halfway inside the radius moves halfway by a strength of 1,
// towards the point; at the radius, beyond it, outside the box round the
// point or on the point itself it stays. Forces act one after the other on
// the moved vertex.
TEST_F(PerturbEntityTest, AVertexIsPulledByWhatIsLeftOfTheRadius) {
    const glm::vec3 at(1.0f, 2.0f, 3.0f);
    const struct {
        glm::vec3 vertex;
        float strength;
        glm::vec3 expected;
    } cases[] = {
        {at + glm::vec3(1.0f, 0.0f, 0.0f), 1.0f, at + glm::vec3(0.5f, 0.0f, 0.0f)},   // radius / 2: 0.5
        {at + glm::vec3(0.0f, -0.5f, 0.0f), 1.0f, at + glm::vec3(0.0f, 0.25f, 0.0f)},  // 3/4 in: past it
        {at + glm::vec3(0.0f, 0.0f, 1.0f), 0.5f, at + glm::vec3(0.0f, 0.0f, 0.75f)},   // half the strength
        {at + glm::vec3(0.0f, 0.0f, 1.0f), -1.0f, at + glm::vec3(0.0f, 0.0f, 1.5f)},   // pushed away
        {at + glm::vec3(2.0f, 0.0f, 0.0f), 1.0f, at + glm::vec3(2.0f, 0.0f, 0.0f)},    // at the radius
        {at + glm::vec3(1.5f, 1.5f, 0.0f), 1.0f, at + glm::vec3(1.5f, 1.5f, 0.0f)},    // in the box, past r
        {at + glm::vec3(5.0f, 0.0f, 0.0f), 1.0f, at + glm::vec3(5.0f, 0.0f, 0.0f)},
        {at, 1.0f, at},                                                                // no direction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertex.x << ", " << c.vertex.y << ", " << c.vertex.z);
        CornerModel shape({c.vertex, c.vertex, c.vertex});
        PerturbEntity entity(1.0f, 1.0f, 0, 1.0f, 1.0f);
        entity.SetModel(&shape.model);
        PlaceForce(entity, 2.0f, c.strength, at);
        entity.DeformVertices();
        ASSERT_EQ(entity.deformedPositions.size(), 9u);
        const glm::vec3 moved = Deformed(entity, 0);
        EXPECT_NEAR(moved.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(moved.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(moved.z, c.expected.z, 1e-5f);
    }

    // Two forces in a row: the second acts on where the first left it.
    CornerModel shape({glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0.0f)});
    PerturbEntity entity(1.0f, 1.0f, 0, 1.0f, 1.0f);
    entity.SetModel(&shape.model);
    entity.forces = {{2.0f, 1.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 0.0f, 0.0f}};
    entity.DeformVertices();
    EXPECT_NEAR(Deformed(entity, 0).x, -0.25f, 1e-6f);  // 1 -> 0.5 -> past the point by 0.25
}

// Each triangle's normal is the cross product of its deformed edges, not
// normalised, given to all three corners; a shared corner keeps the last
// triangle's. The list is kept as the copy's normals and uploaded to it.
TEST_F(PerturbEntityTest, NormalsArePerTriangleFromTheDeformedShape) {
    CornerModel shape({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}}, {0, 1, 2, 0, 3, 1});
    PerturbEntity entity(1.0f, 1.0f, 0, 1.0f, 1.0f);
    entity.SetModel(&shape.model);
    entity.Update(0.1f);  // no forces: the shape as loaded
    const std::vector<float>& n = entity.model->mesh->normals;
    ASSERT_EQ(n.size(), 12u);
    const glm::vec3 first(0.0f, 0.0f, 6.0f);    // (2,0,0) x (0,3,0)
    const glm::vec3 second(0.0f, 8.0f, 0.0f);   // (0,0,4) x (2,0,0)
    auto normal = [&](size_t v) { return glm::vec3(n[3 * v], n[3 * v + 1], n[3 * v + 2]); };
    EXPECT_EQ(normal(2), first);
    EXPECT_EQ(normal(0), second);  // shared: the last triangle's
    EXPECT_EQ(normal(1), second);
    EXPECT_EQ(normal(3), second);

    // Pulled, the normals follow the bent shape.
    PlaceForce(entity, 10.0f, 1.0f, glm::vec3(0.0f, 3.0f, 5.0f));
    entity.DeformVertices();
    entity.RecomputeNormals();
    const glm::vec3 p0 = Deformed(entity, 0), p1 = Deformed(entity, 1), p2 = Deformed(entity, 2);
    const glm::vec3 expected = glm::cross(p1 - p0, p2 - p0);
    EXPECT_NEAR(glm::length(normal(2) - expected), 0.0f, 1e-5f);
}

// The bending goes into a private copy with buffers of its own: the shared
// model keeps its positions, normals and buffers, and so every other
// object of that model keeps its shape. Let go of, the copy goes with it.
TEST_F(PerturbEntityTest, ItBendsAPrivateCopyAndNeverTheSharedMesh) {
    FakeModel shared("sharedModel");
    const std::vector<float> positions = shared.model.mesh->positions, normals = shared.model.mesh->normals;
    Entity3D neighbour;
    neighbour.SetModel(&shared.model);

    auto entity = std::make_unique<PerturbEntity>(1.0f, 4.0f, 3, 1.0f, 0.5f);
    entity->SetModel(&shared.model);
    ASSERT_NE(entity->model, &shared.model);
    EXPECT_TRUE(entity->ownsModelCopy);
    EXPECT_EQ(entity->wantedModelName, "sharedModel");
    const MeshData& copy = *entity->model->mesh;
    for (GLuint name : {copy.vertexArray, copy.positionBuffer, copy.normalBuffer})
        EXPECT_TRUE(name != 0 && (name < 101u || name > 105u)) << "a buffer of its own, not one of 101..105";

    gl.Take();
    for (int frame = 0; frame < 5; ++frame) entity->Update(0.2f);
    const std::vector<std::string> calls = gl.Take();
    auto bound = [&](GLuint buffer) {
        const std::string call = "BindBuffer(" + std::to_string(GL_ARRAY_BUFFER) + ", " + std::to_string(buffer) + ")";
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    EXPECT_TRUE(bound(copy.positionBuffer));
    EXPECT_TRUE(bound(copy.normalBuffer));
    EXPECT_FALSE(bound(shared.model.mesh->positionBuffer));
    EXPECT_FALSE(bound(shared.model.mesh->normalBuffer));
    EXPECT_NE(entity->deformedPositions, positions);  // it did bend
    EXPECT_EQ(copy.positions, positions);              // from the loaded shape
    EXPECT_EQ(shared.model.mesh->positions, positions);
    EXPECT_EQ(shared.model.mesh->normals, normals);
    EXPECT_EQ(neighbour.model, &shared.model);

    entity->SetModel(nullptr);
    EXPECT_FALSE(entity->ownsModelCopy);
    entity->SetModel(&shared.model);
    entity.reset();
    EXPECT_EQ(shared.model.mesh->positions, positions);
}

// The marker cubes: one per force, scaled 10, hidden until DrawHelpers,
// then shown on the forces. A new count rebuilds them on the next update
// and deletes every child the object had, not only the old cubes.
TEST_F(PerturbEntityTest, MarkerCubesFollowTheForcesAndARebuildDeletesEveryChild) {
    PerturbEntity entity(1.0f, 1.0f, 2, 1.0f, 2.0f);
    ASSERT_EQ(entity.children.size(), 2u);
    entity.Update(0.1f);
    for (size_t i = 0; i < 2; ++i) {
        auto* cube = dynamic_cast<Entity3D*>(entity.children[i]);
        ASSERT_NE(cube, nullptr);
        EXPECT_FALSE(cube->visible);
        EXPECT_EQ(cube->scale, glm::vec3(10.0f));
        EXPECT_TRUE(cube->material.unlit);
        EXPECT_EQ(cube->position, glm::vec3(entity.forces[i].x, entity.forces[i].y, entity.forces[i].z));
    }
    entity.drawHelpers = true;
    entity.Update(0.1f);
    EXPECT_TRUE(entity.children[1]->visible);
    EXPECT_EQ(dynamic_cast<Entity3D*>(entity.children[1])->position.x, entity.forces[1].x);

    Journal journal;
    entity.AddChild(new JournalEntity(&journal, "stranger"));
    entity.forceCount = 4;  // as the tweak bar's "Count" sets it
    entity.Update(0.1f);
    EXPECT_EQ(entity.builtForceCount, 4);
    EXPECT_EQ(entity.forces.size(), 4u);
    EXPECT_EQ(entity.children.size(), 4u);
    EXPECT_TRUE(Contains(journal, "~stranger"));  // deleted, not dropped
    for (Entity* child : entity.children) EXPECT_TRUE(child->visible);
}

// Counts out of reach, a frame time that is no number, no model: no crash,
// no value that is no number, a count held in reach and a log line.
TEST_F(PerturbEntityTest, BadCountsTimesAndNoModelAreTakenInItsStride) {
    const struct {
        int count;
        size_t forces;
        const char* logged;
    } counts[] = {{-1, 0, "\"forceCount\" -1 is outside 0 to 256; it makes 0 forces"},
                  {100000, PerturbedModel::kMaxForceCount, "\"forceCount\" 100000 is outside 0 to 256; it makes 256"},
                  {0, 0, nullptr}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.count);
        const size_t before = log.Text().size();
        PerturbEntity entity(1.0f, 1.0f, c.count, 1.0f, 1.0f);
        EXPECT_EQ(entity.forces.size(), c.forces);
        EXPECT_EQ(entity.children.size(), c.forces);
        const std::string said = log.Text().substr(before);
        if (c.logged) EXPECT_NE(said.find(c.logged), std::string::npos) << said;
        else EXPECT_EQ(said, "");
        entity.Update(0.1f);  // without a model: nothing to bend
        EXPECT_TRUE(entity.deformedPositions.empty());
    }

    CornerModel shape({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
    PerturbEntity entity(1.0f, 2.0f, 3, 1.0f, 1.0f);
    entity.SetModel(&shape.model);
    entity.Update(0.25f);
    const std::vector<float> shapeBefore = entity.deformedPositions;
    entity.Update(std::nanf(""));
    entity.Update(std::nanf(""));
    EXPECT_FLOAT_EQ(entity.forceTime, 0.25f);
    EXPECT_EQ(entity.deformedPositions, shapeBefore);
    entity.Update(0.25f);
    for (float v : entity.deformedPositions) EXPECT_TRUE(std::isfinite(v));
    for (float v : entity.model->mesh->normals) EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(log.Contains("A PERTURBENTITY was given a frame time of nan; it keeps its shape.")) << log.Text();
}

// Its animated value is a factor on the strength: 0 bends nothing, 1 the
// whole strength; a sequence's tween of it dies with the entity.
TEST_F(PerturbEntityTest, ItsAnimatedValueScalesTheStrength) {
    CornerModel shape({{0, 1.5f, 0}, {0, 1.5f, 0}, {0, 1.5f, 0}});
    auto entity = std::make_unique<PerturbEntity>(0.0f, 1.0f, 1, 1.0f, 1.0f);
    entity->SetModel(&shape.model);
    auto* animated = dynamic_cast<TweenableParameter*>(entity.get());
    ASSERT_NE(animated, nullptr);
    float* factor = animated->GetTweenableParameter();
    for (float f : {0.0f, 0.5f, 1.0f}) {
        *factor = f;
        entity->Update(0.0f);
        // The force stands at (0, 1, 0), the vertex 0.5 above it: pulled
        // 0.5 x f down.
        EXPECT_NEAR(Deformed(*entity, 0).y, 1.5f - 0.5f * f, 1e-6f) << f;
    }
    // The engine's clock far past what other tests set it to.
    Tweener::GetInstance()->Update(2.0e12);
    Tween::To({{factor, 0.0f}}, 1, 0, 0.0f, nullptr, Tweener::GetInstance(), 1.0f);
    Tweener::GetInstance()->Update(2.0e12 + 100.0);
    entity.reset();
    Tweener::GetInstance()->Update(2.0e12 + 2000.0);  // the sanitizer sees a write into the deleted entity otherwise
}

}  // namespace
