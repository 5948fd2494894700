#pragma once
#include <string>
#include <vector>

#include "app/GameIO.h"

class AudioVolumes;

// The settings store: display, volume and developer settings in
// "user/" + "settings", kept and written exactly like the save.
class SettingsIO : public GameIO {
public:
    static SettingsIO* GetInstance();

    SettingsIO();
    // Tests keep their files in a directory of their own (ending in '/').
    explicit SettingsIO(const std::string& directory);

    // Takes the loaded display and volume settings into the game; the five of
    // them that the file lacks are held in memory with the game's current
    // values and reach the file at the next write.
    void FillGameValues();
    // Where FillGameValues puts the volumes: the audio manager, which hands
    // itself over when it is built. Without one the volumes stay at 1.0.
    static void SetAudioVolumes(AudioVolumes* volumes);

    using GameIO::ApplyValues;
    // Writes only when asked to, and then gives the result of the write;
    // without a write nothing can fail, so it gives true.
    bool ApplyValues(const std::vector<SettingValue>& values, bool save);
    void ProcessBacklog() override;
};

std::string GetSettingString(const std::string& key);
// The display-mode menu's keys: "RES_W" for 0, "RES_H" for 1.
std::string SettingsKeyName(int index);
