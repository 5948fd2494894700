#pragma once
#include <string>

class Color;
class Surface;

// Renders the text with the font "res/fonts/" + fontName + ".ttf" at the
// point size, in one line when wrapWidth < 1, else broken into lines of at
// most wrapWidth pixels, each set against the left edge or, with
// centreLines, centred. The text is UTF-8. The font is opened for this call
// only. Null for an empty text or font name, size 0, a font that cannot be
// opened, or a text that cannot be rendered; the caller owns the result.
Surface* RenderTextToSurface(int pointSize, const Color& colour, int wrapWidth, const std::string& text,
                             const std::string& fontName, bool centreLines = false);

// The height in pixels of one line of wrapped text in that font and size:
// the first line fills the top of the surface, the last its bottom. 0 when
// the font cannot be opened.
int WrappedLineHeight(int pointSize, const std::string& fontName);

// A colour component 0..1 as the byte SDL_ttf takes: x 255, truncated;
// values outside 0..1 are clamped.
unsigned char ColorComponentToByte(float component);
