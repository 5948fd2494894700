/*
 * Lays out spawns over a ground rectangle and can hand them over to the scene. The constructor
 * records the layout values, makes the four side bars and builds at once; later Updates rebuild
 * when one of those values changes. The spawns are listed twice, among the children and in the
 * spawns list, and both must be kept in agreement: a rebuild marks the old ones for deletion,
 * while a hand-over detaches them alive. After a hand-over the tool stays empty until a layout
 * value changes, because the recorded values still match.
 */
#include "effects/BlueDistributor.h"

#include <algorithm>

#include "app/Log.h"
#include "app/Random.h"
#include "platform/TweakBar.h"
#include "render/ResourceManager.h"
#include "scene/SceneManager.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

BlueDistributor::BlueDistributor(const glm::vec2& area, float spawnDensity, float spawnBaseRadius,
                                 float spawnRadiusRange, float spawnBaseScale, const std::string& spawnModel,
                                 const std::string& spawnTexture)
    : dimension(area),
      density(spawnDensity),
      baseRadius(spawnBaseRadius),
      radiusRange(spawnRadiusRange),
      baseScale(spawnBaseScale),
      model(spawnModel),
      texture(spawnTexture) {
    typeName = "BLUE_DISTRIBUTOR";
    scale = glm::vec3(1.0f);
    // Recorded here because the constructor builds by itself; otherwise the first Update would see
    // a change and build again.
    built.dimension = dimension;
    built.density = density;
    built.baseRadius = baseRadius;
    built.radiusRange = radiusRange;
    built.baseScale = baseScale;
    // Made before Build, which places the bars and skips those that are null.
    CreateBoundsMarkers();
    Build();
}

void BlueDistributor::GeneratePoissonDiscPoints() {
    PoissonDiscSampler::Settings settings;
    // The rectangle's depth goes in as the sampler's second axis, y; Build turns it into z.
    settings.dimension = glm::vec3(dimension, 0.0f);
    settings.density = density;
    settings.baseRadius = baseRadius;
    settings.radiusRange = radiusRange;
    settings.axes = 2;
    settings.owner = "BLUE_DISTRIBUTOR";
    sampler.Generate(settings);
}

bool BlueDistributor::IsValidPoissonPoint(float radius, float cell, const glm::vec2& candidate) const {
    return sampler.IsValidPoint(radius, cell, glm::vec3(candidate, 0.0f));
}

void BlueDistributor::CreateBoundsMarkers() {
    const Color colours[4] = {Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 1.0f, 0.0f, 1.0f),
                              Color(0.0f, 0.0f, 1.0f, 1.0f), Color(1.0f, 1.0f, 0.0f, 1.0f)};
    for (int i = 0; i < 4; ++i) {
        auto* marker = new Entity3D();
        marker->wantedModelName = "centeredCube";
        marker->pickingColor = pickingColor;
        marker->material.SetColor(colours[i]);
        boundsMarkers[i] = marker;
        AddChild(marker);
    }
}

