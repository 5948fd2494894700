#pragma once
#include "render/Texture2D.h"

class Framebuffer;

// A cube map, made from six face images, from one image laid out as a cross
// four faces wide and three high, or as an empty render target for a probe.
// Width, height, format and pixels describe the cross image while it waits
// to be built.
class TextureCubemap : public Texture2D {
public:
    TextureCubemap() = default;
    ~TextureCubemap() override;

    // As Texture2D::LoadFromFile; with upload set the cube map is built at
    // once (BuildFromCross) instead of a 2D upload.
    bool LoadFromFile(const std::string& filePath, bool upload);
    // Faces -Z, +Z, -Y, +Y, -X, +X. A face that cannot be read, or whose
    // size differs from the first good face, is logged and shown as a
    // magenta face, so the cube map stays complete. False when any face
    // failed or no GL name was given.
    bool LoadFaces(const std::string& negZ, const std::string& posZ, const std::string& negY,
                   const std::string& posY, const std::string& negX, const std::string& posX);
    // Replaces one face of this cube map with the PNG file; false, and the
    // face untouched, when the file cannot be read or there is no cube map.
    bool LoadFace(GLenum target, const std::string& filePath);
    // Allocates all six faces size x size for rendering into, face +X
    // attached to the framebuffer while its status is checked.
    bool CreateRenderTarget(int size, Framebuffer* framebuffer, GLenum attachment);

    // Deletes the GL cube map; the loaded image, if any, stays to be built
    // again.
    void ReleaseGL() override;
    // Cuts the loaded cross image into the six faces (main thread). The face
    // size is a quarter of the image width; the cells, counted from the
    // image's bottom row of cells since rows are stored bottom first, are
    // +X (2, 1), -X (0, 1), +Y (1, 0), -Y (1, 2), +Z (1, 1), -Z (3, 1). An
    // image that is no such cross, or none at all, gives magenta faces.
    virtual void BuildFromCross();

private:
    void UploadFace(GLenum target, const Image& image);
    void UploadPlaceholderFace(GLenum target, int size);
    static void SetCubeParameters();
};
