#pragma once

class TwinkleVolume;

// The twinkles one scene file may make, over all of its volumes and every
// Generate that runs on them (a factory's exterior makes its volumes'
// twinkles twice). Each twinkle is an entity of a few kilobytes: a volume
// without "density", or with a stray digit in it, would otherwise make its
// hundred thousand in seconds, and ten such volumes gigabytes.
//
// The bound stands far above what content asks for: the shipped scenes
// want a few dozen (the square factory's exterior 14, made twice), and a
// box of 10 x 10 x 10 units at the default density of 1, made twice, is
// 2,000. 20,000 keeps a damaged file's worst near 80 MB and a fraction of
// a second.
class TwinkleBudget {
public:
    static constexpr int kPerSceneFile = 20000;

    // The volume's Generate, cut to what the file has left; the first cut
    // is logged, once per file.
    void Generate(TwinkleVolume& volume);
    int Left() const { return left; }

private:
    int left = kPerSceneFile;
    bool reported = false;
};
