// Every kind of file the game reads, each damaged every way that applies to
// it: the loader logs what is wrong with the file (where it logs at all) and
// gives what it gives for a file it cannot use, or loads what it can, and the
// game goes on. No crash, no hang, no sanitizer report, no exception.
//
// A loader added later joins the table of kinds below; the damages are made
// from a real file of its kind, so it is tested against them all at once.
// Left out are the files read only by a state as it is built, each tested
// with its state: the hub's home file (BetweenStateInput_test), the
// plateau's level (FirstPersonState_test), the final scene (FinalState_test)
// and the ending's sections (EndingState_test).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "app/InputBindings.h"
#include "app/JsonFile.h"
#include "app/LocalStringDatabase.h"
#include "app/SettingsIO.h"
#include "app/Tweener.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "audio/SdlMixer.h"
#include "audio/SoundInstance.h"
#include "items/Tape.h"
#include "render/Color.h"
#include "render/ModelData.h"
#include "render/ResourceManager.h"
#include "render/ShaderLibrary.h"
#include "render/Surface.h"
#include "render/Text.h"
#include "render/Texture2D.h"
#include "render/TextureCubemap.h"
#include "scene/CameraPath.h"
#include "scene/Entity2D.h"
#include "scene/EmitterDefinition.h"
#include "scene/Light.h"
#include "scene/ParticleEmitter.h"
#include "scene/PathNodes.h"
#include "states/EndingListing.h"
#include "states/TapeWorldFile.h"
#include "states/WorldMap.h"
#include "support/LogCapture.h"
#include "support/RecordingGL.h"
#include "support/ShippedResources.h"
#include "support/TempDir.h"
#include "ui/VoiceSequence.h"
#include "world/EntityFactory.h"
#include "world/Factory.h"
#include "world/HeightArea.h"
#include "world/Room.h"
#include "world/SceneReaders.h"

namespace {

namespace fs = std::filesystem;

// How a kind's files are written, which decides the damages that apply.
enum class Form {
    Json,
    KeyValue,  // the settings and the save: "key value" entries split by carriage returns
    Obj,       // models and height areas
    Binary,    // images, fonts, sounds
};

// --- Making the damaged files --------------------------------------------------

enum class Edit { None, ObjectsToArrays, NumbersToStrings, StringsToObjects, Numbers };

std::string Serialised(const rapidjson::Value& value) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value.Accept(writer);
    return text.GetString();
}

// The document written again with the edit made at every level; every number
// becomes the text given (which need not be valid JSON).
std::string Rewritten(const rapidjson::Value& value, Edit edit, const std::string& number) {
    std::string out;
    if (value.IsObject()) {
        const bool asArray = edit == Edit::ObjectsToArrays;
        out += asArray ? "[" : "{";
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
            if (member != value.MemberBegin()) out += ",";
            if (!asArray) out += Serialised(member->name) + ":";
            out += Rewritten(member->value, edit, number);
        }
        return out + (asArray ? "]" : "}");
    }
    if (value.IsArray()) {
        out += "[";
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            if (i > 0) out += ",";
            out += Rewritten(value[i], edit, number);
        }
        return out + "]";
    }
    if (value.IsString() && edit == Edit::StringsToObjects) return "{\"name\":{}}";
    if (value.IsNumber() && edit == Edit::NumbersToStrings) return "\"" + Serialised(value) + "\"";
    if (value.IsNumber() && edit == Edit::Numbers) return number;
    return Serialised(value);
}

// The number as a decimal, so the settings store takes it for one.
std::string WithFraction(const std::string& number) {
    const size_t exponent = number.find('e');
    return exponent == std::string::npos ? number + ".0" : number.substr(0, exponent) + ".0" + number.substr(exponent);
}

bool IsNumber(const std::string& token) {
    if (token.empty()) return false;
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    return end == token.c_str() + token.size();
}

