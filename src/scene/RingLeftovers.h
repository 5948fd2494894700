#pragma once
#include "scene/PostChainComposed.h"

// What scene buffers A and B are owed by a chain that drew its last program
// straight into the window. Drawn pass by pass, the chain leaves in them
// pictures of its passes that two readers look at: a scene drawn over this
// one without clearing starts from A, and the pause screen copies B. Most
// frames have neither reader, so the chain records what it owes instead of
// drawing it, and the readers settle the debt first; a scene that clears
// the ring writes over everything owed, and forgets it, and a ring made
// again owes nothing.
//
// The debt is values only (the programs' values and the GL names of their
// textures), never a scene: it outlives the scene that owed it harmlessly.
// The program's input stays in buffer C, which nothing else draws into
// before the next scene renders.
class RingLeftovers {
public:
    struct Debt {
        unsigned passes = 0;  // the composed program's, none for copies only
        PostChainComposed::Values values;
        // Per buffer, A then B: a stage of the program, or -1 for none.
        int stage[2] = {-1, -1};
        // Per buffer: the program's input (C) copied, for a buffer the one
        // by one chain leaves holding a picture from before these passes.
        bool copiesInput[2] = {false, false};
    };
    static void Owe(const Debt& debt);
    // Draws what is owed into A and B, once; nothing when nothing is owed.
    static void Settle();
    static void Forget();
    static bool Owing();
};
