#include "scene/PostChainPlan.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

using Plan = PostChainPlan;

// What a plan costs, in full-screen draws: a program or a composite one, a
// second output a little bandwidth, a copy between scene buffers a little
// more.
constexpr double kProgramCost = 1.0;
constexpr double kExtraCost = 0.15;
constexpr double kCopyCost = 0.25;
constexpr double kCompositeCost = 1.0;
constexpr double kImpossible = std::numeric_limits<double>::infinity();
// A buffer whose leftovers nobody reads.
constexpr int kAny = -100;

// Passes that read nothing of the picture but their own pixel may join the
// program before them; the others read their input elsewhere (chroma and
// displacement at shifted places, FXAA and depth of field around the pixel)
// and start a program of their own. The grain reads only its own pixel too,
// but the GL's blender lays it over the frame for less than any program
// can: it stays its own pass, blended in place.
bool ReadsOwnPixelOnly(int pass) { return pass == Plan::Scanlines || pass == Plan::ColorBalance; }

// A faint grain the request lets the programs draw themselves joins the
// program before it like the other per-pixel passes.
bool Joins(int pass, const Plan::Request& request) {
    return ReadsOwnPixelOnly(pass) || (pass == Plan::Noise && request.foldsGrain);
}

// The grain blended by the GL as its own pass.
bool IsGrain(unsigned passes, const Plan::Request& request) {
    return passes == Plan::Bit(Plan::Noise) && !request.foldsGrain;
}

bool IsNeighbourhoodPass(unsigned passes) { return passes & (Plan::Bit(Plan::DepthOfField) | Plan::Bit(Plan::Fxaa)); }

int LastPass(unsigned passes) {
    int last = Plan::kStart;
    for (int pass = 0; pass < Plan::PassCount; ++pass)
        if (passes & (1u << pass)) last = pass;
    return last;
}

struct Program {
    unsigned passes = 0;
    int input = Plan::kStart;   // the picture it reads
    std::vector<int> stages;    // the picture after each of its passes
};

struct Choice {
    int length = 1;  // passes the program runs
    int input = 0, target = 0, extraTarget = -1, extraStage = 0;
};

// The cheapest plan by dynamic programming over the passes that change
// pixels: each step picks how many of the next passes one program runs
// (fewer than the most it could when a buffer must receive a picture in
// between), the buffer it reads, the one it writes and its second output.
class Search {
public:
    Search(const Plan::Request& request, std::vector<int> passes)
        : request(request), passes(std::move(passes)), goal(Plan::OneByOne(request)) {}

    Plan Run() {
        Plan plan;
        int buffer[3] = {Plan::kStart, Plan::kOlder, Plan::kOlder};
        if (Best(0, buffer, false) == kImpossible) return plan;
        bool inWindow = false;
        size_t i = 0;
        Program last;
        int lastInput = -1;
        while (i < passes.size()) {
            const Choice choice = choices.at(StateKey(i, buffer, inWindow));
            const Program program = ProgramAt(i, choice.length);
            last = program;
            lastInput = choice.input;
            Plan::Draw draw;
            draw.passes = program.passes;
            draw.input = choice.input;
            draw.target = choice.target;
            draw.extraTarget = choice.extraTarget;
            draw.extraStage = choice.extraStage;
            plan.draws.push_back(draw);
            Apply(program, choice, buffer, inWindow);
            i += static_cast<size_t>(choice.length);
        }
        Ending ending = Finish(buffer, inWindow, plan.draws.empty() ? nullptr : &last, lastInput);
        plan.copies = ending.copies;
        plan.finalBuffer = ending.finalBuffer;
        plan.owed[0] = ending.owed[0];
        plan.owed[1] = ending.owed[1];
        return plan;
    }

private:
    struct Ending {
        double cost = kImpossible;
        std::vector<Plan::Copy> copies;
        int finalBuffer = 0;
        int owed[2] = {-1, -1};
    };

    static std::uint64_t StateKey(size_t i, const int buffer[3], bool inWindow) {
        std::uint64_t key = i;
        for (int b = 0; b < 3; ++b) key = key * 16 + static_cast<std::uint64_t>(buffer[b] + 2);
        return key * 2 + (inWindow ? 1 : 0);
    }

    Program ProgramAt(size_t first, int length) const {
        Program program;
        program.input = first == 0 ? Plan::kStart : passes[first - 1];
        for (size_t k = first; k < first + static_cast<size_t>(length); ++k) {
            program.passes |= 1u << passes[k];
            program.stages.push_back(passes[k]);
        }
        return program;
    }

    // How many passes a program starting at first may run.
    int MostPasses(size_t first) const {
        if (IsNeighbourhoodPass(1u << passes[first]) || IsGrain(1u << passes[first], request)) return 1;
        size_t end = first + 1;
        while (end < passes.size() && Joins(passes[end], request)) ++end;
        return static_cast<int>(end - first);
    }

    static int StageValue(const Program& program, int stage) {
        return stage == 0 ? program.input : program.stages[static_cast<size_t>(stage - 1)];
    }

