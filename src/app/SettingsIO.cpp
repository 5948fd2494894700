/*
 * Moves settings between the store inherited from GameIO and the running game. FillGameValues
 * expects the file to be loaded already; each setting goes from the store to the game when
 * present, and from the game to the store when absent. Volumes pass through a shared audio
 * pointer, which has to be set before that call for loaded volumes to take effect.
 */
#include "app/SettingsIO.h"

#include "app/AppGlobals.h"
#include "app/Log.h"
#include "app/AudioVolumes.h"

namespace {
AudioVolumes* audioVolumes = nullptr;  // not owned
}  // namespace

void SettingsIO::SetAudioVolumes(AudioVolumes* volumes) { audioVolumes = volumes; }

SettingsIO* SettingsIO::GetInstance() {
    static SettingsIO instance;
    return &instance;
}

SettingsIO::SettingsIO() : GameIO() {
    fileName = "settings";
    // The path is a joined copy, so it has to be built again once fileName is set.
    filePath = directory + fileName;
}

SettingsIO::SettingsIO(const std::string& directory) : GameIO(directory, "settings") {}

void SettingsIO::FillGameValues() {
    Log::Write("Filling game values from loaded settings.");
    AudioVolumes* audio = audioVolumes;
    std::vector<SettingValue> defaults;

    // The typed test comes first, so each getter is called only for a key the store has under that
    // type.
    if (HasInt("RES_W")) {
        WindowWidth = GetInt("RES_W");
    } else {
        defaults.emplace_back("RES_W", "int");
        defaults.back().intValue = WindowWidth;
    }
    if (HasInt("RES_H")) {
        WindowHeight = GetInt("RES_H");
    } else {
        defaults.emplace_back("RES_H", "int");
        defaults.back().intValue = WindowHeight;
    }
    if (HasBool("FULLSCREEN")) {
        FullscreenSetting = GetBool("FULLSCREEN");
    } else {
        defaults.emplace_back("FULLSCREEN", "bool");
        defaults.back().boolValue = FullscreenSetting;
    }
    if (HasFloat("SOUND_VOLUME")) {
        // Without an audio object the loaded volume simply stays in the store.
        if (audio) audio->SetSoundVolume(GetFloat("SOUND_VOLUME"));
    } else {
        defaults.emplace_back("SOUND_VOLUME", "float");
        defaults.back().floatValue = audio ? audio->GetSoundVolume() : 1.0f;
    }
    if (HasFloat("MUSIC_VOLUME")) {
        if (audio) audio->SetMusicVolume(GetFloat("MUSIC_VOLUME"));
    } else {
        defaults.emplace_back("MUSIC_VOLUME", "float");
        defaults.back().floatValue = audio ? audio->GetMusicVolume() : 1.0f;
    }

    // Stored in memory only: false keeps this call from writing the file.
    ApplyValues(defaults, false);
    Log::Write("Game values successfully filled from loaded settings.");
}

bool SettingsIO::ApplyValues(const std::vector<SettingValue>& values, bool save) {
    for (const SettingValue& value : values) StoreValue(value);
    return save ? WriteFile() : true;
}

// One write follows the whole backlog, and it happens even when the backlog was empty.
void SettingsIO::ProcessBacklog() { ApplyValues(TakeBacklog(), true); }

std::string GetSettingString(const std::string& key) { return SettingsIO::GetInstance()->GetString(key); }

std::string SettingsKeyName(int index) {
    if (index == 0) return "RES_W";
    if (index == 1) return "RES_H";
    return std::string();
}
