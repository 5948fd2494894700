/*
 * Reads the shipped JSON level files into plain records and turns them into points to aim at and
 * colours to look for. The file readers go through ReadDocument, which reports a bad file in a
 * problem text instead of failing the test itself. A caller checks ok or the returned bool first,
 * then passes the RoomLayout to the point functions, which search its records without reading the
 * disk again. The hue functions at the end work on numbers alone and match drawn pixels to a
 * tape's skin.
 */
#include "support/ShippedLevels.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "support/TempDir.h"

namespace {

bool ReadDocument(const std::string& relative, rapidjson::Document& doc, std::string& problem) {
    const std::string path = std::string(HARROWTONE_SOURCE_DIR) + "/res/json/" + relative;
    const std::string text = ReadWholeFile(path);
    // An unreadable file and an empty one look alike here, so the message names both.
    if (text.empty()) {
        problem = "res/json/" + relative + " is missing or empty";
        return false;
    }
    doc.Parse(text.data(), text.size());
    // The root must be an object, because the callers look members up on it straight away and
    // rapidjson allows that on objects only.
    if (doc.HasParseError() || !doc.IsObject()) {
        problem = "res/json/" + relative + " is not a JSON object";
        return false;
    }
    return true;
}

// The object must already be known to be a JSON object. On false, out keeps the value it had.
bool Number(const rapidjson::Value& object, const char* key, float& out) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsNumber()) return false;
    out = member->value.GetFloat();
    return true;
}

bool Rgb3(const rapidjson::Value& value, std::array<int, 3>& rgb) {
    // Entries past the third, such as an alpha, are ignored.
    if (!value.IsArray() || value.Size() < 3) return false;
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        if (!value[i].IsNumber()) return false;
        // Rounded to the nearest whole number, so 127.5 becomes 128; the range is not checked. A
        // bad later entry returns false with the earlier ones already written.
        rgb[i] = static_cast<int>(std::lround(value[i].GetDouble()));
    }
    return true;
}

// The tapes in the order their skins go round the colour wheel.
const char* const kTapeOrder[] = {"forest",   "road",   "coast", "arboretum", "field", "stream",
                                  "orientation", "train", "cave", "mountain", "tundra", "ice",
                                  "alpha",    "beta",   "gamma", "druv"};

}  // namespace

std::string FactoryLayout::RoomOfPort(int portId) const {
    // A port whose room index is out of range is passed over, and the search goes on to any later
    // port with the same id.
    for (const PortRecord& port : ports)
        if (port.id == portId && port.destinationRoom >= 0 && port.destinationRoom < static_cast<int>(rooms.size()))
            return rooms[port.destinationRoom];
    return {};
}

FactoryLayout ReadFactoryLayout(const std::string& name) {
    FactoryLayout layout;
    std::string lower = name;
    // Taken as unsigned char because tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    rapidjson::Document doc;
    if (!ReadDocument("factories/" + lower + ".json", doc, layout.problem)) return layout;
    if (doc.HasMember("label") && doc["label"].IsString()) layout.label = doc["label"].GetString();
    // The one member a factory must have; the others keep their defaults when absent. HasMember
    // comes first because rapidjson's operator[] expects the member to exist.
    if (!doc.HasMember("backgroundColor") || !Rgb3(doc["backgroundColor"], layout.background)) {
        layout.problem = lower + ".json has no \"backgroundColor\"";
        return layout;
    }
    // An entry that is not text still takes a place, as an empty name: ports refer to rooms by
    // index, and dropping one would shift all those after it.
    if (doc.HasMember("rooms") && doc["rooms"].IsArray())
        for (const auto& room : doc["rooms"].GetArray()) layout.rooms.push_back(room.IsString() ? room.GetString() : "");
    if (doc.HasMember("normals") && doc["normals"].IsArray()) layout.sides = static_cast<int>(doc["normals"].Size());
    if (doc.HasMember("ports") && doc["ports"].IsArray())
        for (const auto& port : doc["ports"].GetArray())
            if (port.IsObject() && port.HasMember("id") && port["id"].IsInt() && port.HasMember("destinationRoom") &&
                port["destinationRoom"].IsInt())
                layout.ports.push_back({port["id"].GetInt(), port["destinationRoom"].GetInt()});
    // Set last, so each early return above leaves ok false with the reason in problem.
    layout.ok = true;
    return layout;
}

