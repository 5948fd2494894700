// The world map read from its file and drawn into its own textures: damaged
// files are logged and give an empty or partial map, rooms draw their
// rectangle and border, unvisited rooms hide with their pieces, and a
// factory shown again keeps its rooms as they were.
#include <gtest/gtest.h>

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

class WorldMapGlTest : public StateGlSuite {
protected:
    std::string Write(const std::string& text) {
        const std::string path = dir.File("map.json");
        WriteWholeFile(path, text);
        return path;
    }
    TempDir dir;
};

std::string Factory(const std::string& keys) {
    return R"({"factories": [{"label": "F", )" + keys + "}]}";
}

TEST_F(WorldMapGlTest, DamagedFilesAreLoggedAndTheMapGoesOnWithWhatIsLeft) {
    struct Case {
        const char* name;
        std::string text;
        size_t factories;
        const char* logged;  // empty: nothing logged
    };
    std::string manyRooms = R"({"factories": [{"label": "F", "rooms": [)";
    for (int i = 0; i < 10000; ++i) manyRooms += std::string(i ? "," : "") + R"({"id": "r", "dimensions": [1, 1]})";
    manyRooms += "]}]}";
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
        {"zoom wide of the GL", Factory(R"("zoom": 900)"), 1, "wider than the GL allows"},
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
        LogCapture log;
        WorldMap map("F", Write(c.text));
        EXPECT_EQ(map.GetFactories().size(), c.factories);
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        for (MapFactory* factory : map.GetFactories()) {
            EXPECT_GE(factory->sides, 3);
            EXPECT_LE(factory->sides, 360);
            EXPECT_GT(factory->zoom, 0.0f);
            ASSERT_NE(factory->outlineFramebuffer, nullptr);
            EXPECT_GE(factory->outlineFramebuffer->width, 1);
            EXPECT_LE(factory->outlineFramebuffer->width, GL::GetInteger(GL_MAX_TEXTURE_SIZE));
            EXPECT_LE(factory->GetRooms().size(), 256u);
            for (MapRoom* room : factory->GetRooms()) {
                EXPECT_GE(room->framebuffer->width, 1);
                EXPECT_LE(room->framebuffer->width, GL::GetInteger(GL_MAX_TEXTURE_SIZE));
            }
        }
        map.Update(0.016f);
    }
}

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

