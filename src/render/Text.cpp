#include "render/Text.h"

#include <SDL2/SDL_ttf.h>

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

Surface* RenderTextToSurface(int pointSize, const Color& colour, int wrapWidth, const std::string& text,
                             const std::string& fontName) {
    if (text.empty() || fontName.empty() || pointSize == 0) return nullptr;
    const std::string fontPath = "res/fonts/" + fontName + ".ttf";
    if (NamesSpecialFile(fontPath)) return nullptr;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), pointSize);
    if (!font) return nullptr;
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
