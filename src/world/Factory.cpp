/*
 * Reads a factory file into a Factory. Load checks the path, keeps the text in fileText and calls
 * Parse, which fills the top values, normals, rooms, ports, lights and emitters; LoadObjects then
 * builds the exterior and hangs the ports on it. The order matters, because ports point into the
 * normals and must exist before the exterior can take them. Damaged entries are logged and the
 * rest is still read. Until exteriorHandedOver is set the factory deletes its exterior itself;
 * after that it deletes only its rooms.
 */
#include "world/Factory.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"
#include "effects/TwinkleBudget.h"
#include "effects/TwinkleVolume.h"
#include "scene/Light.h"
#include "scene/Entity3D.h"
#include "scene/ParticleEmitter.h"
#include "world/ElevatorPort.h"
#include "world/LevelFileReader.h"
#include "world/Port.h"
#include "world/RollPort.h"
#include "world/Room.h"
#include "world/SceneReaders.h"

namespace {

// Must stay in lower case, as Load lowers the path before comparing it with this and with the
// suffix.
const std::string kFactoryFolder = "res/json/factories/";
const std::string kJsonSuffix = ".json";

class FactoryReader : public LevelFileReader {
public:
    FactoryReader(const std::string& file, const std::string& where, const rapidjson::Value& object)
        : LevelFileReader("Factory file", file, where, object) {}

    // A required array of three numbers.
    bool Vec3(const char* key, glm::vec3& out, bool required) const {
        const rapidjson::Value* value = Find(key);
        if (!value) {
            // An optional key may be missing without a word, but one that is present and damaged
            // is reported either way.
            if (required) Report(key, "is missing");
            return false;
        }
        if (JsonToVec3(*value, out)) return true;
        return Report(key, "is not three numbers");
    }
};

// Only a plain name in the factories' folder: the name comes from the
// settings and the save, and must not lead the reader anywhere else.
bool IsFactoryPath(const std::string& path) {
    // At least one character must remain for the name. Folder and suffix take 19 and 5 characters,
    // so a path of 24 or fewer is refused, and the subtraction below cannot go under zero.
    if (path.size() <= kFactoryFolder.size() + kJsonSuffix.size()) return false;
    if (path.compare(0, kFactoryFolder.size(), kFactoryFolder) != 0) return false;
    if (path.compare(path.size() - kJsonSuffix.size(), kJsonSuffix.size(), kJsonSuffix) != 0) return false;
    // What lies between folder and suffix: "res/json/factories/a.json" leaves "a".
    return IsPlainName(path.substr(kFactoryFolder.size(), path.size() - kFactoryFolder.size() - kJsonSuffix.size()));
}

// HEX_DOOR, an unknown type and an empty one give a plain Port. What makes a port hexagonal is set
// in ReadPort, not by the class.
Port* MakePort(const std::string& type) {
    if (type == "ROLL" || type == "HEX_ROLL") return new RollPort();
    if (type == "ELEVATOR") return new ElevatorPort(false);
    if (type == "ELEVATOR_B") return new ElevatorPort(true);
    return new Port();
}

}  // namespace

Factory::~Factory() {
    // Rooms are never part of the hand-over, so they go in either case.
    for (Room* room : rooms) delete room;
    rooms.clear();
    if (exteriorHandedOver) return;
    // Nothing reached a scene: ports that hang on no object go on their
    // own, the rest with the root.
    for (Port* port : ports)
        if (!port->parent) delete port;
    // Ports are dealt with before the root, while their parent can still be read. Deleting the
    // root takes the attached ones with it, and the loop would then touch freed memory.
    ports.clear();
    delete root;
    root = nullptr;
    for (Light* light : lights) delete light;
    lights.clear();
    for (ParticleEmitter* emitter : emitters) delete emitter;
    emitters.clear();
}

void Factory::ClearCache() {}

