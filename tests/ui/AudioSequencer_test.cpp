// The voice-over sequencer on the recording mixer, in fixed frames on the
// driven tween clock: when each cue comes, what loop changes reach the
// mixer, what a skip, a pause, the end and the fade do, the files it
// refuses, and the mended faults of its lifetime.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/LocalStringDatabase.h"
#include "app/Tweener.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "audio/FakeMixer.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "ui/AudioSequencer.h"
#include "ui/Subtitle.h"
#include "ui/UiTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ui_test::UiTest;

// Gives each sound file the length in bytes that the test says.
class TimedMixer : public FakeMixer {
public:
    // The path is looked up exactly as the audio manager asks for it, and a file the test did not
    // list gets 0 bytes. count() comes before the [] so that an unlisted path is not added to the
    // map. A failed load stays null.
    Mix_Chunk* LoadChunk(const std::string& path) override {
        Mix_Chunk* chunk = FakeMixer::LoadChunk(path);
        if (chunk) chunk->alen = lengths.count(path) ? lengths[path] : 0;
        return chunk;
    }
    std::map<std::string, Uint32> lengths;
};

// One step of 60 per second. The frame counts worked out in the tests below rest on it: 1 s is 60
// frames, 0.6 s is 36.
const float kFrame = 1.0f / 60.0f;

// Three seconds at the mixer's 44100 Hz, 16-bit stereo.
const Uint32 kThreeSeconds = 529200;

// Two lines, a hum and a hiss. Cue 0 shows line 1 over a 3 s clip; cue 1
// (no clip) changes the loops; cue 2 hides line 1 and shows line 2 over a
// clip; cue 3 hides line 1 (already down) and line 2.
const char* kTwoLines = R"({
  "loops": [{"clipName": "vo/hum", "id": 7}, {"clipName": "vo/hiss", "id": 8, "indefinite": true}],
  "subtitles": [
    {"id": 1, "label": "VO_S1_01", "x": -100, "y": 150, "align": "left"},
    {"id": 2, "label": "VO_S1_02", "x": 0, "y": 150, "align": "center"}],
  "cues": [
    {"clipName": "vo/line", "vol": 0.5, "pan": -1, "pause": 0.5,
     "subtitleTriggers": [{"subtitleID": 1, "direction": true}]},
    {"clipName": "", "vol": 1, "pan": 0, "pause": 2,
     "loopTriggers": [{"loopID": 7, "vol": 1.5, "pan": 0.5, "duration": 0},
                      {"loopID": 8, "vol": 1.5, "pan": -0.5, "duration": 2}]},
    {"clipName": "vo/line", "vol": 1, "pan": 0, "pause": 1,
     "subtitleTriggers": [{"subtitleID": 1, "direction": false}, {"subtitleID": 2, "direction": true}]},
    {"clipName": "", "vol": 1, "pan": 0, "pause": 1,
     "subtitleTriggers": [{"subtitleID": 1, "direction": false}, {"subtitleID": 2, "direction": false}]}]
})";

