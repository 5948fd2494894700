// Birds and the spider web in the real binary: the square factory's
// exterior, whose flock flies dark across the sky once the intro is over,
// and the cylinder factory's valve room, whose web hangs pale in the upper
// right corner over the dark back wall. One game each.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <rapidjson/document.h>

#include "support/FactoryWalk.h"
#include "support/GamePicture.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/OwnDisplayTest.h"
#include "support/RoomViewSupport.h"
#include "support/ShippedLevels.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

const double kStartTimeout = 120.0;
// An intro is up to 19 s of the game's time, which a busy machine stretches.
const double kIntroTimeout = 120.0;
const double kLookTimeout = 90.0;
const double kExitTimeout = 60.0;

class BirdsAndWebEndToEnd : public OwnDisplayTest {};

// A bird: black and unlit, greyed a little by the fog and the blur; the
// sky, the building and the flag's colours are all far brighter.
bool Dark(const Rgb& p) { return std::max({p.r, p.g, p.b}) < 100; }

// The dark pixels of a picture, but for its corners, which the view's
// vignette darkens.
std::vector<bool> DarkMask(SDL_Surface* picture) {
    std::vector<bool> mask(size_t(picture->w) * picture->h);
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x) {
            const bool corner = (x < 100 || x >= picture->w - 100) && (y < 80 || y >= picture->h - 80);
            mask[size_t(y) * picture->w + x] = !corner && Dark(PixelAt(picture, x, y));
        }
    return mask;
}

// The intro over and the view at rest on the building, dark birds show and
// travel: from the first picture with them on, the places that later
// pictures darken and the first did not add up to several times the dark
// it started with. Wings beating in place only grow and shrink each bird
// round its middle, and what stands still (the port's rim) never adds.
TEST_F(BirdsAndWebEndToEnd, DarkBirdsMoveOnTheSquareFactorysSky) {
    const FactoryLayout factory = ReadFactoryLayout("squareFactory");
    ASSERT_TRUE(factory.ok) << factory.problem;
    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), "START_STATE FactoryState\rSTART_FACTORY squareFactory\rRES_W " +
                                                         std::to_string(kWalkWidth) + "\rRES_H " +
                                                         std::to_string(kWalkHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: FACTORY_STATE", kStartTimeout))
        << game.ReadLog();
    std::string seen;
    ASSERT_TRUE(WaitOutIntro(game, dir.Path(), factory.background, kIntroTimeout, seen,
                             ExteriorStillRegion("squareFactory")))
        << seen;

    // The flock roams a box round the whole orbit: it may be behind the
    // view for a while, so the pictures are taken until it shows and moves,
    // from a first picture taken again now and then (a flock that filled
    // the first and then left the view would sweep too little of it).
    std::vector<bool> first, swept;
    long startDark = 0, sweptCount = 0;
    int pictures = 0;
    const bool flying = LookUntil(game, dir.Path(), kLookTimeout, [&](SDL_Surface* picture) {
        const std::vector<bool> now = DarkMask(picture);
        if (++pictures % 30 == 0) first.clear();
        if (first.empty()) {
            sweptCount = 0;
            startDark = std::count(now.begin(), now.end(), true);
            if (startDark >= 20) {
                first = now;
                swept.assign(now.size(), false);
            }
            return false;
        }
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] && !first[i] && !swept[i]) {
                swept[i] = true;
                ++sweptCount;
            }
        return sweptCount >= std::max(300L, 3 * startDark);
    });
    EXPECT_TRUE(flying) << pictures << " pictures after the intro: " << startDark << " dark pixels at first, "
                        << sweptCount << " darkened since";
    std::cout << pictures << " pictures: " << startDark << " dark pixels at first, " << sweptCount
              << " darkened since\n";
    StopCleanly(game, kExitTimeout);
}

// Where a point of the room shows while the pointer rests in the middle of
// the window: the eye at the room's middle (cx, cy) from z -5, looking at
// (cx, cy, 20) with the room camera's field of view (see WhereSeen).
SDL_Point SeenFromTheMiddle(float cx, float cy, const glm::vec3& world) {
    const glm::mat4 projection =
        glm::perspective(45.0f, static_cast<float>(kWalkWidth) / kWalkHeight, 1.0f, 2000.0f);
    const glm::vec4 clip = projection *
                           glm::lookAt(glm::vec3(cx, cy, -5.0f), glm::vec3(cx, cy, 20.0f), glm::vec3(0, 1, 0)) *
                           glm::vec4(world, 1.0f);
    return SDL_Point{static_cast<int>((clip.x / clip.w + 1.0f) * 0.5f * kWalkWidth),
                     static_cast<int>((1.0f - clip.y / clip.w) * 0.5f * kWalkHeight)};
}