// Every number of the entries' values (settings) or of the vertex lines
// (OBJ) replaced by the text.
std::string WithNumbersReplaced(const std::string& text, Form form, const std::string& number) {
    std::string out;
    if (form == Form::KeyValue) {
        std::istringstream entries(text);
        for (std::string entry; std::getline(entries, entry, '\r');) {
            const size_t space = entry.find(' ');
            if (space != std::string::npos && IsNumber(entry.substr(space + 1)))
                entry = entry.substr(0, space + 1) +
                        (entry.find('.', space) != std::string::npos ? WithFraction(number) : number);
            out += (out.empty() ? "" : "\r") + entry;
        }
        return !text.empty() && text.back() == '\r' ? out + "\r" : out;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("v ", 0) == 0 || line.rfind("vn ", 0) == 0 || line.rfind("vt ", 0) == 0) {
            std::istringstream fields(line);
            std::string field;
            fields >> field;
            std::string edited = field;
            while (fields >> field) edited += " " + (IsNumber(field) ? number : field);
            line = edited;
        }
        out += line + "\n";
    }
    return out;
}

using Text = std::optional<std::string>;

struct Damage {
    const char* name;
    // The damaged text made from an intact one; none when the damage does
    // not apply to the form, or changes nothing in this file.
    std::function<Text(const std::string& intact, Form form)> make;
    // Not a file: a FIFO or a directory stands at the path.
    enum class Special { None, Fifo, Directory } special = Special::None;
};

Text JsonEdit(const std::string& intact, Form form, Edit edit, const std::string& number = "") {
    if (form != Form::Json) return std::nullopt;
    rapidjson::Document document;
    document.Parse(intact.data(), intact.size());
    if (document.HasParseError()) return std::nullopt;
    const std::string edited = Rewritten(document, edit, number);
    if (edited == Rewritten(document, Edit::None, "")) return std::nullopt;
    return edited;
}

Text NumberDamage(const std::string& intact, Form form, const std::string& number) {
    if (form == Form::Json) return JsonEdit(intact, form, Edit::Numbers, number);
    if (form == Form::Binary) return std::nullopt;
    const std::string edited = WithNumbersReplaced(intact, form, number);
    if (edited == WithNumbersReplaced(intact, form, "")) return std::nullopt;
    return edited;
}

const std::vector<Damage>& Damages() {
    static const std::vector<Damage> damages = [] {
        std::vector<Damage> list = {
            {"empty", [](const std::string&, Form) { return Text(""); }},
            {"cut_in_half", [](const std::string& intact, Form) { return Text(intact.substr(0, intact.size() / 2)); }},
            {"arrays_for_objects",
             [](const std::string& intact, Form form) { return JsonEdit(intact, form, Edit::ObjectsToArrays); }},
            {"strings_for_numbers",
             [](const std::string& intact, Form form) { return JsonEdit(intact, form, Edit::NumbersToStrings); }},
            {"objects_for_strings",
             [](const std::string& intact, Form form) { return JsonEdit(intact, form, Edit::StringsToObjects); }},
        };
        // The last four are no JSON numbers: the parser, without the flag
        // for them, refuses them as the 1e400 it cannot store.
        for (const char* number : {"1e308", "-1e308", "1e400", "NaN", "Infinity", "-Infinity"})
            list.push_back({number, [number](const std::string& intact, Form form) {
                                return NumberDamage(intact, form, number);
                            }});
        list.push_back({"fifo", nullptr, Damage::Special::Fifo});
        list.push_back({"directory", nullptr, Damage::Special::Directory});
        return list;
    }();
    return damages;
}

// Whether the damage leaves nothing of the file that a loader could use.
bool Unusable(const Damage& damage, Form form, bool refusesCutFiles) {
    const std::string name = damage.name;
    if (damage.special != Damage::Special::None || name == "empty") return true;
    if (name == "cut_in_half") return refusesCutFiles;
    if (form != Form::Json) return false;
    // The parser refuses these; an object turned array is no document any
    // reader takes.
    return name == "arrays_for_objects" || name == "1e400" || name == "NaN" || name == "Infinity" ||
           name == "-Infinity";
}

// --- The kinds of file ------------------------------------------------------------

struct Kind {
    const char* name;
    Form form;
    // An intact file of the kind: shipped, or made by the game's own
    // writer.
    std::function<std::string()> intact;
    // Where the loader reads the file named stem, below the working
    // directory.
    std::function<std::string(const std::string& stem)> path;
    // Loads the file named stem as the game does; true when the loader gave
    // its result for a file it cannot use (nothing loaded, the defaults).
    std::function<bool(const std::string& stem)> load;
    // What the log names when the file cannot be used; null when the
    // loader logs nothing, empty when the path itself is named.
    const char* logged = "";
    // A file cut short is refused whole, not read in part.
    bool refusesCutFiles = false;
};

