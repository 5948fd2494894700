#pragma once
// A record's plain keys, each read only when present: a value of the wrong
// kind leaves the default, logged with the record's tag and the key.
class EntityProperties;

// A finite number.
void ReadFloatKey(const EntityProperties& bag, const char* tag, const char* key, float& value);
// A switch.
void ReadSwitchKey(const EntityProperties& bag, const char* key, bool& value);
