/*
 * Plays generated tones and one Ogg track through AudioManager and the real mixer, then measures
 * the loudness of what the device wrote. A test opens the device on its own output file, starts
 * sounds, runs frames and notes file positions as it goes. Close shuts the audio down and loads
 * the file into memory, so levels can be measured only after it. The noted positions then pick out
 * the spans to compare.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Tweener.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "audio/SdlMixer.h"
#include "support/TempDir.h"

// These hear the real mix: SDL's "disk" driver writes the device's output,
// raw signed 16-bit stereo at 44100 Hz, to a file in real time, so each
// second of sound takes a second. A sound reaches the file about two blocks
// (2048 frames each) after it is started.
namespace {

// Shared by the generated tones, the device and the span arithmetic, so kRate / 5 is 8820 frames
// or 0.2 s.
const int kRate = 44100;
const int kBlock = 2048;

// A mono 16-bit WAV; the mixer decodes it by content, whatever its name.
std::string Wav(const std::vector<int16_t>& samples) {
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. Two seconds of tone are 176400 bytes, giving 176436.
    std::string out = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(kRate) +
                      u32(kRate * 2) + u16(2) + u16(16) + "data" + u32(bytes);
    out.append(reinterpret_cast<const char*>(samples.data()), bytes);
    return out;
}

// The peak is 10000, so a sine has a root mean square of about 7071 and a square wave 10000, both
// far above the 1000 the tests ask for.
std::vector<int16_t> Tone(double hz, double seconds, bool square) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        const double v = std::sin(2.0 * M_PI * hz * static_cast<double>(i) / kRate);
        s[i] = static_cast<int16_t>(10000.0 * (square ? (v >= 0 ? 1.0 : -1.0) : v));
    }
    return s;
}

class AudioDiskTest : public ::testing::Test {
protected:
    AudioDiskTest() : cwd(dir.Path()) {
        namespace fs = std::filesystem;
        fs::create_directories(dir.File("res/audio/sound"));
        fs::create_directories(dir.File("res/audio/music"));
        WriteWholeFile(dir.File("res/audio/sound/tone.ogg"), Wav(Tone(440.0, 2.0, false)));
        WriteWholeFile(dir.File("res/audio/sound/buzz.ogg"), Wav(Tone(4410.0, 3.0, true)));
        // Music is opened by its name's extension, so this one is a real Ogg.
        fs::copy_file(fs::path(HARROWTONE_SOURCE_DIR) / "tests/audio/fixtures/steady_tone.ogg",
                      dir.File("res/audio/music/Menu.ogg"));
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        previousDriver = driver ? driver : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
    }
    ~AudioDiskTest() override {
        Close();
        setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
    }

    // Opens the device as the game does, writing to a file of its own.
    void Open(const std::string& name) {
        output = dir.File(name);
        // The disk driver reads this when the device is opened, so it has to be set before
        // Mix_OpenAudio.
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        // A failed ASSERT leaves only this function, so callers wrap Open in
        // ASSERT_NO_FATAL_FAILURE to stop before they use a null audio.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16LSB, 2, kBlock), 0) << Mix_GetError();
        audio = std::make_unique<AudioManager>(*SdlMixer::GetInstance(), tweener);
    }
    void Close() {
        // Tests call Close themselves and the destructor calls it again; the reset pointer makes
        // the second call skip the shutdown and the reading. After a failed Open only the
        // subsystem is left to quit.
        if (audio) {
            audio->Shutdown();
            audio.reset();
            ReadOutput();
        }
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Frames written so far.
    long Mark() const {
        struct stat st;
        // A frame is two channels of two bytes, so 176400 bytes are 44100 frames. A file not there
        // yet counts as 0.
        return stat(output.c_str(), &st) == 0 ? static_cast<long>(st.st_size / 4) : 0;
    }
    // Runs frames of 10 ms for the given time.
    void Run(double seconds, const std::function<void()>& frame = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (frame) frame();
            audio->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void ReadOutput() {
        const std::string raw = ReadWholeFile(output);
        samples.assign(raw.size() / 2, 0);
        std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    }
    // Root mean square of one channel (0 left, 1 right) over frames [from, to).
    double Rms(int channel, long from, long to) const {
        // The span is cut to what was recorded, and a negative start moves to 0. An empty span
        // gives 0.0, the same as silence, so a check for quiet needs a check for sound beside it.
        to = std::min<long>(to, static_cast<long>(samples.size() / 2));
        double sum = 0.0;
        long count = 0;
        for (long f = std::max(0L, from); f < to; ++f, ++count) {
            const double v = samples[static_cast<size_t>(2 * f + channel)];
            sum += v * v;
        }
        return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    }
    long Frames() const { return static_cast<long>(samples.size() / 2); }

    TempDir dir;
    // Must stay declared after dir, since members are initialised in declaration order and this
    // one is built from dir's path.
    ScopedWorkingDirectory cwd;
    std::string previousDriver;
    std::string output;
    Tweener tweener;
    std::unique_ptr<AudioManager> audio;
    std::vector<int16_t> samples;
};

TEST_F(AudioDiskTest, SoundsAreHeardWhereTheyArePanned) {
    struct Case {
        const char* name;
        std::function<AudioLooper*(AudioManager&)> start;
        bool leftSilent;
    };
    const Case cases[] = {
        {"one-shot centred", [](AudioManager& a) { EXPECT_TRUE(a.StartSound(0, "tone", 1.0f, 0.0f)); return nullptr; }, false},
        {"one-shot right", [](AudioManager& a) { EXPECT_TRUE(a.StartSound(0, "tone", 1.0f, 1.0f)); return nullptr; }, true},
        {"looper right", [](AudioManager& a) { return a.AddLooper("tone", true, 1.0f, 1.0f); }, true},
        // A stopped looper's new pan must not reach the sound that took its
        // channel.
        {"sound after a stopped looper",
         [](AudioManager& a) {
             AudioLooper* l = a.AddLooper("tone", true, 1.0f, 0.0f);
             // The order matters: the looper gives up its channel first, the new sound takes it,
             // and only then is the old looper panned hard right. If that pan leaked through, the
             // left channel would fall silent and the case would fail.
             l->Stop();
             a.Update();
             EXPECT_TRUE(a.StartSound(0, "tone", 1.0f, 0.0f));
             l->pan = 1.0f;
             l->Update();
             return l;
         },
         false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Open("pan" + std::to_string(index++) + ".raw"));
        AudioLooper* looper = c.start(*audio);
        Run(0.4);
        // Noted before the release, so the span ends while the 2 s tone is still playing. The
        // start delay of about 4096 frames, 0.09 s, falls in the first half of the 0.4 s run and
        // stays out of the measured half.
        const long end = Mark();
        // One-shot cases have no looper and pass null here.
        audio->ReleaseLooper(looper);
        Close();
        const long from = end - kRate / 5;  // the last 0.2 s while it played
        EXPECT_GT(Rms(1, from, end), 1000.0);
        if (c.leftSilent)
            EXPECT_LT(Rms(0, from, end), 10.0);
        else
            EXPECT_GT(Rms(0, from, end), 1000.0);
    }
}

TEST_F(AudioDiskTest, AMusicFadeLowersTheLevel) {
    ASSERT_NO_FATAL_FAILURE(Open("fade.raw"));
    audio->SetMusicState(1, false, 0.0f, 1.0f, 0.0f);  // no such file: silence
    Run(0.2);
    const long silent = Mark();
    audio->SetMusicState(4, false, 0.0f, 1.0f, 0.0f);
    Run(0.5);
    const long beforeFade = Mark();
    audio->SetMusicState(0, false, 1.0f, 1.0f, 0.0f);
    Run(0.7);
    const long late = Mark();
    Close();
    // The full level comes from the last 0.2 s before the fade is asked for, the faded one from
    // the last 0.1 s of the 0.7 s run after it. Comparing them as a ratio keeps the check
    // independent of the track's exact level: 4000 before would need less than 3000 after.
    const double full = Rms(0, beforeFade - kRate / 5, beforeFade);
    const double faded = Rms(0, late - kRate / 10, late);
    EXPECT_LT(Rms(0, 0, silent), 1.0);
    EXPECT_GT(full, 3000.0);
    EXPECT_LT(faded, full * 0.75);
    EXPECT_NEAR(Rms(1, beforeFade - kRate / 5, beforeFade), full, full * 0.01);  // on both channels
}

TEST_F(AudioDiskTest, TheFilterDullsATone) {
    ASSERT_NO_FATAL_FAILURE(Open("filter.raw"));
    AudioLooper* buzz = audio->AddLooper("buzz", true, 1.0f, 0.0f);
    Run(0.4);
    const long open = Mark();
    // Switched on while the buzz plays, so both levels come from the same sound. The second span
    // starts about 0.2 s after the switch, past the blocks that were already mixed without the
    // filter.
    audio->SetFilterEnabled(true);
    Run(0.4);
    const long dulled = Mark();
    audio->ReleaseLooper(buzz);
    Close();
    const double before = Rms(0, open - kRate / 5, open);
    const double after = Rms(0, dulled - kRate / 5, dulled);
    // Without this floor, a buzz that never reached the file could not be told from a weak one.
    EXPECT_GT(before, 1000.0);
    EXPECT_LT(after, before * 0.5);
}

}  // namespace