std::string Shipped(const std::string& path) { return ReadWholeFile(std::string(HARROWTONE_SOURCE_DIR) + "/" + path); }

// A store file as the game writes it, with a value of every type.
std::string WrittenStore(bool settings) {
    TempDir dir;
    GameIO store(dir.Path() + "/", "store");
    store.SetInt(settings ? "RES_W" : "TAPE_FOREST_STATE", 1280, false);
    store.SetInt(settings ? "RES_H" : "GEMS", 720, false);
    store.SetFloat(settings ? "MUSIC_VOLUME" : "PLAY_TIME", 0.75f, false);
    store.SetBool(settings ? "FULLSCREEN" : "SEEN_INTRO", true, false);
    store.SetString(settings ? "LANGUAGE" : "LAST_STATE", settings ? "english" : "ROOM", false);
    store.WriteFile();
    return ReadWholeFile(store.GetFilePath());
}

// The real mixer on SDL's dummy driver, opened for one load.
class DummyAudioDevice {
public:
    DummyAudioDevice() {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        hadDriver = driver != nullptr;
        if (hadDriver) previousDriver = driver;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) == 0;
    }
    ~DummyAudioDevice() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (hadDriver)
            setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    bool ok = false;

private:
    bool hadDriver = false;
    std::string previousDriver;
};

// Tracks by state: 1 is Forest.
const int kMusicState = 1;

// Runs the load with the game's audio manager over the real mixer on SDL's
// dummy driver; a device that cannot open fails the case.
bool WithAudio(const std::function<bool(AudioManager&)>& load) {
    DummyAudioDevice device;
    if (!device.ok) {
        ADD_FAILURE() << "no audio device: " << SDL_GetError();
        return true;
    }
    Tweener tweener;
    AudioManager audio(*SdlMixer::GetInstance(), tweener);
    const bool gaveUp = load(audio);
    audio.Shutdown();
    return gaveUp;
}

std::string Json(const std::string& stem) { return "res/" + stem + ".json"; }

