/*
 * Counts contexts as they open and close; closing null leaves the count alone, so pairs balance.
 */
#include "platform/GlslOptimizer.h"

namespace {
int g_openContexts = 0;
}

GlslOptimizer* GlslOptimizer::Open() {
    ++g_openContexts;
    return new GlslOptimizer();
}

void GlslOptimizer::Close(GlslOptimizer* context) {
    if (!context) return;
    --g_openContexts;
    delete context;
}

int GlslOptimizer::OpenContexts() { return g_openContexts; }
