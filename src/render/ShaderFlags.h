#pragma once
#include <algorithm>
#include <vector>

#include "app/EnumDefinitions.h"

// The feature flags of one shader. Only membership counts: the order in
// which a shader lists its flags changes nothing.
using ShaderFlags = std::vector<EnumDefinitions::ShaderFlag>;

inline bool HasFlag(const ShaderFlags& flags, EnumDefinitions::ShaderFlag flag) {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}
