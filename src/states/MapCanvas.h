#pragma once

class Framebuffer;

// While it lives, the 2D drawing helpers paint into the framebuffer at its
// own size, whatever the window's size: the helpers lay their pixels out by
// the window's size, so that size and the viewport are the framebuffer's
// for the scope and the window's again afterwards.
class MapCanvas {
public:
    explicit MapCanvas(Framebuffer* target);
    ~MapCanvas();
    MapCanvas(const MapCanvas&) = delete;
    MapCanvas& operator=(const MapCanvas&) = delete;

    // Clears the colour buffer to the colour.
    void Clear(float r, float g, float b, float a);

private:
    int windowWidth;
    int windowHeight;
};
