// The world map read from its file and drawn into its own textures: damaged
// files are logged and give an empty or partial map, rooms draw their
// rectangle and border, unvisited rooms hide with their pieces, and a
// factory shown again keeps its rooms as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/AppGlobals.h"
#include "app/GameIO.h"
#include "render/Framebuffer.h"
#include "render/GL.h"
#include "render/GlProbe.h"
#include "render/Texture2D.h"
#include "states/MapDoorway.h"
#include "states/MapDrawingBudget.h"
#include "states/MapFactory.h"
#include "states/MapPath.h"
#include "states/MapPort.h"
#include "states/MapRoom.h"
#include "states/WorldMap.h"
#include "support/LogCapture.h"
#include "support/StateGlSuite.h"
#include "support/TempDir.h"

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// directory and no map file of another test can be read by mistake.
class WorldMapGlTest : public StateGlSuite {
protected:
    // Each call writes the same map.json and returns its path, so a later call replaces the
    // earlier map. That suits these tests because a WorldMap is built from the path straight after
    // the write.
    std::string Write(const std::string& text) {
        const std::string path = dir.File("map.json");
        WriteWholeFile(path, text);
        return path;
    }
    TempDir dir;
};

// Wraps the given keys in a map of one factory labelled F; "sides": 3 becomes {"factories":
// [{"label": "F", "sides": 3}]}. The keys must not be empty, as the comma before them would then
// leave the JSON invalid.
std::string Factory(const std::string& keys) {
    return R"({"factories": [{"label": "F", )" + keys + "}]}";
}

