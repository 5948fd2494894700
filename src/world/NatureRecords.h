#pragma once

// The records of the nature kinds: cloth, flag, rope, wire, vine, and the
// water volumes, meshes, columns, falls, surfaces and seas (the drain and
// the other water kinds are the water records').
void RegisterNatureRecords();