Box Around(float cx, float cy, const glm::vec3& a, const glm::vec3& b) {
    const SDL_Point p = SeenFromTheMiddle(cx, cy, a), q = SeenFromTheMiddle(cx, cy, b);
    return Box{std::max(0, std::min(p.x, q.x)), std::max(0, std::min(p.y, q.y)),
               std::min(kWalkWidth, std::max(p.x, q.x)), std::min(kWalkHeight, std::max(p.y, q.y))};
}

std::string Describe(const Box& box) {
    std::ostringstream out;
    out << "(" << box.x0 << ", " << box.y0 << ")-(" << box.x1 << ", " << box.y1 << ")";
    return out.str();
}

// The web of room_factory3_d3 as the room file places it: its corner (the
// object's own origin) and its size, 1.25 times its scale, hanging down and
// (turned to face the view) toward -x. False when the room holds none.
bool WebInRoom(glm::vec3& corner, float& side) {
    rapidjson::Document room;
    room.Parse(ReadWholeFile(std::string(HARROWTONE_SOURCE_DIR) + "/res/json/rooms/room_factory3_d3.json").c_str());
    if (room.HasParseError() || !room.HasMember("objects")) return false;
    for (const auto& object : room["objects"].GetArray()) {
        if (!object.HasMember("name") || std::string(object["name"].GetString()) != "SPIDERWEB") continue;
        const auto& at = object["position"];
        corner = glm::vec3(at[0].GetFloat(), at[1].GetFloat(), 30.0f + at[2].GetFloat());
        side = 1.25f * (object.HasMember("scale") ? object["scale"][0].GetFloat() : 1.0f);
        return true;
    }
    return false;
}

// The web's threads show pale over the dark back wall where the room puts
// it, far more of them than over the same wall just below it.
TEST_F(BirdsAndWebEndToEnd, TheWebHangsInTheValveRoomsUpperRightCorner) {
    const RoomLayout room = ReadRoomLayout("room_factory3_d3");
    ASSERT_TRUE(room.ok) << room.problem;
    glm::vec3 corner;
    float side = 0.0f;
    ASSERT_TRUE(WebInRoom(corner, side)) << "room_factory3_d3 holds no SPIDERWEB";
    const Box web = Around(room.cx, room.cy, corner, corner + glm::vec3(-side, -side, 0.0f));
    const Box wall = Around(room.cx, room.cy, corner + glm::vec3(0.0f, -side - 1.0f, 0.0f),
                            corner + glm::vec3(-side, -2.0f * side - 1.0f, 0.0f));
    // Upper right: the room's -x shows on the right of the window.
    EXPECT_GT(web.x0, kWalkWidth / 2);
    EXPECT_LT(web.y1, kWalkHeight / 2);

    ASSERT_TRUE(GameProcess::PrepareUser(dir.Path(), RoomViewSettings("cylinderFactory", "room_factory3_d3", kWalkWidth,
                                                                      kWalkHeight)));
    GameProcess game(dir.Path(), {"-log"});
    ASSERT_TRUE(game.WaitForLog("New State set as current State in StateManager: RoomNavigationState", kStartTimeout))
        << game.ReadLog();
    const std::string window = WindowOf(game);
    ASSERT_FALSE(window.empty());
    Shell("xdotool mousemove --window " + window + " " + std::to_string(kWalkWidth / 2) + " " +
          std::to_string(kWalkHeight / 2));

    int threads = 0, bare = 0;
    const bool shows = LookUntil(game, dir.Path(), kLookTimeout, [&](SDL_Surface* picture) {
        long wallSum = 0, n = 0;
        for (int y = wall.y0; y < wall.y1; ++y)
            for (int x = wall.x0; x < wall.x1; ++x, ++n) {
                const Rgb p = PixelAt(picture, x, y);
                wallSum += p.r + p.g + p.b;
            }
        const long wallMean = n > 0 ? wallSum / n : 0;
        const auto pale = [wallMean](const Rgb& p) { return p.r + p.g + p.b > wallMean + 150; };
        const auto count = [&](const Box& box) {
            int found = 0;
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x) found += pale(PixelAt(picture, x, y));
            return found;
        };
        threads = count(web);
        bare = count(wall);
        return threads >= 60 && threads > 4 * bare;
    });
    EXPECT_TRUE(shows) << threads << " pale pixels where the web hangs " << Describe(web) << ", " << bare
                       << " over the wall below it " << Describe(wall);
    const std::string log = game.ReadLog();
    EXPECT_EQ(log.find("\"SPIDERWEB\""), std::string::npos) << log;
    StopCleanly(game, kExitTimeout);
}

}  // namespace
