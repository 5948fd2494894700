/*
 * Turns a listing into an ordered list of section names and a map from name to file text. Read
 * comes first and fills the names and the autorun flag; Preload then reads the text of each usable
 * name, and TextOf answers from that map alone.
 */
#include "states/EndingListing.h"

#include <rapidjson/document.h>

#include "app/DataFile.h"
#include "app/JsonFile.h"
#include "app/Log.h"

namespace {

const std::string kJsonSuffix = ".json";

}  // namespace

// The size test rejects a bare ".json" and keeps the subtraction in compare from wrapping below
// zero. "A.json" goes on to IsPlainName as "A".
bool EndingListing::IsUsableName(const std::string& name) {
    if (name.size() <= kJsonSuffix.size() ||
        name.compare(name.size() - kJsonSuffix.size(), kJsonSuffix.size(), kJsonSuffix) != 0)
        return false;
    return IsPlainName(name.substr(0, name.size() - kJsonSuffix.size()));
}

void EndingListing::Read(const std::string& listingName) {
    names.clear();
    // Set back here so that a listing without the key does not inherit the answer of an earlier
    // Read.
    autorun = true;
    const std::string path = kFolder + listingName + ".json";
    rapidjson::Document document;
    if (!ParseJsonFile(path, document)) {
        Log::Write("The ending's listing " + path + " cannot be read; it lists no sections.");
        return;
    }
    if (!document.IsObject()) {
        Log::Write("The ending's listing " + path + " is not a JSON object; it lists no sections.");
        return;
    }
    const auto run = document.FindMember("autorun");
    if (run != document.MemberEnd()) {
        if (run->value.IsBool())
            autorun = run->value.IsTrue();
        else
            Log::Write("The ending's listing " + path + "'s \"autorun\" is not true or false; the film runs.");
    }
    const auto sections = document.FindMember("sections");
    if (sections == document.MemberEnd()) {
        Log::Write("The ending's listing " + path + " has no \"sections\"; it lists no sections.");
        return;
    }
    if (!sections->value.IsArray()) {
        Log::Write("The ending's listing " + path + "'s \"sections\" is not an array; it lists no sections.");
        return;
    }
    bool reported = false;
    for (const auto& entry : sections->value.GetArray()) {
        if (entry.IsString()) {
            // The explicit length keeps a name with an embedded null character whole.
            names.emplace_back(entry.GetString(), entry.GetStringLength());
            continue;
        }
        if (!reported)
            Log::Write("The ending's listing " + path +
                       " names a section by something that is not a name; it is skipped.");
        reported = true;
        names.emplace_back();
    }
}

void EndingListing::Preload() {
    texts.clear();
    for (const std::string& name : names) {
        if (!IsUsableName(name) || texts.count(name)) continue;
        texts[name] = ReadDataFile(kFolder + name);
    }
}

const std::string& EndingListing::TextOf(const std::string& name) const {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string kNone;
    const auto it = texts.find(name);
    return it == texts.end() ? kNone : it->second;
}
