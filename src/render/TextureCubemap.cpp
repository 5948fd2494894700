/*
 * Makes cube maps in three ways: from six files, from one cross image that is loaded first and cut
 * up later, or as empty faces to render into. Each way generates a GL name, gives all six faces
 * storage, sets the shared parameters and records the name. LoadFaces replaces a cube map already
 * held, whereas BuildFromCross and CreateRenderTarget do nothing while there is one. LoadFace
 * needs an existing cube map and swaps a single face in it.
 */
#include "render/TextureCubemap.h"

#include <cstring>

#include "app/Log.h"
#include "render/Framebuffer.h"
#include "render/GL.h"

// Runs before the base destructor and sets the id to 0, so the base's ReleaseGL finds no GL name
// and only drops the pixels.
TextureCubemap::~TextureCubemap() { TextureCubemap::ReleaseGL(); }

// Acts on whichever cube map is bound. Clamping keeps samples at a face's border from wrapping
// round to its opposite edge, and GL_LINEAR minification needs no mipmaps, without which GL's
// default filter would leave the texture incomplete.
void TextureCubemap::SetCubeParameters() {
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Every face is stored as RGBA whatever its file held: a cube map whose
// faces differ in format or size samples as black.
void TextureCubemap::UploadFace(GLenum target, const Image& image) {
    // The image's own format describes the bytes handed over; GL fills in an alpha of 1 for RGB.
    GL::PixelStoreUnpackAlignment();
    GL::TexImage2D(target, GL_RGBA, image.width, image.height, image.format, GL_UNSIGNED_BYTE, image.pixels.data());
}

void TextureCubemap::UploadPlaceholderFace(GLenum target, int size) {
    std::vector<unsigned char> face(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (size_t i = 0; i < face.size(); i += 4) std::memcpy(&face[i], kPlaceholderPixel, 4);
    GL::PixelStoreUnpackAlignment();
    GL::TexImage2D(target, GL_RGBA, size, size, GL_RGBA, GL_UNSIGNED_BYTE, face.data());
}

bool TextureCubemap::LoadFromFile(const std::string& filePath, bool upload) {
    // Upload is held back here because the base would make a 2D texture and record its id, and
    // BuildFromCross would then return without building. The build runs even after a failed read,
    // so there is still something to show.
    const bool ok = Texture2D::LoadFromFile(filePath, false);
    if (upload) BuildFromCross();
    return ok;
}

bool TextureCubemap::LoadFaces(const std::string& negZ, const std::string& posZ, const std::string& negY,
                               const std::string& posY, const std::string& negX, const std::string& posX) {
    if (GetTextureId() != 0) ReleaseGL();
    GLuint id = 0;
    GL::GenTextures(&id);
    if (id == 0) return false;

    struct Face {
        GLenum target;
        const std::string* path;
        Image image;
        bool ok = false;
    };
    Face faces[6] = {{GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, &negZ, {}}, {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, &posZ, {}},
                     {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, &negY, {}}, {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, &posY, {}},
                     {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, &negX, {}}, {GL_TEXTURE_CUBE_MAP_POSITIVE_X, &posX, {}}};
    int size = 0;
    // All files are read before any face is uploaded, because a placeholder must have the size of
    // the good faces, which may be known only later. If the first file is missing and the second
    // is 256 x 256, the first face becomes 256 x 256 magenta; a later 128 x 128 face is refused.
    for (Face& face : faces) {
        face.ok = ReadPngImage(*face.path, face.image);
        if (!face.ok) continue;
        if (face.image.width != face.image.height || (size != 0 && face.image.width != size)) {
            Log::Write("Cube map face \"" + LogValue(*face.path) + "\" is " + std::to_string(face.image.width) + " x " +
                       std::to_string(face.image.height) + ", not square or not the size of the other faces.");
            face.ok = false;
            continue;
        }
        size = face.image.width;
    }
    // No face was usable: six placeholders of one pixel still make a complete cube map.
    if (size == 0) size = 1;

    GL::BindTextureCubemap(id);
    bool allOk = true;
    for (const Face& face : faces) {
        if (face.ok)
            UploadFace(face.target, face.image);
        else
            UploadPlaceholderFace(face.target, size);
        allOk = allOk && face.ok;
    }
    SetCubeParameters();
    GL::BindTextureCubemap(0);
    SetTextureId(id);
    return allOk;
}

bool TextureCubemap::LoadFace(GLenum target, const std::string& filePath) {
    const GLuint id = GetTextureId();
    if (id == 0) return false;
    Image image;
    // Decoded before anything is bound, so a failed read makes no change to GL.
    if (!ReadPngImage(filePath, image)) return false;
    GL::BindTextureCubemap(id);
    UploadFace(target, image);
    GL::BindTextureCubemap(0);
    return true;
}

void TextureCubemap::BuildFromCross() {
    if (GetTextureId() != 0) return;
    GLuint id = 0;
    GL::GenTextures(&id);
    if (id == 0) return;

    // A cross of 1024 x 768 gives 1024 / 4 = 256 and 768 / 3 = 256. Both divisions truncate, so
    // 1026 x 770 passes too, its spare columns at the right and spare rows at the end of the
    // buffer left unread.
    const int faceSize = static_cast<int>(width * 0.25);
    const int bpp = BytesPerPixel(format);
    const bool isCross = faceSize > 0 && height / 3 == faceSize && (bpp == 3 || bpp == 4) &&
                         pixels.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) *
                                              static_cast<size_t>(bpp);
    // An empty image is not logged here; it still gets magenta faces below.
    if (!isCross && !pixels.empty())
        Log::Write("Cube map image \"" + LogValue(path) + "\" (" + std::to_string(width) + " x " + std::to_string(height) +
                   ") is not a cross of 4 x 3 square faces.");

    // Cells in the order +X, -X, +Y, -Y, +Z, -Z, as (column, row) with row 0
    // the bottom row of cells.
    static const int kCells[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    GL::BindTextureCubemap(id);
    Image face;
    face.width = face.height = faceSize;
    face.format = format;
    const size_t faceRow = static_cast<size_t>(faceSize) * static_cast<size_t>(bpp);
    for (int i = 0; i < 6; ++i) {
        // GL numbers the six face targets consecutively in the order kCells uses, so i selects
        // both target and cell.
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i);
        if (!isCross) {
            UploadPlaceholderFace(target, 1);
            continue;
        }
        face.pixels.resize(faceRow * static_cast<size_t>(faceSize));
        const int column = kCells[i][0], row = kCells[i][1];
        for (int y = 0; y < faceSize; ++y) {
            // For +X, cell (2, 1), in a 1024-wide RGBA cross with faces of 256, row y = 0 comes
            // from source row 256 and column 512: (256 x 1024 + 512) x 4 = byte 1050624, and 1024
            // bytes are copied.
            const size_t sourceRow = static_cast<size_t>(row * faceSize + y);
            const size_t offset = (sourceRow * static_cast<size_t>(width) + static_cast<size_t>(column * faceSize)) *
                                  static_cast<size_t>(bpp);
            std::memcpy(face.pixels.data() + faceRow * static_cast<size_t>(y), pixels.data() + offset, faceRow);
        }
        UploadFace(target, face);
    }
    SetCubeParameters();
    GL::BindTextureCubemap(0);
    SetTextureId(id);
    // The faces live on the GPU now; the cross is not needed again.
    std::vector<unsigned char>().swap(pixels);
}

bool TextureCubemap::CreateRenderTarget(int size, Framebuffer* framebuffer, GLenum attachment) {
    if (GetTextureId() != 0 || !framebuffer || size <= 0) return false;
    GLuint id = 0;
    GL::GenTextures(&id);
    if (id == 0) return false;
    GL::BindTextureCubemap(id);
    GL::BindFramebuffer(GL_FRAMEBUFFER, framebuffer->name);
    GL::FramebufferTexture2D(attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X, id);
    const bool depth = attachment == GL_DEPTH_ATTACHMENT;
    // Null data reserves storage with undefined contents, so a face must be cleared or drawn
    // before it is sampled. The status is checked only after this, since an attached face without
    // storage is incomplete.
    for (int i = 0; i < 6; ++i)
        GL::TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i),
                       depth ? GL_DEPTH_COMPONENT32F : GL_RGBA, size, size, depth ? GL_DEPTH_COMPONENT : GL_RGBA,
                       GL_UNSIGNED_BYTE, nullptr);
    SetCubeParameters();
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
    GL::TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
    // Recorded before the check, so a target found unusable is still deleted by ReleaseGL, which
    // must run before another attempt.
    SetTextureId(id);
    const GLenum status = GL::CheckFramebufferStatus();
    // A probe attaches its depth faces alone, which older drivers call
    // incomplete for want of a draw buffer; only the states that make the
    // attachment itself unusable count as failure.
    const bool unusable = status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT ||
                          status == GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT || status == GL_FRAMEBUFFER_UNSUPPORTED;
    if (unusable)
        Log::Write("Cube map render target of size " + std::to_string(size) + " is unusable (framebuffer status " +
                   std::to_string(status) + ").");
    GL::FramebufferTexture2D(attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::BindTextureCubemap(0);
    return !unusable;
}

// The pixel copy stays, unlike a 2D texture's.
void TextureCubemap::ReleaseGL() {
    const GLuint id = GetTextureId();
    if (id != 0) {
        GL::BindTextureCubemap(0);
        GL::DeleteTextures(&id);
        SetTextureId(0);
    }
    width = 0;
    height = 0;
}