TEST_F(WorldMapGlTest, ARoomDrawsItsRectangleWithAWhiteBorderGreyOrGreen) {
    MapFactory factory(nullptr);
    rapidjson::Document doc;
    doc.Parse(R"({"id": "r", "position": [12.7, -3.9], "dimensions": [10, 10],
                  "doorways": [{"position": [50, 0]}], "paths": [{"position": [0, 0], "name": "map_path_h"}]})");
    auto* room = new MapRoom(1.0f, &doc, "test");
    factory.AddChild(room);
    ASSERT_NE(room->framebuffer, nullptr);
    EXPECT_EQ(room->framebuffer->width, 20);
    EXPECT_EQ(room->framebuffer->height, 20);
    EXPECT_FLOAT_EQ(room->scale.x, 0.1f);
    EXPECT_FLOAT_EQ(room->scale.y, 0.1f);
    // Rows bottom first: texel (x, 19 - y) is drawing pixel (x, y).
    auto at = [&](int x, int y) {
        return ReadTexels(room->framebuffer->colorTexture.GetTextureId(), GL_TEXTURE_2D, 20, 20)[(19 - y) * 20 + x];
    };
    const Texel white{255, 255, 255, 255}, grey{32, 32, 32, 255}, green{59, 110, 56, 255};
    // 1.6 pixels of border: two rows and columns, the third is inside.
    for (auto [x, y] : {std::pair{10, 0}, {10, 1}, {0, 10}, {19, 10}, {10, 18}, {10, 19}})
        EXPECT_TRUE(NearRgb(at(x, y), white)) << x << "," << y << " " << ShowRgb(at(x, y));
    for (auto [x, y] : {std::pair{10, 2}, {10, 10}, {2, 10}, {17, 10}})
        EXPECT_TRUE(NearRgb(at(x, y), grey)) << x << "," << y << " " << ShowRgb(at(x, y));
    room->highlighted = true;
    room->Redraw();
    EXPECT_TRUE(room->drawnHighlighted);
    EXPECT_TRUE(NearRgb(at(10, 10), green)) << ShowRgb(at(10, 10));
    EXPECT_TRUE(NearRgb(at(10, 0), white)) << ShowRgb(at(10, 0));

    // The doorway stands on the middle of the edge the first band draws,
    // its own mark grey, so the border there shows a gap.
    ASSERT_EQ(room->doorways.size(), 1u);
    MapDoorway* doorway = room->doorways[0];
    room->UpdateMatrix();
    doorway->UpdateMatrix();
    const glm::vec4 centre = doorway->modelMatrix * glm::vec4(0.5f, 0.5f, 0.0125f, 1.0f);
    const glm::vec4 edge = room->modelMatrix * glm::vec4(0.5f, 0.0f, 0.01f, 1.0f);
    EXPECT_NEAR(centre.x, edge.x, 1e-6f);
    EXPECT_NEAR(centre.y, edge.y, 1e-6f);
    EXPECT_LT(centre.z, edge.z);  // in front of the room, towards the camera
    EXPECT_TRUE(NearRgb(ReadTexels(doorway->framebuffer->colorTexture.GetTextureId(), GL_TEXTURE_2D, 40, 40)[820], grey));
    // A room is not truncated as a port is: its corner is its centre
    // (0.127, -0.039) less half its size.
    EXPECT_NEAR(room->modelMatrix[3][0], 0.127f - 0.05f, 1e-6f);
    EXPECT_NEAR(room->modelMatrix[3][1], -0.039f - 0.05f, 1e-6f);

    // Pieces follow their room's visibility; the path takes its size from
    // its texture and the factory's radius.
    room->SetVisible(false);
    factory.Update(0.016f);
    EXPECT_FALSE(doorway->visible);
    ASSERT_EQ(room->paths.size(), 1u);
    EXPECT_FALSE(room->paths[0]->visible);
    ASSERT_NE(room->paths[0]->material.diffuseTexture, nullptr);
    EXPECT_FLOAT_EQ(room->paths[0]->scale.x, room->paths[0]->material.diffuseTexture->width * 0.01f * 0.165f);
}

TEST_F(WorldMapGlTest, PortsSitAtTheirTruncatedPlaceAndShowAWhiteBar) {
    rapidjson::Document doc;
    doc.Parse(R"({"id": 3, "position": [12.7, -3.9], "orientation": 1.5})");
    MapPort port(&doc);
    EXPECT_EQ(port.id, 3);
    EXPECT_FLOAT_EQ(port.position.x, 0.12f);
    EXPECT_FLOAT_EQ(port.position.y, -0.03f);
    EXPECT_FLOAT_EQ(port.rotation.z, 1.5f);
    const std::vector<Texel> bar = ReadTexels(port.barFramebuffer->colorTexture.GetTextureId(), GL_TEXTURE_2D, 18, 40);
    EXPECT_TRUE(NearRgb(bar[20 * 18 + 9], Texel{255, 255, 255, 255}));
    EXPECT_NE(port.gradient->material.diffuseTexture, nullptr);
}