// Each row is a whole map file. A file that cannot be parsed, or whose outer shape is wrong, must
// give 0 factories; a bad entry or value inside a usable file must cost only itself, so the
// factory still counts as 1. Every row then passes through the same range checks, whatever it
// logged.
TEST_F(WorldMapGlTest, DamagedFilesAreLoggedAndTheMapGoesOnWithWhatIsLeft) {
    struct Case {
        const char* name;
        std::string text;
        size_t factories;
        const char* logged;  // empty: nothing logged
    };
    std::string manyRooms = R"({"factories": [{"label": "F", "rooms": [)";
    // The comma goes before every room but the first, which keeps the array valid JSON, so the row
    // tests the limit on entries and not the parser.
    for (int i = 0; i < 10000; ++i) manyRooms += std::string(i ? "," : "") + R"({"id": "r", "dimensions": [1, 1]})";
    manyRooms += "]}]}";
    // Messages are matched as fragments, so a row pins only the part that matters to it: the key
    // at fault, the value found, or the value kept instead. In the row with 5 as its first
    // factory, the bad entry is named by its index and the good one after it must still load.
    const Case cases[] = {
        {"empty", "", 0, "map.json"},
        {"truncated", R"({"factories": [{"label": "F", "sid)", 0, "map.json"},
        {"not an object", "[1, 2]", 0, "is not a JSON object"},
        {"factories not an array", R"({"factories": 3})", 0, "\"factories\" is not an array"},
        {"a factory not an object", R"({"factories": [5, {"label": "F"}]})", 1, "factory 0 is not an object"},
        {"sides a real", Factory(R"("sides": 4.5)"), 1, "factory \"F\": \"sides\" is not an integer; 4 is kept."},
        {"sides a string", Factory(R"("sides": "six")"), 1, "\"sides\" is not an integer"},
        {"sides below three", Factory(R"("sides": 2)"), 1, "\"sides\" is 2, outside 3 to 360; 4 is kept."},
        {"sides huge", Factory(R"("sides": 100000000)"), 1, "\"sides\" is 100000000"},
        {"zoom zero", Factory(R"("zoom": 0)"), 1, "\"zoom\" is 0"},
        {"zoom huge", Factory(R"("zoom": 1e30)"), 1, "\"zoom\" is 1e+30"},
        {"zoom past a float", Factory(R"("zoom": 1e300)"), 1, "\"zoom\" is beyond the range of a float; 1 is kept."},
        {"zoom a string", Factory(R"("zoom": "near")"), 1, "\"zoom\" is not a number; 1 is kept."},
        {"position past a float", Factory(R"("rooms": [{"id": "r", "position": [1e39, 0]}])"), 1,
         "\"position\" holds a number beyond the range of a float"},
        {"zoom wide of the screen", Factory(R"("zoom": 900)"), 1, "more than the outline can show on screen"},
        // JSON has no NaN: the reader refuses the whole file.
        {"zoom NaN", Factory(R"("zoom": NaN)"), 0, "map.json"},
        {"NaN position", Factory(R"("rooms": [{"id": "r", "position": [NaN, 0]}])"), 0, "map.json"},
        {"port id a string", Factory(R"("ports": [{"id": "a"}])"), 1, "port 0: \"id\" is not an integer"},
        {"short position", Factory(R"("rooms": [{"id": "r", "position": [1]}])"), 1,
         "room \"r\": \"position\" is not an array of two numbers"},
        {"dimension too small", Factory(R"("rooms": [{"id": "r", "dimensions": [0.2, 10]}])"), 1,
         "\"dimensions\" holds 0.2"},
        {"dimension huge", Factory(R"("rooms": [{"id": "r", "dimensions": [100000, 10]}])"), 1, ""},
        {"unknown path texture", Factory(R"("rooms": [{"id": "r", "paths": [{"name": "nothing"}]}])"), 1,
         "path 0: the path texture \"nothing\" is not known"},
        {"rooms not an array", Factory(R"("rooms": {"id": "r"})"), 1, "\"rooms\" is not an array"},
        {"ten thousand rooms", manyRooms, 1, "\"rooms\" has 10000 entries; only the first 256 are used."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture must exist before the map is built, because the constructor reads the file
        // and logs what it finds there.
        LogCapture log;
        WorldMap map("F", Write(c.text));
        EXPECT_EQ(map.GetFactories().size(), c.factories);
        // The test looks at the first character of the text, so a row with no text to look for
        // goes straight on to the range checks.
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        // For rows that expect no factories this loop does nothing. For the others it shows that a
        // refused value never reaches the factory: after "sides": 2 or 100000000 the field must
        // still lie within 3 to 360.
        for (MapFactory* factory : map.GetFactories()) {
            EXPECT_GE(factory->sides, 3);
            EXPECT_LE(factory->sides, 360);
            EXPECT_GT(factory->zoom, 0.0f);
            // ASSERT and not EXPECT, since the lines below follow the pointer. It leaves the whole
            // test, so the rows after a failing one are not run.
            ASSERT_NE(factory->outlineFramebuffer, nullptr);
            EXPECT_GE(factory->outlineFramebuffer->width, 1);
            // OpenGL refuses a texture with a side beyond this limit, so a larger framebuffer
            // could not be drawn into.
            EXPECT_LE(factory->outlineFramebuffer->width, GL::GetInteger(GL_MAX_TEXTURE_SIZE));
            EXPECT_LE(factory->GetRooms().size(), 256u);
            for (MapRoom* room : factory->GetRooms()) {
                EXPECT_GE(room->framebuffer->width, 1);
                EXPECT_LE(room->framebuffer->width, GL::GetInteger(GL_MAX_TEXTURE_SIZE));
            }
        }
        // One frame of about a sixtieth of a second, to show that a map left empty or partial can
        // also be updated and not just loaded.
        map.Update(0.016f);
    }
}

// Two ways to show nothing: without a file there are no factories at all, while with an unknown
// label the file's factory is loaded but not attached as a child. The second case therefore
// expects one factory and no children.
TEST_F(WorldMapGlTest, AMissingFileOrLabelShowsAnEmptyMap) {
    LogCapture log;
    WorldMap missing("F", dir.File("none.json"));
    EXPECT_TRUE(missing.GetFactories().empty());
    EXPECT_TRUE(missing.children.empty());
    WorldMap unknown("NOPE", Write(Factory(R"("sides": 3)")));
    EXPECT_EQ(unknown.GetFactories().size(), 1u);
    EXPECT_TRUE(unknown.children.empty());
    EXPECT_TRUE(log.Contains("has no factory \"NOPE\"; the map shows nothing.")) << log.Text();
}

// Follows one room from its JSON to its texels and then to its matrices. The position has
// fractions and a negative part so that rounding or truncation would show up in the corner checked
// further down.
TEST_F(WorldMapGlTest, ARoomDrawsItsRectangleWithAWhiteBorderGreyOrGreen) {
    MapFactory factory(nullptr);
    rapidjson::Document doc;
    doc.Parse(R"({"id": "r", "position": [12.7, -3.9], "dimensions": [10, 10],
                  "doorways": [{"position": [50, 0]}], "paths": [{"position": [0, 0], "name": "map_path_h"}]})");
    auto* room = new MapRoom(1.0f, &doc, "test");
    factory.AddChild(room);
    ASSERT_NE(room->framebuffer, nullptr);
    // A room is drawn with two pixels for each unit of its dimensions, so 10 x 10 gives 20 x 20.
    // In the scene a unit is a hundredth, hence the scale of 0.1.
    EXPECT_EQ(room->framebuffer->width, 20);
    EXPECT_EQ(room->framebuffer->height, 20);
    EXPECT_FLOAT_EQ(room->scale.x, 0.1f);
    EXPECT_FLOAT_EQ(room->scale.y, 0.1f);
    // Rows bottom first: texel (x, 19 - y) is drawing pixel (x, y).
    auto at = [&](int x, int y) {
        // Pixel (10, 0), on the first row of the drawing, is read from index 19 * 20 + 10 = 390,
        // in the last row of the texture. The texture is read back on every call, so the same
        // lambda sees the new colours after a redraw.
        return ReadTexels(room->framebuffer->colorTexture.GetTextureId(), GL_TEXTURE_2D, 20, 20)[(19 - y) * 20 + x];
    };
    const Texel white{255, 255, 255, 255}, grey{32, 32, 32, 255}, green{59, 110, 56, 255};
    // 1.6 pixels of border: two rows and columns, the third is inside.
    for (auto [x, y] : {std::pair{10, 0}, {10, 1}, {0, 10}, {19, 10}, {10, 18}, {10, 19}})
        EXPECT_TRUE(NearRgb(at(x, y), white)) << x << "," << y << " " << ShowRgb(at(x, y));
    // Columns 2 and 17 are the third from either side and row 2 the third from the first, so these
    // points fail if the border grows by a pixel.
    for (auto [x, y] : {std::pair{10, 2}, {10, 10}, {2, 10}, {17, 10}})
        EXPECT_TRUE(NearRgb(at(x, y), grey)) << x << "," << y << " " << ShowRgb(at(x, y));
    // Setting the flag changes no texels by itself. The test calls Redraw directly, as no Update
    // runs between the change and the reading, and the border must stay white while the inside
    // turns green.
    room->highlighted = true;
    room->Redraw();
    EXPECT_TRUE(room->drawnHighlighted);
    EXPECT_TRUE(NearRgb(at(10, 10), green)) << ShowRgb(at(10, 10));
    EXPECT_TRUE(NearRgb(at(10, 0), white)) << ShowRgb(at(10, 0));

    // The doorway stands on the middle of the edge the first band draws,
    // its own mark grey, so the border there shows a gap.
    ASSERT_EQ(room->doorways.size(), 1u);
    MapDoorway* doorway = room->doorways[0];
    // The room's matrix is brought up to date before the doorway's, because the doorway is placed
    // relative to its room and would otherwise be built on an old placement.
    room->UpdateMatrix();
    doorway->UpdateMatrix();
    // Both points are taken to the same space, with w = 1 so that the translation applies. The
    // doorway's position of 50, 0 means halfway along the room's width at its y = 0 edge: x =
    // 0.077 + 0.5 * 0.1 = 0.127 and y = -0.089.
    const glm::vec4 centre = doorway->modelMatrix * glm::vec4(0.5f, 0.5f, 0.0125f, 1.0f);
    const glm::vec4 edge = room->modelMatrix * glm::vec4(0.5f, 0.0f, 0.01f, 1.0f);
    EXPECT_NEAR(centre.x, edge.x, 1e-6f);
    EXPECT_NEAR(centre.y, edge.y, 1e-6f);
    EXPECT_LT(centre.z, edge.z);  // in front of the room, towards the camera
    // Texel 820 is 20 * 40 + 20, row 20 and column 20, the middle of the 40 x 40 drawing.
    EXPECT_TRUE(NearRgb(ReadTexels(doorway->framebuffer->colorTexture.GetTextureId(), GL_TEXTURE_2D, 40, 40)[820], grey));
    // A room is not truncated as a port is: its corner is its centre
    // (0.127, -0.039) less half its size.
    EXPECT_NEAR(room->modelMatrix[3][0], 0.127f - 0.05f, 1e-6f);
    // glm stores matrices by column, so modelMatrix[3] is the translation, which here is the
    // room's corner.
    EXPECT_NEAR(room->modelMatrix[3][1], -0.039f - 0.05f, 1e-6f);

    // Pieces follow their room's visibility; the path takes its size from
    // its texture and the factory's radius.
    room->SetVisible(false);
    // The room is hidden first and the update run afterwards, since it is the update that carries
    // the room's visibility on to its doorways and paths.
    factory.Update(0.016f);
    EXPECT_FALSE(doorway->visible);
    ASSERT_EQ(room->paths.size(), 1u);
    EXPECT_FALSE(room->paths[0]->visible);
    ASSERT_NE(room->paths[0]->material.diffuseTexture, nullptr);
    // The path's width is the texture's width in hundredths times 0.165. It is computed from the
    // loaded texture, so the test holds if the image is replaced by one of another size.
    EXPECT_FLOAT_EQ(room->paths[0]->scale.x, room->paths[0]->material.diffuseTexture->width * 0.01f * 0.165f);
}

