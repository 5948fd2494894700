/*
 * Turns a room's JSON file into a live room: outline, look, doors, objects, lights and emitters
 * become fields and entities, which are then wired to each other and given their saved state. Load
 * runs the readers in a fixed order, because doors look up scripts by name and the wiring needs
 * the room filled. BuildGeometry is a separate step that extrudes the outline read before it and
 * uploads the meshes, and OnLoad adjusts a few rooms by name. Bad records are logged and skipped
 * one by one, so a partly damaged file still gives a room.
 */
#include "world/Room.h"

#include <algorithm>
#include <set>

#include "app/DataFile.h"
#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/Log.h"
#include "scene/AmbientLight.h"
#include "scene/DirectionalLight.h"
#include "render/GL.h"
#include "render/MeshData.h"
#include "render/ModelData.h"
#include "scene/PointLight.h"
#include "render/ResourceManager.h"
#include "scene/SpotLight.h"
#include "scene/ParticleEmitter.h"
#include "scene/SceneManager.h"
#include "puzzles/WallSwitch.h"
#include "world/Door.h"
#include "world/RoomGeometry.h"
#include "world/LevelFileReader.h"
#include "world/RoomRows.h"
#include "world/SceneReaders.h"

namespace {

// One directory shared by all rooms; SetDirectory writes through this reference, so a change
// reaches every later FilePath call.
std::string& RoomDirectory() {
    static std::string directory = "res/json/rooms/";
    return directory;
}

// The rooms whose files are being read on this thread, outermost first. A
// surrogate of one of them would read that file again inside itself, and
// so on until the stack runs out.
std::vector<std::string>& RoomsBeingLoaded() {
    // Thread-local, so rooms read at the same time on two threads don't refuse each other. If A
    // holds a surrogate of B and B one of A, the list is A, B when A comes up again, and that
    // third load is refused.
    static thread_local std::vector<std::string> names;
    return names;
}

// Keeps the room on the list while its file is read, however the read ends.
class LoadingMark {
public:
    // Marks nest like the loads they stand in, so the last name on the list is this mark's own
    // when the destructor pops it.
    explicit LoadingMark(const std::string& name) { RoomsBeingLoaded().push_back(name); }
    ~LoadingMark() { RoomsBeingLoaded().pop_back(); }
    // A copy would pop a second name that it never pushed.
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;
};

// Used only to decide whether a door's type deserves a log line; the value itself comes from
// EnumDefinitions::ValueOf.
const char* const kHingeNames[] = {"HINGE_NONE",  "SWING_LEFT_IN", "SWING_LEFT_OUT", "SWING_RIGHT_IN",
                                   "SWING_RIGHT_OUT", "ROLLUP", "ROLLDOWN", "SWING_SPLIT", "SLIDE_SPLIT",
                                   "HEAVY_LEFT", "HEAVY_RIGHT", "DUCT", "ELEVATOR", "SEWER"};

bool IsHingeName(const std::string& text) {
    for (const char* hinge : kHingeNames)
        if (text == hinge) return true;
    return false;
}

// Every problem of a room file is logged under this name.
class RoomReader : public LevelFileReader {
public:
    RoomReader(const std::string& file, const std::string& where, const rapidjson::Value& object)
        : LevelFileReader("Room file", file, where, object) {}
};

// The back piece's zig-zag covers only a convex outline; a room of another
// shape still loads, with gaps or overlaps in its back.
void CheckOutline(const std::string& file, const std::vector<std::pair<float, float>>& nodes) {
    if (nodes.size() < 3) {
        if (!nodes.empty()) Log::Write("Room file " + file + ": \"nodes\" has fewer than three points; the room has no floor area.");
        return;
    }
    // Holds the direction of the last real corner, 0 until one is found. Either direction is
    // accepted, as long as the corners agree.
    int turns = 0;
    bool mixed = false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& a = nodes[i];
        // The indices wrap round, so the corners at the last and first points are checked too.
        const auto& b = nodes[(i + 1) % nodes.size()];
        const auto& c = nodes[(i + 2) % nodes.size()];
        // The cross product of edges a-b and b-c. For (0,0), (10,0), (10,10) it is 10 * 10 - 0 * 0
        // = 100, a turn with sign 1; the same points in reverse order give -1. The differences are
        // taken in double to lose less to rounding.
        const double cross = (static_cast<double>(b.first) - a.first) * (static_cast<double>(c.second) - b.second) -
                             (static_cast<double>(b.second) - a.second) * (static_cast<double>(c.first) - b.first);
        const int sign = cross > 0.0 ? 1 : (cross < 0.0 ? -1 : 0);
        // A point in the middle of a straight edge, or a repeated point, gives 0 and says nothing
        // about convexity.
        if (sign == 0) continue;
        if (turns != 0 && sign != turns) mixed = true;
        turns = sign;
    }
    if (turns == 0)
        Log::Write("Room file " + file + ": \"nodes\" all lie on one line; the room has no floor area.");
    else if (mixed)
        Log::Write("Room file " + file + ": \"nodes\" is not a convex outline; its back piece will not cover it.");
}

