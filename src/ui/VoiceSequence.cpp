/*
 * Reads a voice-over JSON text into three lists, dropping bad elements one by one instead of
 * rejecting the whole. Read checks the name, builds the path and hands the text to ReadText, which
 * empties the lists before parsing. Loops and subtitles are read ahead of cues, because the
 * triggers inside a cue are checked against the ids gathered from them. The small readers return a
 * Found value, FirstBadKey turns these into a message, and a Problems object limits how many
 * messages reach the log.
 */
#include "ui/VoiceSequence.h"

#include <rapidjson/document.h>

#include <set>

#include "app/DataFile.h"
#include "app/JsonFile.h"
#include "app/JsonNumbers.h"
#include "app/LocalStringDatabase.h"
#include "app/Log.h"

namespace {

// A damaged file may hold a problem in every one of thousands of elements:
// past this many, the rest are only counted.
constexpr int kLoggedProblems = 20;

// Lives for one ReadText call, and its destructor writes the count when that call returns. With 25
// problems, 20 get a line each and a last line says 5 more were not logged.
class Problems {
public:
    explicit Problems(const std::string& file) : file(file) {}
    ~Problems() {
        if (unlogged > 0)
            Log::Write("Voice-over file " + file + ": " + std::to_string(unlogged) + " further problems were not logged.");
    }
    void Report(const std::string& what) {
        if (logged < kLoggedProblems) {
            ++logged;
            Log::Write("Voice-over file " + file + ": " + what + ".");
        } else {
            ++unlogged;
        }
    }

private:
    std::string file;
    int logged = 0;
    long unlogged = 0;
};

// Keeps a missing key apart from one of the wrong kind, because an optional key may be absent
// without a report.
enum class Found { ABSENT, WRONG_KIND, OK };

// On failure out keeps the caller's default. The length is passed along so that a string with an
// embedded null character is not cut short.
Found ReadString(const rapidjson::Value& object, const char* key, std::string& out) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return Found::ABSENT;
    if (!member->value.IsString()) return Found::WRONG_KIND;
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return Found::OK;
}

Found ReadFloat(const rapidjson::Value& object, const char* key, float& out) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return Found::ABSENT;
    return JsonToFloat(member->value, out) ? Found::OK : Found::WRONG_KIND;
}

// Only whole numbers that fit an int pass: 3 is read, while 3.0 and 3000000000 are WRONG_KIND.
Found ReadInt(const rapidjson::Value& object, const char* key, int& out) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return Found::ABSENT;
    if (!member->value.IsInt()) return Found::WRONG_KIND;
    out = member->value.GetInt();
    return Found::OK;
}

Found ReadBool(const rapidjson::Value& object, const char* key, bool& out) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return Found::ABSENT;
    if (!member->value.IsBool()) return Found::WRONG_KIND;
    out = member->value.GetBool();
    return Found::OK;
}

// The name of the first required key the element lacks or holds in another
// kind; empty when all are there.
std::string FirstBadKey(std::initializer_list<std::pair<const char*, Found>> keys) {
    // The result opens in the middle of a quotation, as in clipName" is missing, and callers write
    // the opening quote before it. The reads have already run when the list is built, so the good
    // keys are stored even if another is bad.
    for (const auto& [key, found] : keys)
        if (found != Found::OK) return std::string(key) + (found == Found::ABSENT ? "\" is missing" : "\" is of the wrong kind");
    return "";
}

// Names an element for the log: At("cues", 3) gives cues[3], and a nested trigger reads cues[3]
// loopTriggers[0].
std::string At(const char* array, size_t index) { return std::string(array) + "[" + std::to_string(index) + "]"; }

// The array under key, or null: absent (nothing said) or of another kind
// (reported).
const rapidjson::Value* FindArray(const rapidjson::Value& object, const char* key, const std::string& where,
                                  Problems& problems) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return nullptr;
    if (!member->value.IsArray()) {
        problems.Report(where + "\"" + key + "\" is not an array; it is ignored");
        return nullptr;
    }
    return &member->value;
}

// Clamps to 0..longest and reports each correction: with a longest of 600, 700 becomes 600 and -2
// becomes 0. The element is kept.
float Within(float value, float longest, const std::string& what, Problems& problems) {
    if (value < 0.0f) {
        problems.Report(what + " is negative; 0 is used");
        return 0.0f;
    }
    if (value > longest) {
        problems.Report(what + " is longer than " + std::to_string(static_cast<int>(longest)) + " s; that is used");
        return longest;
    }
    return value;
}

}  // namespace

