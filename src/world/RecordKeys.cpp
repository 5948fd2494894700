#include "world/RecordKeys.h"

#include <cmath>
#include <string>

#include "app/Log.h"
#include "world/EntityProperties.h"

void ReadFloatKey(const EntityProperties& bag, const char* tag, const char* key, float& value) {
    if (!bag.Has(key)) return;
    // A number too large for a float reads as infinite: no more usable than
    // a word.
    if (!bag.HasNumber(key) || !std::isfinite(bag.GetFloat(key))) {
        Log::Write(std::string("A ") + tag + "'s \"" + key + "\" is not a number; it stays " + LogNumber(value) + ".");
        return;
    }
    value = bag.GetFloat(key);
}

void ReadSwitchKey(const EntityProperties& bag, const char* key, bool& value) {
    if (bag.Has(key)) value = bag.GetBool(key);
}