// The type value of a type name; a name the table lacks is no kind (and is
// not added to the table by asking).
int TypeValue(const std::string& typeName) {
    const auto& table = EnumDefinitions::NameTable();
    auto found = table.find(typeName);
    return found == table.end() ? -1 : found->second;
}

template <typename T>
void UploadArray(GLuint buffer, const std::vector<T>& data) {
    GL::BindArrayBuffer(buffer, true);
    GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
}

// GL stores the index buffer binding in the bound vertex array, so the mesh's own vertex array
// must be bound before this call.
void UploadIndices(GLuint buffer, const std::vector<unsigned int>& indices) {
    GL::BindElementArrayBuffer(buffer);
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                   indices.data(), GL_STATIC_DRAW);
}

// A piece owns its model and mesh: deleting the piece deletes both.
Entity3D* NewPiece() {
    auto* piece = new Entity3D();
    auto* model = new ModelData();
    model->mesh = new MeshData();
    model->mesh->CreateBuffers();
    piece->SetModelCopy(model);
    piece->ownsModelCopy = true;
    return piece;
}

// Needs the mesh's buffers to exist, which NewPiece sees to. The vertex array is unbound last, so
// that a later index buffer binding can't end up in this mesh.
void Upload(MeshData* mesh) {
    GL::BindVertexArray(mesh->vertexArray);
    UploadArray(mesh->positionBuffer, mesh->positions);
    UploadArray(mesh->texCoordBuffer, mesh->texCoords);
    UploadArray(mesh->normalBuffer, mesh->normals);
    UploadIndices(mesh->indexBuffer, mesh->indices);
    GL::BindVertexArray(0);
}

// Copies the arrays but uploads nothing: the caller can still set textures or make tangents, and
// must then call Upload itself.
Entity3D* MakeSurfacePiece(const RoomMeshArrays& arrays) {
    Entity3D* piece = NewPiece();
    MeshData* mesh = piece->model->mesh;
    mesh->positions = arrays.positions;
    mesh->texCoords = arrays.texCoords;
    mesh->normals = arrays.normals;
    mesh->indices = arrays.indices;
    return piece;
}

// The dark outside of a piece: its positions with every triangle turned
// round, unlit; the shell keeps only the indices it draws by.
Entity3D* MakeShell(const MeshData* source) {
    Entity3D* shell = NewPiece();
    shell->material.SetUnlit(true);
    shell->material.SetColor(Color(0.0627451f, 0.0627451f, 0.0627451f, 1.0f));
    MeshData* mesh = shell->model->mesh;
    mesh->indices = ReversedWinding(source->indices);
    // The positions go from the source's memory straight into the shell's own buffer, so the
    // source must already hold its arrays but needs to live only through this call. No normals or
    // texture coordinates are uploaded, as the shell has a single unlit colour.
    GL::BindVertexArray(mesh->vertexArray);
    UploadArray(mesh->positionBuffer, source->positions);
    UploadIndices(mesh->indexBuffer, mesh->indices);
    GL::BindVertexArray(0);
    return shell;
}

