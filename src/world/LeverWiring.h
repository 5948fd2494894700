#pragma once

class ElectroMagnet;
class ElectroSwitch;
class Room;

// What a lever does to its room's magnets, chosen by the room's name: in
// the magnet rooms an on-throw energises a magnet hanging low and springs
// back from one that does not, an off-throw lets go. The rooms are data and
// may lack what a row wants: such a step is skipped and logged once.
class LeverWiring {
public:
    // Hands the table to the levers (the record registration does it).
    static void Connect();
    static void Run(ElectroSwitch& lever, bool on);

private:
    static void Factory4A1(ElectroSwitch& lever, Room& room, bool on);
    static void Factory4B0(ElectroSwitch& lever, Room& room, bool on);
    static void HoldSecondDoorAjar(ElectroSwitch& lever, Room& room);
    // The first magnet of the room, or its first slide's; logged once per
    // lever when the room has none.
    static ElectroMagnet* FirstMagnet(ElectroSwitch& lever, Room& room);
    static ElectroMagnet* FirstSlideMagnet(ElectroSwitch& lever, Room& room);
};
