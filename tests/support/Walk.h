#pragma once
// The steps a long end-to-end walk has reached, each with the seconds since
// it began: what its failure messages show of the walk so far.
#include <chrono>
#include <string>

class Walk {
public:
    void Reached(const std::string& step) {
        const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        steps += "  " + std::to_string(static_cast<int>(at)) + " s: " + step + "\n";
    }
    std::string Steps() const { return "the walk so far:\n" + steps; }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::string steps;
};