Texture2D* Texture(const std::string& name) { return ResourceManager::GetInstance()->GetTexture(name, true); }

// The light's kind number picks the cast, so it must agree with the light's real class. Each light
// is either handed to the room or deleted here, which is why a caller must finish its work across
// lights before passing the first one on.
void AddLightByKind(Room& room, Light* light, bool surrogate) {
    switch (light->lightType) {
    case 0:
        // A surrogate room sits in a scene that has its own ambient light;
        // the room's is not added, and so it is not kept either.
        if (surrogate)
            delete light;
        else
            room.AddAmbientLight(static_cast<AmbientLight*>(light));
        break;
    case 1: room.AddDirectionalLight(static_cast<DirectionalLight*>(light)); break;
    case 2: room.AddPointLight(static_cast<PointLight*>(light)); break;
    case 3: room.AddSpotLight(static_cast<SpotLight*>(light)); break;
    default: delete light; break;
    }
}

}  // namespace

Room::Room() {
    SetPosition(0.0f, 0.0f, 30.0f);
    SetPickable(true);
}

Room::~Room() {
    // Runs while the room's members still exist; they and the base class are destroyed only after
    // this body.
    if (scene) scene->RemoveEntity3D(this);
    navigationState = nullptr;
    factory = nullptr;
}

void Room::SetDirectory(const std::string& directory) { RoomDirectory() = directory; }

std::string Room::FilePath() const { return RoomDirectory() + name + ".json"; }

// Recomputes the bounds over all nodes and moves the view so that the middle of the outline lands
// on the origin. Nodes (0,0) and (40,20) give bounds 0 to 40 and 0 to 20, and a viewOffset of
// (-20,-10,0).
void Room::AddNode(float x, float y) {
    nodes.emplace_back(x, y);
    viewOffset = glm::vec3(0.0f);
    // Starting values that the first node replaces, given coordinates between -9999 and 9999.
    maxX = -9999.0f;
    minX = 9999.0f;
    maxY = -9999.0f;
    minY = 9999.0f;
    for (const auto& node : nodes) {
        if (node.first > maxX) maxX = node.first;
        if (node.first < minX) minX = node.first;
        if (node.second > maxY) maxY = node.second;
        if (node.second < minY) minY = node.second;
    }
    viewOffset = glm::vec3(-(maxX + minX) / 2.0f, -(maxY + minY) / 2.0f, 0.0f);
}

// The surrogate flag is set first because the door and light readers depend on it. The name is
// stored only after both refusals, so a refused room keeps its old name. A missing or unreadable
// file still returns true and leaves the room with its defaults.
bool Room::Load(const std::string& roomName, bool asSurrogate) {
    surrogate = asSurrogate;
    // The name comes from a factory or room file, and becomes a path.
    if (!IsPlainName(roomName)) {
        Log::Write("The room name \"" + LogValue(roomName) + "\" is not a plain name; no room file is read.");
        return false;
    }
    const std::vector<std::string>& loading = RoomsBeingLoaded();
    if (std::find(loading.begin(), loading.end(), roomName) != loading.end()) {
        Log::Write("Room file " + RoomDirectory() + loading.back() + ".json holds a surrogate of room \"" + roomName +
                   "\", whose file is already being read; the surrogate stays empty.");
        return false;
    }
    // Lives until Load returns, so the name is on the list during the object loading below, and
    // every early return takes it off again.
    const LoadingMark mark(roomName);
    name = roomName;
    const std::string file = FilePath();
    rapidjson::Document document;
    if (!ParseJsonFile(file, document)) return true;
    if (!document.IsObject()) {
        Log::Write("Room file " + file + " is not a JSON object; the room stays empty.");
        return true;
    }

    ReadTopKeys(document);
    ReadNodes(document);
    // Must come before the doors, which copy their enter script's text out of the scripts map.
    ReadScripts(document);
    const std::vector<Door*> fileDoors = ReadDoors(document);
    ReadPostprocess(document);

    const std::vector<Entity*> objects = LoadSceneObjects(document);
    for (Entity* object : objects) AddChild(object, -1);
    // ReadDoors only makes the doors; here they become children, which hands their ownership to
    // the room, and enter the doors list in file order. OnLoad picks doors by their place in that
    // list, so a skipped record moves the later ones forward.
    for (Door* door : fileDoors) {
        door->parentRoom = this;
        AddChild(door, -1);
        doors.push_back(door);
    }

    AddLights(document);
    for (ParticleEmitter* emitter : LoadSceneEmitters(document)) AddParticleEmitter(emitter);

    // The wiring waits until objects, doors, lights and emitters are all in the room, so a row can
    // reach a partner that stands later in the file. Types without a row are passed over.
    LinkCubemapProbes(objects);
    for (Entity* object : objects)
        if (RoomWiringRow row = FindRoomWiringRow(TypeValue(object->GetTypeName())))
            row(*this, object, objects);

    // Read after the wiring and before the restore: the file's value replaces one set by a wiring
    // row, and a restore row can still change it.
    RoomReader reader(file, "", document);
    reader.Bool("locked", locked);

    // Blocks this thread until the save thread is idle, so that Restore doesn't read state while
    // it is still being written.
    while (!GameIO::GetInstance()->IsSaveThreadIdle())
        DebugLog("Waiting for RoomIO thread to finish before loading room state...");
    Restore();
    return true;
}

