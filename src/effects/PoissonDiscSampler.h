#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

// Variable-radius Poisson-disc sampling in a box: every sample carries a
// radius of its own, and the spheres (in two axes, discs) of two samples in
// neighbouring grid cells keep at least one cell of clear gap. The set grows
// from one random first sample, 30 candidates at a time around a randomly
// chosen active sample, until every active sample has had a batch refused.
//
// One routine serves the web (three axes, with a hollow kept round the
// box's centre), the colony (three axes) and the distributor (two axes);
// each keeps one sampler and reads its grid, points and radii after a run.
// The random draws come in a fixed order, so one seed of rand() gives one
// layout.
class PoissonDiscSampler {
public:
    struct Settings {
        // A two-axis run uses x and y (the first and second axis); z is
        // ignored and every point's z is 0.
        glm::vec3 dimension{0.0f};
        float density = 0.0f;
        float baseRadius = 1.0f;
        float radiusRange = 0.0f;
        // Off when not above 0; three axes only.
        float repelRadius = -1.0f;
        int axes = 3;
        // Names the owner in the log lines of a refused run.
        const char* owner = "sampler";
    };

    // A grid past this many cells is a damaged file, not a wish: refused.
    static constexpr double kMaxCells = 2097152.0;
    // Radii that leave no gap (negative ones) would let the set grow
    // without end; it stops here.
    static constexpr size_t kMaxSamples = 10000;
    // First-sample redraws before a hollow that no point of the box can
    // keep is given up.
    static constexpr int kMaxRepelRedraws = 1000;
    static constexpr int kCandidates = 30;

    // Rebuilds grid, points and radii from nothing. A box with a side not
    // above 0 gives no samples; a side, density or radius that is no
    // number, a grid over kMaxCells and a hollow that cannot be kept give
    // none either, logged.
    void Generate(const Settings& settings);

    // Steps before the first draw: the cell size, an empty grid over the
    // box, no samples. False (no grid) where Generate would give nothing.
    bool PrepareGrid(const Settings& settings);
    // Appends a sample and records it in its cell, as an accepted
    // candidate is; its index.
    int32_t AddSample(const glm::vec3& point, float radius);

    // The acceptance test of a candidate of radius r against the current
    // samples (and the hollow, when the last run had one).
    bool IsValidPoint(float radius, float cell, const glm::vec3& candidate) const;

    // The cell of a point, each index clamped into the grid: a point on the
    // far side of a box whose side is a whole number of cells would index
    // one past it.
    void CellOf(const glm::vec3& point, int cell[3]) const;
    // -1 for an empty cell or one outside the grid.
    int32_t CellAt(int x, int y, int z) const;
    void SetCell(const int cell[3], int32_t sample);
    int CellCount(int axis) const { return counts[axis]; }
    bool HasGrid() const { return !grid.empty(); }

    float cellSize = 0.0f;
    std::vector<glm::vec3> points;
    std::vector<float> radii;

private:
    bool Refuse(const std::string& why);
    glm::vec3 DrawFirstPoint() const;
    float DrawRadius() const;
    bool Repelled(const glm::vec3& point, float radius) const;

    Settings settings;
    int counts[3] = {0, 0, 0};
    // [x][y][z] flattened, z innermost.
    std::vector<int32_t> grid;
};
