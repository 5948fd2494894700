// The hub's second voice-over played for real, in process: a test state
// owns the sequencer as the hub will, its scene draws into a window and the
// mix goes through SDL's "disk" driver into a file. The radio's first line
// shows where its file puts it, the first phrase is in the mix, and the
// dialogue skip takes the line down at once and plays the next phrase.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/InputBindings.h"
#include "app/InputState.h"
#include "app/LocalStringDatabase.h"
#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "audio/SdlMixer.h"
#include "render/GL.h"
#include "scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/SceneGlWindow.h"
#include "support/ScenePixels.h"
#include "support/TempDir.h"
#include "ui/AudioSequencer.h"
#include "ui/State.h"
#include "ui/Subtitle.h"

namespace {

const int kRate = 44100;
constexpr int kWidth = 640, kHeight = 480;

Uint8 g_keys[InputState::kKeyCount];
const Uint8* ReadKeys(int* count) {
    *count = InputState::kKeyCount;
    return g_keys;
}

// Owns a scene and a sequencer and drives them as the hub does.
class VoiceOverState : public State {
public:
    VoiceOverState(const std::string& sequence, AudioManager* audio) {
        name = "VoiceOverState";
        scene.Init();
        scene.fogOn = false;
        scene.dofOn = scene.chromaOn = scene.displaceOn = scene.scanlinesOn = scene.colorBalanceOn = false;
        scene.clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
        sequencer = std::make_unique<AudioSequencer>(sequence, &scene, audio);
        sequencer->playing = true;
        sequencer->StartLoops();
    }
    ~VoiceOverState() override { sequencer.reset(); }
    void Update(float dt) override {
        State::Update(dt);
        sequencer->Update(dt);
        if (IsInteractionActive(Interaction::DIALOGUE_SKIP)) sequencer->PlayNextCue(true);
        scene.Update(dt);
    }
    void Draw() override { scene.Render(false, true); }

    SceneManager scene;
    std::unique_ptr<AudioSequencer> sequencer;
};

class VoiceOverGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        previousDriver = driver ? driver : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        output = dir.File("mix.raw");
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        window = std::make_unique<SceneGlWindow>(kWidth, kHeight);
        ASSERT_TRUE(window->Ok());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        LocalStringDatabase::GetInstance()->Load();
        LoadInputBindings();
        std::memset(g_keys, 0, sizeof g_keys);
        InputState::GetInstance()->SetKeyboardSource(&ReadKeys);
        audio = std::make_unique<AudioManager>(*SdlMixer::GetInstance(), *Tweener::GetInstance());
    }
    void TearDown() override {
        state.reset();
        if (audio) audio->Shutdown();
        audio.reset();
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        InputState::GetInstance()->SetKeyboardSource(nullptr);
        TTF_Quit();
        window.reset();
        setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
    }
    // One frame of the loop: input, tweens, the state, its picture.
    void Frame(float dt) {
        InputState::GetInstance()->Update();
        clock += dt * 1000.0;
        Tweener::GetInstance()->Update(clock);
        state->Update(dt);
        audio->Update();
        state->Draw();
    }
    // Frames at the pace of real time, which the mix keeps, for the time.
    void Run(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        auto last = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            const auto now = std::chrono::steady_clock::now();
            Frame(std::chrono::duration<float>(now - last).count());
            last = now;
        }
    }
    // Frames the mix file holds so far.
    long Mark() const {
        struct stat st;
        return stat(output.c_str(), &st) == 0 ? static_cast<long>(st.st_size / 4) : 0;
    }
    std::vector<Subtitle*> Lines() {
        std::vector<Subtitle*> lines;
        for (Entity* e : state->scene.entities2D)
            if (auto* line = dynamic_cast<Subtitle*>(e)) lines.push_back(line);
        return lines;
    }
    // The phrase as the mixer holds it: its left channel, every fourth
    // sample, over its first 0.3 s.
    static std::vector<float> Phrase(const std::string& name) {
        Mix_Chunk* chunk = Mix_LoadWAV(("res/audio/sound/vo/" + name + ".ogg").c_str());
        std::vector<float> out;
        if (!chunk) return out;
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        const long frames = std::min<long>(chunk->alen / 4, kRate * 3 / 10);
        for (long f = 0; f < frames; f += 4) out.push_back(s[2 * f]);
        Mix_FreeChunk(chunk);
        return out;
    }
    // The best normalised match of the phrase in the mix's left channel,
    // starting within the frames [from, to).
    float Match(const std::vector<int16_t>& mix, const std::vector<float>& phrase, long from, long to) const {
        std::vector<float> left;
        for (size_t f = 0; 2 * f < mix.size(); f += 4) left.push_back(mix[2 * f]);
        float best = 0.0f;
        double pp = 0.0;
        for (float p : phrase) pp += double(p) * p;
        for (long lag = std::max(0L, from / 4); lag < to / 4 && lag + static_cast<long>(phrase.size()) < static_cast<long>(left.size()); ++lag) {
            double pm = 0.0, mm = 0.0;
            for (size_t i = 0; i < phrase.size(); ++i) {
                const double m = left[static_cast<size_t>(lag) + i];
                pm += phrase[i] * m;
                mm += m * m;
            }
            if (mm > 0.0) best = std::max(best, static_cast<float>(pm / std::sqrt(pp * mm)));
        }
        return best;
    }
    std::vector<int16_t> ReadMix() const {
        const std::string raw = ReadWholeFile(output);
        std::vector<int16_t> samples(raw.size() / 2);
        std::memcpy(samples.data(), raw.data(), samples.size() * 2);
        return samples;
    }
    int WhiteInBand(int y0, int y1) {
        int white = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = kWidth / 2 - 150; x < kWidth / 2 + 150; ++x) {
                const Texel t = ReadWindowPixel(x, y, kHeight);
                white += t[0] > 200 && t[1] > 200 && t[2] > 200;
            }
        return white;
    }

    TempDir dir;
    std::string previousDriver, output;
    std::unique_ptr<SceneGlWindow> window;
    std::unique_ptr<AudioManager> audio;
    std::unique_ptr<VoiceOverState> state;
    double clock = 3.0e10;
};