void Room::ReadTopKeys(const rapidjson::Value& document) {
    const std::string file = FilePath();
    RoomReader reader(file, "", document);
    reader.Float("extrusionDepth", extrusionDepth);
    // The number is looked up only when the file gives a name; otherwise music keeps its default.
    if (reader.String("music", musicName)) music = EnumDefinitions::ValueOf(musicName);
    reader.String("ambient", ambient);
    if (const rapidjson::Value* up = reader.Find("upDirection")) {
        if (!JsonToVec3(*up, upDirection)) reader.Report("upDirection", "is not three numbers");
    }
    reader.Float("backSpecularPower", backSpecularPower);
    if (const rapidjson::Value* specular = reader.Find("backSpecularValue")) {
        // Integers only, from 0 to 255 by the division below: [255, 128, 0] becomes about (1.0,
        // 0.502, 0.0) with alpha 1. A value written as 128.0 is not an int to rapidjson and makes
        // the whole colour unusable, so the default stays. Elements after the third are ignored.
        const bool usable = specular->IsArray() && specular->Size() >= 3 && (*specular)[0].IsInt() &&
                            (*specular)[1].IsInt() && (*specular)[2].IsInt();
        if (usable)
            backSpecularValue = Color((*specular)[0].GetInt() / 255.0f, (*specular)[1].GetInt() / 255.0f,
                                      (*specular)[2].GetInt() / 255.0f, 1.0f);
        else
            reader.Report("backSpecularValue", "is not three integers");
    }
    reader.String("wallTexture", wallTexture);
    reader.String("floorTexture", floorTexture);
    reader.String("backTexture", backTexture);
    reader.String("backNormalTexture", backNormalTexture);
}

void Room::ReadNodes(const rapidjson::Value& document) {
    const std::string file = FilePath();
    const rapidjson::Value* array = FindArray(RoomReader(file, "", document), "nodes", true);
    if (!array) return;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const rapidjson::Value& node = (*array)[i];
        if (!node.IsObject()) {
            Log::Write("Room file " + file + ": nodes[" + std::to_string(i) + "] is not an object; it is skipped.");
            continue;
        }
        RoomReader reader(file, Element("nodes", i), node);
        float x = 0.0f, y = 0.0f;
        // Both coordinates are needed: a point with only one is dropped rather than placed at 0,
        // which would bend the outline. AddNode also keeps the bounds and viewOffset current after
        // each point.
        if (reader.Need(&RoomReader::Float, "x", x) && reader.Need(&RoomReader::Float, "y", y)) AddNode(x, y);
    }
    // Only now is the outline closed, so the corners that wrap round to the first point can be
    // judged.
    CheckOutline(file, nodes);
}