    static void Apply(const Program& program, const Choice& choice, int buffer[3], bool& inWindow) {
        if (choice.target == Plan::kWindow) {
            inWindow = true;
        } else {
            buffer[choice.target] = program.stages.back();
        }
        if (choice.extraTarget >= 0) buffer[choice.extraTarget] = StageValue(program, choice.extraStage);
    }

    double Best(size_t i, const int buffer[3], bool inWindow) {
        const std::uint64_t key = StateKey(i, buffer, inWindow);
        const auto known = costs.find(key);
        if (known != costs.end()) return known->second;
        double best = kImpossible;
        if (i == passes.size()) {
            best = Finish(buffer, inWindow, nullptr, -1).cost;
        } else {
            for (int length = MostPasses(i); length >= 1; --length) {
                const Program program = ProgramAt(i, length);
                const bool fused = !IsNeighbourhoodPass(program.passes) && !IsGrain(program.passes, request);
                const bool last = i + static_cast<size_t>(length) == passes.size();
                for (int input = 0; input < 3; ++input) {
                    if (buffer[input] != program.input) continue;
                    for (int target = 0; target <= Plan::kWindow; ++target) {
                        // The grain is blended over its input in place, or
                        // over a copy of it; every other program writes
                        // another buffer.
                        const bool grain = IsGrain(program.passes, request);
                        const bool inPlace = target == input;
                        if (inPlace && !grain) continue;
                        if (grain && target == Plan::kWindow) continue;
                        if (target == Plan::kWindow && !(last && fused && request.mayEndInWindow)) continue;
                        const int spare = target == Plan::kWindow || inPlace ? -1 : 3 - input - target;
                        const int extraOptions = fused && spare >= 0 ? length + 1 : 0;
                        for (int extra = -1; extra < extraOptions; ++extra) {
                            Choice choice;
                            choice.length = length;
                            choice.input = input;
                            choice.target = target;
                            if (extra >= 0) {
                                choice.extraTarget = spare;
                                choice.extraStage = extra;
                            }
                            int next[3] = {buffer[0], buffer[1], buffer[2]};
                            bool nextInWindow = inWindow;
                            Apply(program, choice, next, nextInWindow);
                            // What the buffers may be owed depends on the
                            // last program: its ending is reckoned here.
                            const double rest = last ? Finish(next, nextInWindow, &program, input).cost
                                                     : Best(i + static_cast<size_t>(length), next, nextInWindow);
                            const double cost = kProgramCost + (extra >= 0 ? kExtraCost : 0.0) +
                                                (grain && !inPlace ? kCopyCost : 0.0) + rest;
                            if (cost < best) {
                                best = cost;
                                choices[key] = choice;
                            }
                        }
                    }
                }
            }
        }
        costs[key] = best;
        return best;
    }

    // The copies that put the leftovers in place, and where the composite
    // finds the finished picture.
    Ending Finish(const int buffer[3], bool inWindow, const Program* last, int lastInput) const {
        Ending best;
        if (inWindow && !request.mayEndInWindow) return best;
        // Buffers A and B (ring indices 0 and 1) must end as the one-by-one
        // chain leaves them; C is never read again. Overlays draw into the
        // finished picture and the composite reads it, so unless the chain
        // may end in the window it stays where the one-by-one chain left it.
        int need[3] = {goal.buffer[0], goal.buffer[1], kAny};
        if (!request.mayEndInWindow) need[goal.finalBuffer] = goal.finalPicture;
        // A last program drawn into the window from C can owe A and B any of
        // its stages: C keeps its input until a reader settles the debt.
        int owed[2] = {-1, -1};
        if (inWindow && request.mayOwe && last && lastInput == 2 &&
            !IsNeighbourhoodPass(last->passes) && !IsGrain(last->passes, request)) {
            for (int b = 0; b < 2; ++b) {
                if (buffer[b] == need[b]) continue;
                for (int stage = 0; stage <= static_cast<int>(last->stages.size()) && owed[b] < 0; ++stage)
                    if (StageValue(*last, stage) == need[b]) owed[b] = stage;
                if (owed[b] >= 0) need[b] = kAny;
            }
        }
        std::vector<int> order;
        for (int b = 0; b < 3; ++b)
            if (need[b] != kAny && buffer[b] != need[b]) order.push_back(b);
        do {
            int now[3] = {buffer[0], buffer[1], buffer[2]};
            std::vector<Plan::Copy> copies;
            bool possible = true;
            for (int to : order) {
                int from = -1;
                for (int b = 0; b < 3 && from < 0; ++b)
                    if (b != to && now[b] == need[to]) from = b;
                if (from < 0) {
                    possible = false;
                    break;
                }
                copies.push_back({from, to});
                now[to] = now[from];
            }
            for (int b = 0; b < 3 && possible; ++b) possible = need[b] == kAny || now[b] == need[b];
            if (!possible) continue;
            int finalBuffer = -1;
            if (inWindow) {
                finalBuffer = Plan::kWindow;
            } else if (!request.mayEndInWindow) {
                finalBuffer = goal.finalBuffer;
            } else {
                for (int b = 0; b < 3 && finalBuffer < 0; ++b)
                    if (now[b] == goal.finalPicture) finalBuffer = b;
                if (finalBuffer < 0) continue;
            }
            const double composite = inWindow ? 0.0 : kCompositeCost;
            const double cost = composite + kCopyCost * static_cast<double>(copies.size());
            if (cost < best.cost) {
                best.cost = cost;
                best.copies = copies;
                best.finalBuffer = finalBuffer;
                best.owed[0] = owed[0];
                best.owed[1] = owed[1];
            }
        } while (std::next_permutation(order.begin(), order.end()));
        return best;
    }

