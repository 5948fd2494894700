#include "support/FactoryWalk.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "support/FirstRoomItems.h"
#include "support/GameProcess.h"
#include "support/GameScreenshot.h"
#include "support/RoomPlay.h"
#include "support/RoomViewSupport.h"
#include "support/ShippedLevels.h"
#include "support/TempDir.h"
#include "support/Xdotool.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pixels of the middle band that stand out from the background colour: the
// building and whatever stands before it.
int Standing(SDL_Surface* picture, const std::array<int, 3>& background) {
    int count = 0;
    for (int y = picture->h / 2 - 20; y <= picture->h / 2 + 20; y += 4)
        for (int x = picture->w / 4; x < picture->w * 3 / 4; x += 4) {
            const Rgb p = PixelAt(picture, x, y);
            count += std::abs(p.r - background[0]) + std::abs(p.g - background[1]) + std::abs(p.b - background[2]) > 60;
        }
    return count;
}

// The middles of the red regions within the rows: the ports' faces are
// red, and so is little else on the buildings.
std::vector<glm::ivec2> RedDiscs(SDL_Surface* picture, int top, int bottom) {
    std::vector<glm::ivec2> middles;
    if (!picture) return middles;
    top = std::max(top, 0), bottom = std::min(bottom, picture->h);
    const int w = picture->w;
    std::vector<char> red(static_cast<size_t>(w) * picture->h, 0);
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = PixelAt(picture, x, y);
            red[static_cast<size_t>(y) * w + x] = p.r > 90 && p.r * 2 > p.g * 5 && p.r > p.b * 4;
        }
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < w; ++x) {
            if (!red[static_cast<size_t>(y) * w + x]) continue;
            // One region, filled from here.
            std::vector<glm::ivec2> open{{x, y}};
            red[static_cast<size_t>(y) * w + x] = 0;
            glm::ivec2 sum(0);
            int count = 0;
            while (!open.empty()) {
                const glm::ivec2 p = open.back();
                open.pop_back();
                sum += p;
                ++count;
                for (const glm::ivec2& d : {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
                    const glm::ivec2 q = p + d;
                    if (q.x < 0 || q.x >= w || q.y < top || q.y >= bottom) continue;
                    char& cell = red[static_cast<size_t>(q.y) * w + q.x];
                    if (cell) cell = 0, open.push_back(q);
                }
            }
            if (count >= 12) middles.push_back(sum / count);
        }
    return middles;
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Moves the pointer over the window and gives a frame time to answer.
void Hover(const std::string& window, int x, int y, int microseconds = 250000) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
    usleep(static_cast<useconds_t>(microseconds));
}

}  // namespace

const SDL_Rect* ExteriorStillRegion(const std::string& factory) {
    // Below the plume, which stands on the roof and reaches y 125; the
    // building's walls and port, the water and the ground.
    static const SDL_Rect triangle{0, 128, kWalkWidth, 112};
    // Above the balls, which rise behind the building from y 130 down: the
    // sky and the building's roof line.
    static const SDL_Rect cylinder{0, 0, kWalkWidth, 128};
    // Below the turning sections, the debris and the sparks, which reach
    // y 180: the foot of the tower and the ground.
    static const SDL_Rect spiral{0, 184, kWalkWidth, kWalkHeight - 184};
    static const SDL_Rect square = SquareExteriorStillRegion(kWalkWidth, kWalkHeight);
    if (factory == "squareFactory") return &square;
    if (factory == "triangleFactory") return &triangle;
    if (factory == "cylinderFactory") return &cylinder;
    if (factory == "spiralFactory") return &spiral;
    return nullptr;
}

SDL_Rect SquareExteriorStillRegion(int width, int height) { return SDL_Rect{0, 0, width, height * 18 / 25}; }

bool WaitOutIntro(const GameProcess& game, const std::string& dir, const std::array<int, 3>& background,
                  double timeoutSeconds, std::string& seen, const SDL_Rect* still) {
    const auto ready = [&background](SDL_Surface* p) { return Standing(p, background) > 40; };
    SDL_Surface* last = StillScreenshot(game, dir, timeoutSeconds, ready, still);
    const int standing = last ? Standing(last, background) : -1;
    SDL_FreeSurface(last);
    seen = std::to_string(standing) + " pixels of the middle band apart from the background";
    return standing > 40;
}