template <typename T>
void DeleteAll(const std::vector<T*>& items) {
    for (T* item : items) delete item;
}

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"settings", Form::KeyValue, [] { return WrittenStore(true); },
         [](const std::string&) { return std::string("user/settings"); },
         [](const std::string&) {
             SettingsIO settings("user/");
             const bool loaded = settings.Load();
             // A number out of the store's range is kept as text, never as
             // a value the game would take.
             EXPECT_TRUE(std::isfinite(settings.GetFloat("MUSIC_VOLUME")));
             EXPECT_GE(settings.GetInt("RES_W"), -1);
             return !loaded;
         },
         "Settings file"},
        {"save", Form::KeyValue, [] { return WrittenStore(false); },
         [](const std::string& stem) { return "user/" + stem; },
         [](const std::string& stem) { return !GameIO("user/", stem).Load(); }, "Settings file"},
        {"input bindings", Form::Json, [] { return Shipped("res/inputs.json"); }, Json,
         [](const std::string& stem) {
             const bool loaded = LoadInputBindingsFromFile(Json(stem));
             return !loaded && GetInputBindings().empty();
         },
         "", true},
        {"local strings", Form::Json, [] { return Shipped("res/strings.json"); }, Json,
         [](const std::string& stem) {
             LocalStringDatabase strings("res/", stem + ".json");
             return !strings.Load() && strings.GetText("CONTINUE_BUTTON", 0) == "CONTINUE_BUTTON";
         },
         "", true},
        {"resource manifest", Form::Json, [] { return Shipped("res/manifest.json"); }, Json,
         [](const std::string& stem) {
             ResourceManager manager;
             manager.ReadManifest(Json(stem));
             return manager.GetModel("cube") == nullptr;
         },
         "", true},
        {"resource sections", Form::Json, [] { return Shipped("res/sections.json"); }, Json,
         [](const std::string& stem) {
             ResourceManager manager;
             manager.ReadSections(Json(stem));
             return !manager.HasSection("GLOBAL");
         },
         "", true},
        {"world map", Form::Json, [] { return Shipped("res/map.json"); }, Json,
         [](const std::string& stem) {
             WorldMap map("FACTORY0", Json(stem));
             return map.GetFactories().empty() && map.children.empty();
         },
         "", true},
        {"room", Form::Json, [] { return Shipped("res/json/rooms/room_factory0_c1.json"); },
         [](const std::string& stem) { return "res/json/rooms/" + stem + ".json"; },
         [](const std::string& stem) {
             Room room;
             room.Load(stem, false);
             room.BuildGeometry();
             return room.nodes.empty() && room.GetDoors().empty() && room.children.size() == 1;
         },
         "", true},
        {"factory", Form::Json, [] { return Shipped("res/json/factories/hexfactory.json"); },
         [](const std::string& stem) { return "res/json/factories/" + stem + ".json"; },
         [](const std::string& stem) {
             std::unique_ptr<Factory> factory(Factory::Load("res/json/factories/" + stem + ".json", true));
             return factory->label.empty() && factory->GetRooms().empty() && factory->GetPorts().empty() &&
                    factory->GetRoot() == nullptr;
         },
         "", true},
        // As the tape world's state reads it, and as a tape takes its skin.
        {"tape world", Form::Json, [] { return Shipped("res/json/tapes/forest.json"); },
         [](const std::string& stem) { return "res/json/tapes/" + stem + ".json"; },
         [](const std::string& stem) {
             const bool skinned = Tape::LoadSkin(stem) != nullptr;
             const std::string path = "res/json/tapes/" + stem + ".json";
             rapidjson::Document document;
             if (!ParseJsonFile(path, document) || !document.IsObject()) return !skinned;
             TapeWorldFile file;
             file.Read(document, path);
             DeleteAll(LoadSceneEmitters(document));
             DeleteAll(LoadSceneObjects(document));
             DeleteAll(LoadSceneLights(document));
             return false;
         },
         "", true},
        {"ending listing", Form::Json, [] { return Shipped("res/json/ending/listing.json"); },
         [](const std::string& stem) { return "res/json/ending/" + stem + ".json"; },
         [](const std::string& stem) {
             EndingListing listing;
             listing.Read(stem);
             listing.Preload();
             return listing.names.empty() && listing.texts.empty();
         },
         "", true},
        {"camera path", Form::Json, [] { return Shipped("res/json/ending/cam_drift.json"); },
         [](const std::string& stem) { return "res/json/" + stem + ".json"; },
         [](const std::string& stem) {
             CameraPath path(stem);
             path.Evaluate(1.0f);
             return path.keyframes.empty();
         },
         "", true},
        {"particle emitter", Form::Json, [] { return Shipped("res/json/emitters/dust.json"); },
         [](const std::string& stem) { return "res/json/emitters/" + stem + ".json"; },
         [](const std::string& stem) {
             ParticleEmitter emitter(stem);
             ParticleEmitter defaults;
             defaults.ApplyDefinition(EmitterDefinition());
             return emitter.lifetime == defaults.lifetime && emitter.interval == defaults.interval &&
                    emitter.chance == defaults.chance && emitter.scaleCurve == defaults.scaleCurve;
         },
         "", true},
        {"path nodes", Form::Json, [] { return Shipped("res/json/emitters/paths/stream_drift.json"); },
         [](const std::string& stem) { return "res/json/emitters/paths/" + stem + ".json"; },
         [](const std::string& stem) {
             std::vector<glm::vec3> nodes;
             return ReadPathFile(stem, nodes) && nodes.empty();
         },
         "", true},
        {"voice-over sequence", Form::Json, [] { return Shipped("res/json/vo_sequences/sequence05.json"); },
         [](const std::string& stem) { return "res/json/vo_sequences/" + stem + ".json"; },
         [](const std::string& stem) {
             VoiceSequence sequence;
             return !sequence.Read("vo_sequences/" + stem) && sequence.cues.empty();
         },
         "", true},
        {"height area", Form::Obj, [] { return Shipped("res/heightareas/plateau_dais.obj"); },
         [](const std::string& stem) { return "res/heightareas/" + stem + ".obj"; },
         [](const std::string& stem) {
             HeightArea area(stem);
             area.HeightAt(0.0f, 0.0f, 1.0f);
             return !area.Holds(area.positionX, area.positionZ);
         }},
        {"texture", Form::Binary, [] { return Shipped("res/textures/slider_rail.png"); },
         [](const std::string& stem) { return "res/textures/" + stem + ".png"; },
         [](const std::string& stem) { return !Texture2D().LoadFromFile("res/textures/" + stem + ".png", false); },
         "", true},
        // Decoded side by side on the manager's own threads, as a section
        // is loaded behind the loading screen.
        {"texture of a section", Form::Binary, [] { return Shipped("res/textures/slider_rail.png"); },
         [](const std::string& stem) { return "res/textures/" + stem + ".png"; },
         [](const std::string& stem) {
             std::string textures, items;
             for (int i = 0; i < 4; ++i) {
                 const std::string name = "\"" + stem + std::to_string(i) + "\"";
                 textures += std::string(i ? "," : "") + "{\"name\": " + name + ", \"path\": \"res/textures/" +
                             stem + ".png\"}";
                 items += std::string(i ? "," : "") + name;
             }
             WriteWholeFile("manifest_" + stem + ".json", "{\"textures\": [" + textures + "]}");
             WriteWholeFile("sections_" + stem + ".json",
                            "{\"sections\": [{\"name\": \"DAMAGED\", \"textureItems\": [" + items + "]}]}");
             ResourceManager manager;
             manager.ReadManifest("manifest_" + stem + ".json");
             manager.ReadSections("sections_" + stem + ".json");
             manager.LoadSectionMultithreaded("DAMAGED", nullptr);
             for (int i = 0; i < 2000 && !manager.IsSectionLoaded("DAMAGED"); ++i) {
                 manager.Update();
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             }
             bool gaveUp = true;
             for (int i = 0; i < 4; ++i) {
                 const Texture2D* texture = manager.GetTexture(stem + std::to_string(i), false);
                 gaveUp = gaveUp && texture && texture->width == 0;
             }
             return gaveUp;
         },
         "", true},
        {"cube map", Form::Binary, [] { return Shipped("res/cubemaps/nightCube.png"); },
         [](const std::string& stem) { return "res/cubemaps/" + stem + ".png"; },
         [](const std::string& stem) {
             return !TextureCubemap().LoadFromFile("res/cubemaps/" + stem + ".png", false);
         },
         "", true},
        // Silent here: the library names the file when it builds a shader
        // from it.
        {"shader source", Form::Binary, [] { return Shipped("res/shaders/Blur.fs"); },
         [](const std::string& stem) { return "res/shaders/" + stem + ".fs"; },
         [](const std::string& stem) { return ReadShaderFile("res/shaders/" + stem + ".fs").empty(); }, nullptr},
        {"model", Form::Obj, [] { return Shipped("res/models/cube.obj"); },
         [](const std::string& stem) { return "res/models/" + stem + ".obj"; },
         [](const std::string& stem) {
             ModelData model;
             model.Load(false, "res/models/" + stem + ".obj");
             return model.shapes.empty();
         }},
        // Opened for each text: a font that cannot be used renders nothing,
        // silently.
        {"font", Form::Binary, [] { return Shipped("res/fonts/BebasNeueBold.ttf"); },
         [](const std::string& stem) { return "res/fonts/" + stem + ".ttf"; },
         [](const std::string& stem) {
             std::unique_ptr<Surface> text(RenderTextToSurface(24, Color(1, 1, 1, 1), 100, "Damaged 12", stem));
             return text == nullptr && WrappedLineHeight(24, stem) == 0;
         },
         nullptr},
        {"sound", Form::Binary, [] { return Shipped("res/audio/sound/ui/button_select.ogg"); },
         [](const std::string& stem) { return "res/audio/sound/" + stem + ".ogg"; },
         [](const std::string& stem) {
             return WithAudio([&stem](AudioManager& audio) {
                 const bool played = static_cast<bool>(audio.StartSound(0, stem, 1.0f, 0.0f));
                 AudioLooper* looper = audio.AddLooper(stem, true, 1.0f, 0.0f);
                 const bool looped = looper->instance->chunk != nullptr;
                 audio.ReleaseLooper(looper);
                 return !played && !looped;
             });
         }},
        // The tracks have fixed names: the damaged one stands in for the
        // first state's.
        {"music", Form::Binary, [] { return Shipped(AudioManager::MusicFileName(kMusicState)); },
         [](const std::string&) { return AudioManager::MusicFileName(kMusicState); },
         [](const std::string&) {
             return WithAudio([](AudioManager& audio) {
                 audio.SetMusicState(kMusicState, true, 0.0f, 1.0f, 0.0f);
                 for (int i = 0; i < 1000 && !audio.IsMusicWorkerIdle(); ++i) {
                     audio.Update();
                     std::this_thread::sleep_for(std::chrono::milliseconds(2));
                 }
                 audio.Update();
                 return !audio.IsMusicLoaded();
             });
         }},
    };
    return kinds;
}

