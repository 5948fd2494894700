#pragma once

// One factory level. Placeholder until level loading lands: only the cache
// that shutdown empties.
class Factory {
public:
    virtual ~Factory() = default;
    static void ClearCache();
};
