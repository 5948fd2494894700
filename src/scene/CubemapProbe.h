#pragma once
#include <vector>

#include "scene/Entity3D.h"

class Framebuffer;
class TextureCubemap;

// An invisible scene object that captures its surroundings into a cube map
// for the entities linked to it to reflect. The scene pipeline makes its
// targets the first time it renders the probe and renders the six faces at
// every render.
//
// Owns its framebuffer and both cube maps. The linked entities only borrow
// the colour cube map as their environment map: the probe keeps a list of
// them and takes the link and the borrowed map back before it releases its
// targets, so nothing can draw with them afterwards.
class CubemapProbe : public Entity3D {
public:
    // A negative id becomes a random one from 0 to 1048576.
    CubemapProbe(int id, int resolution);
    ~CubemapProbe() override;

    // The framebuffer and the colour and depth cube maps at the resolution.
    // A resolution of nothing, below it or beyond the GL's limit is logged
    // (once) and gives no targets: false.
    bool CreateTargets();
    // What Entity3D::SetCubemapProbe uses to keep the list.
    void AddLinked(Entity3D* entity);
    void RemoveLinked(Entity3D* entity);

    int id;
    int resolution;
    TextureCubemap* colorCubemap = nullptr;  // owned; null until the targets exist
    TextureCubemap* depthCubemap = nullptr;  // owned
    Framebuffer* framebuffer = nullptr;      // owned
    bool targetsRefused = false;             // the resolution was unusable

private:
    std::vector<Entity3D*> linked;  // not owned
};
