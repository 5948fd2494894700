#pragma once

// Screen-space entities. Placeholder until the entity model lands: only the
// shared quad's release that shutdown calls.
class Entity2D {
public:
    static void DestroySharedQuad();
};
