#pragma once
// A player of the walkable first-person area in the real game, driven with
// xdotool as a person at the keyboard and mouse would play it: relative
// mouse motion turns the view, the left button uses what lies under the
// crosshair, W walks.
#include <string>

class GameProcess;

class FirstPersonPlayer {
public:
    // yaw: the heading the area gives the player at the start, in the
    // walker's terms (0 looks along +x, pi/2 along +z).
    FirstPersonPlayer(const GameProcess& game, const std::string& dir, const std::string& window, double yaw);

    // Turns the shorter way round to the heading. The pixels sent are
    // counted from the start, so many turns add up to no rounding beyond
    // half a pixel.
    void Face(double yaw);
    // A click where the pointer already is: the area holds the pointer, and
    // moving it anywhere would turn the view.
    void Use();
    // Waits for two more frames to be drawn (a picture of each): what lies
    // under the crosshair is read back from the frame before, so a click
    // right after a turn on a slow machine would still use the old view.
    void Settle();
    // W held for the seconds; with useOnTheWay, a click every half second
    // as well, for something that comes under the crosshair on the way.
    void WalkFor(double seconds, bool useOnTheWay = false);
    // W held while the game draws the frames, counted in the file the game
    // was given as HARROWTONE_SWAP_COUNT (bounded by the seconds): each
    // frame steps the same length, so the walk's length does not depend on
    // how fast a busy machine draws. With useOnTheWay, clicks on the way as
    // WalkFor makes them. Whether the frames came.
    bool WalkFrames(const std::string& countFile, long frames, double timeoutSeconds, bool useOnTheWay = false);
    // W held until the view holds still, against a wall or in a corner
    // (bounded): the seconds until the first of the looks alike, by which
    // the player had stopped; negative when it never did. The player looks
    // down at the ground meanwhile, which changes at every step, and level
    // again after. The middle of the picture is not compared: a socket the
    // carried item points at draws its outline there, never twice alike.
    double WalkUntilStill(double timeoutSeconds);

private:
    const GameProcess& game;
    std::string dir;
    std::string window;
    double startYaw;
    double yaw;
    long sent = 0;
};
