#pragma once

// The records of the gear trains' kinds: cog pegs, cog arms, cog slides and
// the gear puzzle's judge, with the room rows that link and restore them.
void RegisterCogRecords();
