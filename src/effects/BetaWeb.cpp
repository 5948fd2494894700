/*
 * Grows a cloud of linked spheres from sampled points and keeps it turning, breathing and matching
 * its settings. Build runs the sampler, turns its points into nodes, derives links between grid
 * neighbours and makes one rod per link. The sample index ties it all together: points, radii,
 * nodes and the link pairs share it. Update animates the cloud, then compares the settings with
 * the copy in built, and a difference there tears the web down and builds it again. ClearWeb must
 * come before Build, which only appends to the node and rod lists.
 */
#include "effects/BetaWeb.h"

#include <algorithm>
#include <cmath>

#include "effects/BetaConnection.h"
#include "effects/BetaNode.h"
#include "platform/TweakBar.h"

// The settings are taken as given; the limits in RebuildIfChanged apply only after a later change.
// Recording them in built before the first Build keeps the first Update from building the same web
// again.
BetaWeb::BetaWeb(const glm::vec3& webDimension, float webDensity, float webBaseRadius, float webRadiusRange,
                 float webBaseScale, float webConnectionScale, int webMinConnections, int webMaxConnections,
                 const glm::vec3& webRotateRate, float webScaleRate, float webScaleMag, float webRepelRadius)
    : dimension(webDimension),
      density(webDensity),
      baseRadius(webBaseRadius),
      radiusRange(webRadiusRange),
      baseScale(webBaseScale),
      connectionScale(webConnectionScale),
      minConnections(webMinConnections),
      maxConnections(webMaxConnections),
      repelRadius(webRepelRadius),
      rotateRate(webRotateRate),
      scaleRate(webScaleRate),
      scaleMag(webScaleMag) {
    typeName = "BETAWEB";
    scale = glm::vec3(1.0f);
    // Its parts are drawn in the picking pass only under a pickable parent;
    // the record has no key for it, so a web written back keeps its clicks.
    pickable = true;
    built.dimension = dimension;
    built.density = density;
    built.baseRadius = baseRadius;
    built.radiusRange = radiusRange;
    built.baseScale = baseScale;
    built.connectionScale = connectionScale;
    built.minConnections = minConnections;
    built.maxConnections = maxConnections;
    built.repelRadius = repelRadius;
    ClearWeb();
    Build();
}

BetaWeb::~BetaWeb() { ClearWeb(); }

// The results stay in the sampler: points and radii for the spheres, and the grid that
// ComputeLinks walks. All of them are therefore replaced together.
void BetaWeb::GeneratePoissonDiscPoints() {
    PoissonDiscSampler::Settings settings;
    settings.dimension = dimension;
    settings.density = density;
    settings.baseRadius = baseRadius;
    settings.radiusRange = radiusRange;
    settings.repelRadius = repelRadius;
    settings.axes = 3;
    settings.owner = "BETAWEB";
    sampler.Generate(settings);
}

bool BetaWeb::IsValidPoissonPoint(float radius, float cell, const glm::vec3& candidate) const {
    return sampler.IsValidPoint(radius, cell, candidate);
}

void BetaWeb::Build() {
    GeneratePoissonDiscPoints();
    BuildFromSamples();
}

void BetaWeb::BuildFromSamples() {
    const glm::vec3 half = dimension * 0.5f;
    nodes.reserve(sampler.points.size());
    for (size_t i = 0; i < sampler.points.size(); ++i) {
        auto* node = new BetaNode(sampler.radii[i], baseScale);
        node->pickingColor = pickingColor;
        // Shifting by half the box puts a sample at half the dimension on the web's own origin, so
        // the cloud turns and breathes about its middle.
        node->position = sampler.points[i] - half;
        nodes.push_back(node);
        AddChild(node);
    }
    ComputeLinks();
    connections.reserve(links.size());
    for (const auto& link : links) {
        BetaNode* a = nodes[static_cast<size_t>(link.first)];
        BetaNode* b = nodes[static_cast<size_t>(link.second)];
        auto* rod = new BetaConnection(a, b);
        rod->connectionScale = connectionScale;
        rod->pickingColor = pickingColor;
        // Both ends list the rod, since a pulse may arrive from either side and PropagatePulse
        // looks only at its own sphere's list.
        a->connections.push_back(rod);
        b->connections.push_back(rod);
        connections.push_back(rod);
        AddChild(rod);
    }
}