// Truncation goes towards zero: 12.7 becomes 12 and then 0.12, and -3.9 becomes -3 and then -0.03,
// where rounding down would give -0.04. The orientation is taken over unchanged as the rotation
// about z.
TEST_F(WorldMapGlTest, PortsSitAtTheirTruncatedPlaceAndShowAWhiteBar) {
    rapidjson::Document doc;
    doc.Parse(R"({"id": 3, "position": [12.7, -3.9], "orientation": 1.5})");
    MapPort port(&doc);
    EXPECT_EQ(port.id, 3);
    EXPECT_FLOAT_EQ(port.position.x, 0.12f);
    EXPECT_FLOAT_EQ(port.position.y, -0.03f);
    EXPECT_FLOAT_EQ(port.rotation.z, 1.5f);
    const std::vector<Texel> bar = ReadTexels(port.barFramebuffer->colorTexture.GetTextureId(), GL_TEXTURE_2D, 18, 40);
    // Index 20 * 18 + 9 is row 20, column 9, the middle of the 18 x 40 bar.
    EXPECT_TRUE(NearRgb(bar[20 * 18 + 9], Texel{255, 255, 255, 255}));
    EXPECT_NE(port.gradient->material.diffuseTexture, nullptr);
}

TEST_F(WorldMapGlTest, UnvisitedRoomsHideAndAFactoryShownAgainKeepsItsRooms) {
    GameIO* save = GameIO::GetInstance();
    // The key is the room's id followed by _VISITED. It is set before the map is built because the
    // rooms' visibility is checked straight after the constructor, with no update between.
    save->SetBool("room_a_VISITED", true, false);
    const std::string path = Write(R"({"factories": [
        {"label": "A", "rooms": [{"id": "room_a"}, {"id": "room_b"}]},
        {"label": "B", "sides": 6, "rooms": [{"id": "room_c"}]}]})");
    WorldMap map("A", path);
    ASSERT_EQ(map.GetFactories().size(), 2u);
    MapFactory* a = map.GetFactories()[0];
    // Both factories are loaded, but only the one shown is a child of the map.
    EXPECT_EQ(map.children, std::vector<Entity*>{a});
    EXPECT_TRUE(a->GetRooms()[0]->visible);
    EXPECT_FALSE(a->GetRooms()[1]->visible);
    // The highlight serves as a mark: it is not in the file, so it would be lost if showing the
    // factory again built its rooms anew.
    a->GetRooms()[0]->highlighted = true;
    a->GetRooms()[0]->Redraw();
    map.ShowFactory("B");
    EXPECT_EQ(map.children, std::vector<Entity*>{map.GetFactories()[1]});
    // The factory taken out of the map has no parent but must stay alive, as the pointer is used
    // again below.
    EXPECT_EQ(a->parent, nullptr);
    map.ShowFactory("A");
    EXPECT_EQ(map.children, std::vector<Entity*>{a});
    EXPECT_TRUE(a->GetRooms()[0]->highlighted);
    // One drawing from when the room was made and one from the Redraw above. Switching to B and
    // back must add none, and the load count of 1 shows that the file was not read again either.
    EXPECT_EQ(a->GetRooms()[0]->GetDrawCount(), 2);
    EXPECT_EQ(map.GetLoadCount(), 1);
    // The save is reached through a shared instance that outlives this test, so the flag is put
    // back to false for the tests that follow.
    save->SetBool("room_a_VISITED", false, false);
}

