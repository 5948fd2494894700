#pragma once

// Brings an angle into [0, 2 pi) by whole turns, in one step whatever its
// size. A value that is not finite becomes 0 and is logged, naming what it
// was (what starts the sentence, e.g. "A cog's angle").
float WrapTurns(float angle, const char* what);

// The same into [0, 2 pi]: a positive whole number of turns stays one whole
// turn, as counting down by turns leaves it, so a seated item still swings
// the whole turn into its seat.
float WrapTurnsUpToOne(float angle, const char* what);