TEST_F(WorldMapGlTest, UnvisitedRoomsHideAndAFactoryShownAgainKeepsItsRooms) {
    GameIO* save = GameIO::GetInstance();
    save->SetBool("room_a_VISITED", true, false);
    const std::string path = Write(R"({"factories": [
        {"label": "A", "rooms": [{"id": "room_a"}, {"id": "room_b"}]},
        {"label": "B", "sides": 6, "rooms": [{"id": "room_c"}]}]})");
    WorldMap map("A", path);
    ASSERT_EQ(map.GetFactories().size(), 2u);
    MapFactory* a = map.GetFactories()[0];
    EXPECT_EQ(map.children, std::vector<Entity*>{a});
    EXPECT_TRUE(a->GetRooms()[0]->visible);
    EXPECT_FALSE(a->GetRooms()[1]->visible);
    a->GetRooms()[0]->highlighted = true;
    a->GetRooms()[0]->Redraw();
    map.ShowFactory("B");
    EXPECT_EQ(map.children, std::vector<Entity*>{map.GetFactories()[1]});
    EXPECT_EQ(a->parent, nullptr);
    map.ShowFactory("A");
    EXPECT_EQ(map.children, std::vector<Entity*>{a});
    EXPECT_TRUE(a->GetRooms()[0]->highlighted);
    EXPECT_EQ(a->GetRooms()[0]->GetDrawCount(), 2);
    EXPECT_EQ(map.GetLoadCount(), 1);
    save->SetBool("room_a_VISITED", false, false);
}

// A map file that asks for rooms of a million hundredths, 256 of them, would
// have each draw into a texture as large as the GL allows (a gigabyte on
// this rasterizer). The room drawings stay within what the screen can show
// and, all together, within the budget; the shipped map is drawn as its
// file says.
TEST_F(WorldMapGlTest, AHostileMapsRoomsStayWithinTheScreenAndTheBudget) {
    // The window as the map sees it when it reads its file.
    struct SeenWindow {
        int width = WindowWidth, height = WindowHeight;
        SeenWindow() { WindowWidth = 1920, WindowHeight = 1080; }
        ~SeenWindow() { WindowWidth = width, WindowHeight = height; }
    } seen;
    const int diagonal = 2203;  // of 1920 x 1080
    std::string rooms;
    for (int i = 0; i < 256; ++i)
        rooms += std::string(i ? "," : "") + R"({"id": "r)" + std::to_string(i) + R"(", "dimensions": [1e6, 1e6]})";
    {
        LogCapture log;
        WorldMap map("F", Write(Factory(R"("rooms": [)" + rooms + "]")));
        ASSERT_EQ(map.GetFactories().size(), 1u);
        size_t bytes = 0;
        int whole = 0;
        for (MapRoom* room : map.GetFactories()[0]->GetRooms()) {
            ASSERT_NE(room->framebuffer, nullptr);
            EXPECT_GE(room->framebuffer->width, 1);
            EXPECT_LE(room->framebuffer->width, diagonal);
            EXPECT_LE(room->framebuffer->height, diagonal);
            bytes += 4u * room->framebuffer->width * room->framebuffer->height;
            if (room->framebuffer->width == diagonal) ++whole;
        }
        EXPECT_LE(bytes, MapDrawingBudget::kBytes + 4u * 256);
        EXPECT_EQ(bytes, map.GetDrawingBudget()->BytesTaken());
        EXPECT_EQ(whole, 3);
        EXPECT_TRUE(log.Contains("room \"r0\": a drawing of 2000000 x 2000000 pixels is more than the room can show "
                                 "on screen; it is drawn 2203 x 2203."))
            << log.Text();
        EXPECT_TRUE(log.Contains("room \"r3\": the world map's room drawings have taken their 64 MiB"));
        map.Update(0.016f);
    }
    {
        LogCapture log;
        WorldMap shipped("FACTORY0");
        size_t rooms = 0;
        for (MapFactory* factory : shipped.GetFactories())
            for (MapRoom* room : factory->GetRooms()) {
                ++rooms;
                EXPECT_EQ(room->framebuffer->width, static_cast<int>(2.0f * room->width)) << room->id;
                EXPECT_EQ(room->framebuffer->height, static_cast<int>(2.0f * room->height)) << room->id;
            }
        EXPECT_GT(rooms, 0u);
        EXPECT_FALSE(log.Contains("more than the room can show")) << log.Text();
        EXPECT_FALSE(log.Contains("have taken their")) << log.Text();
    }
}

}  // namespace