// --- The test ---------------------------------------------------------------------

// A working directory whose res/ is the shipped one, with real folders where
// the damaged files go beside the shipped ones; the track that the music
// kind damages is left for it to write. The game's singletons the loaders
// use are put back as they were.
class DamagedContentTest : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        LinkShippedResources(work.Path(),
                             {"json", "json/emitters", "json/emitters/paths", "json/ending", "json/factories",
                              "json/rooms", "json/tapes", "json/vo_sequences", "heightareas", "textures", "cubemaps",
                              "shaders", "models", "fonts", "audio", "audio/sound", "audio/music"},
                             {AudioManager::MusicFileName(kMusicState).substr(4)});
        fs::create_directory(work.File("user"));
        inside = std::make_unique<ScopedWorkingDirectory>(work.Path());
        EnumDefinitions::Register();
        ForgetReportedEntityTags();
        ShaderLibrary::GetInstance()->BuildShaders();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    void TearDown() override {
        TTF_Quit();
        EmitterDefinition::Cache().clear();
        LoadInputBindings();
        Entity2D::DestroySharedQuad();
        ResourceManager::GetInstance()->Release();
        ShaderLibrary::GetInstance()->Release();
        inside.reset();
    }

    // Puts the damaged file (or the FIFO or directory) where the loader
    // reads; false when the damage does not apply.
    bool Plant(const Damage& damage, const std::string& intact, Form form, const std::string& path) {
        fs::remove_all(path);
        if (damage.special == Damage::Special::Fifo) return mkfifo(path.c_str(), 0600) == 0;
        if (damage.special == Damage::Special::Directory) return fs::create_directory(path);
        const Text text = damage.make(intact, form);
        if (!text) return false;
        WriteWholeFile(path, *text);
        return true;
    }

    TempDir work;
    std::unique_ptr<ScopedWorkingDirectory> inside;
    RecordingGL gl;
    LogCapture log;
};

