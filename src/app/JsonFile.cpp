#include "app/JsonFile.h"

#include <rapidjson/error/en.h>

#include "app/DataFile.h"
#include "app/Log.h"

bool ParseJsonFile(const std::string& path, rapidjson::Document& doc) {
    const std::string text = ReadDataFile(path);
    if (text.empty()) {
        // ReadDataFile cannot tell a missing file from an empty one.
        Log::Write("JSON file " + LogValue(path) + " is missing or empty.");
        doc.SetNull();
        return false;
    }
    return ParseJsonText(text, doc, path);
}

bool ParseJsonText(const std::string& text, rapidjson::Document& doc, const std::string& nameForLog) {
    // Bounded by the length, so the parser never reads past the text.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        Log::Write("JSON parse error in " + LogValue(nameForLog) + " at offset " +
                   std::to_string(doc.GetErrorOffset()) + ": " +
                   AsSentence(rapidjson::GetParseError_En(doc.GetParseError())));
        doc.SetNull();
        return false;
    }
    return true;
}