void BlueDistributor::Build() {
    const float w = dimension.x, d = dimension.y;
    // With w 20 and d 10, two bars of length 10 stand at x 10 and -10, and two of length 20 at z
    // -5 and 5.
    const glm::vec3 places[4] = {{w / 2, 0, 0}, {-w / 2, 0, 0}, {0, 0, -d / 2}, {0, 0, d / 2}};
    const glm::vec3 sizes[4] = {{1, 1, d}, {1, 1, d}, {w, 1, 1}, {w, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        if (!boundsMarkers[i]) continue;
        boundsMarkers[i]->position = places[i];
        boundsMarkers[i]->scale = sizes[i];
    }
    // They leave the children at the next child update, which deletes them.
    for (Entity3D* spawn : spawns) spawn->MarkForRemoval();
    // Emptied at once, so the list never keeps a pointer to a spawn that the child update has
    // deleted.
    spawns.clear();

    GeneratePoissonDiscPoints();
    ModelData* spawnModel = ResourceManager::GetInstance()->GetModel(model);
    if (!spawnModel && !sampler.points.empty())
        Log::Write("A BLUE_DISTRIBUTOR's model \"" + LogValue(model) + "\" was not found; its spawns show nothing.");
    Texture2D* spawnTexture = texture.empty() ? nullptr : ResourceManager::GetInstance()->GetTexture(texture, true);
    for (size_t i = 0; i < sampler.points.size(); ++i) {
        auto* spawn = new Entity3D();
        spawn->SetModel(spawnModel);
        spawn->material.diffuseTexture = spawnTexture;
        const glm::vec3& sample = sampler.points[i];
        // Centres the layout on the entity: with w 20 and d 10, sample (0, 10) lands at x -10, z
        // 5.
        spawn->position = glm::vec3(sample.x - w / 2, 0.0f, sample.y - d / 2);
        // The base scale is fixed into the spawn here, which is why a change of it counts as a
        // layout change in RebuildIfChanged.
        spawn->scale = glm::vec3(sampler.radii[i] * baseScale);
        spawn->rotation = glm::vec3(0.0f, kTwoPi * RandomFloat(0.0f, 1.0f), 0.0f);
        // Lets a rebuild free old spawns merely by marking them; AddSpawnsToScene switches it off
        // before handing them over.
        spawn->SetDeleteOnRemoval(true);
        spawns.push_back(spawn);
        AddChild(spawn);
    }
}

void BlueDistributor::Update(float dt) {
    Entity3D::Update(dt);
    for (Entity3D* spawn : spawns) spawn->SetMaterial(material);
    RebuildIfChanged();
}

void BlueDistributor::RebuildIfChanged() {
    if (dimension == built.dimension && density == built.density && baseRadius == built.baseRadius &&
        radiusRange == built.radiusRange && baseScale == built.baseScale)
        return;
    // Limited before being recorded, so the next frame compares equal: baseRadius 2 and range 7
    // give 4 in both.
    radiusRange = std::min(radiusRange, 2.0f * baseRadius);
    built.dimension = dimension;
    built.density = density;
    built.baseRadius = baseRadius;
    built.radiusRange = radiusRange;
    built.baseScale = baseScale;
    Build();
}

void BlueDistributor::WriteJSON(JsonWriter& writer) {
    // The tag is taken off only while the base class writes, then put back, since the object lives
    // on after a save.
    const std::string tag = typeName;
    typeName.clear();
    Entity3D::WriteJSON(writer);
    typeName = tag;
}

void BlueDistributor::AddSpawnsToScene() {
    SceneManager* target = AttachedScene();
    if (!target) {
        Log::Write("A BLUE_DISTRIBUTOR in no scene keeps its spawns: there is no scene to hand them to.");
        return;
    }
    // Deletion is switched off before the mark, or the child update below would destroy the very
    // objects being handed over.
    for (Entity3D* spawn : spawns) {
        spawn->SetDeleteOnRemoval(false);
        spawn->MarkForRemoval();
    }
    // Makes the marked spawns leave the children now instead of at the next frame, with a zero
    // step so that no time passes.
    UpdateChildren(0.0f);
    for (Entity3D* spawn : spawns) {
        spawn->SetParent(nullptr);
        // Moves from the distributor's space to the scene's: a spawn at x -10 under a distributor
        // at x 100 ends at 90.
        spawn->position += position;
        // The mark has done its work; left on, it would go with the spawn into the scene.
        spawn->markedForRemoval = false;
        target->AddEntity3D(spawn);
    }
    // Forgotten here, so a later rebuild cannot mark objects that now belong to the scene.
    spawns.clear();
}

// The bar calls back with a plain function and a pointer, so this static overload passes the click
// on to the object; a null client is ignored.
void BlueDistributor::AddSpawnsToScene(void* client) {
    if (client) static_cast<BlueDistributor*>(client)->AddSpawnsToScene();
}

void BlueDistributor::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "DimensionX", TW_TYPE_FLOAT, &dimension.x, "min=0");
    TwAddVarRW(bar, "DimensionY", TW_TYPE_FLOAT, &dimension.y, "min=0");
    TwAddVarRW(bar, "Density", TW_TYPE_FLOAT, &density, "step=0.0001 min=0.00001");
    TwAddVarRW(bar, "BaseRadius", TW_TYPE_FLOAT, &baseRadius, "step=0.001 min=0");
    TwAddVarRW(bar, "RadiusRange", TW_TYPE_FLOAT, &radiusRange, "step=0.001 min=0");
    TwAddVarRW(bar, "BaseScale", TW_TYPE_FLOAT, &baseScale, "step=0.001 min=0");
    TwAddButton(bar, "AddSpawnsToScene", &BlueDistributor::AddSpawnsToScene, this, "");
}