// Holds one sequencer's surroundings in a temporary directory, with a recording mixer and a real
// AudioManager between them. A test writes its JSON first, then calls Make or Start, then drives
// time with Frame. The manager refers to the mixer, so the mixer is declared before it and
// outlives it.
class AudioSequencerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Made absolute while the old working directory still holds. A relative target would be
        // resolved from the link's own directory in the temporary tree and not find the fonts.
        const fs::path fonts = fs::absolute("res/fonts");
        // Also creates "res" itself, which the link on the next line needs as its parent.
        fs::create_directories(dir.File("res/json/test"));
        fs::create_directory_symlink(fonts, dir.File("res/fonts"));
        cwd = std::make_unique<ScopedWorkingDirectory>(dir.Path());
        audio = std::make_unique<AudioManager>(mixer, *Tweener::GetInstance());
        // Only this clip has a length; the hum and the hiss load with 0 bytes. The key is the
        // cue's "vo/line" with the sound directory and extension that the manager puts round it.
        mixer.lengths["res/audio/sound/vo/line.ogg"] = kThreeSeconds;
    }
    void TearDown() override {
        // The entities go first, while the audio manager and the working directory still exist.
        // The manager is shut down before it is destroyed, and the directory is released before
        // the fixture's TempDir goes.
        scene.ClearEntities2D(true);
        audio->Shutdown();
        audio.reset();
        cwd.reset();
        UiTest::TearDown();
    }
    // Make("lines") reads what Write("lines", ...) wrote: the sequencer is given "test/lines" and
    // adds "res/json/" and ".json" itself.
    void Write(const std::string& name, const std::string& text) {
        WriteWholeFile(dir.File("res/json/test/" + name + ".json"), text);
    }
    // The file is read in the constructor, so it must be written before this call. The sequencer
    // comes back idle at cue -1, with its loops silent.
    std::unique_ptr<AudioSequencer> Make(const std::string& name) {
        return std::make_unique<AudioSequencer>("test/" + name, &scene, audio.get());
    }
    // A started sequence, as the hub starts it.
    std::unique_ptr<AudioSequencer> Start(const std::string& name) {
        // The cue index is still -1 here: the first cue comes with the first Frame or PlayNextCue,
        // not with the start.
        auto sequencer = Make(name);
        sequencer->playing = true;
        sequencer->StartLoops();
        return sequencer;
    }
    // One frame as the owner's update runs it.
    void Frame(AudioSequencer& sequencer, float dt = kFrame) {
        AdvanceTweens(dt);
        sequencer.Update(dt);
        scene.Update(dt);
        audio->Update();
    }
    void Frames(AudioSequencer& sequencer, float seconds) {
        // The small margin absorbs the rounding of the summed steps. For 1 s the sum after 60
        // steps may land just under 1.0, and without the margin a 61st frame would run.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) Frame(sequencer);
    }
    // Frames until the cue index moves on (bounded), in seconds.
    float SecondsUntilTheNextCue(AudioSequencer& sequencer) {
        // The bound is 3600 frames, or 60 s. A sequence that never moves on returns 60, which
        // fails the caller's upper limit instead of hanging the test.
        const int cue = sequencer.cueIndex;
        int frames = 0;
        while (sequencer.cueIndex == cue && frames < 3600) {
            Frame(sequencer);
            ++frames;
        }
        return frames * kFrame;
    }
    // Gives -1 when the manager no longer knows the clip, so callers that need a channel check for
    // 0 or more.
    int ClipChannel(const AudioSequencer& sequencer) {
        const SoundInstance* sound = audio->FindSound(sequencer.GetCurrentClip());
        return sound ? sound->channel : -1;
    }
    // Counts what is in the scene, including lines that are still fading out, whereas
    // GetShownSubtitles drops a line as soon as it is told to hide. The scene owns the pointers,
    // so they hold only until it deletes the line.
    std::vector<Subtitle*> Lines() {
        std::vector<Subtitle*> lines;
        for (Entity* e : scene.entities2D)
            if (auto* line = dynamic_cast<Subtitle*>(e)) lines.push_back(line);
        return lines;
    }
    // Reads the volume the mixer was given, 0 to 128, not the looper's own 0 to 1. This shows that
    // a change really went through.
    int LoopVolume(const AudioSequencer& sequencer, size_t index) {
        return mixer.VolumeOf(sequencer.GetLoops()[index].looper->instance->chunk);
    }

    TempDir dir;
    std::unique_ptr<ScopedWorkingDirectory> cwd;
    TimedMixer mixer;
    std::unique_ptr<AudioManager> audio;
    SceneManager scene;
};

