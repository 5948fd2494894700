/*
 * Loads the game's texts from a JSON file into one table per language and answers lookups by key.
 * Load checks the document from the outside in: a fault in its outer shape ends the load, while a
 * fault in one entry costs only that entry or text. Lookups read the tables alone, so before a
 * successful Load every key is answered with itself.
 */
#include "app/LocalStringDatabase.h"

#include <rapidjson/document.h>

#include "app/EnumDefinitions.h"
#include "app/JsonFile.h"
#include "app/Log.h"

namespace {

// The length is passed along so that a text holding an escaped null character is not cut short
// there.
std::string StringOf(const rapidjson::Value& value) {
    return std::string(value.GetString(), value.GetStringLength());
}

}  // namespace

LocalStringDatabase* LocalStringDatabase::GetInstance() {
    static LocalStringDatabase instance;
    return &instance;
}

LocalStringDatabase::LocalStringDatabase(const std::string& directory, const std::string& fileName)
    : directory(directory), fileName(fileName) {}

bool LocalStringDatabase::Load() {
    const std::string path = directory + fileName;
    rapidjson::Document doc;
    if (!ParseJsonFile(path, doc)) return false;  // the helper has logged why

    if (!doc.IsObject()) {
        Log::Write("Strings file " + path + " is not a JSON object; no texts loaded.");
        return false;
    }
    const auto strings = doc.FindMember("strings");
    if (strings == doc.MemberEnd() || !strings->value.IsArray()) {
        Log::Write("Strings file " + path + " has no \"strings\" array; no texts loaded.");
        return false;
    }

    // Filled aside and swapped in at the end, so a successful load replaces the old tables whole
    // instead of merging into them.
    std::map<std::string, std::string> english;
    std::map<std::string, std::string> french;
    rapidjson::SizeType index = 0;
    for (const rapidjson::Value& entry : strings->value.GetArray()) {
        // The index advances before any skip, so the logged number is the entry's zero-based
        // position in the array.
        const std::string where = path + " entry " + std::to_string(index++);
        if (!entry.IsObject()) {
            Log::Write("Strings file " + where + " is not an object; skipped.");
            continue;
        }
        const auto id = entry.FindMember("id");
        if (id == entry.MemberEnd() || !id->value.IsString()) {
            Log::Write("Strings file " + where + " has no string \"id\"; skipped.");
            continue;
        }
        const std::string key = StringOf(id->value);
        const auto readText = [&](const char* member, std::map<std::string, std::string>& table) {
            const auto text = entry.FindMember(member);
            // A missing language is not an error and leaves an earlier text of the same id
            // standing: if a second "A" entry has only English, its English replaces the first but
            // the first French stays.
            if (text == entry.MemberEnd()) return;
            if (!text->value.IsString()) {
                Log::Write("Strings file " + where + " (\"" + LogValue(key) + "\"): \"" + member +
                           "\" is not a string; skipped.");
                return;
            }
            table[key] = StringOf(text->value);
        };
        readText("english", english);
        readText("french", french);
    }

    englishTexts.swap(english);
    frenchTexts.swap(french);
    return true;
}

std::string LocalStringDatabase::GetText(const std::string& key, int language) const {
    // Any value other than French takes the English path.
    if (language == EnumDefinitions::LANGUAGE_FRENCH) {
        const auto french = frenchTexts.find(key);
        if (french != frenchTexts.end()) return french->second;
    }
    const auto english = englishTexts.find(key);
    return english != englishTexts.end() ? english->second : key;
}

std::string GetLocalString(const std::string& key) {
    return LocalStringDatabase::GetInstance()->GetText(key, EnumDefinitions::LANGUAGE_ENGLISH);
}