TEST_P(DamagedContentTest, IsLoggedAndTheGameGoesOn) {
    const Kind& kind = Kinds()[GetParam()];
    const std::string intact = kind.intact();
    ASSERT_FALSE(intact.empty()) << kind.name;
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(std::string(kind.name) + ", " + damage.name);
        // Lower case: the factory reader takes its path so.
        std::string stem = std::string("damaged_") + (damage.name[0] == '-' ? "minus_" : "") +
                           (damage.name[0] == '-' ? damage.name + 1 : damage.name);
        for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string path = kind.path(stem);
        if (!Plant(damage, intact, kind.form, path)) {
            ASSERT_NE(damage.special, Damage::Special::Fifo) << "no FIFO could be made";
            ASSERT_NE(damage.special, Damage::Special::Directory) << "no directory could be made";
            continue;  // nothing of this kind to damage that way
        }
        const size_t before = log.Text().size();

        // On a thread of its own, so that a loader stuck on the FIFO fails
        // the case instead of the whole run.
        auto loading = std::async(std::launch::async, [&kind, stem] {
            const bool gaveUp = kind.load(stem);
            // SDL keeps its error text for each thread it did not start
            // until the thread says it is done.
            SDL_TLSCleanup();
            return gaveUp;
        });
        if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the load did not end";
            // A writer that comes and goes lets a blocked open return.
            if (damage.special == Damage::Special::Fifo) close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
            loading.wait();
        }
        bool gaveUp = false;
        EXPECT_NO_THROW(gaveUp = loading.get());

        const bool unusable = Unusable(damage, kind.form, kind.refusesCutFiles);
        if (unusable) {
            EXPECT_TRUE(gaveUp) << "a file that cannot be used loaded as an intact one";
        }
        // The JSON readers check every value they take, so any damage to
        // such a file is heard of; elsewhere a value that reads as another
        // kind may be taken for it.
        if (!kind.logged || !(unusable || kind.form == Form::Json)) continue;
        const std::string said = log.Text().substr(before);
        const std::string named = *kind.logged ? std::string(kind.logged) : path;
        EXPECT_NE(said.find(named), std::string::npos) << "the log does not name " << named << ":\n" << said;
    }
}

std::string KindName(const ::testing::TestParamInfo<size_t>& info) {
    std::string name = Kinds()[info.param].name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedContentTest, ::testing::Range<size_t>(0, Kinds().size()), KindName);

}  // namespace
