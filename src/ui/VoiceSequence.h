#pragma once
#include <string>
#include <vector>

// A change of one background loop, applied when its cue starts.
struct LoopTrigger {
    int loopID = 0;
    float vol = 0.0f;
    float pan = 0.0f;
    float duration = 0.0f;  // seconds; 0 or less: at once
};

// Shows (direction true) or hides a subtitle line when its cue starts.
struct SubtitleTrigger {
    int subtitleID = 0;
    bool direction = false;
};

// One spoken clip and the pause after it.
struct VoiceCue {
    std::string clipName;  // below "res/audio/sound/"; empty: no clip
    float vol = 1.0f;
    float pan = 0.0f;
    float pause = 0.0f;
    std::vector<LoopTrigger> loopTriggers;
    std::vector<SubtitleTrigger> subtitleTriggers;
};

struct LoopDefinition {
    std::string clipName;
    int id = 0;
    bool indefinite = false;  // keeps playing when the sequence ends
};

struct SubtitleDefinition {
    int id = -1;
    std::string label;  // a key of the strings file
    float x = 0.0f;
    float y = 0.0f;
    std::string align = "left";
};

// The content of a voice-over sequence file, "res/json/" + name + ".json":
// its cues, loops and subtitle lines, checked as they are read. Whatever a
// file gets wrong is logged and left out (an element that lacks a key or
// holds one of the wrong kind, a clip name that would lead out of the sound
// folder, a trigger naming no loop or no usable subtitle, a pause or
// duration beyond ten minutes) and the rest is kept; a file with more
// problems than are worth a line each ends with one line that counts them.
class VoiceSequence {
public:
    // Beyond this many loops a file is taken to be damaged: the rest are
    // left out rather than each given a mixer channel and a file load.
    static constexpr size_t kMaxLoops = 16;
    // Longest pause or loop change, in seconds.
    static constexpr float kLongestTime = 600.0f;

    // False (logged) when the file gave nothing: the name is not a plain
    // path below "res/json/", or the file is missing, empty, not JSON or not
    // an object.
    bool Read(const std::string& name);
    bool ReadText(const std::string& text, const std::string& fileForLog);

    std::vector<VoiceCue> cues;
    std::vector<LoopDefinition> loops;
    std::vector<SubtitleDefinition> subtitles;
};