TEST_F(VoiceOverGlTest, TheSecondHubsRadioShowsItsLinePlaysItsPhraseAndSkipsToTheNext) {
    LogCapture log;
    // The phrases as the open mixer converts them.
    const std::vector<float> phraseA = Phrase("radio_line_a"), phraseB = Phrase("radio_line_b");
    ASSERT_FALSE(phraseA.empty());
    ASSERT_FALSE(phraseB.empty());
    const long start = Mark();
    state = std::make_unique<VoiceOverState>("vo_sequences/sequence02", audio.get());
    AudioSequencer& sequencer = *state->sequencer;
    ASSERT_GE(sequencer.GetCues().size(), 19u);
    Run(1.0);
    ASSERT_EQ(sequencer.cueIndex, 0);
    ASSERT_TRUE(audio->HasSound(sequencer.GetCurrentClip())) << "the first phrase still plays";

    // The first line, white, centred at (0, 200) from the window's centre.
    std::vector<Subtitle*> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetText(), GetLocalString("VO_S2_01"));
    EXPECT_EQ(lines[0]->position, glm::vec2(0.0f, 200.0f));
    const int lineY = kHeight / 2 + 200;
    EXPECT_GT(WhiteInBand(lineY - 10, lineY + 10), 200) << "the line's letters";
    EXPECT_LT(WhiteInBand(40, 120), 5) << "nothing elsewhere";

    // The skip: the line goes at once, the next phrase starts.
    const SoundHandle first = sequencer.GetCurrentClip();
    const long skipped = Mark();
    g_keys[SDL_SCANCODE_SPACE] = 1;
    Frame(0.015f);
    g_keys[SDL_SCANCODE_SPACE] = 0;
    EXPECT_EQ(sequencer.cueIndex, 1);
    EXPECT_FALSE(audio->HasSound(first));
    EXPECT_TRUE(audio->HasSound(sequencer.GetCurrentClip()));
    lines = Lines();
    ASSERT_EQ(lines.size(), 1u) << "the first line is gone; the second comes";
    EXPECT_EQ(lines[0]->GetText(), GetLocalString("VO_S2_02"));
    EXPECT_LT(lines[0]->material.alpha, 0.5f);
    Run(1.0);
    const long end = Mark();
    state.reset();
    audio->Shutdown();

    // In the mix: the first phrase from the start, the second after the skip.
    const std::vector<int16_t> mix = ReadMix();
    const float a = Match(mix, phraseA, start, start + kRate / 2);
    const float b = Match(mix, phraseB, skipped, std::min(end, skipped + kRate / 2));
    const float bBefore = Match(mix, phraseB, start, start + kRate / 2);
    EXPECT_GT(a, 0.6f);
    EXPECT_GT(b, 0.6f);
    EXPECT_LT(bBefore, a - 0.2f) << "the match is the phrase's own";
    EXPECT_TRUE(log.Text().find("Voice-over file") == std::string::npos) << log.Text();
}

}  // namespace