bool TurnView(const GameProcess& game, const std::string& dir, const std::string& window, double radians,
              int sideCount, std::string& trail, const SDL_Rect* still) {
    if (sideCount <= 0) return false;
    // The game's own measure of a drag: this many pixels turn the view
    // once round, and one drag turns it by less than a side.
    const double pixelsPerTurn = 1600.0, turn = 2.0 * 3.14159265358979;
    const int most = static_cast<int>(0.9 * pixelsPerTurn / sideCount);
    const int startX = kWalkWidth / 2, skyY = 6;
    // One drag. The game takes a press in the frame after the one that
    // reads it, but the pointer's place at once: the pointer moves only
    // after two frames have passed the press, so the drag starts where it
    // was pressed. Each picture is of a later frame than the step before.
    const auto drag = [&](int dx) {
        Hover(window, startX, skyY);
        Shell("xdotool mousedown --window " + window + " 1");
        SDL_FreeSurface(FreshScreenshot(game, dir));
        SDL_FreeSurface(FreshScreenshot(game, dir));
        Shell("xdotool mousemove --window " + window + " " + std::to_string(startX + dx) + " " +
              std::to_string(skyY));
        SDL_FreeSurface(FreshScreenshot(game, dir));
        SDL_FreeSurface(FreshScreenshot(game, dir));
        Shell("xdotool mouseup --window " + window + " 1");
        SDL_FreeSurface(FreshScreenshot(game, dir));
        SDL_FreeSurface(FreshScreenshot(game, dir));
    };
    // Pictures differ where a few blocks of 16 x 16 pixels change their mean
    // by more than grain or a drifting mote can: a round building turned
    // looks much the same, but the ports on it move.
    const auto differ = [](SDL_Surface* a, SDL_Surface* b) {
        if (!a || !b || a->w != b->w || a->h != b->h) return false;
        int changed = 0;
        for (int by = 0; by + 16 <= a->h; by += 16)
            for (int bx = 0; bx + 16 <= a->w; bx += 16) {
                long d[3] = {0, 0, 0};
                for (int y = by; y < by + 16; ++y)
                    for (int x = bx; x < bx + 16; ++x) {
                        const Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
                        d[0] += p.r - q.r, d[1] += p.g - q.g, d[2] += p.b - q.b;
                    }
                changed += std::max({std::labs(d[0]), std::labs(d[1]), std::labs(d[2])}) > 12 * 256;
            }
        return changed >= 3;
    };
    // While the intro holds the view a drag is not taken, and a press made
    // then can be taken from a stale start once it ends. The intro is over
    // once the view follows the pointer's height; no button is pressed
    // before that.
    const auto start = Clock::now();
    bool answering = false;
    while (!answering && Since(start) < 180.0) {
        Hover(window, startX, skyY);
        SDL_Surface* high = StillScreenshot(game, dir, 60.0, nullptr, still);
        Hover(window, startX, kWalkHeight - skyY);
        SDL_Surface* low = StillScreenshot(game, dir, 60.0, nullptr, still);
        answering = differ(high, low);
        trail += answering ? "the view follows the pointer; " : "the view does not follow the pointer yet; ";
        SDL_FreeSurface(high);
        SDL_FreeSurface(low);
    }
    if (!answering) return false;
    // Each drag is seen to move the view; one a slow frame missed is made
    // again (bounded).
    int left = static_cast<int>(std::lround(radians / turn * pixelsPerTurn));
    SDL_Surface* before = StillScreenshot(game, dir, 60.0, nullptr, still);
    while (left != 0 && Since(start) < 420.0) {
        const int dx = std::clamp(left, -most, most);
        drag(dx);
        SDL_Surface* after = StillScreenshot(game, dir, 60.0, nullptr, still);
        if (differ(before, after))
            left -= dx;
        else
            trail += "a drag of " + std::to_string(dx) + " px was not taken; ";
        SDL_FreeSurface(before);
        before = after;
    }
    SDL_FreeSurface(before);
    trail += "turned by " + std::to_string(radians) + " rad, " + std::to_string(left) + " px left; ";
    Hover(window, kWalkWidth / 2, kWalkHeight / 2);
    SDL_Surface* last = StillScreenshot(game, dir, 60.0, nullptr, still);
    const bool rested = last != nullptr;
    SDL_FreeSurface(last);
    return rested && left == 0;
}

