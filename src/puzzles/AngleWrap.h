#pragma once

// Brings an angle into [0, 2 pi) by whole turns, in one step whatever its
// size. A value that is not finite becomes 0 and is logged, naming what it
// was (what starts the sentence, e.g. "A cog's angle").
float WrapTurns(float angle, const char* what);