TEST_F(AudioSequencerTest, EachCueWaitsItsClipsBytesOver176000AndThenItsPause) {
    Write("lines", kTwoLines);
    auto sequencer = Make("lines");
    ASSERT_EQ(sequencer->GetCues().size(), 4u);
    ASSERT_EQ(sequencer->GetLoops().size(), 2u);
    EXPECT_FALSE(sequencer->GetLoops()[0].looper->playing) << "nothing plays before the owner starts it";
    EXPECT_EQ(sequencer->cueIndex, -1);
    sequencer->playing = true;
    sequencer->StartLoops();

    Frame(*sequencer);
    EXPECT_EQ(sequencer->cueIndex, 0) << "the first cue comes at the first update";
    // 529200 / 176 is 3006.8 ms, slightly over the true 3 s, and the 0.5 s pause makes 3.5068 s.
    // The tolerance is far below one frame, so this also shows that the frame which starts a cue
    // takes nothing off its wait.
    EXPECT_NEAR(sequencer->wait, 529200.0f / 176.0f / 1000.0f + 0.5f, 1e-4f);
    EXPECT_NEAR(sequencer->wait, 3.5068f, 1e-4f);
    const int channel = ClipChannel(*sequencer);
    ASSERT_GE(channel, 0);
    // Pan -1 is wholly left. The two sides add up to 254, as they do for the hum's 63 and 191 in
    // the next test.
    EXPECT_EQ(mixer.PanningOf(channel), std::make_pair(254, 0));
    // The cue's volume of 0.5 on the mixer's scale of 128.
    EXPECT_EQ(mixer.VolumeOf(mixer.ChunkOn(channel)), 64);

    // The clip ends by itself at 3 s; the next cue comes 0.5 s later.
    int frames = 0;
    while (sequencer->cueIndex == 0 && frames < 600) {
        // 180 frames are 3 s. The fake mixer plays nothing, so the test has to end the clip by
        // hand.
        if (frames == 180) {
            EXPECT_TRUE(sequencer->GetCurrentClip());
            mixer.Finish(channel);
        }
        Frame(*sequencer);
        ++frames;
    }
    EXPECT_FALSE(sequencer->GetCurrentClip());
    EXPECT_EQ(sequencer->cueIndex, 1);
    // 3.5068 s is 210.4 frames, so the cue must change on the 211th, at 3.5167 s. One frame fewer
    // fails this line and one more fails the next.
    EXPECT_GE(frames * kFrame, 3.5068f - 1e-3f);
    EXPECT_LT(frames * kFrame, 3.5068f + kFrame + 1e-3f);
    // A cue without a clip waits its pause alone.
    EXPECT_FLOAT_EQ(sequencer->wait, 2.0f);
    // Two seconds is exactly 120 frames, where rounding may push the change to the 121st. The
    // limits below accept both.
    const float pause = SecondsUntilTheNextCue(*sequencer);
    EXPECT_GE(pause, 2.0f - 1e-3f);
    EXPECT_LT(pause, 2.0f + kFrame + 1e-3f);
    EXPECT_EQ(sequencer->cueIndex, 2);
}

TEST_F(AudioSequencerTest, LoopChangesApplyAtOnceClampedOrTweenWithinTheMixersRange) {
    Write("lines", kTwoLines);
    auto sequencer = Start("lines");
    sequencer->cueIndex = 0;  // the next cue is the loop change
    // With no wait left, the next update moves on, here from the index set by hand to cue 1. Cue
    // 0's clip and subtitle never start.
    sequencer->wait = 0.0f;
    Frame(*sequencer);
    ASSERT_EQ(sequencer->cueIndex, 1);
    const AudioLooper* hum = sequencer->GetLoops()[0].looper;
    const AudioLooper* hiss = sequencer->GetLoops()[1].looper;
    EXPECT_FLOAT_EQ(hum->volume, 1.0f) << "1.5 at once is clamped";
    EXPECT_FLOAT_EQ(hum->pan, 0.5f);
    EXPECT_EQ(LoopVolume(*sequencer, 0), 128);
    // At pan 0.5 the left side keeps a quarter of 254, cut down to 63, and the right side gets the
    // remaining 191.
    EXPECT_EQ(mixer.PanningOf(hum->instance->channel), std::make_pair(63, 191));
    // The tween heads for 1.5; each update applies what it reached, at most 1.
    EXPECT_FLOAT_EQ(hiss->volume, 1.0f);
    // Halfway through the 2 s tween the pan must lie strictly between its start and -0.5. A change
    // applied at once, or not at all, would fail here.
    Frames(*sequencer, 1.0f);
    EXPECT_LE(hiss->volume, 1.0f);
    EXPECT_LT(hiss->pan, 0.0f);
    EXPECT_GT(hiss->pan, -0.5f);
    EXPECT_LE(LoopVolume(*sequencer, 1), 128);
    // 2.1 s in all, just past the tween's end. The pan reaches its target exactly, while the
    // volume stops at 1 although the tween went on to 1.5.
    Frames(*sequencer, 1.1f);
    EXPECT_FLOAT_EQ(hiss->volume, 1.0f);
    EXPECT_FLOAT_EQ(hiss->pan, -0.5f);
}