bool ClickIntoPort(GameProcess& game, const std::string& dir, const std::string& window, double timeoutSeconds,
                   std::string& trail, const SDL_Rect* still) {
    const std::string entered = "RoomNavigationState created.";
    const int before = Occurrences(game.ReadLog(), entered);
    const unsigned long arrow = ArrowShape(game, dir, window);
    if (arrow == 0) {
        trail += "the pointer's shape cannot be read; ";
        return false;
    }
    // Where to look, nearest first to where the port of the side in view
    // hangs on the buildings shipped: a little below the middle; once a
    // port has answered, nearest first to it. Nothing above the middle is
    // looked at: the vehicles stand there on the roofs, answer the pointer
    // as a port does, and a click on one leaves the factory.
    std::vector<glm::ivec2> points;
    for (int y = kWalkHeight / 2 - 12; y <= kWalkHeight * 3 / 4 + 20; y += 12)
        for (int x = kWalkWidth / 8; x <= kWalkWidth * 7 / 8; x += 16) points.emplace_back(x, y);
    glm::ivec2 likely(kWalkWidth / 2, kWalkHeight / 2 + 27);
    const auto answers = [&arrow](const std::string& window, const glm::ivec2& point, int microseconds) {
        Hover(window, point.x, point.y, microseconds);
        const unsigned long shape = PointerShape();
        return shape != 0 && shape != arrow;
    };
    // The view's height follows the pointer, so a port's face moves as the
    // pointer comes to it: the pointer is brought onto the red face nearest
    // to it, with the view at rest each time, until the face stays under
    // it (bounded). False when no face is left near.
    const auto settleOnFace = [&game, &dir, &window, still](glm::ivec2& point) {
        for (int round = 0; round < 3; ++round) {
            Hover(window, point.x, point.y, 100000);
            SDL_Surface* rested = StillScreenshot(game, dir, 10.0, nullptr, still);
            const std::vector<glm::ivec2> discs = RedDiscs(rested, kWalkHeight / 2 - 24, kWalkHeight * 3 / 4 + 32);
            SDL_FreeSurface(rested);
            int best = 40 * 40 + 1;
            glm::ivec2 nearest = point;
            for (const glm::ivec2& disc : discs) {
                const glm::ivec2 d = disc - point;
                if (d.x * d.x + d.y * d.y < best) best = d.x * d.x + d.y * d.y, nearest = disc;
            }
            if (best > 40 * 40) return false;
            point = nearest;
            if (best <= 9) return true;
        }
        return true;
    };
    const auto start = Clock::now();
    std::vector<glm::ivec2> missed;
    int found = 0;
    // How long the quick sweep rests on each point: a busy machine's frames
    // can outlast it, and the shape then lags the pointer, so a sweep that
    // found nothing is made again resting twice as long.
    int dwell = 80000;
    // A click taken late (a busy machine's port opens slowly) shows in the
    // log while the sweep looks on.
    const auto inside = [&] { return Occurrences(game.ReadLog(), entered) > before; };
    while (Since(start) < timeoutSeconds) {
        if (inside()) return true;
        SDL_Surface* rested = StillScreenshot(game, dir, 30.0, nullptr, still);
        std::vector<glm::ivec2> discs = RedDiscs(rested, kWalkHeight / 2 - 24, kWalkHeight * 3 / 4 + 32);
        SDL_FreeSurface(rested);
        const auto nearer = [&likely](const glm::ivec2& a, const glm::ivec2& b) {
            const glm::ivec2 da = a - likely, db = b - likely;
            return da.x * da.x + da.y * da.y < db.x * db.x + db.y * db.y;
        };
        std::sort(points.begin(), points.end(), nearer);
        std::sort(discs.begin(), discs.end(), nearer);
        // The ports' red faces in view first, nearest first, each clicked
        // once the pointer rests on it: the pointer's shape is not asked,
        // which a busy machine's slow frames show late, from a point passed
        // earlier. The sweep only where no face is in view.
        // A face clicked once without taking the player in is not tried
        // again: something red that is no port.
        bool clicked = false;
        for (size_t i = 0; i < discs.size() && i < 3 && !clicked && Since(start) < timeoutSeconds; ++i) {
            glm::ivec2 face = discs[i];
            const auto near = [&face](const glm::ivec2& other) {
                const glm::ivec2 d = other - face;
                return d.x * d.x + d.y * d.y <= 12 * 12;
            };
            if (std::any_of(missed.begin(), missed.end(), near) || !settleOnFace(face)) continue;
            if (std::any_of(missed.begin(), missed.end(), near)) continue;
            trail += "a red face clicked at " + std::to_string(face.x) + ", " + std::to_string(face.y) + "; ";
            ClickInWindow(window, face.x, face.y);
            clicked = true;
            likely = face;
            if (PollUntil(inside, 20.0)) return true;
            missed.push_back(face);
        }
        if (clicked) continue;
        glm::ivec2 at(-1, -1);
        // A quick sweep: a slow frame may give the shape of the point
        // before, so each answer is looked at again around it, slowly. The
        // mean of the points answering then is the port's middle, where a
        // small shift of the view keeps it under the pointer.
        for (size_t i = 0; i < points.size() && at.x < 0 && Since(start) < timeoutSeconds; ++i) {
            if (!answers(window, points[i], dwell)) continue;
            glm::ivec2 sum(0);
            int hits = 0;
            for (int dy = -12; dy <= 12; dy += 6)
                for (int dx = -16; dx <= 16; dx += 8)
                    if (answers(window, points[i] + glm::ivec2(dx, dy), 250000)) {
                        sum += points[i] + glm::ivec2(dx, dy);
                        ++hits;
                    }
            if (hits > 0) at = sum / hits;
        }
        if (at.x < 0) {
            trail += "no port answered the pointer; ";
            dwell = std::min(dwell * 2, 640000);
            continue;
        }
        likely = at;
        // A port answers the pointer only once the intro is over; the view
        // may still turn onto the side it holds after that, so the first
        // answer is looked for again with the view at rest.
        if (++found == 1) {
            trail += "a port answered at " + std::to_string(at.x) + ", " + std::to_string(at.y) + "; ";
            continue;
        }
        trail += "port clicked at " + std::to_string(at.x) + ", " + std::to_string(at.y) + "; ";
        ClickInWindow(window, at.x, at.y);
        if (PollUntil(inside, 30.0)) return true;
    }
    return inside();
}