    const Plan::Request& request;
    std::vector<int> passes;  // the passes that change pixels, in order
    Plan::Contents goal;
    std::map<std::uint64_t, double> costs;
    std::map<std::uint64_t, Choice> choices;
};

}  // namespace

std::uint32_t PostChainPlan::Request::Key() const {
    const unsigned mask = (1u << PassCount) - 1;
    return (on & mask) | ((changes & on & mask) << PassCount) | (mayEndInWindow ? 1u << (2 * PassCount) : 0u) |
           (foldsGrain ? 1u << (2 * PassCount + 1) : 0u) | (mayOwe ? 1u << (2 * PassCount + 2) : 0u);
}

std::vector<unsigned> PostChainPlan::Programs(const Request& request) {
    std::vector<unsigned> programs;
    for (int pass = 0; pass < PassCount; ++pass) {
        const unsigned bit = 1u << pass;
        if (!(request.on & bit) || !(request.changes & bit)) continue;
        if (Joins(pass, request) && !programs.empty() && !IsNeighbourhoodPass(programs.back()) &&
            !IsGrain(programs.back(), request))
            programs.back() |= bit;
        else
            programs.push_back(bit);
    }
    return programs;
}

std::vector<int> PostChainPlan::PassesOf(unsigned passes) {
    std::vector<int> result;
    for (int pass = 0; pass < PassCount; ++pass)
        if (passes & (1u << pass)) result.push_back(pass);
    return result;
}

PostChainPlan::Contents PostChainPlan::OneByOne(const Request& request) {
    Contents contents;
    int current = 0;
    int picture = kStart;
    for (int pass = 0; pass < PassCount; ++pass) {
        const unsigned bit = 1u << pass;
        if (!(request.on & bit)) continue;
        const bool changes = request.changes & bit;
        if (pass == Noise) {
            // Blended over the current buffer in place.
            if (changes) picture = contents.buffer[current] = Noise;
            continue;
        }
        const int next = (current + 1) % 3;
        if (changes) picture = pass;
        contents.buffer[next] = picture;
        current = next;
    }
    contents.finalBuffer = current;
    contents.finalPicture = picture;
    return contents;
}

PostChainPlan::Contents PostChainPlan::Result() const {
    Contents contents;
    int picture = kStart;
    int lastStages[PassCount + 1] = {kStart};
    for (const Draw& draw : draws) {
        const std::vector<int> passes = PassesOf(draw.passes);
        const int input = contents.buffer[draw.input];
        lastStages[0] = input;
        for (size_t k = 0; k < passes.size(); ++k) lastStages[k + 1] = passes[k];
        if (draw.extraTarget >= 0)
            contents.buffer[draw.extraTarget] =
                draw.extraStage == 0 ? input : passes[static_cast<size_t>(draw.extraStage - 1)];
        picture = LastPass(draw.passes);
        if (draw.target != kWindow) contents.buffer[draw.target] = picture;
    }
    for (const Copy& copy : copies) contents.buffer[copy.to] = contents.buffer[copy.from];
    for (int b = 0; b < 2; ++b)
        if (owed[b] >= 0) contents.buffer[b] = lastStages[owed[b]];
    contents.finalBuffer = finalBuffer;
    contents.finalPicture = finalBuffer == kWindow ? picture : contents.buffer[finalBuffer];
    return contents;
}

PostChainPlan PostChainPlan::Make(const Request& request) {
    std::vector<int> passes;
    for (int pass = 0; pass < PassCount; ++pass)
        if (request.on & request.changes & (1u << pass)) passes.push_back(pass);
    PostChainPlan plan = Search(request, passes).Run();
    plan.foldsGrain = request.foldsGrain;
    // A grain drawn by a program needs a buffer to write into; where the
    // one by one chain blends it into the only buffer free for it, the
    // grain is blended as its own pass instead.
    if (request.foldsGrain && plan.draws.empty() && !passes.empty()) {
        Request blended = request;
        blended.foldsGrain = false;
        plan = Search(blended, std::move(passes)).Run();
    }
    return plan;
}

const PostChainPlan& PostChainPlan::For(const Request& request) {
    // A handful of keys in a game's life; each plan is made once.
    static std::map<std::uint32_t, PostChainPlan> plans;
    const std::uint32_t key = request.Key();
    auto found = plans.find(key);
    if (found == plans.end()) found = plans.emplace(key, Make(request)).first;
    return found->second;
}
