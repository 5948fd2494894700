#pragma once
#include <map>
#include <string>

// Every text the player reads is named by a key ("CONTINUE_BUTTON") and
// resolved here. The texts come from one JSON file loaded at start-up:
// {"strings": [{"id": key, "english": text, "french": text}, ...]}.
class LocalStringDatabase {
public:
    static LocalStringDatabase* GetInstance();

    explicit LocalStringDatabase(const std::string& directory = "res/",
                                 const std::string& fileName = "strings.json");

    // Reads the file into the tables; the last entry of a repeated id wins.
    // A bad file or entry is logged and skipped; the keys then answer for
    // themselves. False when the file gave no usable "strings" array, in
    // which case the tables keep what they had.
    bool Load();

    // language 0 is English, 1 French. English: the key's text, or the key
    // itself when it has none. French: the French text, or else the English
    // answer.
    std::string GetText(const std::string& key, int language) const;

private:
    std::string directory;
    std::string fileName;
    std::map<std::string, std::string> englishTexts;
    std::map<std::string, std::string> frenchTexts;
};

// The game's only lookup: the English text of a key, or the key itself.
std::string GetLocalString(const std::string& key);