// Every drawing of a map: what its framebuffers hold, and whether each
// stays within its bound (rooms and outlines the screen's, the fixed
// pieces their own size).
struct Drawings {
    size_t bytes = 0;
    size_t count = 0;
    int wholeRooms = 0;   // rooms drawn as large as the screen allows
    bool bounded = true;  // no side past its bound
};

// Walks each factory's outline, ports, rooms and doorways and adds up their sizes from the
// framebuffers themselves. This gives a sum independent of the budget's own tally, so the two can
// be compared.
Drawings CountDrawings(const WorldMap& map, int screenSide) {
    Drawings out;
    const auto add = [&](const Framebuffer* drawing, int mostWide, int mostHigh) {
        // A drawing that does not exist takes no memory and breaks no bound, so it is left out of
        // the count.
        if (!drawing) return;
        // Four bytes a pixel: a doorway of 40 x 40 takes 6400 bytes and a port bar of 18 x 40
        // takes 2880.
        out.bytes += 4u * drawing->width * drawing->height;
        ++out.count;
        if (drawing->width < 1 || drawing->height < 1 || drawing->width > mostWide || drawing->height > mostHigh)
            out.bounded = false;
    };
    for (MapFactory* factory : map.GetFactories()) {
        add(factory->outlineFramebuffer, screenSide, screenSide);
        for (MapPort* port : factory->GetPorts()) add(port->barFramebuffer, 18, 40);
        for (MapRoom* room : factory->GetRooms()) {
            add(room->framebuffer, screenSide, screenSide);
            if (room->framebuffer && room->framebuffer->width == screenSide) ++out.wholeRooms;
            for (MapDoorway* doorway : room->doorways) add(doorway->framebuffer, 40, 40);
        }
    }
    return out;
}