// Walks the samples in order and links each to samples in the 27 cells around it, its own cell
// included. A link adds one to the count at both ends, so a later sphere may start with links made
// by earlier ones, and a link from a sphere to itself adds two.
void BetaWeb::ComputeLinks() {
    links.clear();
    if (sampler.points.empty() || !sampler.HasGrid()) return;
    std::vector<int> count(sampler.points.size(), 0);
    // Caps a large setting: with maxConnections at 40 the walk still stops at 16. At zero or below
    // no sphere gets past the first test, and the web has no rods.
    const int most = std::min(maxConnections, kMaxLinksPerNode);
    for (size_t i = 0; i < sampler.points.size(); ++i) {
        if (count[i] >= most) continue;
        int c[3];
        sampler.CellOf(sampler.points[i], c);
        std::vector<int32_t> around;
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj)
                for (int dl = -1; dl <= 1; ++dl) {
                    const int x = c[0] + di, y = c[1] + dj, z = c[2] + dl;
                    // Cells beyond the grid's edge are left out: a sphere in cell (0, 0, 0) looks
                    // at 8 cells at most instead of 27.
                    if (x < 0 || y < 0 || z < 0 || x >= sampler.CellCount(0) || y >= sampler.CellCount(1) ||
                        z >= sampler.CellCount(2))
                        continue;
                    around.push_back(sampler.CellAt(x, y, z));
                }
        // Every cell of a sample holds some sample, so each pass links at
        // least once and the walk ends.
        for (int pass = 0; count[i] < most; ++pass) {
            bool linked = false;
            for (int32_t d : around) {
                if (d < 0) continue;
                // The first pass favours neighbours still short of minConnections; later passes
                // take every neighbour again, so a pair can be linked more than once. Say
                // minConnections is 2, most is 4, and around holds just A with 2 links and B with
                // none. Pass 0 links B, pass 1 links A and B, and pass 2 links A and stops at 4.
                if (pass == 0 && count[static_cast<size_t>(d)] >= minConnections) continue;
                links.emplace_back(static_cast<int32_t>(i), d);
                ++count[i];
                ++count[static_cast<size_t>(d)];
                linked = true;
                if (count[i] >= most) break;
            }
            // An empty first pass is no reason to stop, as all neighbours may already have their
            // minimum; with minConnections at 0 that is always so. An empty later pass means there
            // is nobody to link to, and without this exit the loop would not end.
            if (!linked && pass > 0) break;
        }
    }
}

// The parts leave the child list before they are deleted, so the web never holds a child pointer
// to freed memory. Clearing both lists makes a second call harmless, which the destructor relies
// on after an earlier clear.
void BetaWeb::ClearWeb() {
    for (BetaNode* node : nodes) node->MarkForRemoval();
    for (BetaConnection* rod : connections) rod->MarkForRemoval();
    PurgeRemovedChildren();
    for (BetaNode* node : nodes) delete node;
    for (BetaConnection* rod : connections) delete rod;
    nodes.clear();
    connections.clear();
}

void BetaWeb::Update(float dt) {
    Entity3D::Update(dt);
    clock += dt;
    // Swings about 1: a scaleMag of 0.1 gives factors from 0.9 to 1.1.
    breathingFactor = std::sin(scaleRate * clock) * scaleMag + 1.0f;
    rotation += rotateRate * dt;
    for (BetaNode* node : nodes) {
        // Handing baseScale down on every update is why RebuildIfChanged does not compare it. Rods
        // are not given the web's material and keep their own unlit black.
        node->baseScale = baseScale;
        node->SetMaterial(material);
    }
    RebuildIfChanged();
}

void BetaWeb::UpdateMatrix() {
    const glm::vec3 rest = scale;
    // The resting scale is put back afterwards; otherwise the factors would multiply up from one
    // call to the next, and the saved transform would include the breathing.
    scale = rest * breathingFactor;
    Entity3D::UpdateMatrix();
    scale = rest;
}

