/*
 * Drives one-shot sounds and loopers through AudioManager against FakeMixer and checks the
 * channel, chunk volume and panning they end up with. A test starts a sound, looks its record up
 * by handle, and compares the record's chunk and channel with what the mixer was told. A channel's
 * end, from Finish or a halt, reaches the manager as a report, and Update releases the sound it
 * belongs to. The fake hands out the lowest free channel, so tests can predict channel numbers.
 * Some tests go on using the manager and its loopers after Shutdown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "app/Tweener.h"
#include "audio/AudioLooper.h"
#include "audio/AudioManager.h"
#include "audio/FakeMixer.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

std::string SoundFile(const std::string& name) { return "res/audio/sound/" + name + ".ogg"; }

class AudioSoundTest : public ::testing::Test {
protected:
    // Runs before any member is destroyed. For tests that shut down themselves this is a second
    // call, which has to be harmless.
    ~AudioSoundTest() override { audio.Shutdown(); }

    Tweener tweener;
    FakeMixer mixer;
    // Declared last, so it is built after the mixer and tweener it is given and destroyed before
    // them.
    AudioManager audio{mixer, tweener};
};

TEST_F(AudioSoundTest, OneShotVolumesAndPansAreTruncatedClampedAndDefined) {
    struct Case {
        float soundVolume, volume, pan;
        int chunkVolume, left, right;
    };
    // In each row the left value is 254 minus the right one, held at 0: pan 0.5 gives 191 and 63,
    // while pan 1 gives 255 and so 0 rather than -1. A NaN volume counts as silence and a NaN pan
    // as centre; infinities clamp to the nearer end.
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, 128, 127, 127},
        {1.0f, 1.0f, 1.0f, 128, 0, 255},
        {1.0f, 1.0f, -1.0f, 128, 254, 0},
        {1.0f, 1.0f, 3.0f, 128, 0, 255},
        {1.0f, 1.0f, -7.0f, 128, 254, 0},
        {0.5f, 0.3f, 0.5f, 19, 63, 191},  // 0.5 x 0.3 x 128 = 19.2; r = int(191.25)
        {1.0f, 0.999f, 0.0f, 127, 127, 127},
        {1.0f, kNaN, kNaN, 0, 127, 127},
        {1.0f, -2.0f, kInf, 0, 0, 255},
        {1.0f, 5.0f, -kInf, 128, 254, 0},
        {kInf, 1.0f, 0.0f, 128, 127, 127},
        {-1.0f, 1.0f, 0.0f, 0, 127, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soundVolume << " x " << c.volume << ", pan " << c.pan);
        audio.SetSoundVolume(c.soundVolume);
        SoundHandle handle = audio.StartSound(0, "ui/button_select", c.volume, c.pan);
        const SoundInstance* sound = audio.FindSound(handle);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(mixer.VolumeOf(sound->chunk), c.chunkVolume);
        EXPECT_EQ(mixer.PanningOf(sound->channel), std::make_pair(c.left, c.right));
        EXPECT_EQ(mixer.channelLoops[sound->channel], 0);
        // There are more rows than the mixer has channels, so without this release the later rows
        // would get a null handle.
        audio.ReleaseSound(handle);
    }
    EXPECT_EQ(mixer.LiveChunks(), 0u);
    EXPECT_EQ(mixer.loadedPaths.front(), "res/audio/sound/ui/button_select.ogg");
}

TEST_F(AudioSoundTest, MissingFilesAndANinthSoundGiveNullAndKeepNothing) {
    mixer.missing.insert(SoundFile("nope"));
    EXPECT_FALSE(audio.StartSound(0, "nope", 1.0f, 0.0f));
    EXPECT_EQ(mixer.LiveChunks(), 0u);

    std::vector<SoundHandle> sounds;
    // Seven one-shots take channels 0 to 6 and the looper takes 7, which leaves nothing for the
    // next play. Loopers and one-shots share the same eight channels.
    for (int i = 0; i < 7; ++i) sounds.push_back(audio.StartSound(0, "ui/button_hover", 1.0f, 0.0f));
    AudioLooper* looper = audio.AddLooper("ambient/hum", true, 1.0f, 0.0f);
    EXPECT_EQ(looper->instance->channel, 7);
    EXPECT_FALSE(audio.StartSound(0, "ui/button_hover", 1.0f, 0.0f));
    EXPECT_EQ(mixer.LiveChunks(), 8u);  // the ninth's chunk was freed
    for (SoundHandle s : sounds) EXPECT_TRUE(audio.HasSound(s));

    // A channel that ends is free again for the next play, and the ended
    // sound's handle does not name the new one.
    mixer.Finish(3);
    // Channel 3 is the only free one, so the new sound must land there. No Update runs in between,
    // yet the old handle must already be dead.
    SoundHandle again = audio.StartSound(0, "ui/button_hover", 1.0f, 0.0f);
    ASSERT_TRUE(again);
    EXPECT_EQ(audio.FindSound(again)->channel, 3);
    EXPECT_FALSE(audio.HasSound(sounds[3]));
    EXPECT_NE(again, sounds[3]);
    audio.ReleaseSound(sounds[3]);
    EXPECT_TRUE(audio.HasSound(again));
    audio.ReleaseLooper(looper);
}

TEST_F(AudioSoundTest, EndedSoundsAreReleasedOnTheMainThreadOldestFirst) {
    SoundHandle a = audio.StartSound(0, "ui/button_hover", 1.0f, 0.0f);
    SoundHandle b = audio.StartSound(0, "ui/button_select", 1.0f, 0.0f);
    ASSERT_EQ(audio.FindSound(a)->channel, 0);
    ASSERT_EQ(audio.FindSound(b)->channel, 1);

    // The report only queues: nothing is freed until the main thread looks.
    mixer.Finish(0);
    EXPECT_EQ(mixer.LiveChunks(), 2u);
    audio.Update();
    EXPECT_EQ(mixer.LiveChunks(), 1u);
    EXPECT_FALSE(audio.IsSoundPlaying(nullptr));
    EXPECT_FALSE(audio.HasSound(a));
    audio.ReleaseSound(a);  // already released: nothing happens
    audio.ReleaseSound(nullptr);
    EXPECT_TRUE(mixer.halted.empty());

    // Channel 0 ends while the next sound is being loaded, so the new sound
    // gets channel 0 before the report is handled: the report belongs to the
    // older instance on that channel.
    SoundHandle c = audio.StartSound(0, "ui/button_hover", 1.0f, 0.0f);
    // b still holds channel 1, so 0 is the lowest free channel.
    ASSERT_EQ(audio.FindSound(c)->channel, 0);
    // The hook runs inside LoadChunk, before PlayChannel picks a channel. Finish empties channel
    // 0, and d is then given that same channel while c is still recorded on it.
    mixer.onLoadChunk = [&] { mixer.Finish(0); };
    SoundHandle d = audio.StartSound(0, "ui/button_hover", 1.0f, 0.0f);
    // Cleared so that loading e further down does not end d on channel 0.
    mixer.onLoadChunk = nullptr;
    const SoundInstance* dRecord = audio.FindSound(d);
    ASSERT_EQ(dRecord->channel, 0);
    Mix_Chunk* dChunk = dRecord->chunk;
    audio.Update();
    EXPECT_FALSE(audio.HasSound(c));
    EXPECT_TRUE(audio.HasSound(d));
    // Releasing c frees c's chunk only; d's chunk must still occupy the channel they shared.
    EXPECT_EQ(mixer.ChunkOn(0), dChunk);

    // Stopping halts only its own channel.
    audio.ReleaseSound(b);
    EXPECT_EQ(mixer.halted, std::vector<int>{1});
    EXPECT_FALSE(audio.HasSound(b));
    EXPECT_TRUE(audio.HasSound(d));
    SoundHandle e = audio.StartSound(0, "ui/button_hover", 1.0f, 0.0f);
    EXPECT_EQ(audio.FindSound(e)->channel, 1);
    // The stale handle b once meant channel 1, where e plays now. Releasing it again must not halt
    // e.
    audio.ReleaseSound(b);
    EXPECT_TRUE(audio.HasSound(e));
    EXPECT_TRUE(mixer.Playing(1));
}

TEST_F(AudioSoundTest, SoundVolumeReachesPlayingSoundsAndLoopers) {
    const SoundInstance* shot = audio.FindSound(audio.StartSound(0, "ui/button_select", 0.3f, 0.0f));
    AudioLooper* looper = audio.AddLooper("ambient/hum", true, 0.8f, 0.0f);
    // Added without playing, so it has no channel, but its chunk is loaded and volume changes must
    // still reach it.
    AudioLooper* quiet = audio.AddLooper("ambient/drip", false, 1.7f, 0.0f);
    EXPECT_EQ(quiet->volume, 1.0f);  // clamped when it loads
    audio.SetSoundVolume(0.5f);
    EXPECT_EQ(mixer.VolumeOf(shot->chunk), 64);  // a one-shot keeps no factor of its own
    // 0.8 x 0.5 x 128 = 51.2, truncated to 51. A looper keeps its own factor, unlike the one-shot
    // above, which started at 0.3 and now gets the full 64.
    EXPECT_EQ(mixer.VolumeOf(looper->instance->chunk), 51);
    EXPECT_EQ(mixer.VolumeOf(quiet->instance->chunk), 64);

    audio.SetSoundVolume(1.0f);
    // Fields are written directly and take effect in Update, which also writes the clamped value
    // back to the field.
    looper->volume = 1.7f;
    looper->Update();
    EXPECT_EQ(looper->volume, 1.0f);
    EXPECT_EQ(looper->appliedVolume, 1.0f);
    EXPECT_EQ(mixer.VolumeOf(looper->instance->chunk), 128);
    looper->volume = kNaN;
    looper->Update();
    EXPECT_EQ(looper->volume, 0.0f);
    EXPECT_EQ(mixer.VolumeOf(looper->instance->chunk), 0);
    audio.ReleaseLooper(looper);
    audio.ReleaseLooper(quiet);
}

TEST_F(AudioSoundTest, ALooperIsPannedWheneverItGetsAChannel) {
    // Panned at creation, before it had a channel.
    AudioLooper* right = audio.AddLooper("ambient/hum", true, 0.5f, 1.0f);
    EXPECT_EQ(mixer.PanningOf(right->instance->channel), std::make_pair(0, 255));
    EXPECT_EQ(mixer.VolumeOf(right->instance->chunk), 64);
    // In SDL_mixer a loop count of -1 repeats without end, while the 0 used for one-shots plays
    // once.
    EXPECT_EQ(mixer.channelLoops[right->instance->channel], -1);

    // The mixer forgets a channel's panning when its sound stops; the next
    // play pans again.
    right->Stop();
    EXPECT_EQ(right->instance->channel, -1);
    right->Play();
    EXPECT_EQ(mixer.PanningOf(right->instance->channel), std::make_pair(0, 255));

    // Written directly and applied by Update, clamped like a one-shot's.
    right->pan = -3.0f;
    right->Update();
    EXPECT_EQ(right->pan, -1.0f);
    EXPECT_EQ(mixer.PanningOf(right->instance->channel), std::make_pair(254, 0));
    right->pan = kNaN;
    right->Update();
    EXPECT_EQ(mixer.PanningOf(right->instance->channel), std::make_pair(127, 127));
    audio.ReleaseLooper(right);
}

TEST_F(AudioSoundTest, AStoppedOrDestroyedLooperLeavesItsOldChannelAlone) {
    AudioLooper* looper = audio.AddLooper("ambient/hum", true, 1.0f, 0.0f);
    AudioLooper* never = audio.AddLooper("ambient/drip", false, 1.0f, 0.0f);
    // Copied now because Stop sets the instance's channel to -1. The other looper never played, so
    // this channel is the lowest one and goes to the next sound.
    const int channel = looper->instance->channel;
    looper->Stop();
    audio.Update();  // the halt's report matches no one-shot and is dropped
    SoundHandle shot = audio.StartSound(0, "ui/button_select", 1.0f, 0.0f);
    ASSERT_EQ(audio.FindSound(shot)->channel, channel);

    // The looper has no channel any more. Had it remembered the old one, this pan would move the
    // one-shot to the right, so the check below expects the centred 127 and 127.
    looper->pan = 1.0f;
    looper->Update();
    EXPECT_EQ(mixer.PanningOf(channel), std::make_pair(127, 127));
    looper->Stop();
    audio.ReleaseLooper(never);
    audio.ReleaseLooper(looper);
    EXPECT_EQ(mixer.halted, std::vector<int>{channel});  // only the first stop
    EXPECT_TRUE(audio.HasSound(shot));
    audio.ReleaseLooper(nullptr);
}

TEST_F(AudioSoundTest, ALooperWithoutAFileIsSilentAndHarmless) {
    mixer.missing.insert(SoundFile("gone"));
    AudioLooper* looper = audio.AddLooper("gone", true, 0.5f, 0.5f);
    // The flag records that playing was asked for, not that anything sounds: there is neither a
    // chunk nor a channel.
    EXPECT_TRUE(looper->playing);
    EXPECT_EQ(looper->instance->chunk, nullptr);
    EXPECT_EQ(looper->instance->channel, -1);
    looper->pan = 1.0f;
    looper->volume = 0.2f;
    looper->Update();
    audio.SetSoundVolume(0.5f);
    looper->Stop();
    audio.ReleaseLooper(looper);
    EXPECT_TRUE(mixer.halted.empty());
    EXPECT_EQ(mixer.LiveChunks(), 0u);
}

TEST_F(AudioSoundTest, ShutdownFreesSoundsBeforeClosingAndLaterCallsAreHarmless) {
    audio.StartSound(0, "ui/button_hover", 1.0f, 0.0f);
    audio.StartSound(0, "ui/button_select", 1.0f, 0.0f);
    audio.Shutdown();
    EXPECT_EQ(mixer.LiveChunks(), 0u);
    EXPECT_EQ(mixer.TakeEvents(), (std::vector<std::string>{"close", "quit"}));

    audio.Shutdown();
    audio.Update();
    EXPECT_FALSE(audio.StartSound(0, "ui/button_hover", 1.0f, 0.0f));
    audio.SetMusicState(4, false, 0.0f, 1.0f, 0.0f);
    audio.SetFilterEnabled(true);
    audio.FilterFadeIn(1.0f, 0.0f);
    audio.Update();
    EXPECT_TRUE(mixer.TakeEvents().empty());
    // Turning the filter on after Shutdown must not register an effect with the closed mixer.
    EXPECT_EQ(mixer.registrations, 0);
}

TEST_F(AudioSoundTest, LoopersThatOutliveShutdownNeverReachTheClosedMixer) {
    AudioLooper* playing = audio.AddLooper("ambient/hum", true, 1.0f, 0.0f);
    AudioLooper* stopped = audio.AddLooper("ambient/drip", false, 1.0f, 0.0f);
    audio.Shutdown();
    // From here a channel call would trip FakeMixer's closed checks, so each of these steps must
    // stop inside the looper.
    playing->pan = 1.0f;
    playing->Update();
    playing->Stop();
    playing->Play();
    stopped->Play();
    EXPECT_TRUE(stopped->playing);
    EXPECT_EQ(stopped->instance->channel, -1);
    // Even after Shutdown a looper object is returned, and it has to be released like the others.
    AudioLooper* late = audio.AddLooper("ambient/hum", true, 0.5f, -1.0f);
    audio.ReleaseLooper(late);
    audio.ReleaseLooper(stopped);
    audio.ReleaseLooper(playing);
    EXPECT_TRUE(mixer.halted.empty());
    EXPECT_EQ(mixer.LiveChunks(), 0u);
}

// The mixer reports ended channels from its own thread while the main thread
// plays, asks and updates; run under ThreadSanitizer in CI.
TEST_F(AudioSoundTest, ChannelReportsFromTheAudioThreadOnlyQueue) {
    // Ends channels without pause, so a sound may finish at any point between its start, its
    // release and the next Update.
    std::atomic<bool> stop{false};
    std::thread audioThread([&] {
        while (!stop.load())
            for (int c = 0; c < FakeMixer::kChannels; ++c) mixer.Finish(c);
    });
    std::vector<SoundHandle> held;
    for (int i = 0; i < 2000; ++i) {
        // The handle is null while all eight channels are busy, so only real sounds are kept.
        if (SoundHandle s = audio.StartSound(0, "ui/button_hover", 1.0f, 0.0f)) held.push_back(s);
        // Every third round releases the oldest handle, which may name a sound that has already
        // ended. Both ways of ending a sound thus compete for the same channels.
        if (i % 3 == 0 && !held.empty()) {
            audio.ReleaseSound(held.front());
            held.erase(held.begin());
        }
        audio.Update();
    }
    stop.store(true);
    audioThread.join();
    // With the thread joined, this ends whatever still plays, and one Update must then leave no
    // handle valid and no chunk alive.
    for (int c = 0; c < FakeMixer::kChannels; ++c) mixer.Finish(c);
    audio.Update();
    for (SoundHandle s : held) EXPECT_FALSE(audio.HasSound(s));
    EXPECT_EQ(mixer.LiveChunks(), 0u);
}

}  // namespace
