#pragma once
#include <string>

#include <rapidjson/document.h>

#include "render/Color.h"
#include "states/TapeCamera.h"

// The keys of a tape world's file that the state itself reads (the objects,
// emitters, lights and post-processing go to the scene's readers). A damaged
// key is logged, naming the file and the key, and its default is kept: a
// white sky, a fixed camera and silence.
struct TapeWorldFile {
    // Reads the document into this; source names the file in the log.
    void Read(const rapidjson::Value& document, const std::string& source);

    std::string skin;
    Color background{1.0f, 1.0f, 1.0f, 1.0f};
    bool hasFogDensity = false, hasFogColor = false, hasFogFalloff = false, hasFogStart = false;
    float fogDensity = 0.0f, fogFalloffHeight = 0.0f, fogStartHeight = 0.0f;
    Color fogColor{1.0f, 1.0f, 1.0f, 1.0f};
    TapeCamera camera;
    float zoom = 1.0f;
    float nearPlane = 0.0f;  // 0: the scene camera keeps its own
    float farPlane = 0.0f;
    std::string musicName;

private:
    void ReadCamera(const rapidjson::Value& object, const std::string& source);
};
