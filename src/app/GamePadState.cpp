/*
 * Answers whether an SDL button is down now or was down at the last snapshot by searching two
 * maps, without ever adding an entry to them.
 */
#include "app/GamePadState.h"

namespace {
bool Lookup(const std::map<int, bool>& buttons, int sdlButton) {
    auto it = buttons.find(sdlButton);
    return it != buttons.end() && it->second;
}
}  // namespace

GamePadState::GamePadState(int instanceId) : instanceId(instanceId) {}

void GamePadState::Reset() {
    buttonsNow.clear();
    buttonsBefore.clear();
}

bool GamePadState::IsDown(int sdlButton) const { return Lookup(buttonsNow, sdlButton); }

bool GamePadState::WasDown(int sdlButton) const { return Lookup(buttonsBefore, sdlButton); }
