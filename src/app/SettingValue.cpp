/*
 * Starts all four value fields at fixed placeholders, whatever typeName says.
 */
#include "app/SettingValue.h"

SettingValue::SettingValue(const std::string& key, const std::string& typeName)
    : key(key), typeName(typeName), intValue(-1), floatValue(-1.0f), boolValue(false), stringValue("NULL") {}
