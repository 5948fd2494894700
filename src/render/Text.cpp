#include "render/Text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "app/DataFile.h"
#include "render/Surface.h"
#include "render/Color.h"

unsigned char ColorComponentToByte(float component) {
    // Colours are never clamped elsewhere; a float outside the byte range
    // must not reach the conversion.
    if (!(component > 0.0f)) return 0;
    if (component >= 1.0f) return 255;
    return static_cast<unsigned char>(component * 255.0f);
}

namespace {

TTF_Font* OpenFont(int pointSize, const std::string& fontName) {
    if (fontName.empty() || pointSize == 0) return nullptr;
    const std::string fontPath = "res/fonts/" + fontName + ".ttf";
    if (NamesSpecialFile(fontPath)) return nullptr;
    return TTF_OpenFont(fontPath.c_str(), pointSize);
}

}  // namespace

int WrappedLineHeight(int pointSize, const std::string& fontName) {
    TTF_Font* font = OpenFont(pointSize, fontName);
    if (!font) return 0;
    // SDL_ttf gives each wrapped line the larger of the two.
    const int height = std::max(TTF_FontHeight(font), TTF_FontLineSkip(font));
    TTF_CloseFont(font);
    return height;
}

Surface* RenderTextToSurface(int pointSize, const Color& colour, int wrapWidth, const std::string& text,
                             const std::string& fontName, bool centreLines) {
    if (text.empty()) return nullptr;
    TTF_Font* font = OpenFont(pointSize, fontName);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, centreLines ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color bytes = {ColorComponentToByte(colour.r), ColorComponentToByte(colour.g),
                             ColorComponentToByte(colour.b), ColorComponentToByte(colour.a)};
    // Localized texts are UTF-8; the Latin-1 renderer would mangle accents.
    SDL_Surface* rendered =
        wrapWidth < 1 ? TTF_RenderUTF8_Blended(font, text.c_str(), bytes)
                      : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), bytes, static_cast<Uint32>(wrapWidth));
    TTF_CloseFont(font);
    if (!rendered) return nullptr;
    return new Surface(rendered);
}
