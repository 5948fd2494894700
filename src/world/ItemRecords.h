#pragma once

// The records of the items' kinds: gems, tapes, decks, gears, lenses,
// lightbulbs, wrenches, the carried items of the first-person area and the
// ending's tape machinery.
void RegisterItemRecords();
// Lets a tape find the state of the room it lies in (and the room react to
// its collection). Registering the records does it too.
void ConnectTapesToRooms();