RoomLayout ReadRoomLayout(const std::string& room) {
    RoomLayout layout;
    rapidjson::Document doc;
    if (!ReadDocument("rooms/" + room + ".json", doc, layout.problem)) return layout;
    if (!doc.HasMember("nodes") || !doc["nodes"].IsArray() || doc["nodes"].Empty()) {
        layout.problem = room + ".json has no outline";
        return layout;
    }
    // Start beyond any real coordinate, so that the first node read replaces all four.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& node : doc["nodes"].GetArray()) {
        float x = 0.0f, y = 0.0f;
        // A node without both coordinates is left out of the extent.
        if (!node.IsObject() || !Number(node, "x", x) || !Number(node, "y", y)) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // An outline from x -10 to 30 has its middle at 10, so cx is -10.
    layout.cx = -(minX + maxX) / 2.0f;
    layout.cy = -(minY + maxY) / 2.0f;
    if (doc.HasMember("doors") && doc["doors"].IsArray())
        for (const auto& door : doc["doors"].GetArray()) {
            // A door needs a whole-number id and both coordinates to be kept; its type may be
            // missing and is then empty.
            RoomLayout::DoorRecord record{-1, "", 0.0f, 0.0f};
            if (!door.IsObject() || !door.HasMember("id") || !door["id"].IsInt() || !Number(door, "x", record.x) ||
                !Number(door, "y", record.y))
                continue;
            record.id = door["id"].GetInt();
            if (door.HasMember("type") && door["type"].IsString()) record.type = door["type"].GetString();
            layout.doors.push_back(record);
        }
    if (doc.HasMember("objects") && doc["objects"].IsArray())
        for (const auto& object : doc["objects"].GetArray()) {
            RoomLayout::ObjectRecord record{"", "", false, glm::vec3(0.0f)};
            // Unlike doors, a malformed object is kept as a blank record, so positions in the list
            // match those in the file.
            if (!object.IsObject()) {
                layout.objects.push_back(record);
                continue;
            }
            if (object.HasMember("name") && object["name"].IsString()) record.name = object["name"].GetString();
            if (object.HasMember("id")) {
                const auto& id = object["id"];
                // Ids come as text or as whole numbers; 7 and "7" both become "7", so ObjectPoint
                // can compare them as text.
                record.id = id.IsString() ? id.GetString() : id.IsInt() ? std::to_string(id.GetInt()) : "";
            }
            auto position = object.FindMember("position");
            if (position != object.MemberEnd() && position->value.IsArray() && position->value.Size() >= 3) {
                record.hasPosition = true;
                // A coordinate that is not a number counts as 0, and the position still counts as
                // present.
                for (rapidjson::SizeType i = 0; i < 3; ++i)
                    record.position[i] = position->value[i].IsNumber() ? position->value[i].GetFloat() : 0.0f;
            }
            layout.objects.push_back(record);
        }
    layout.ok = true;
    return layout;
}

// The first door with the id wins. One at x 12, y -6 gives (12, -2, 30); point is left alone when
// none matches.
bool DoorPanelPoint(const RoomLayout& room, int doorId, glm::vec3& point) {
    for (const RoomLayout::DoorRecord& door : room.doors)
        if (door.id == doorId) {
            // A door stands on the floor line of the back wall, which the
            // room puts 30 deep; its panel's middle is 4 above its foot.
            point = glm::vec3(door.x, door.y + 4.0f, 30.0f);
            return true;
        }
    return false;
}

// Name, id and a position must all be there, so a record without a position does not hide a later
// match. A position of (3, 2, -1) gives (3, 2, 29).
bool ObjectPoint(const RoomLayout& room, const std::string& name, const std::string& id, glm::vec3& point) {
    for (const RoomLayout::ObjectRecord& object : room.objects)
        if (object.name == name && object.id == id && object.hasPosition) {
            // Placed from the back wall, which the room puts 30 deep.
            point = object.position + glm::vec3(0.0f, 0.0f, 30.0f);
            return true;
        }
    return false;
}

bool TapePoint(const RoomLayout& room, const std::string& world, glm::vec3& point) {
    return ObjectPoint(room, "TAPE", world, point);
}

bool WorldBackground(const std::string& world, std::array<int, 3>& rgb, std::string& problem) {
    rapidjson::Document doc;
    if (!ReadDocument("tapes/" + world + ".json", doc, problem)) return false;
    if (!doc.HasMember("bgColor") || !Rgb3(doc["bgColor"], rgb)) {
        problem = "res/json/tapes/" + world + ".json has no \"bgColor\" of three numbers";
        return false;
    }
    return true;
}

bool PlateauBackground(std::array<int, 3>& rgb, std::string& problem) {
    rapidjson::Document doc;
    if (!ReadDocument("plateau.json", doc, problem)) return false;
    if (!doc.HasMember("bgColor") || !Rgb3(doc["bgColor"], rgb)) {
        problem = "res/json/plateau.json has no \"bgColor\" of three numbers";
        return false;
    }
    return true;
}

double TapeHue(const std::string& world) {
    // Sixteen tapes, 22.5 degrees apart, fill the circle: forest is 315, road 337.5, coast wraps
    // to 0 and druv ends at 292.5. Changing the order of the list changes the hues.
    for (size_t i = 0; i < std::size(kTapeOrder); ++i)
        if (world == kTapeOrder[i]) return std::fmod(315.0 + 22.5 * static_cast<double>(i), 360.0);
    return -1.0;
}

void HueOf(int r, int g, int b, double& hue, double& saturation, double& value) {
    // Value is the strongest channel and saturation the spread relative to it; black is guarded so
    // that nothing divides by zero.
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    value = high / 255.0;
    saturation = high > 0 ? static_cast<double>(high - low) / high : 0.0;
    // A grey has no hue, and its zero span could not be divided by; 0 stands in, so check
    // saturation before trusting the hue.
    if (high == low) {
        hue = 0.0;
        return;
    }
    const double span = high - low;
    // Each branch is centred on its channel's hue: red 0, green 120, blue 240. Adding 6 before the
    // remainder keeps reds that lean to blue positive: (255, 0, 128) gives about 330 rather than
    // -30.
    if (high == r)
        hue = 60.0 * std::fmod((g - b) / span + 6.0, 6.0);
    else if (high == g)
        hue = 60.0 * ((b - r) / span + 2.0);
    else
        hue = 60.0 * ((r - g) / span + 4.0);
}

bool OfHue(int r, int g, int b, double hue, double tolerance) {
    double h = 0.0, s = 0.0, v = 0.0;
    HueOf(r, g, b, h, s, v);
    // Pale and dark pixels are turned away first, as their hue means little and small channel
    // differences swing it widely.
    if (s < 0.45 || v < 0.35) return false;
    // The shorter way round the circle: for 350 against 10, 340 + 540 = 880 leaves 160, and 160 -
    // 180 is 20 degrees apart. The 540 keeps the remainder's input positive for hues within
    // 0..360.
    const double apart = std::fabs(std::fmod(h - hue + 540.0, 360.0) - 180.0);
    return apart <= tolerance;
}