glm::ivec2 SeenInRoom(const RoomLayout& room, const glm::vec3& point) {
    int x = 0, y = 0;
    WhereSeen(kWalkWidth, kWalkHeight, room.cx, room.cy, point, x, y);
    return glm::ivec2(x, y);
}

bool DoorPanelSeen(const RoomLayout& room, int doorId, SDL_Point& at) {
    glm::vec3 point;
    if (!DoorPanelPoint(room, doorId, point)) return false;
    const glm::ivec2 seen = SeenInRoom(room, point);
    at = SDL_Point{seen.x, seen.y};
    return true;
}

SDL_Rect ClearOfTheItemRow(const SDL_Rect& around) {
    const bool over = around.x < kItemRow.x1 && around.x + around.w > kItemRow.x0 && around.y + around.h > kItemRow.y0;
    // A box of the row alone is left as it is: it has nothing else to watch.
    if (!over || kItemRow.y0 - around.y < 16) return around;
    return {around.x, around.y, around.w, kItemRow.y0 - around.y};
}

bool PassDoor(GameProcess& game, const std::string& dir, const std::string& window, const RoomLayout& room,
              int doorId, const std::function<bool()>& passed, double timeoutSeconds, std::string& trail) {
    SDL_Point at;
    if (!DoorPanelSeen(room, doorId, at)) {
        trail += "the room has no door " + std::to_string(doorId) + "; ";
        return false;
    }
    const auto start = Clock::now();
    while (Since(start) < timeoutSeconds) {
        PointInWindow(window, at.x, at.y);
        // The view leans toward the pointer; the click waits for it to rest,
        // as the door's part of it shows: elsewhere a banner or a wire's
        // flow may move by itself.
        const SDL_Rect nearDoor = ClearOfTheItemRow({at.x - 64, at.y - 64, 128, 128});
        // While the view leans, most of the door's blocks change from one
        // picture to the next; at rest, only the outline marching round a
        // door not yet passed and a few edges' glints do.
        SDL_FreeSurface(StillScreenshot(game, dir, 30.0, nullptr, &nearDoor, 0.2));
        trail += "door " + std::to_string(doorId) + " clicked at " + std::to_string(at.x) + ", " +
                 std::to_string(at.y) + "; ";
        ClickInWindow(window, at.x, at.y);
        // A passage takes a second or two of the game's time after the click.
        if (PollUntil(passed, 12.0)) return true;
    }
    return false;
}
