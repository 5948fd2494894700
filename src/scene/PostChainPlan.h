#pragma once
#include <cstdint>
#include <vector>

// How one frame draws the chain of full-screen passes from the 3D picture to
// the finished frame: which passes run at all, which of them share one
// generated program, which scene buffer each program reads and writes, and
// the copies that leave the scene buffers holding what the passes drawn one
// by one would have left there, or the pictures they are owed instead. The buffers' leftovers are part of the
// picture: a scene drawn over this one without clearing starts from
// FramebufferA, and the pause screen copies FramebufferB.
//
// Bookkeeping only, no GL: the scene manager asks for the plan of the
// frame's settings and draws it.
class PostChainPlan {
public:
    // In the chain's order.
    enum Pass : int { DepthOfField, Fxaa, Chroma, Noise, Displace, Scanlines, ColorBalance, PassCount };
    static constexpr unsigned Bit(Pass pass) { return 1u << pass; }
    // Ring indices are relative to the buffer the chain starts in (0), and
    // go on as the ring does (A, B, C); 3 is the window.
    static constexpr int kWindow = 3;

    struct Request {
        unsigned on = 0;       // the passes switched on for this frame
        unsigned changes = 0;  // of those, the ones whose settings change pixels
        // The last program may draw straight into the window: nothing draws
        // into the finished picture after the chain, and the composite is a
        // plain or blended copy.
        bool mayEndInWindow = false;
        // The grain may be drawn by the program of the passes before it
        // rather than blended by the GL (PostChainShader).
        bool foldsGrain = false;
        // Buffers A and B may be owed their leftovers (RingLeftovers) where
        // the last program draws into the window from buffer C: pictures of
        // that program's stages, or its input, drawn only for a reader.
        bool mayOwe = false;
        std::uint32_t Key() const;
    };

    struct Draw {
        unsigned passes = 0;    // one pass, or the per-pixel passes one program runs
        int input = 0;          // ring index read
        // Ring index written, or kWindow. The grain is blended over its
        // target as its pass does: its input in place, or a copy of it.
        int target = 0;
        int extraTarget = -1;   // ring index of a second output, -1 for none
        int extraStage = 0;     // passes of the program that the second output has run (0: its input)
    };
    struct Copy {
        int from = 0;
        int to = 0;
    };

    std::vector<Draw> draws;
    std::vector<Copy> copies;  // after the draws
    int finalBuffer = 0;       // ring index of the finished picture, or kWindow
    // Per buffer, A then B: the stage of the last draw it is owed (0 its
    // input, n the picture after its first n passes), or -1 for none.
    int owed[2] = {-1, -1};
    bool foldsGrain = false;   // a draw of the grain alone is a program, not a blend

    // The cached plan for the request (made at the first request of its key).
    static const PostChainPlan& For(const Request& request);
    static PostChainPlan Make(const Request& request);

    // What the buffers hold: the picture before the chain, something older,
    // or the picture after pass n (n of Pass).
    static constexpr int kStart = -1;
    static constexpr int kOlder = -2;
    struct Contents {
        int buffer[3] = {kStart, kOlder, kOlder};
        int finalBuffer = 0;  // where the finished picture is (kWindow: only in the window)
        int finalPicture = kStart;
    };
    // The passes drawn one after another, each with its own shader: the
    // picture the chain must give.
    static Contents OneByOne(const Request& request);
    // This plan carried out.
    Contents Result() const;

    // The programs of a request at their longest: the passes that change
    // pixels, the scan lines and the colour balance joined to the program
    // before them (a plan may split them where a buffer must receive a
    // picture in between).
    static std::vector<unsigned> Programs(const Request& request);
    // The pass ids of a program, in order.
    static std::vector<int> PassesOf(unsigned passes);
};
