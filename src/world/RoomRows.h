#pragma once
#include <vector>

class Entity;
class Room;

// The per-kind rows of a room's two passes over its objects, looked up by
// the object's type value. The wiring pass links each object of the file's
// "objects" list to the room, its doors and the other objects; the restore
// pass then brings each child of the room back to the state the save store
// holds. Kinds register their rows where their classes live; the rows of
// locks, door indicators and wires are registered on first use.

// objects: the entities the "objects" array produced, in file order.
using RoomWiringRow = void (*)(Room& room, Entity* entity, const std::vector<Entity*>& objects);
// May take the child out of the room (and delete it): the pass visits
// every other child all the same.
using RoomRestoreRow = void (*)(Room& room, Entity* child);

// Replaces any row of the type value.
void RegisterRoomWiringRow(int type, RoomWiringRow row);
void RegisterRoomRestoreRow(int type, RoomRestoreRow row);
RoomWiringRow FindRoomWiringRow(int type);
RoomRestoreRow FindRoomRestoreRow(int type);
