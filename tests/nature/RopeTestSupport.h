#pragma once
// What the rope family's meshes send to the GL, read from a recording
// backend: each buffer's uploads in order, and whether any streamed value
// is not a number.
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <GL/glew.h>

struct Upload {
    long bytes;
    bool withData;
    GLenum usage;
};

// From "BindBuffer(target, name)" and "BufferData(target, bytes, ptr, usage)".
inline std::map<GLuint, std::vector<Upload>> UploadsByBuffer(const std::vector<std::string>& calls) {
    std::map<GLenum, GLuint> bound;
    std::map<GLuint, std::vector<Upload>> uploads;
    for (const std::string& call : calls) {
        std::string args = call.substr(call.find('(') + 1);
        args.pop_back();
        for (char& c : args)
            if (c == ',') c = ' ';
        std::istringstream in(args);
        if (call.rfind("BindBuffer(", 0) == 0) {
            GLenum target = 0;
            GLuint name = 0;
            in >> target >> name;
            bound[target] = name;
        } else if (call.rfind("BufferData(", 0) == 0) {
            GLenum target = 0, usage = 0;
            long bytes = 0;
            std::string data;
            in >> target >> bytes >> data >> usage;
            uploads[bound[target]].push_back({bytes, data == "ptr", usage});
        }
    }
    return uploads;
}

inline bool AllFinite(const std::vector<float>& values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}
