#pragma once
#include <string>

class Door;
class Entity;
class Entity3D;
class Light;
class Room;
class SceneManager;
class WallSwitch;

// What a wall switch does to its room besides powering its wires: lights,
// flashes, doors, vines, blast doors, a display, a cog, magnets and the
// saved puzzle flags, chosen by the room's name. The rooms are data and may
// lack what a row wants: such a step is skipped and logged once per switch.
class SwitchWiring {
public:
    // Hands the table to the wall switches (the room loader does it).
    static void Connect();
    static void Run(WallSwitch& wallSwitch, bool on, bool instant);

private:
    static void Factory0B0(WallSwitch& s, Room& room, bool on);
    static void Factory0C1(WallSwitch& s, Room& room, bool on);
    static void Factory1B1(WallSwitch& s, Room& room, bool on);
    static void Factory2A2(WallSwitch& s, Room& room, bool on, bool instant);
    static void Factory2A6(WallSwitch& s, Room& room, bool on, bool instant);
    static void Factory2C3(WallSwitch& s, Room& room, bool on);
    static void Factory4A1(Room& room, bool on);
};

// The table as the switches' hook; the room rows call it on first use.
void ConnectSwitchWiring();