// Never returns null: each early return hands back the factory with its path set and its contents
// empty, so callers have to look at the contents to see whether the load worked.
Factory* Factory::Load(std::string path, bool withObjects) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto* factory = new Factory();
    factory->file = path;
    if (!IsFactoryPath(path)) {
        Log::Write("Factory path \"" + LogValue(path) + "\" is not a plain name in " + kFactoryFolder +
                   "; no factory is read.");
        return factory;
    }
    // Tested before the file is opened, so nothing is read from a path that is not a regular file.
    if (NamesSpecialFile(path)) {
        Log::Write("Factory file " + path + " is not a regular file; no factory is read.");
        return factory;
    }
    // Whole, as stored: a line-by-line read would add a byte the scrambled
    // text never held.
    factory->fileText = ReadDataFile(path);
    // Empty text alone is not taken as a read failure: a file that exists but is empty goes on to
    // Parse.
    if (factory->fileText.empty() && !std::filesystem::exists(path)) {
        Log::Write("Factory file " + path + " could not be read; the factory stays empty.");
        return factory;
    }
    factory->Parse();
    // A text that is no JSON object has been reported once already.
    if (withObjects && factory->readable) factory->LoadObjects();
    return factory;
}

// Parse and LoadObjects each parse fileText anew, since the document lives only inside the calling
// method. False means the document must not be used.
bool Factory::ParseText(rapidjson::Document& document) const {
    if (!ParseJsonText(fileText, document, file)) return false;
    if (document.IsObject()) return true;
    Log::Write("Factory file " + file + " is not a JSON object; the factory stays empty.");
    return false;
}

void Factory::Parse() {
    rapidjson::Document document;
    if (!ParseText(document)) return;
    // Set as soon as the text proves to be an object. Damaged keys further down do not take it
    // back, so LoadObjects still runs for a partly readable file.
    readable = true;
    ReadTopKeys(document);
    // Normals have to be complete before the first port is read: ports check their index against
    // the list and keep a pointer into it, which a later push_back could leave dangling.
    ReadNormals(document);
    ReadRooms(document);
    if (const rapidjson::Value* array = FindArray(FactoryReader(file, "", document), "ports", true))
        for (rapidjson::SizeType i = 0; i < array->Size(); ++i) ReadPort((*array)[i], i);
    lights = LoadSceneLights(document);
    emitters = LoadSceneEmitters(document);
}

void Factory::ReadTopKeys(const rapidjson::Value& document) {
    FactoryReader reader(file, "", document);
    reader.Need(&LevelFileReader::String, "label", label);
    reader.String("section", section);
    // music keeps its default of 0 when the file gives no usable name.
    if (reader.String("music", musicName)) music = EnumDefinitions::ValueOf(musicName);
    reader.Float("musicLength", musicLength);
    reader.Float("normalOffset", normalOffset);
    const rapidjson::Value* colour = FindArray(reader, "backgroundColor", true);
    if (!colour) return;
    // Further entries are ignored, and a decimal such as 0.5 is refused. The default white stays
    // when the array is not usable.
    const bool usable = colour->Size() >= 3 && (*colour)[0].IsInt() && (*colour)[1].IsInt() && (*colour)[2].IsInt();
    if (!usable) {
        reader.Report("backgroundColor", "is not three integers");
        return;
    }
    // Scales 0 to 255 down to 0 to 1, so 51 becomes 0.2. Alpha is always 1.
    backgroundColor = Color((*colour)[0].GetInt() / 255.0f, (*colour)[1].GetInt() / 255.0f,
                            (*colour)[2].GetInt() / 255.0f, 1.0f);
}

void Factory::ReadNormals(const rapidjson::Value& document) {
    normals.clear();
    const rapidjson::Value* array = FindArray(FactoryReader(file, "", document), "normals", true);
    if (!array) return;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        // Declared inside the loop so each entry starts from zero and takes nothing over from the
        // one before.
        glm::vec3 v(0.0f);
        // A damaged entry still takes its place: the ports count by index.
        if (!JsonToVec3((*array)[i], v))
            Log::Write("Factory file " + file + ": \"normals\"[" + std::to_string(i) +
                       "] is not three numbers; it points nowhere.");
        // The flag goes by place: entry 0 gets it even when it is damaged.
        normals.push_back({v.x, v.y, v.z, i == 0});
    }
}