void BetaWeb::RebuildIfChanged() {
    // Rod thickness needs no new layout: the rods take the value over and apply it in their own
    // Update.
    if (connectionScale != built.connectionScale) {
        for (BetaConnection* rod : connections) rod->connectionScale = connectionScale;
        built.connectionScale = connectionScale;
    }
    if (dimension == built.dimension && density == built.density && baseRadius == built.baseRadius &&
        radiusRange == built.radiusRange && minConnections == built.minConnections &&
        maxConnections == built.maxConnections && repelRadius == built.repelRadius)
        return;
    // The limits are applied before the values are recorded. Recording the raw values would leave
    // built different from the fields and cause a second rebuild on the next update. With
    // baseRadius 1, a radiusRange of 3 becomes 2.
    radiusRange = std::min(radiusRange, 2.0f * baseRadius);
    maxConnections = std::max(maxConnections, minConnections);
    repelRadius = std::min(repelRadius, std::min(dimension.x, std::min(dimension.y, dimension.z)));
    built.dimension = dimension;
    built.density = density;
    built.baseRadius = baseRadius;
    built.radiusRange = radiusRange;
    built.baseScale = baseScale;
    built.minConnections = minConnections;
    built.maxConnections = maxConnections;
    built.repelRadius = repelRadius;
    ClearWeb();
    Build();
}

// Saves the settings the layout is made from, not the samples or links, so a loaded web is laid
// out afresh.
void BetaWeb::WriteJSON(JsonWriter& writer) {
    writer.StartObject();
    writer.Key("name");
    writer.String("BETAWEB");
    WriteVectorJSON(writer, "dimension", dimension);
    WriteNumberJSON(writer, "density", density);
    WriteNumberJSON(writer, "baseRadius", baseRadius, 1.0f);
    WriteNumberJSON(writer, "radiusRange", radiusRange);
    WriteNumberJSON(writer, "baseScale", baseScale, 1.0f);
    WriteNumberJSON(writer, "connectionScale", connectionScale, 1.0f);
    writer.Key("minConnections");
    writer.Int(minConnections);
    writer.Key("maxConnections");
    writer.Int(maxConnections);
    WriteVectorJSON(writer, "rotateRate", rotateRate);
    WriteNumberJSON(writer, "scaleRate", scaleRate);
    WriteNumberJSON(writer, "scaleMag", scaleMag);
    WriteNumberJSON(writer, "repelRadius", repelRadius, -1.0f);
    material.WriteJSON(writer);
    WriteTransformJSON(writer);
    writer.EndObject();
}

// The bar writes straight into these fields without a setter, which is why changes are found by
// comparison in RebuildIfChanged. The fields must outlive the bar's entries.
void BetaWeb::AddTweakBarVars(CTwBar* bar) {
    Entity3D::AddTweakBarVars(bar);
    TwAddVarRW(bar, "Dimensions", TW_TYPE_DIR3F, &dimension, "min=0");
    TwAddVarRW(bar, "Density", TW_TYPE_FLOAT, &density, "step=0.0001 min=0.00001");
    TwAddVarRW(bar, "BaseRadius", TW_TYPE_FLOAT, &baseRadius, "step=0.001 min=0");
    TwAddVarRW(bar, "RadiusRange", TW_TYPE_FLOAT, &radiusRange, "step=0.001 min=0");
    TwAddVarRW(bar, "BaseScale", TW_TYPE_FLOAT, &baseScale, "step=0.001 min=0");
    TwAddVarRW(bar, "ConnectionScale", TW_TYPE_FLOAT, &connectionScale, "step=0.001 min=0");
    TwAddVarRW(bar, "MinConnections", TW_TYPE_INT32, &minConnections, "min=0");
    TwAddVarRW(bar, "MaxConnections", TW_TYPE_INT32, &maxConnections, "min=0");
    TwAddVarRW(bar, "RotateRate", TW_TYPE_DIR3F, &rotateRate, "step=0.01");
    TwAddVarRW(bar, "ScalePulseRate", TW_TYPE_FLOAT, &scaleRate, "step=0.01");
    TwAddVarRW(bar, "ScalePulseMag", TW_TYPE_FLOAT, &scaleMag, "step=0.01");
    TwAddVarRW(bar, "RepelRadius", TW_TYPE_FLOAT, &repelRadius, "step=0.01");
}