// The name is checked before it becomes part of a path, so only a plain relative one reaches the
// file system.
bool VoiceSequence::Read(const std::string& name) {
    if (!IsPlainRelativePath(name)) {
        Log::Write("The voice-over sequence name \"" + LogValue(name) + "\" is not a plain path; nothing is read.");
        return false;
    }
    const std::string path = "res/json/" + name + ".json";
    if (NamesSpecialFile(path)) {
        Log::Write("Voice-over file " + path + " is not a regular file; nothing is read.");
        return false;
    }
    // Empty text stands for a missing file as well as an empty one, which is why ReadText reports
    // the two together.
    return ReadText(ReadDataFile(path), path);
}

// Returns false only when there is no JSON object to read. An object whose elements are all
// skipped, or {} itself, still gives true with empty lists, so callers that need cues must look at
// the list.
bool VoiceSequence::ReadText(const std::string& text, const std::string& file) {
    cues.clear();
    loops.clear();
    subtitles.clear();
    rapidjson::Document document;
    if (text.empty()) {
        Log::Write("Voice-over file " + file + " is missing or empty; nothing plays.");
        return false;
    }
    if (!ParseJsonText(text, document, file)) return false;
    if (!document.IsObject()) {
        Log::Write("Voice-over file " + file + " is not a JSON object; nothing plays.");
        return false;
    }
    Problems problems(file);

    // Ids of the accepted loops only: a trigger naming a skipped loop is dropped later. Two loops
    // may share an id, and both stay in the list.
    std::set<int> loopIds;
    if (const rapidjson::Value* array = FindArray(document, "loops", "", problems)) {
        const size_t count = array->Size();
        if (count > kMaxLoops)
            problems.Report("it holds " + std::to_string(count) + " loops; only the first " +
                            std::to_string(kMaxLoops) + " are read");
        // The limit counts positions in the array, not accepted loops. With 20 entries, those at
        // 16 to 19 are not looked at even if earlier ones were skipped, and triggers naming their
        // ids are then dropped.
        for (size_t i = 0; i < count && i < kMaxLoops; ++i) {
            const rapidjson::Value& e = (*array)[static_cast<rapidjson::SizeType>(i)];
            if (!e.IsObject()) {
                problems.Report(At("loops", i) + " is not an object; it is skipped");
                continue;
            }
            LoopDefinition loop;
            const std::string bad =
                FirstBadKey({{"clipName", ReadString(e, "clipName", loop.clipName)}, {"id", ReadInt(e, "id", loop.id)}});
            if (!bad.empty()) {
                problems.Report(At("loops", i) + " \"" + bad + "; the loop is skipped");
                continue;
            }
            if (!IsPlainRelativePath(loop.clipName)) {
                problems.Report(At("loops", i) + " \"clipName\" \"" + LogValue(loop.clipName) +
                                "\" is not a plain sound name; the loop is skipped");
                continue;
            }
            // Optional: when absent, the default false stands without a report; when of the wrong
            // kind, it stands with one.
            if (ReadBool(e, "indefinite", loop.indefinite) == Found::WRONG_KIND)
                problems.Report(At("loops", i) + " \"indefinite\" is not a boolean; the loop ends with the sequence");
            loops.push_back(loop);
            loopIds.insert(loop.id);
        }
    }

    std::set<int> shownIds;     // lines that can be shown
    std::set<int> silentIds;    // lines left out for a text they cannot show
    if (const rapidjson::Value* array = FindArray(document, "subtitles", "", problems)) {
        for (size_t i = 0; i < array->Size(); ++i) {
            const rapidjson::Value& e = (*array)[static_cast<rapidjson::SizeType>(i)];
            if (!e.IsObject()) {
                problems.Report(At("subtitles", i) + " is not an object; it is skipped");
                continue;
            }
            SubtitleDefinition line;
            const std::string bad = FirstBadKey({{"id", ReadInt(e, "id", line.id)},
                                                 {"label", ReadString(e, "label", line.label)},
                                                 {"x", ReadFloat(e, "x", line.x)},
                                                 {"y", ReadFloat(e, "y", line.y)},
                                                 {"align", ReadString(e, "align", line.align)}});
            if (!bad.empty()) {
                problems.Report(At("subtitles", i) + " \"" + bad + "; the line is skipped");
                continue;
            }
            // The string is looked up now, so a key without text is found at load time and not
            // when the line is due.
            if (line.label.empty() || GetLocalString(line.label).empty()) {
                problems.Report(At("subtitles", i) + " \"label\" \"" + LogValue(line.label) +
                                "\" gives no text; the line is never shown");
                // Remembered so that triggers showing this line are dropped without a second
                // report. A line skipped for a bad key is in neither set, and its triggers are
                // reported.
                silentIds.insert(line.id);
                continue;
            }
            subtitles.push_back(line);
            shownIds.insert(line.id);
        }
    }

    // Runs last, when loopIds, shownIds and silentIds are complete; the order of the arrays in the
    // file does not matter.
    if (const rapidjson::Value* array = FindArray(document, "cues", "", problems)) {
        cues.reserve(array->Size());
        for (size_t i = 0; i < array->Size(); ++i) {
            const rapidjson::Value& e = (*array)[static_cast<rapidjson::SizeType>(i)];
            const std::string where = At("cues", i);
            if (!e.IsObject()) {
                problems.Report(where + " is not an object; it is skipped");
                continue;
            }
            VoiceCue cue;
            const std::string bad = FirstBadKey({{"clipName", ReadString(e, "clipName", cue.clipName)},
                                                 {"vol", ReadFloat(e, "vol", cue.vol)},
                                                 {"pan", ReadFloat(e, "pan", cue.pan)},
                                                 {"pause", ReadFloat(e, "pause", cue.pause)}});
            if (!bad.empty()) {
                problems.Report(where + " \"" + bad + "; the cue is skipped");
                continue;
            }
            // An empty name is valid and means a cue without a clip. A bad name is cleared instead
            // of costing the cue, so its pause and triggers still take effect.
            if (!cue.clipName.empty() && !IsPlainRelativePath(cue.clipName)) {
                problems.Report(where + " \"clipName\" \"" + LogValue(cue.clipName) +
                                "\" is not a plain sound name; the cue plays no clip");
                cue.clipName.clear();
            }
            cue.pause = Within(cue.pause, kLongestTime, where + " \"pause\"", problems);

            if (const rapidjson::Value* triggers = FindArray(e, "loopTriggers", where + " ", problems)) {
                for (size_t t = 0; t < triggers->Size(); ++t) {
                    const rapidjson::Value& te = (*triggers)[static_cast<rapidjson::SizeType>(t)];
                    const std::string at = where + " " + At("loopTriggers", t);
                    if (!te.IsObject()) {
                        problems.Report(at + " is not an object; it is skipped");
                        continue;
                    }
                    LoopTrigger trigger;
                    const std::string badKey = FirstBadKey({{"loopID", ReadInt(te, "loopID", trigger.loopID)},
                                                            {"vol", ReadFloat(te, "vol", trigger.vol)},
                                                            {"pan", ReadFloat(te, "pan", trigger.pan)},
                                                            {"duration", ReadFloat(te, "duration", trigger.duration)}});
                    if (!badKey.empty()) {
                        problems.Report(at + " \"" + badKey + "; it is skipped");
                        continue;
                    }
                    // The lookup covers accepted loops only, so each loopID kept in a cue has an
                    // entry in loops.
                    if (!loopIds.count(trigger.loopID)) {
                        problems.Report(at + " names loop " + std::to_string(trigger.loopID) +
                                        ", which the file lacks; it is skipped");
                        continue;
                    }
                    // Only the duration is limited here; vol and pan are kept as read.
                    trigger.duration = Within(trigger.duration, kLongestTime, at + " \"duration\"", problems);
                    cue.loopTriggers.push_back(trigger);
                }
            }

            if (const rapidjson::Value* triggers = FindArray(e, "subtitleTriggers", where + " ", problems)) {
                for (size_t t = 0; t < triggers->Size(); ++t) {
                    const rapidjson::Value& te = (*triggers)[static_cast<rapidjson::SizeType>(t)];
                    const std::string at = where + " " + At("subtitleTriggers", t);
                    if (!te.IsObject()) {
                        problems.Report(at + " is not an object; it is skipped");
                        continue;
                    }
                    SubtitleTrigger trigger;
                    const std::string badKey =
                        FirstBadKey({{"subtitleID", ReadInt(te, "subtitleID", trigger.subtitleID)},
                                     {"direction", ReadBool(te, "direction", trigger.direction)}});
                    if (!badKey.empty()) {
                        problems.Report(at + " \"" + badKey + "; it is skipped");
                        continue;
                    }
                    // Only showing needs a usable line. A trigger that hides is kept whatever its
                    // id, so whoever applies it must cope with an id that subtitles lacks. If an
                    // id belongs to both a shown and a silent line, the shown one counts.
                    if (trigger.direction && !shownIds.count(trigger.subtitleID)) {
                        // A line already reported for its text is not reported again.
                        if (!silentIds.count(trigger.subtitleID))
                            problems.Report(at + " shows subtitle " + std::to_string(trigger.subtitleID) +
                                            ", which the file lacks; it is skipped");
                        continue;
                    }
                    cue.subtitleTriggers.push_back(trigger);
                }
            }
            // Reached even when triggers were dropped, so the cue keeps those that passed.
            cues.push_back(std::move(cue));
        }
    }
    return true;
}