void Room::ReadScripts(const rapidjson::Value& document) {
    const std::string file = FilePath();
    const rapidjson::Value* array = FindArray(RoomReader(file, "", document), "scripts", false);
    if (!array) return;
    // Existing scripts are dropped only once the file is known to have an array for them.
    scripts.clear();
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const rapidjson::Value& script = (*array)[i];
        if (!script.IsObject()) {
            Log::Write("Room file " + file + ": scripts[" + std::to_string(i) + "] is not an object; it is skipped.");
            continue;
        }
        RoomReader reader(file, Element("scripts", i), script);
        std::string scriptName, text;
        // Both keys must be usable; when a name occurs twice, the later text replaces the earlier
        // one.
        if (reader.Need(&RoomReader::String, "name", scriptName) && reader.Need(&RoomReader::String, "src", text))
            scripts[scriptName] = text;
    }
}

// Returns the doors in file order without attaching them; until Load adds them as children, the
// returned list is the only thing here that holds them.
std::vector<Door*> Room::ReadDoors(const rapidjson::Value& document) {
    std::vector<Door*> made;
    const std::string file = FilePath();
    const rapidjson::Value* array = FindArray(RoomReader(file, "", document), "doors", true);
    if (!array) return made;
    std::set<int> ids;
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i) {
        const rapidjson::Value& record = (*array)[i];
        if (!record.IsObject()) {
            Log::Write("Room file " + file + ": doors[" + std::to_string(i) + "] is not an object; it is skipped.");
            continue;
        }
        RoomReader reader(file, Element("doors", i), record);
        std::string type;
        int id = 0;
        float x = 0.0f, y = 0.0f;
        // The checks stop at the first key that fails, so a record lacking several keys reports
        // only one of them before the summary line. No door has been allocated yet, so skipping
        // leaves nothing to free.
        if (!reader.Need(&RoomReader::String, "type", type) || !reader.Need(&RoomReader::Int, "id", id) ||
            !reader.Need(&RoomReader::Float, "x", x) || !reader.Need(&RoomReader::Float, "y", y)) {
            Log::Write("Room file " + file + ": doors[" + std::to_string(i) + "] lacks a usable key; the door is skipped.");
            continue;
        }
        if (!IsHingeName(type))
            Log::Write("Room file " + file + ": doors[" + std::to_string(i) + "] \"type\" is \"" + LogValue(type) +
                       "\", which is no kind of hinge; the door takes its enum value.");
        // The set serves only this message; a door with a repeated id is still made and kept.
        if (!ids.insert(id).second)
            Log::Write("Room file " + file + ": door id " + std::to_string(id) + " is used twice; arrivals find the first.");

        std::string customTexture, destinationRoom;
        reader.String("customTexture", customTexture);
        // Stays -1 when the record names no destination door, and goes to Setup like that.
        int destinationDoorID = -1;
        reader.Int("destinationDoorID", destinationDoorID);
        float z = 0.0f;
        reader.Float("z", z);
        reader.String("destinationRoom", destinationRoom);

        auto* door = new Door(customTexture);
        door->Setup(static_cast<EnumDefinitions::HingeType>(EnumDefinitions::ValueOf(type)), id, this, destinationDoorID, x, y, z, destinationRoom);

        // One variable serves all the switches below. Each is used only if its read succeeds, so
        // an absent key leaves the door as Setup made it instead of passing on the previous key's
        // value.
        bool flag = false;
        if (reader.Bool("locked", flag)) door->SetBlocked(flag);
        if (reader.Bool("enabledOnStart", flag)) door->enabled = flag;
        if (reader.Bool("stuck", flag)) door->SetHoldAjar(flag);
        int port = -1;
        if (reader.Int("destinationPort", port)) door->destinationPort = port;
        if (reader.Bool("portalToFirstPerson", flag)) door->portalToFirstPerson = flag;
        std::string scriptName;
        if (reader.String("enterScriptName", scriptName)) {
            door->enterScriptName = scriptName;
            // A name that the scripts map doesn't hold gives the door an empty text.
            door->enterScript = scripts[scriptName];
        }
        // Directly, not through SetBlocked: nothing of a surrogate room opens.
        if (surrogate) door->locked = true;
        made.push_back(door);
    }
    return made;
}

