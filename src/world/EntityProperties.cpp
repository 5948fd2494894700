/*
 * Answers lookups in the eight typed maps that hold one scene object's values. Has, HasNumber and
 * HasList tell which maps know a name; the getters read by type and fall back to a fixed value, so
 * a caller that must tell "absent" from "zero" asks Has first.
 */
#include "world/EntityProperties.h"

namespace {

// The one lookup behind the getters. It takes the map as const, so a miss cannot insert; {} as the
// fallback gives an empty string or list.
template <typename Map>
typename Map::mapped_type Lookup(const Map& map, const std::string& name, typename Map::mapped_type absent) {
    auto found = map.find(name);
    return found == map.end() ? absent : found->second;
}

}  // namespace

// Says nothing about the type: a name held only as a string passes, yet GetFloat gives 0 for it.
bool EntityProperties::Has(const std::string& name) const {
    return strings.count(name) || floats.count(name) || ints.count(name) || bools.count(name) || nodes.count(name) ||
           intLists.count(name) || keyedAngles.count(name) || rules.count(name);
}

bool EntityProperties::HasNumber(const std::string& name) const { return ints.count(name) || floats.count(name); }

bool EntityProperties::HasList(const std::string& name) const {
    return nodes.count(name) || intLists.count(name) || keyedAngles.count(name) || rules.count(name);
}

float EntityProperties::GetFloat(const std::string& name) const {
    auto integer = ints.find(name);
    // The integer wins when a name has both: 2 and 2.5 give 2.0.
    if (integer != ints.end()) return static_cast<float>(integer->second);
    return Lookup(floats, name, 0.0f);
}

float EntityProperties::GetFloatOnly(const std::string& name) const { return Lookup(floats, name, 0.0f); }
// A decimal is not converted: a name stored only as 2.0 reads -1.
int EntityProperties::GetInt(const std::string& name) const { return Lookup(ints, name, -1); }
bool EntityProperties::GetBool(const std::string& name) const { return Lookup(bools, name, false); }
std::string EntityProperties::GetString(const std::string& name) const { return Lookup(strings, name, {}); }
std::vector<glm::vec3> EntityProperties::GetNodes(const std::string& name) const { return Lookup(nodes, name, {}); }
std::vector<int> EntityProperties::GetIntList(const std::string& name) const { return Lookup(intLists, name, {}); }
std::vector<KeyedAngle> EntityProperties::GetKeyedAngles(const std::string& name) const {
    return Lookup(keyedAngles, name, {});
}
std::vector<GearRule> EntityProperties::GetRules(const std::string& name) const { return Lookup(rules, name, {}); }
