#pragma once
#include <string>

class State;

// The whole life of the program: start-up, the frame loop, shutdown.
// Returns the process's exit code.
int RunGame(int argc, char** argv);

int Initialize();
int CreateWindowAndContext();
// Takes down what CreateWindowAndContext made (context, renderer, window),
// whichever of them exist; SDL itself stays up.
void DestroyWindowAndContext();
void OnStartSectionLoaded();

// True when any argument, the program's own path included, is exactly "-log".
bool HasLogArgument(int argc, char** argv);

// The section loaded before the first state is built ("" for none), and the
// first state itself, for a "START_STATE" value. The caller owns the state.
std::string StartSectionFor(const std::string& startState);
State* BuildFirstState(const std::string& startState);
// What the start section's completion builds for a "START_STATE" value.
State* BuildStateAfterStartSection(const std::string& startState);