TEST_F(AudioSequencerTest, ASkipDuringAClipTakesEveryLineDownAndStartsTheNextCueInTheSameFrame) {
    Write("lines", kTwoLines);
    auto sequencer = Start("lines");
    Frame(*sequencer);
    ASSERT_EQ(Lines().size(), 1u);
    Subtitle* first = Lines()[0];
    EXPECT_EQ(first->position, glm::vec2(-100.0f, 150.0f));
    EXPECT_EQ(first->GetText(), GetLocalString("VO_S1_01"));
    Frames(*sequencer, 0.6f);
    EXPECT_FLOAT_EQ(first->material.alpha, 1.0f);

    // A skip in the clip: the clip stops, the line goes at once.
    const int channel = ClipChannel(*sequencer);
    // True means a skip. The index moves during the call, without waiting for an update, and the
    // line leaves the shown list at once. It leaves the scene only in the next frame, after which
    // "first" must not be used.
    sequencer->PlayNextCue(true);
    EXPECT_FALSE(mixer.Playing(channel));
    EXPECT_EQ(sequencer->cueIndex, 1);
    EXPECT_TRUE(sequencer->GetShownSubtitles().empty());
    Frame(*sequencer);
    EXPECT_TRUE(Lines().empty());

    // A skip in a pause (no clip) keeps the lines: cue 2 shows line 2, and
    // skipping out of cue 1's pause does not touch it.
    sequencer->PlayNextCue(true);
    EXPECT_EQ(sequencer->cueIndex, 2);
    Frame(*sequencer);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0]->GetId(), 2);
    ASSERT_TRUE(sequencer->GetCurrentClip()) << "the next cue's clip starts in the same frame";
    // Skipping cue 2's clip takes line 2 down; cue 3's hides then find
    // nothing.
    sequencer->PlayNextCue(true);
    EXPECT_EQ(sequencer->cueIndex, 3);
    Frame(*sequencer);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(AudioSequencerTest, AHideTriggerFadesTheLineAndAPauseSkipKeepsIt) {
    Write("lines", kTwoLines);
    auto sequencer = Start("lines");
    Frame(*sequencer);
    // Ends the clip while cue 0 still has most of its 3.5 s to wait. The skip below therefore
    // falls in a pause, where lines are kept, and not in a clip, where they are taken down.
    mixer.Finish(ClipChannel(*sequencer));
    Frame(*sequencer);
    sequencer->PlayNextCue(true);  // out of cue 0's pause: line 1 stays
    EXPECT_EQ(sequencer->GetShownSubtitles().size(), 1u);
    // Cuts cue 1's 2 s pause short, so that cue 2 arrives by the normal course of an update and
    // its hide trigger fades the line.
    sequencer->wait = 0.0f;
    Frame(*sequencer);  // cue 2: line 1 fades, line 2 comes
    ASSERT_EQ(sequencer->cueIndex, 2);
    Frame(*sequencer);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(sequencer->GetShownSubtitles().size(), 1u);
    // The fade must last longer than about 0.43 s and be over by about 0.63 s, counting the two
    // frames already run since cue 2 began.
    Frames(*sequencer, 0.4f);
    EXPECT_EQ(Lines().size(), 2u) << "still fading";
    Frames(*sequencer, 0.2f);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0]->GetId(), 2);
}

