/*
 * Writes a location as three string settings at the end of the caller's list, copying each text,
 * so the arguments need to live only for the call.
 */
#include "states/SavedLocation.h"

void AppendLocation(std::vector<SettingValue>& values, const std::string& state, const std::string& id,
                    const std::string& section) {
    for (const auto& [key, text] : {std::make_pair("lastState", &state), std::make_pair("lastStateID", &id),
                                    std::make_pair("lastStateSection", &section)}) {
        values.emplace_back(key, "string");
        values.back().stringValue = *text;
    }
}
