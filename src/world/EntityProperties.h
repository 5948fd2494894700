#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "puzzles/GearRule.h"
#include "puzzles/KeyedAngle.h"

// The typed values of one scene object, by the object's member names. It
// lives only while its object is turned into an entity: the flattening
// fills it, the factory and the kinds' records read it.
//
// Each kind of value has a map of its own, so one name may hold an integer
// and a decimal at once ("speed": 2 and "speed": 2.5): a file's integer and
// decimal numbers are told apart on purpose, and records choose which they
// accept. Getters never insert and give a fixed value for an absent name.

class EntityProperties {
public:
    // The last write of a name in a map wins.
    void SetInt(const std::string& name, int value) { ints[name] = value; }
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    void SetString(const std::string& name, const std::string& value) { strings[name] = value; }
    void SetBool(const std::string& name, bool value) { bools[name] = value; }
    void SetNodes(const std::string& name, const std::vector<glm::vec3>& value) { nodes[name] = value; }
    void SetIntList(const std::string& name, const std::vector<int>& value) { intLists[name] = value; }
    void SetKeyedAngles(const std::string& name, const std::vector<KeyedAngle>& value) { keyedAngles[name] = value; }
    void SetRules(const std::string& name, const std::vector<GearRule>& value) { rules[name] = value; }

    // In any of the eight maps.
    bool Has(const std::string& name) const;
    // The file gave a number: an integer or a decimal, not a text or a
    // switch.
    bool HasNumber(const std::string& name) const;
    // The file gave a list the flattening knows for that name (nodes,
    // integers, keyed angles or rules), not a single value.
    bool HasList(const std::string& name) const;
    // The integer as a float when there is one, else the decimal; 0 when
    // neither.
    float GetFloat(const std::string& name) const;
    // The decimal only; an integer reads 0.
    float GetFloatOnly(const std::string& name) const;
    // The integer only; -1 when absent.
    int GetInt(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    std::string GetString(const std::string& name) const;
    std::vector<glm::vec3> GetNodes(const std::string& name) const;
    std::vector<int> GetIntList(const std::string& name) const;
    std::vector<KeyedAngle> GetKeyedAngles(const std::string& name) const;
    std::vector<GearRule> GetRules(const std::string& name) const;

private:
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> bools;
    std::map<std::string, std::vector<glm::vec3>> nodes;
    std::map<std::string, std::vector<int>> intLists;
    std::map<std::string, std::vector<KeyedAngle>> keyedAngles;
    std::map<std::string, std::vector<GearRule>> rules;
};