void Factory::ReadRooms(const rapidjson::Value& document) {
    rooms.clear();
    const rapidjson::Value* array = FindArray(FactoryReader(file, "", document), "rooms", true);
    if (!array) return;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const rapidjson::Value& element = (*array)[i];
        auto* room = new Room();
        // Set before Load, so the room already knows its factory while it reads its own file.
        room->factory = this;
        // A damaged entry still takes its place: the ports count rooms by
        // index.
        if (!element.IsString())
            Log::Write("Factory file " + file + ": \"rooms\"[" + std::to_string(i) + "] is not a string; the room stays empty.");
        else if (!room->Load(std::string(element.GetString(), element.GetStringLength()), false))
            Log::Write("Factory file " + file + ": \"rooms\"[" + std::to_string(i) +
                       "] gives no room; the room stays empty.");
        // Reached in each of the three cases, so rooms has as many entries as the file's array.
        rooms.push_back(room);
    }
}

void Factory::ReadPort(const rapidjson::Value& record, rapidjson::SizeType index) {
    const std::string where = Element("ports", index);
    if (!record.IsObject()) {
        Log::Write("Factory file " + file + ": " + where + "is not an object; it is skipped.");
        return;
    }
    FactoryReader reader(file, where, record);
    // Starts at -1 so that a missing "normal" fails the range test below.
    int normalIndex = -1;
    reader.Need(&LevelFileReader::Int, "normal", normalIndex);
    // Tested before the port is made, so returning here leaves nothing to delete. Unlike rooms and
    // normals, a skipped port leaves no placeholder, and later ones move up in the list.
    if (normalIndex < 0 || normalIndex >= static_cast<int>(normals.size())) {
        Log::Write("Factory file " + file + ": " + where + "\"normal\" names no entry of \"normals\"; the port is skipped.");
        return;
    }
    std::string type;
    reader.Need(&LevelFileReader::String, "type", type);
    Port* port = MakePort(type);
    reader.Need(&LevelFileReader::Int, "id", port->id);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int toRoom = -1, toDoor = -1;
    reader.Need(&LevelFileReader::Float, "x", x);
    reader.Need(&LevelFileReader::Float, "y", y);
    reader.Need(&LevelFileReader::Float, "z", z);
    reader.Need(&LevelFileReader::Int, "destinationRoom", toRoom);
    reader.Need(&LevelFileReader::Int, "destinationDoor", toDoor);
    port->Setup(x, y, z, toRoom, toDoor, this);
    float scale = 1.0f;
    if (reader.Float("scale", scale)) port->SetScale(scale, scale, scale);
    reader.Bool("final", port->final);
    port->normalIndex = normalIndex;
    // Points into the factory's own vector, so normals must not grow or be cleared while ports are
    // in use.
    port->normal = &normals[normalIndex];
    const FactoryNormal& n = normals[normalIndex];

    if (type != "HEX_DOOR" && type != "HEX_ROLL") {
        // Turns about y only: a normal along +x gives 0, one along +z about -1.57. The normal's y
        // plays no part.
        port->SetRotation(0.0f, std::atan2(-n.z, n.x), 0.0f);
    } else {
        port->hex = true;
        float hx = n.x, hz = n.z;
        // Replaces only the direction used for turning. The port's normal and normalIndex still
        // name the entry from "normals".
        if (reader.Vec3("overrideNormal", port->overrideNormal, false)) {
            hx = port->overrideNormal.x;
            hz = port->overrideNormal.z;
        }
        const float length = std::sqrt(hx * hx + hz * hz);
        // A normal such as (0, 1, 0) has length 0 here and would divide by zero; the finite test
        // catches squares that overflow.
        if (length > 0.0f && std::isfinite(length)) {
            // Flattened and scaled to length 1: x 3 and z 4 have length 5 and give (0.6, 0, 0.8).
            const glm::vec3 d(hx / length, 0.0f, hz / length);
            // With the eye at the origin the matrix is a pure rotation. As d lies flat it can
            // never be parallel to the up vector, which lookAt could not handle.
            port->customRotationMatrix = glm::lookAt(glm::vec3(0.0f), d, glm::vec3(0.0f, 1.0f, 0.0f));
            port->customRotation = true;
        } else {
            Log::Write("Factory file " + file + ": " + where + "faces straight up or down; the port is not turned.");
        }
        reader.Vec3("overrideRotation", port->overrideRotation, false);
        reader.Vec3("overridePosition", port->overridePosition, false);
        // A hex port carries its place in origin with the signs turned: x 2, y 1, z -5 gives (-2,
        // -1, 5). The position that Setup was given is then reset to zero.
        port->origin = -glm::vec3(x, y, z);
        port->SetPosition(0.0f, 0.0f, 0.0f);
    }
    ports.push_back(port);
}

