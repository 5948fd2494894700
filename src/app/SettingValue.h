#pragma once
#include <string>

// One value on its way into a store. The caller fills the field that matches
// typeName ("bool", "int", "float" or "string"); the others keep their
// initial values and are ignored. The stores copy what they keep.
struct SettingValue {
    SettingValue(const std::string& key, const std::string& typeName);

    std::string key;
    std::string typeName;
    int intValue;
    float floatValue;
    bool boolValue;
    std::string stringValue;
};