void Room::ReadPostprocess(const rapidjson::Value& document) {
    const std::string file = FilePath();
    RoomReader top(file, "", document);
    const rapidjson::Value* post = top.Find("postprocess");
    if (!post) return;
    if (!post->IsObject()) {
        top.Report("postprocess", "is not an object");
        return;
    }
    // The prefix puts the block's name into the reader's messages. Each value is read on its own,
    // so one bad number doesn't cost the other three.
    RoomReader reader(file, "postprocess ", *post);
    reader.Float("CSB_contrast", csbContrast);
    reader.Float("CSB_saturation", csbSaturation);
    reader.Float("CSB_brightness", csbBrightness);
    reader.Float("DOF_spread", dofSpread);
}

// Works in passes over the whole list: first the links, then the links a surrogate can't keep, and
// last the handover. Linking first lets a light follow one that comes later in the file.
void Room::AddLights(const rapidjson::Value& document) {
    const std::vector<Light*> lights = LoadSceneLights(document);
    for (Light* light : lights) {
        // A negative parentId means the light follows none.
        if (light->parentId < 0) continue;
        // The first light with the wanted id wins, and a light is never linked to itself, even if
        // its parentId equals its own id.
        for (Light* other : lights)
            if (other != light && other->id == light->parentId) {
                light->linkedLight = other;
                break;
            }
    }
    // A light must not follow an ambient light that a surrogate room deletes.
    if (surrogate)
        for (Light* light : lights)
            if (light->linkedLight && light->linkedLight->lightType == 0) light->linkedLight = nullptr;
    // Must be last, as it may delete lights that the passes above still read.
    for (Light* light : lights) AddLightByKind(*this, light, surrogate);
}

// Over the children as they stood before the pass: a row may drop its own
// child, or with it every child an earlier row only marked, so a place in
// the live list says nothing about who comes next. A child dropped before
// its turn is not visited.
void Room::Restore() {
    const std::vector<Entity*> order = children;
    for (Entity* child : order) {
        // Only the pointer is compared, so a child that was dropped, and perhaps deleted, is not
        // read.
        if (std::find(children.begin(), children.end(), child) == children.end()) continue;
        if (RoomRestoreRow row = FindRoomRestoreRow(TypeValue(child->GetTypeName())))
            row(*this, child);
    }
}

// Can be called again after the nodes or textures change: each call makes a complete new shell
// from the current fields. The pieces become children of the geometry entity, so they go together
// with it.
void Room::BuildGeometry() {
    // Nobody else holds the old shell: it goes, pieces and meshes with it,
    // at the room's next update.
    if (geometry) {
        geometry->SetDeleteOnRemoval(true);
        geometry->MarkForRemoval();
    }
    geometry = new Entity3D();
    geometry->drawnInPickingPass = false;

    // A separate floor is worth a piece only if it has a texture of its own. With wall "brick", a
    // floor of "" or "brick" gives none, while "tiles" gives one.
    const bool floorSeparate = !floorTexture.empty() && floorTexture != wallTexture;
    const RoomGeometryArrays arrays = BuildRoomGeometryArrays(nodes, extrusionDepth, floorSeparate);
    // These bounds replace the ones AddNode kept; viewOffset is not worked out again here.
    minX = arrays.minX;
    maxX = arrays.maxX;
    minY = arrays.minY;
    maxY = arrays.maxY;

    Entity3D* wall = MakeSurfacePiece(arrays.wall);
    if (!wallTexture.empty()) wall->material.diffuseTexture = Texture(wallTexture);
    Upload(wall->model->mesh);
    geometry->AddChild(wall);
    Entity3D* floor = nullptr;
    if (floorSeparate) {
        floor = MakeSurfacePiece(arrays.floor);
        floor->material.diffuseTexture = Texture(floorTexture);
        Upload(floor->model->mesh);
        geometry->AddChild(floor);
    }
    // The shells are made from the pieces' arrays in memory, so this has to follow
    // MakeSurfacePiece.
    geometry->AddChild(MakeShell(wall->model->mesh));
    if (floor) geometry->AddChild(MakeShell(floor->model->mesh));

    Entity3D* back = MakeSurfacePiece(arrays.back);
    if (!backTexture.empty()) back->material.diffuseTexture = Texture(backTexture);
    if (!backNormalTexture.empty()) back->material.SetNormalTexture(Texture(backNormalTexture));
    back->material.SetSpecularValue(backSpecularValue);
    back->material.SetSpecularIntensity(backSpecularPower);
    MeshData* backMesh = back->model->mesh;
    GL::BindVertexArray(backMesh->vertexArray);
    if (!backNormalTexture.empty()) {
        // Tangents are made only for a back with a normal texture, and usesTangents is set along
        // with them so the two agree.
        backMesh->GenerateTangents();
        back->usesTangents = true;
    }
    Upload(backMesh);
    geometry->AddChild(back);

    AddChild(geometry, 0);
    geometry->SetMatrixDirty(1);
}