void Factory::LoadObjects() {
    rapidjson::Document document;
    if (!ParseText(document)) return;
    // An existing root is reused, so a second call adds to it instead of leaking the first.
    if (!root) root = new Entity3D();
    root->pickable = true;
    root->useFrustumCulling = false;
    root->SetMatrixDirty(1);
    FactoryReader reader(file, "", document);
    glm::vec3 v(0.0f);
    // A missing or damaged value is reported and the root keeps its own position; the scale works
    // the same way.
    if (reader.Vec3("rootPosition", v, true)) root->SetPosition(v.x, v.y, v.z);
    if (reader.Vec3("rootScale", v, true)) root->SetScale(v.x, v.y, v.z);
    root->UpdateMatrix();

    Entity3D* last = nullptr;
    TwinkleBudget twinkleBudget;
    // The entities returned belong to this loop: each one is either deleted or added to the root.
    // The budget goes in by pointer so that the extra twinkles below are drawn from the same one.
    for (Entity* entity : LoadSceneObjects(document, &twinkleBudget)) {
        auto* object = dynamic_cast<Entity3D*>(entity);
        if (!object) {
            Log::Write("Factory file " + file + ": an object that is not a 3D entity has no place outside; it is dropped.");
            delete entity;
            continue;
        }
        // The reader made this volume's twinkles once; the exterior has
        // always shown them twice over.
        if (object->GetTypeName() == "TWINKLE_VOLUME")
            if (auto* twinkles = dynamic_cast<TwinkleVolume*>(object)) twinkleBudget.Generate(*twinkles);
        object->useFrustumCulling = false;
        object->SetMatrixDirty(1);
        root->AddChild(object);
        object->UpdateMatrix();
        // Only objects that were kept count, so a dropped entity at the end of the list does not
        // become the holder.
        last = object;
    }

    // Runs once the objects are complete and before the ports are attached, so root->children
    // holds no port of this file even when the root becomes the holder.
    LinkCubemapProbes(root->children);

    Entity3D* holder = last;
    if (!holder) {
        Log::Write("Factory file " + file + ": \"objects\" gives no entity; the ports hang on the root.");
        holder = root;
    }
    holder->pickable = true;
    // From here a port goes when its holder is deleted, which is why the destructor skips ports
    // that have a parent.
    for (Port* port : ports) holder->AddChild(port, 0);
}

// Drops the pointers without deleting, since the scene already has. Rooms stay, as the factory
// still owns them; the flag keeps the destructor away from the exterior.
void Factory::ForgetExterior() {
    exteriorHandedOver = true;
    root = nullptr;
    ports.clear();
    lights.clear();
    emitters.clear();
}

// Reaches the rooms loaded so far; the pointer is passed on and the factory keeps no copy of it.
void Factory::SetNavigationState(RoomHost* state) {
    for (Room* room : rooms)
        if (room) room->navigationState = state;
}
