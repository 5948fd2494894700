/*
 * Fills a box with randomly placed samples, each with its own radius, by growing outwards from one
 * first sample. Generate has PrepareGrid check the settings and size a grid of cells, then draws
 * candidates around randomly picked active samples until that list is empty or a limit is reached.
 * A candidate that passes IsValidPoint goes through AddSample, which stores its index in the grid
 * so that later tests look only at nearby cells. The methods share settings, counts, cellSize and
 * grid, so PrepareGrid has to run before samples are added or tested.
 */
#include "effects/PoissonDiscSampler.h"

#include <algorithm>
#include <cmath>

#include "app/Log.h"
#include "app/Random.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

float Unit() { return RandomFloat(0.0f, 1.0f); }

float Distance(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

// Returns false so that PrepareGrid can log, drop the grid and fail in one statement. It leaves
// cellSize alone.
bool PoissonDiscSampler::Refuse(const std::string& why) {
    Log::Write(std::string("A ") + settings.owner + " lays out nothing: " + why);
    grid.clear();
    counts[0] = counts[1] = counts[2] = 0;
    return false;
}

// Each coordinate is drawn in its own statement because C++ does not fix the order in which
// function arguments are evaluated; drawing inside one vec3 call could change the layout of a
// seed.
glm::vec3 PoissonDiscSampler::DrawFirstPoint() const {
    const glm::vec3& size = settings.dimension;
    glm::vec3 p(0.0f);
    if (settings.axes == 2) {
        p.y = RandomFloat(0.0f, size.y);
        p.x = RandomFloat(0.0f, size.x);
    } else {
        p.z = RandomFloat(0.0f, size.z);
        p.y = RandomFloat(0.0f, size.y);
        p.x = RandomFloat(0.0f, size.x);
    }
    return p;
}

// The range is spread evenly about the base: base 1 and range 0.5 give radii from 0.75 to 1.25.
float PoissonDiscSampler::DrawRadius() const {
    return settings.baseRadius + (Unit() - 0.5f) * settings.radiusRange;
}

bool PoissonDiscSampler::Repelled(const glm::vec3& point, float radius) const {
    if (settings.axes != 3 || !(settings.repelRadius > 0.0f)) return false;
    const glm::vec3 centre = settings.dimension * 0.5f;
    // Measured from the sample's surface, not its centre: with a hollow of 5, a radius of 1 at
    // distance 5.5 reaches in to 4.5 and is refused.
    return settings.repelRadius > Distance(centre, point) - radius;
}

bool PoissonDiscSampler::PrepareGrid(const Settings& wanted) {
    settings = wanted;
    settings.axes = wanted.axes == 2 ? 2 : 3;
    const int axes = settings.axes;
    if (axes == 2) settings.dimension.z = 0.0f;
    // Cleared ahead of the checks, so a refused run never leaves the previous layout behind.
    points.clear();
    radii.clear();
    grid.clear();
    counts[0] = counts[1] = counts[2] = 0;
    cellSize = 0.0f;

    const glm::vec3& size = settings.dimension;
    for (int a = 0; a < axes; ++a)
        if (!std::isfinite(size[a])) return Refuse("its box has a side that is no number.");
    if (!std::isfinite(settings.baseRadius) || !std::isfinite(settings.radiusRange) ||
        std::isnan(settings.repelRadius) || std::isnan(settings.density))
        return Refuse("its density or radii are no numbers.");
    // A flat or empty box has an axis without cells: nothing fits in it.
    for (int a = 0; a < axes; ++a)
        if (!(size[a] > 0.0f)) return false;

    // 1 / 0 is infinite, which the fall-back below turns into the largest
    // side: one cell, and one or a few samples.
    float cell = 1.0f / settings.density;
    float largest = 0.0f;
    bool tooLarge = false;
    for (int a = 0; a < axes; ++a) {
        largest = std::max(largest, size[a]);
        if (cell > size[a]) tooLarge = true;
    }
    // One side shorter than a cell is enough to switch: density 0.1 asks for cells of 10, and a
    // box of 4 by 20 by 6 then gets a single cell of 20.
    if (tooLarge) cell = largest;
    if (!(cell > 0.0f)) return Refuse("its density " + LogNumber(settings.density) + " is below 0.");
    double total = 1.0;
    // An unused third axis keeps a count of 1, so a two-axis grid is one layer deep and the same
    // index formula serves both cases.
    int wantedCounts[3] = {1, 1, 1};
    for (int a = 0; a < axes; ++a) {
        const double n = std::ceil(static_cast<double>(size[a]) / static_cast<double>(cell));
        total *= n;
        // Tested after each axis and in double, before the cast below, so a huge count is refused
        // while it is still representable.
        if (total > kMaxCells)
            return Refuse("its grid of density " + LogNumber(settings.density) + " over its box would pass " +
                          std::to_string(static_cast<long>(kMaxCells)) + " cells.");
        wantedCounts[a] = static_cast<int>(n);
    }
    for (int a = 0; a < 3; ++a) counts[a] = wantedCounts[a];
    cellSize = cell;
    grid.assign(static_cast<size_t>(total), -1);
    return true;
}

int32_t PoissonDiscSampler::AddSample(const glm::vec3& point, float radius) {
    points.push_back(point);
    radii.push_back(radius);
    const int32_t index = static_cast<int32_t>(points.size() - 1);
    int c[3];
    CellOf(point, c);
    SetCell(c, index);
    return index;
}

void PoissonDiscSampler::Generate(const Settings& wanted) {
    if (!PrepareGrid(wanted)) return;
    const int axes = settings.axes;
    const glm::vec3& size = settings.dimension;
    const float cell = cellSize;

    glm::vec3 first = DrawFirstPoint();
    float radius = DrawRadius();
    // The radius is redrawn with the point, since a smaller one may fit where the last did not.
    for (int redraw = 0; Repelled(first, radius); ++redraw) {
        if (redraw == kMaxRepelRedraws) {
            Refuse("no point of its box keeps the hollow of radius " + LogNumber(settings.repelRadius) +
                   " round its centre.");
            // PrepareGrid had already set the cell size, and Refuse does not reset it.
            cellSize = 0.0f;
            return;
        }
        first = DrawFirstPoint();
        radius = DrawRadius();
    }
    std::vector<int32_t> active{AddSample(first, radius)};

    while (!active.empty()) {
        const size_t k = RandomUInt32() % active.size();
        // A copy, not a reference: AddSample below grows points, which may move its storage.
        const glm::vec3 around = points[static_cast<size_t>(active[k])];
        bool placed = false;
        for (int attempt = 0; attempt < kCandidates; ++attempt) {
            // Between one and two cells away: 2 to 4 for a cell of 2. The offset below has unit
            // length, so d is the true distance.
            const float d = (1.0f + Unit()) * cell;
            const float theta = static_cast<float>(2.0 * kPi * Unit());
            glm::vec3 offset;
            if (axes == 2) {
                offset = glm::vec3(std::cos(theta), std::sin(theta), 0.0f);
            } else {
                const float phi = static_cast<float>(2.0 * kPi * Unit());
                offset = glm::vec3(std::cos(theta) * std::sin(phi), std::sin(theta) * std::sin(phi), std::cos(phi));
            }
            const glm::vec3 q = around + d * offset;
            // Drawn even for a candidate outside the box, so every attempt uses the same number of
            // random draws.
            const float r = DrawRadius();
            bool inside = true;
            for (int a = 0; a < axes; ++a)
                if (!(q[a] >= 0.0f && q[a] <= size[a])) inside = false;
            if (!inside || !IsValidPoint(r, cell, q)) continue;
            active.push_back(AddSample(q, r));
            placed = true;
            if (points.size() >= kMaxSamples) {
                Log::Write(std::string("A ") + settings.owner + "'s layout stopped at " +
                           std::to_string(kMaxSamples) + " samples: its radii leave no gap between them.");
                return;
            }
        }
        // A sample stays active as long as its batch placed something. New entries are appended,
        // so k still points at the sample being retired.
        if (!placed) active.erase(active.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// Neighbours are looked up through cellSize, while the cell argument sets only the gap that is
// demanded.
bool PoissonDiscSampler::IsValidPoint(float radius, float cell, const glm::vec3& q) const {
    if (Repelled(q, radius)) return false;
    if (grid.empty()) return true;
    int c[3];
    CellOf(q, c);
    const int reachZ = settings.axes == 2 ? 0 : 1;
    for (int di = -1; di <= 1; ++di)
        for (int dj = -1; dj <= 1; ++dj)
            for (int dl = -reachZ; dl <= reachZ; ++dl) {
                const int32_t m = CellAt(c[0] + di, c[1] + dj, c[2] + dl);
                if (m < 0) continue;
                const size_t i = static_cast<size_t>(m);
                // The gap is measured between surfaces: with a cell of 2 and radii 0.5 and 0.7, a
                // distance of 3 leaves 1.8 and fails, 3.5 leaves 2.3 and passes.
                if (cell > Distance(q, points[i]) - (radii[i] + radius)) return false;
            }
    return true;
}

void PoissonDiscSampler::CellOf(const glm::vec3& point, int cell[3]) const {
    for (int a = 0; a < 3; ++a) {
        if (counts[a] <= 0 || !(cellSize > 0.0f)) {
            cell[a] = 0;
            continue;
        }
        // A side of 10 with cells of 2 has cells 0 to 4; a point at 10 gives 5 and is clamped to
        // 4.
        const float f = std::floor(point[a] / cellSize);
        // Compared as floats first: a point far outside (or no number) would
        // not fit an int.
        cell[a] = !(f > 0.0f) ? 0 : f >= static_cast<float>(counts[a] - 1) ? counts[a] - 1 : static_cast<int>(f);
    }
}

int32_t PoissonDiscSampler::CellAt(int x, int y, int z) const {
    if (x < 0 || y < 0 || z < 0 || x >= counts[0] || y >= counts[1] || z >= counts[2]) return -1;
    return grid[(static_cast<size_t>(x) * counts[1] + y) * counts[2] + z];
}

// Does no range check, unlike CellAt: the indices must lie inside the grid, as those from CellOf
// do.
void PoissonDiscSampler::SetCell(const int cell[3], int32_t sample) {
    if (grid.empty()) return;
    grid[(static_cast<size_t>(cell[0]) * counts[1] + cell[1]) * counts[2] + cell[2]] = sample;
}
