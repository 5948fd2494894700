#pragma once
#include <string>
#include <vector>

#include "app/SettingValue.h"

// Where the player is, as continue reads it back: the play state, its id
// and its section, appended to the values of one save write so that a
// location is never half written.
void AppendLocation(std::vector<SettingValue>& values, const std::string& state, const std::string& id,
                    const std::string& section);