// The window as the map sees it when it reads its file.
struct SeenWindow {
    // These initialisers run before the constructor's body, so they save the old window size
    // before it is overwritten; the destructor puts it back even when an ASSERT leaves the test
    // early. The object must be made before the map that is to see the size.
    int width = WindowWidth, height = WindowHeight;
    SeenWindow(int w, int h) { WindowWidth = w, WindowHeight = h; }
    ~SeenWindow() { WindowWidth = width, WindowHeight = height; }
};

// A map file can ask for drawings far larger than the screen shows (rooms
// of a million hundredths, factories zoomed a thousandfold: a gigabyte each
// on this rasterizer) or for very many of them (64 factories of 256 rooms
// of 64 doorways, 64 ports each: six gigabytes of doorways). Rooms and
// outlines stay within what the screen can show, and all the drawings
// together within the budget, each cut logged naming the file's entry and
// the budget's end once.
TEST_F(WorldMapGlTest, AHostileMapsDrawingsStayWithinTheScreenAndTheBudget) {
    const SeenWindow seen(1920, 1080);
    // The square root of 1920 * 1920 + 1080 * 1080 is about 2202.9, rounded up to 2203.
    const int diagonal = 2203;  // of 1920 x 1080
    const auto list = [](int count, const std::function<std::string(int)>& element) {
        std::string out;
        for (int i = 0; i < count; ++i) out += (i ? "," : "") + element(i);
        return out;
    };
    // The ids r0, r1 and so on differ so that a logged line can be traced to one room. The keys
    // must not be empty, as a comma stands before them.
    const auto rooms = [&](int count, const std::string& keys) {
        return R"("rooms": [)" +
               list(count, [&](int i) { return R"({"id": "r)" + std::to_string(i) + R"(", )" + keys + "}"; }) + "]";
    };
    const std::string hugeRooms = rooms(256, R"("dimensions": [1e6, 1e6])");
    const std::string doorways = R"("doorways": [)" + list(64, [](int) { return std::string("{}"); }) + "]";
    const std::string ports = R"("ports": [)" + list(64, [](int) { return std::string("{}"); }) + "]";
    // A zoom of 0.001 asks for an outline of only 0.36 pixels, so these 63 factories spend next to
    // nothing on outlines and their port bars are what uses up the budget.
    const std::string portFactories =
        list(63, [&](int i) { return R"({"label": "P)" + std::to_string(i) + R"(", "zoom": 0.001, )" + ports + "}"; });
    struct Row {
        const char* what;
        std::string text;
        int wholeRooms;
        std::vector<std::string> logged;
    };
    // A drawing of 2203 x 2203 takes 19412836 bytes, so three fit in 64 MiB (67108864 bytes) and a
    // fourth does not: hence r3 and F3. A room's 64 doorways take 409600 bytes, and 163 such rooms
    // 66764800, so the end comes in r163. In the last row three whole rooms leave under 9 MB, less
    // than the 11612160 bytes that the 63 * 64 port bars ask for.
    const Row rows[] = {
        {"rooms of a million", Factory(hugeRooms), 3,
         {"factory \"F\", room \"r0\": a drawing of 2000000 x 2000000 pixels is more than the room can show on "
          "screen; it is drawn 2203 x 2203.",
          "factory \"F\", room \"r3\": the world map's drawings have taken their 64 MiB; this room and the drawings "
          "after it are drawn smaller."}},
        {"factories zoomed far in",
         R"({"factories": [{"label": "F", "zoom": 1000}, {"label": "F1", "zoom": 7}, {"label": "F2", "zoom": 7},
                           {"label": "F3", "zoom": 7}]})",
         0,
         {"map.json, factory \"F\": a drawing of 360000 x 360000 pixels is more than the outline can show on screen; "
          "it is drawn 2203 x 2203.",
          "factory \"F1\": a drawing of 2520 x 2520 pixels is more than the outline",
          "map.json, factory \"F3\": the world map's drawings have taken their 64 MiB; this outline and the drawings "
          "after it are drawn smaller."}},
        {"very many doorways", Factory(rooms(256, doorways)), 0,
         {"map.json, factory \"F\", room \"r163\", doorway 13: the world map's drawings have taken their 64 MiB; "
          "this doorway and the drawings after it are drawn smaller."}},
        {"very many ports", R"({"factories": [{"label": "F", )" + rooms(3, R"("dimensions": [1e6, 1e6])") + "}, " +
                                portFactories + "]}",
         3, {", port ", ": the world map's drawings have taken their 64 MiB; this port bar and the drawings after it"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogCapture log;
        WorldMap map("F", Write(r.text));
        ASSERT_FALSE(map.GetFactories().empty());
        const Drawings drawings = CountDrawings(map, diagonal);
        EXPECT_TRUE(drawings.bounded);
        EXPECT_EQ(drawings.wholeRooms, r.wholeRooms);
        // Past the budget's end a drawing keeps a pixel at least.
        EXPECT_LE(drawings.bytes, MapDrawingBudget::kBytes + 4u * drawings.count);
        // The budget's tally must match the framebuffers exactly, including the drawings that were
        // made smaller.
        EXPECT_EQ(drawings.bytes, map.GetDrawingBudget()->BytesTaken());
        for (const std::string& line : r.logged) EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Text();
        // The first and the last occurrence are at the same place only if the message was logged
        // once; that it is there at all is checked by the line above.
        EXPECT_EQ(log.Text().find("have taken their"), log.Text().rfind("have taken their")) << log.Text();
        map.Update(0.016f);
    }
}

