#pragma once

class Entity3D;
class Framebuffer;

// The flat piece every visible part of the world map draws: the 2D layer's
// shared unit square, through a private model that names its buffers and
// never releases them. Unlit; never culled (its size comes from parents).
class MapQuad {
public:
    static void Attach(Entity3D* piece);
    // Forgets the shared names and frees the private model; call from the
    // piece's destructor.
    static void Detach(Entity3D* piece);
    // The GL's largest texture side, the bound of every drawing's side.
    static int MaxDrawingSide();
};
