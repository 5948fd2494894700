#pragma once
#include <string>
#include <vector>

#include "audio/SoundHandle.h"
#include "ui/VoiceSequence.h"

class AudioLooper;
class AudioManager;
class SceneManager;
class Subtitle;

// One background loop of a sequence and the looper that plays it.
struct SequenceLoop {
    AudioLooper* looper = nullptr;  // the sequencer's; made and destroyed through the manager
    int id = 0;
    bool indefinite = false;
};

// Plays one voice-over sequence ("res/json/" + name + ".json"): its cues in
// order, each a clip followed by a pause, while the cues turn background
// loops up and down and show and hide subtitle lines in the owner's scene.
//
// The owning state drives it: it calls Update every frame and writes
// playing, wait, cueIndex, fading and resumePlaying to start, pause, resume
// and fade it. Owns its loopers. The subtitles it shows belong to the scene;
// it keeps pointers to those still shown, which forget themselves if the
// scene deletes one first.
class AudioSequencer {
public:
    // Reads the sequence; nothing plays yet. Sounds go through the game's
    // audio manager unless another is given.
    AudioSequencer(const std::string& name, SceneManager* scene, AudioManager* audio = nullptr);
    virtual ~AudioSequencer();
    AudioSequencer(const AudioSequencer&) = delete;
    AudioSequencer& operator=(const AudioSequencer&) = delete;

    void Load();
    void Update(float dt);
    // skip: the player's skip, which stops the clip and takes every shown
    // line down at once (a skip during a pause keeps them).
    void PlayNextCue(bool skip);
    // Ends the sequence; indefinite loops and shown lines stay.
    void Stop();
    void StartLoops();
    void StopLoops();

    const std::string& GetName() const { return name; }
    const std::vector<VoiceCue>& GetCues() const { return cues; }
    const std::vector<SequenceLoop>& GetLoops() const { return loops; }
    const std::vector<SubtitleDefinition>& GetSubtitles() const { return subtitles; }
    const std::vector<Subtitle*>& GetShownSubtitles() const { return shownSubtitles; }
    SoundHandle GetCurrentClip() const { return currentClip; }

    bool playing = false;
    float wait = 0.0f;  // seconds until the next cue
    int cueIndex = -1;  // -1 before the first
    bool fading = false;
    bool resumePlaying = false;

private:
    // Keeps the line and learns when its scene deletes it.
    void Keep(Subtitle* line);
    void Forget(Subtitle* line);

    std::string name;
    std::vector<VoiceCue> cues;
    std::vector<SequenceLoop> loops;
    std::vector<SubtitleDefinition> subtitles;
    std::vector<Subtitle*> shownSubtitles;  // the scene's
    SceneManager* scene;                    // not owned
    AudioManager* audio;                    // not owned
    SoundHandle currentClip;
};
