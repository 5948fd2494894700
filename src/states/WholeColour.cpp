/*
 * Turns a JSON array of whole numbers into an opaque colour, or gives nothing so that the caller
 * keeps what it had.
 */
#include "states/WholeColour.h"

#include "app/Log.h"

std::optional<Color> ReadWholeColour(const rapidjson::Value& object, const char* key, const std::string& named) {
    if (!object.IsObject()) return std::nullopt;
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return std::nullopt;
    const rapidjson::Value& v = member->value;
    // Elements after the third are ignored, while 255.0 is refused because it is not stored as an
    // int.
    if (!v.IsArray() || v.Size() < 3 || !v[0].IsInt() || !v[1].IsInt() || !v[2].IsInt()) {
        Log::Write(named + " is not three whole numbers; the colour is kept.");
        return std::nullopt;
    }
    float rgb[3];
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        int c = v[i].GetInt();
        if (c < 0 || c > 255) {
            Log::Write(named + " has a value outside 0 to 255; it is clamped.");
            c = c < 0 ? 0 : 255;
        }
        // 51 gives 0.2, and 300, clamped to 255, gives 1.
        rgb[i] = static_cast<float>(c) / 255.0f;
    }
    return Color(rgb[0], rgb[1], rgb[2], 1.0f);
}