TEST_F(AudioSequencerTest, TheEndStopsAllButTheIndefiniteLoopsAndTheFadeSilencesThem) {
    Write("lines", kTwoLines);
    auto sequencer = Start("lines");
    const AudioLooper* hum = sequencer->GetLoops()[0].looper;
    const AudioLooper* hiss = sequencer->GetLoops()[1].looper;
    // From -1, four calls reach cues 0 to 3 and the fifth passes the last one and ends the
    // sequence. The index then rests at 4, the number of cues, and a further call leaves it there.
    for (int i = 0; i < 5; ++i) sequencer->PlayNextCue(true);
    EXPECT_FALSE(sequencer->playing);
    EXPECT_EQ(sequencer->cueIndex, 4);
    EXPECT_FALSE(hum->playing);
    EXPECT_TRUE(hiss->playing) << "indefinite: it plays until the sequencer goes";
    sequencer->PlayNextCue(false);
    EXPECT_EQ(sequencer->cueIndex, 4);

    // Fading, a loop at 0.8 is silent 1.6 s later, and still playing.
    auto fading = Start("lines");
    AudioLooper* looper = fading->GetLoops()[1].looper;
    looper->SetVolume(0.8f);
    // The fade runs in Update even though playing is off. It takes 0.5 per second: 48 frames bring
    // 0.8 down to 0.4, and 50 more would take off 0.417, so the volume has to stop at 0 and not go
    // below.
    fading->playing = false;
    fading->fading = true;
    Frames(*fading, 0.8f);
    EXPECT_NEAR(looper->volume, 0.4f, 0.02f);
    Frames(*fading, 0.82f);
    EXPECT_FLOAT_EQ(looper->volume, 0.0f);
    EXPECT_EQ(mixer.VolumeOf(looper->instance->chunk), 0);
    EXPECT_TRUE(looper->playing);
}

TEST_F(AudioSequencerTest, APauseStopsTheLoopsButNotTheClipAndHoldsTheWait) {
    Write("lines", kTwoLines);
    auto sequencer = Start("lines");
    Frame(*sequencer);
    const int clip = ClipChannel(*sequencer);
    // As the hub pauses it.
    sequencer->resumePlaying = sequencer->playing;
    // The old state is saved before this line clears it. In the other order resumePlaying would
    // hold false and the resume would leave the sequence stopped.
    sequencer->playing = false;
    sequencer->StopLoops();
    const float wait = sequencer->wait;
    Frames(*sequencer, 1.0f);
    EXPECT_FLOAT_EQ(sequencer->wait, wait);
    EXPECT_TRUE(mixer.Playing(clip));
    EXPECT_FALSE(sequencer->GetLoops()[0].looper->playing);
    EXPECT_FALSE(sequencer->GetLoops()[1].looper->playing);
    // And resumes it.
    sequencer->playing = sequencer->resumePlaying;
    sequencer->StartLoops();
    Frame(*sequencer);
    EXPECT_LT(sequencer->wait, wait);
    EXPECT_TRUE(sequencer->GetLoops()[0].looper->playing);
}