namespace {

// The door of the list at index, or null, logged as what the hook skips.
Door* HookDoor(const Room& room, size_t index, const char* effect) {
    // Indices count from 0, so index 1 is the second door. In a room whose file gave one usable
    // door, 1 < 1 fails and the hook gets null instead of reading past the end of the list.
    if (index < room.doors.size()) return room.doors[index];
    Log::Write("Room \"" + room.name + "\" has no door " + std::to_string(index) + "; " + effect + " is skipped.");
    return nullptr;
}

}  // namespace

// The script's text is not used here: a room takes part if its file has a script named "onLoad",
// and its name then picks the adjustment. The view offsets are assigned, not added, so running
// this on every entry gives the same result each time.
void Room::OnLoad() {
    if (!scripts.count("onLoad")) return;
    if (name == "room_factory0_b0") {
        // Its wall switch gates the second door.
        auto* gate = usables.empty() ? nullptr : dynamic_cast<WallSwitch*>(usables[0]);
        // Only a switch that is off disables the door; one that is on leaves the door's state as
        // it was. The cast gives null for a usable of another class, which is handled like an
        // empty list.
        if (!gate)
            Log::Write("Room \"" + name + "\" has no wall switch as its first usable; its second door keeps its state.");
        else if (!gate->on)
            if (Door* door = HookDoor(*this, 1, "disabling its second door")) door->enabled = false;
    } else if (name == "room_factory0_c1") {
        // Replaces the centred offset from AddNode on all axes; the factory4 rooms below set only
        // y and keep the centred x.
        viewOffset = glm::vec3(-22.5f, -22.5f, 0.0f);
    } else if (name == "room_factory0_c2") {
        viewOffset = glm::vec3(-12.5f, -37.5f, 0.0f);
    } else if (name == "room_factory0_c4") {
        viewOffset = glm::vec3(-29.0f, -7.5f, 0.0f);
    } else if (name == "room_factory4_a0") {
        viewOffset.y = -40.0f;
    } else if (name == "room_factory4_a1") {
        viewOffset.y = -20.0f;
        if (Door* door = HookDoor(*this, 1, "holding its second door ajar")) door->SetHoldAjar(true);
    } else if (name == "room_factory4_a2") {
        viewOffset.y = -60.0f;
    } else if (name == "room_factory4_c0") {
        viewOffset.y = -30.0f;
    } else if (name == "room_factory4_d0") {
        if (Door* door = HookDoor(*this, 0, "disabling its first door")) door->enabled = false;
    } else if (name == "room_factory4_b1" || name == "room_factory4_b2") {
        viewOffset.y = -35.0f;
    }
}

// Passes the call to the direct children. The size is read again at each step, so a child that
// changes the list during its call leaves no stale iterator behind.
void Room::SaveState() {
    for (size_t i = 0; i < children.size(); ++i) children[i]->SaveState();
}

// Calls each child's own LoadState; the restore rows that run at the end of Load are a separate
// path and are not used here.
void Room::LoadState() {
    for (size_t i = 0; i < children.size(); ++i) children[i]->LoadState();
}
