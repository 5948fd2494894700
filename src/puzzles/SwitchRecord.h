#pragma once
#include <string>

#include <rapidjson/prettywriter.h>

#include "scene/Entity3D.h"

// The wall switch's record keys, which the big button and the lever share:
// one writer keeps the records from drifting apart. The lever saves every
// throw and has no "saveState".
struct SwitchRecord {
    const char* name;
    bool on;
    const std::string& onScript;
    const std::string& offScript;
    bool startUsable;
    bool saveState;
    int id;
    bool writesSaveState = true;

    void Write(JsonWriter& writer, Entity3D& self) const {
        writer.StartObject();
        writer.Key("name");
        writer.String(name);
        writer.Key("state");
        writer.Bool(on);
        writer.Key("onScript");
        writer.String(onScript.c_str());
        writer.Key("offScript");
        writer.String(offScript.c_str());
        writer.Key("startUsable");
        writer.Bool(startUsable);
        if (writesSaveState) {
            writer.Key("saveState");
            writer.Bool(saveState);
        }
        writer.Key("id");
        writer.Int(id);
        self.WriteTransformJSON(writer);
        writer.EndObject();
    }
};