TEST_F(AudioSequencerTest, BadFilesAreLoggedOnceAndWhatIsSoundStillPlays) {
    std::string manyLoops = R"({"loops": [)";
    for (int i = 0; i < 100000; ++i) manyLoops += std::string(i ? "," : "") + R"({"clipName": "vo/hum", "id": 1})";
    manyLoops += R"(], "cues": [{"clipName": "", "vol": 1, "pan": 0, "pause": 0.1}]})";
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
        // What must survive the reading. A bad element is dropped on its own and its neighbours
        // stay.
        size_t cues, loops, subtitles;
    };
    // In "elements" only the last of four cues is whole, so one remains. A bad trigger or clip
    // name costs less: in "keys" and "paths" the cue stays and only that part is lost. Pauses and
    // durations out of range, as in "times", do not cost the cue either.
    const Case cases[] = {
        {"missing", "", "is missing or empty", 0, 0, 0},
        {"truncated", R"({"cues": [{"clipName": "", "vol")", "JSON parse error", 0, 0, 0},
        {"array", "[1, 2]", "is not a JSON object", 0, 0, 0},
        {"kinds", R"({"cues": {}, "loops": 3, "subtitles": "no"})", "\"cues\" is not an array", 0, 0, 0},
        {"elements", R"({"cues": [5, {"clipName": "", "vol": "loud", "pan": 0, "pause": 1},
                                  {"clipName": "", "vol": 1, "pan": 0}, {"clipName": "", "vol": 1, "pan": 0, "pause": 1}]})",
         "cues[0] is not an object", 1, 0, 0},
        {"keys", R"({"loops": [{"clipName": "vo/hum", "id": 1.5}], "subtitles": [{"id": 1, "label": "X", "x": 0}],
                     "cues": [{"clipName": "", "vol": 1, "pan": 0, "pause": 1,
                               "loopTriggers": [{"loopID": 1, "vol": 1, "pan": 0}]}]})",
         "loops[0] \"id\" is of the wrong kind", 1, 0, 0},
        {"names", R"({"loops": [{"clipName": "vo/hum", "id": 1}],
                      "subtitles": [{"id": 1, "label": "VO_S1_01", "x": 0, "y": 0, "align": "left"}],
                      "cues": [{"clipName": "", "vol": 1, "pan": 0, "pause": 0.1,
                                "loopTriggers": [{"loopID": 2, "vol": 1, "pan": 0, "duration": 0}],
                                "subtitleTriggers": [{"subtitleID": 9, "direction": true},
                                                     {"subtitleID": 1, "direction": true}]}]})",
         "names loop 2, which the file lacks", 1, 1, 1},
        {"shown", R"({"subtitles": [{"id": 1, "label": "VO_S1_01", "x": 0, "y": 0, "align": "left"}],
                      "cues": [{"clipName": "", "vol": 1, "pan": 0, "pause": 0.1,
                                "subtitleTriggers": [{"subtitleID": 9, "direction": true}]}]})",
         "shows subtitle 9, which the file lacks", 1, 0, 1},
        {"empty", R"({"subtitles": [{"id": 1, "label": "", "x": 0, "y": 0, "align": "left"}],
                      "cues": [{"clipName": "", "vol": 1, "pan": 0, "pause": 0.1,
                                "subtitleTriggers": [{"subtitleID": 1, "direction": true}]}]})",
         "\"label\" \"\" gives no text", 1, 0, 0},
        {"paths", R"({"loops": [{"clipName": "/etc/hum", "id": 1}, {"clipName": "vo/hum", "id": 2}],
                      "cues": [{"clipName": "../../secret", "vol": 1, "pan": 0, "pause": 0.1},
                               {"clipName": "vo/line", "vol": 1, "pan": 0, "pause": 0.1}]})",
         "\"../../secret\" is not a plain sound name", 2, 1, 0},
        {"loops", manyLoops, "100000 loops; only the first 16 are read", 1, 16, 0},
        {"times", R"({"loops": [{"clipName": "vo/hum", "id": 1}],
                      "cues": [{"clipName": "", "vol": 1, "pan": 0, "pause": -5},
                               {"clipName": "", "vol": 1, "pan": 0, "pause": 1e30,
                                "loopTriggers": [{"loopID": 1, "vol": 1, "pan": 0, "duration": 1e9},
                                                 {"loopID": 1, "vol": 1, "pan": 0, "duration": -3}]}]})",
         "cues[1] \"pause\" is longer than 600 s", 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The case without text writes no file at all, which is how "missing" comes about.
        if (!c.text.empty()) Write(c.name, c.text);
        auto sequencer = Start(c.name);
        EXPECT_EQ(sequencer->GetCues().size(), c.cues);
        EXPECT_EQ(sequencer->GetLoops().size(), c.loops);
        EXPECT_EQ(sequencer->GetSubtitles().size(), c.subtitles);
        // What is left plays to its end.
        for (int i = 0; i < 10 && sequencer->playing; ++i) sequencer->PlayNextCue(true);
        EXPECT_FALSE(sequencer->playing);
        int lines = 0;
        // Each message with the expected words adds one. Asking for exactly one catches both a
        // problem passed over in silence and one logged again while the sequence plays.
        for (const std::string& m : log.Messages()) lines += m.find(c.logged) != std::string::npos;
        EXPECT_EQ(lines, 1) << log.Text();
        EXPECT_LE(log.Messages().size(), 21u) << "a flood of problems is counted, not each logged";
    }
    // The refused clip never reached the mixer.
    for (const std::string& path : mixer.loadedPaths) EXPECT_EQ(path.find(".."), std::string::npos) << path;

    LogCapture log;
    // Built directly, because Make would put "test/" in front of the path.
    AudioSequencer refused("../outside", &scene, audio.get());
    EXPECT_TRUE(refused.GetCues().empty());
    EXPECT_TRUE(log.Contains("is not a plain path")) << log.Text();
}