// The shipped map is drawn as its file says in any window the settings
// allow, from the smallest to the largest, with no cut logged.
TEST_F(WorldMapGlTest, TheShippedMapIsDrawnAsItsFileSaysInAnyWindow) {
    for (const glm::ivec2 window : {glm::ivec2(1, 1), glm::ivec2(128, 72), glm::ivec2(1024, 576),
                                    glm::ivec2(1920, 1080), glm::ivec2(16384, 16384)}) {
        SCOPED_TRACE(std::to_string(window.x) + " x " + std::to_string(window.y));
        // Made inside the loop, so the window is restored at the end of each pass, after the map
        // has been destroyed.
        const SeenWindow seen(window.x, window.y);
        LogCapture log;
        WorldMap shipped("FACTORY0");
        size_t rooms = 0, doorways = 0, ports = 0;
        for (MapFactory* factory : shipped.GetFactories()) {
            // The cast drops any fraction, so the expected side is the whole number of pixels
            // below zoom * 360.
            const int outline = static_cast<int>(factory->zoom * 360.0f);
            EXPECT_EQ(factory->outlineFramebuffer->width, outline) << factory->GetLabel();
            EXPECT_EQ(factory->outlineFramebuffer->height, outline) << factory->GetLabel();
            for (MapPort* port : factory->GetPorts()) {
                ++ports;
                EXPECT_EQ(port->barFramebuffer->width, 18);
                EXPECT_EQ(port->barFramebuffer->height, 40);
            }
            for (MapRoom* room : factory->GetRooms()) {
                ++rooms;
                EXPECT_EQ(room->framebuffer->width, static_cast<int>(2.0f * room->width)) << room->id;
                EXPECT_EQ(room->framebuffer->height, static_cast<int>(2.0f * room->height)) << room->id;
                for (MapDoorway* doorway : room->doorways) {
                    ++doorways;
                    EXPECT_EQ(doorway->framebuffer->width, 40) << room->id;
                    EXPECT_EQ(doorway->framebuffer->height, 40) << room->id;
                }
            }
        }
        // Without these three checks a map that failed to load would pass, since the loops above
        // would compare nothing.
        EXPECT_GT(rooms, 0u);
        EXPECT_GT(doorways, 0u);
        EXPECT_GT(ports, 0u);
        // These are the phrases shared by the messages for the two kinds of cut, at the screen's
        // bound and at the budget's end.
        EXPECT_FALSE(log.Contains("can show on screen")) << log.Text();
        EXPECT_FALSE(log.Contains("have taken their")) << log.Text();
    }
}

}  // namespace
