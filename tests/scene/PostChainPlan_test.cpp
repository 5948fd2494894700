#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/PostChainPlan.h"

namespace {

using Plan = PostChainPlan;

constexpr unsigned kAll = (1u << Plan::PassCount) - 1;

unsigned Bits(std::initializer_list<Plan::Pass> passes) {
    unsigned bits = 0;
    for (Plan::Pass pass : passes) bits |= Plan::Bit(pass);
    return bits;
}

Plan::Request Request(unsigned on, unsigned changes, bool mayEndInWindow, bool foldsGrain = false,
                      bool mayOwe = false) {
    Plan::Request request;
    request.on = on;
    request.changes = changes & on;
    request.mayEndInWindow = mayEndInWindow;
    request.foldsGrain = foldsGrain;
    request.mayOwe = mayOwe;
    return request;
}

std::string Describe(const Plan::Request& request) {
    return "on " + std::to_string(request.on) + ", changes " + std::to_string(request.changes) +
           (request.mayEndInWindow ? ", may end in the window" : "") +
           (request.foldsGrain ? ", the grain drawn by a program" : "") +
           (request.mayOwe ? ", may owe the leftovers" : "");
}

int LastPass(unsigned passes) {
    int last = Plan::kStart;
    for (int pass = 0; pass < Plan::PassCount; ++pass)
        if (passes & (1u << pass)) last = pass;
    return last;
}

// Carries the plan out on three buffers of picture ids, checking each step
// against what a draw can do; empty when the plan is sound and leaves the
// buffers as the passes drawn one by one do, else what went wrong.
std::string Verify(const Plan::Request& request, const Plan& plan) {
    const Plan::Contents goal = Plan::OneByOne(request);
    // A plan may blend the grain after all where no buffer is free for a
    // program to draw it.
    const bool folds = plan.foldsGrain;
    if (folds && !request.foldsGrain) return "the grain drawn by a program unasked";
    // The draws run the passes that change pixels, each once, in order;
    // a program's passes after its first read only their own pixel.
    std::vector<int> drawn;
    for (const Plan::Draw& draw : plan.draws) {
        const std::vector<int> passes = Plan::PassesOf(draw.passes);
        if (passes.empty()) return "a draw without passes";
        for (size_t k = 0; k < passes.size(); ++k) {
            const int pass = passes[k];
            const bool joins = pass == Plan::Scanlines || pass == Plan::ColorBalance ||
                               (pass == Plan::Noise && folds);
            if (k > 0 && !joins) return "a pass that reads other pixels or blends joins a program";
            if (k > 0 && (passes[0] == Plan::DepthOfField || passes[0] == Plan::Fxaa ||
                          (passes[0] == Plan::Noise && !folds)))
                return "a pass of its own shares its program";
            drawn.push_back(pass);
        }
        const bool blended = draw.passes == Bits({Plan::Noise}) && !folds;
        if (!blended && draw.target == draw.input) return "a program writes what it reads";
        if (blended && draw.target == Plan::kWindow) return "the grain blended into the window";
    }
    std::vector<int> changing;
    for (int pass = 0; pass < Plan::PassCount; ++pass)
        if (request.on & request.changes & (1u << pass)) changing.push_back(pass);
    if (drawn != changing) return "the draws run other passes than those that change pixels";
    int buffer[3] = {Plan::kStart, Plan::kOlder, Plan::kOlder};
    int picture = Plan::kStart;
    bool inWindow = false;
    std::vector<int> lastStages;
    for (size_t i = 0; i < plan.draws.size(); ++i) {
        const Plan::Draw& draw = plan.draws[i];
        if (draw.input < 0 || draw.input > 2 || buffer[draw.input] != picture)
            return "draw " + std::to_string(i) + " reads a buffer without its input";
        lastStages = {picture};
        for (int pass : Plan::PassesOf(draw.passes)) lastStages.push_back(pass);
        if (draw.target == Plan::kWindow && i + 1 != plan.draws.size()) return "a draw before the last ends the frame";
        if (draw.target == Plan::kWindow && !request.mayEndInWindow) return "draws into the window unasked";
        const std::vector<int> passes = Plan::PassesOf(draw.passes);
        if (draw.extraTarget >= 0) {
            if (draw.extraTarget == draw.input || draw.extraTarget == draw.target || draw.target == Plan::kWindow)
                return "draw " + std::to_string(i) + " has a second output where it cannot";
            if ((draw.passes & Bits({Plan::DepthOfField, Plan::Fxaa})) ||
                (draw.passes == Bits({Plan::Noise}) && !folds))
                return "a pass of its own with two outputs";
            buffer[draw.extraTarget] =
                draw.extraStage == 0 ? picture : passes.at(static_cast<size_t>(draw.extraStage - 1));
        }
        picture = LastPass(draw.passes);
        if (draw.target == Plan::kWindow)
            inWindow = true;
        else
            buffer[draw.target] = picture;
    }
    for (const Plan::Copy& copy : plan.copies) {
        if (copy.from == copy.to) return "a copy onto itself";
        buffer[copy.to] = buffer[copy.from];
    }
    for (int b = 0; b < 2; ++b) {
        if (plan.owed[b] < 0) continue;
        // Settled later from buffer C by the last program's own stages.
        if (!request.mayOwe || !inWindow) return "owes a buffer unasked";
        const Plan::Draw& last = plan.draws.back();
        if (last.input != 2) return "owes from a program that does not read C";
        if (last.passes & Bits({Plan::DepthOfField, Plan::Fxaa})) return "owes the stage of a pass of its own";
        if (plan.owed[b] >= static_cast<int>(lastStages.size())) return "owes a stage the last draw lacks";
        buffer[b] = lastStages[static_cast<size_t>(plan.owed[b])];
    }
    for (int b = 0; b < 2; ++b)
        if (buffer[b] != goal.buffer[b]) return "buffer " + std::to_string(b) + " is left otherwise";
    if (picture != goal.finalPicture) return "another finished picture";
    if (inWindow) return plan.finalBuffer == Plan::kWindow ? "" : "the window draw is not the end";
    if (!request.mayEndInWindow && plan.finalBuffer != goal.finalBuffer) return "the finished picture moved";
    if (plan.finalBuffer < 0 || plan.finalBuffer > 2 || buffer[plan.finalBuffer] != picture)
        return "the composite would read something else";
    return "";
}

// Every combination of switches, of passes that change pixels and of the
// window's availability: the plan's draws are possible and leave buffers A
// and B (what a scene drawn over this one and the pause screen read) and
// the finished picture as the passes drawn one by one do.
TEST(PostChainPlan, EveryPlanLeavesTheBuffersAsThePassesDrawnOneByOne) {
    int checked = 0;
    for (unsigned on = 0; on <= kAll; ++on) {
        for (unsigned changes = 0; changes <= kAll; ++changes) {
            if ((changes & ~on) != 0) continue;
            for (bool window : {false, true}) {
                for (bool folds : {false, true}) {
                    for (bool owes : {false, true}) {
                        const Plan::Request request = Request(on, changes, window, folds, owes);
                        const std::string fault = Verify(request, Plan::Make(request));
                        ASSERT_EQ(fault, "") << Describe(request);
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, 8 * 2187);
}

TEST(PostChainPlan, PerPixelPassesJoinThePassBeforeThemAndIdlePassesAreLeftOut) {
    const unsigned fxaa = Bits({Plan::Fxaa});
    const unsigned chain = Bits({Plan::Chroma, Plan::Noise, Plan::Displace, Plan::Scanlines, Plan::ColorBalance});
    const struct {
        unsigned on, changes;
        std::vector<unsigned> programs;
        bool foldsGrain = false;
    } cases[] = {
        // The title with a faint grain: the chroma's program draws it.
        {fxaa | chain, fxaa | chain,
         {fxaa, Bits({Plan::Chroma, Plan::Noise}), Bits({Plan::Displace, Plan::Scanlines, Plan::ColorBalance})},
         true},
        // A grain first of the per-pixel passes starts a program of its own
        // that the others join.
        {fxaa | Bits({Plan::Noise, Plan::ColorBalance}), fxaa | Bits({Plan::Noise, Plan::ColorBalance}),
         {fxaa, Bits({Plan::Noise, Plan::ColorBalance})},
         true},
        // The title: chroma, the grain, then the displacement with the scan
        // lines and the colour balance.
        {fxaa | chain, fxaa | chain,
         {fxaa, Bits({Plan::Chroma}), Bits({Plan::Noise}),
          Bits({Plan::Displace, Plan::Scanlines, Plan::ColorBalance})}},
        // Without the grain and the displacement everything after FXAA is
        // one program.
        {fxaa | chain, fxaa | (chain & ~Bits({Plan::Noise, Plan::Displace})),
         {fxaa, Bits({Plan::Chroma, Plan::Scanlines, Plan::ColorBalance})}},
        // What follows the grain starts a program, per-pixel or not.
        {fxaa | Bits({Plan::Noise, Plan::ColorBalance}), fxaa | Bits({Plan::Noise, Plan::ColorBalance}),
         {fxaa, Bits({Plan::Noise}), Bits({Plan::ColorBalance})}},
        // Depth of field and FXAA never share a program; a blur of 0 is
        // not drawn at all.
        {kAll, kAll & ~Bits({Plan::Noise}),
         {Bits({Plan::DepthOfField}), fxaa, Bits({Plan::Chroma}),
          Bits({Plan::Displace, Plan::Scanlines, Plan::ColorBalance})}},
        {kAll, kAll & ~Bits({Plan::DepthOfField, Plan::Chroma, Plan::Noise}),
         {fxaa, Bits({Plan::Displace, Plan::Scanlines, Plan::ColorBalance})}},
        {kAll, fxaa, {fxaa}},
    };
    for (const auto& c : cases) {
        const Plan::Request request = Request(c.on, c.changes, false, c.foldsGrain);
        EXPECT_EQ(Plan::Programs(request), c.programs) << Describe(request);
    }
}

// What the plans cost where the frames of the game spend their time.
TEST(PostChainPlan, TheDefaultChainNeedsNoCopiesAndAPlainEndDrawsIntoTheWindow) {
    // After Init: depth of field at blur 0, chroma, displacement, scan lines
    // and colour balance. The last program's second output puts the
    // displaced picture where the pause screen finds it.
    const unsigned defaults = Bits({Plan::DepthOfField, Plan::Fxaa, Plan::Chroma, Plan::Displace, Plan::Scanlines,
                                    Plan::ColorBalance});
    const Plan& plan = Plan::For(Request(defaults, defaults & ~Bits({Plan::DepthOfField}), false));
    ASSERT_EQ(plan.draws.size(), 3u);
    EXPECT_TRUE(plan.copies.empty());
    EXPECT_GE(plan.draws.back().extraTarget, 0);

    // FXAA and the colour balance alone: nothing needs the finished picture
    // in a buffer, and the window takes it without a composite.
    const unsigned balance = Bits({Plan::Fxaa, Plan::ColorBalance});
    const Plan& direct = Plan::For(Request(balance, balance, true));
    ASSERT_EQ(direct.draws.size(), 2u);
    EXPECT_EQ(direct.draws.back().target, Plan::kWindow);
    EXPECT_EQ(direct.finalBuffer, Plan::kWindow);
    EXPECT_TRUE(direct.copies.empty());

    // Where the leftovers may be owed, the default chain's last program
    // draws into the window instead of into A and B and a composite after
    // it: A is owed the colour balance's picture, B the displaced one.
    const Plan& owing = Plan::For(Request(defaults, defaults & ~Bits({Plan::DepthOfField}), true, false, true));
    ASSERT_EQ(owing.draws.size(), 3u);
    EXPECT_EQ(owing.draws.back().target, Plan::kWindow);
    EXPECT_EQ(owing.draws.back().input, 2);
    EXPECT_TRUE(owing.copies.empty());
    EXPECT_EQ(owing.owed[0], 3);
    EXPECT_EQ(owing.owed[1], 1);
}

}  // namespace
