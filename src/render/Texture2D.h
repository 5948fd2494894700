#pragma once
#include <GL/glew.h>

#include <string>
#include <vector>

struct SDL_Surface;
class Color;
class Surface;

// A 2D texture: a CPU copy of an image, rows bottom to top, and the GL
// texture made from it. Loading touches no GL and may run on the resource
// worker; uploading, building and releasing belong to the main thread.
class Texture2D {
public:
    Texture2D() = default;
    virtual ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // Reads a PNG file (PNG only, whatever the name says). An empty path
    // reuses the stored one. A file that cannot be read is logged and leaves
    // the image as it was; with upload set the texture still gets a GL
    // object, the visible placeholder when it holds no image.
    bool LoadFromFile(const std::string& filePath, bool upload);
    // Copies the surface's pixels, last row first. Surfaces that are not
    // plain RGB or RGBA bytes (paletted, grey, BGRA text) become RGBA first.
    bool SetFromSurface(Surface* surface, bool upload);
    // Replaces the image and uploads it. Format GL_ALPHA, GL_RGB or GL_RGBA;
    // the buffer holds width x height pixels of that format, back to back.
    bool SetPixels(int newWidth, int newHeight, std::vector<unsigned char> newPixels, GLenum newFormat);

    // Creates the GL texture once; later calls do nothing.
    virtual void Upload();
    // Deletes the GL texture and drops the pixel copy.
    virtual void ReleaseGL();

    // Read under the GL mutex: other threads may ask while the main thread
    // uploads.
    GLuint GetTextureId() const;
    // For owners that make the GL texture themselves (framebuffers).
    void SetTextureId(GLuint id);

    // New uploaded texture of the text, owned by the caller; null for an
    // empty text or font name, size 0, a font or text that cannot be
    // rendered, or one larger than the GL's largest texture (logged).
    // centreLines: wrapped lines are centred in the texture.
    static Texture2D* FromText(int pointSize, const Color& colour, int wrapWidth, const std::string& text,
                               const std::string& fontName, bool centreLines = false);

    // How many texts FromText has rendered since the program started: the
    // measure of what a frame that should render none does.
    static long TextRenderCount();

    static int BytesPerPixel(GLenum pixelFormat);

    std::string name;
    std::string path;
    GLenum format = 0;
    bool repeat = true;
    bool nearestFilter = false;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

protected:
    struct Image {
        int width = 0;
        int height = 0;
        GLenum format = 0;
        std::vector<unsigned char> pixels;
    };
    // IMG_LoadPNG on the file; logs why it failed.
    static SDL_Surface* ReadPng(const std::string& filePath);
    // Tight RGB or RGBA bytes, last row first, whatever the surface's pitch.
    static bool CopyRowsFlipped(SDL_Surface* source, Image& out);
    static bool ReadPngImage(const std::string& filePath, Image& out);
    // One opaque magenta pixel: what a texture without an image shows.
    static const unsigned char kPlaceholderPixel[4];

private:
    GLuint textureId = 0;
};
