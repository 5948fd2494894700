#pragma once
// A benchmark that draws the shipped content: the hidden context must exist,
// the repository's res/ be found and the shader library built; false (with
// the benchmark skipped and told why) otherwise.
#include <benchmark/benchmark.h>

#include "HiddenContext.h"
#include "RepositoryRoot.h"
#include "effects/Twinkle.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"

inline bool PrepareContent(benchmark::State& state, const HiddenContext& hidden) {
    if (!hidden.ok) {
        state.SkipWithError("no GL context (run under a display, e.g. xvfb-run)");
        return false;
    }
    if (!EnterRepositoryRoot()) {
        state.SkipWithError("the repository's res/ was not found");
        return false;
    }
    ShaderLibrary::GetInstance()->BuildShaders();
    return true;
}

// Before the context goes: textures, models, programs and the twinkles' quad
// are its names.
inline void ReleaseContent() {
    ResourceManager::GetInstance()->Release();
    ShaderLibrary::GetInstance()->Release();
    Twinkle::ReleaseSharedQuad();
}