TEST_F(AudioSequencerTest, ASequencerDeletedWhileALoopChangeTweensLeavesItsLoopersAlone) {
    Write("lines", kTwoLines);
    auto sequencer = Start("lines");
    sequencer->cueIndex = 0;
    sequencer->wait = 0.0f;
    Frame(*sequencer);  // cue 1: the hiss tweens over 2 s
    Frames(*sequencer, 0.5f);
    sequencer.reset();
    // The tween engine goes on; nothing may write into the freed looper.
    for (int i = 0; i < 150; ++i) AdvanceTweens(kFrame);
}

TEST_F(AudioSequencerTest, ALineTheSceneDeletesFirstIsForgottenBySequencerAndSkip) {
    Write("lines", kTwoLines);
    auto sequencer = Start("lines");
    Frame(*sequencer);
    ASSERT_EQ(sequencer->GetShownSubtitles().size(), 1u);
    scene.ClearEntities2D(true);  // the owner empties its scene
    // The sequencer was told nothing, yet its list is empty, so it must notice the deletion
    // itself. The skip that follows would otherwise reach for a line that is gone.
    EXPECT_TRUE(sequencer->GetShownSubtitles().empty());
    sequencer->PlayNextCue(true);
    Frame(*sequencer);

    // And the other way round: a sequencer deleted with its lines fading.
    auto other = Start("lines");
    Frame(*other);
    // The line this sequencer showed stays up after it, since the scene owns it, and goes only
    // when hidden below. The first sequencer is in cue 1's 2 s pause and gets 97 frames, about 1.6
    // s, so its cue 2 adds no line to the count.
    other.reset();
    Frames(*sequencer, 1.0f);
    ASSERT_EQ(Lines().size(), 1u);
    Lines()[0]->Hide(false);
    Frames(*sequencer, 0.6f);
    EXPECT_TRUE(Lines().empty());
}

}  // namespace

namespace {

// What the hubs and the ending play: read without a logged line, enough cues
// for each hub's prompt (it comes at cue 18, 18, 15, 17), a loop, lines
// shown and hidden, and every clip, loop and text there.
TEST(ShippedVoiceOverTest, EachSequenceReadsCleanlyAndReachesItsHubsPrompt) {
    // Loaded before the log is captured, so that only what reading the sequences logs is held
    // against them.
    LocalStringDatabase::GetInstance()->Load();
    LogCapture log;
    // One more than the cue at which each hub's prompt comes, since cues count from 0: cue 18
    // needs 19 of them. The fifth sequence has no prompt and needs just one.
    const size_t fewestCues[] = {19, 19, 16, 18, 1};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        VoiceSequence sequence;
        ASSERT_TRUE(sequence.Read("vo_sequences/sequence0" + std::to_string(n)));
        EXPECT_GE(sequence.cues.size(), fewestCues[n - 1]);
        ASSERT_FALSE(sequence.loops.empty());
        for (const LoopDefinition& loop : sequence.loops)
            EXPECT_TRUE(fs::is_regular_file("res/audio/sound/" + loop.clipName + ".ogg")) << loop.clipName;
        int shows = 0, hides = 0;
        for (const VoiceCue& cue : sequence.cues) {
            // A cue without a clip is valid and only waits its pause, so there is no file to look
            // for.
            if (!cue.clipName.empty()) {
                EXPECT_TRUE(fs::is_regular_file("res/audio/sound/" + cue.clipName + ".ogg")) << cue.clipName;
            }
            for (const SubtitleTrigger& t : cue.subtitleTriggers) (t.direction ? shows : hides) += 1;
        }
        // These are totals over the whole sequence: as many shows as there are lines, and as many
        // hides as shows.
        EXPECT_EQ(shows, static_cast<int>(sequence.subtitles.size()));
        EXPECT_EQ(hides, shows);
        for (const SubtitleDefinition& line : sequence.subtitles) {
            // A label with no entry comes back as itself, so a text that equals its label is a
            // missing one.
            EXPECT_NE(GetLocalString(line.label), line.label) << "a text in the strings file";
            EXPECT_EQ(line.align, "center");
        }
    }
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

}  // namespace
