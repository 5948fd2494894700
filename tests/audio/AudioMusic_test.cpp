#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/Tweener.h"
#include "audio/AudioManager.h"
#include "audio/FakeMixer.h"

namespace {

using Events = std::vector<std::string>;

void SettleOn(AudioManager& manager) {
    for (int i = 0; i < 5000 && !manager.IsMusicWorkerIdle(); ++i) {
        manager.Update();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    manager.Update();
}

class AudioMusicTest : public ::testing::Test {
protected:
    ~AudioMusicTest() override {
        mixer.HoldLoads(false);
        audio.Shutdown();
    }

    // Runs frames until no worker is left to join (bounded), then one more.
    void Settle() { SettleOn(audio); }
    Events Request(int state, bool force = false, float fade = 0.0f, float start = 0.0f) {
        audio.SetMusicState(state, force, fade, 1.0f, start);
        Settle();
        return mixer.TakeEvents();
    }

    Tweener tweener;
    FakeMixer mixer;
    AudioManager audio{mixer, tweener};
};

TEST(AudioMusicFiles, EveryStateNamesItsTrackAndOthersNone) {
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {-1, ""},
        {49, ""},
        {1000, ""},
        {1, "res/audio/music/Forest.ogg"},
        {4, "res/audio/music/Menu.ogg"},
        {5, "res/audio/music/SquareInterior.ogg"},
        {19, "res/audio/music/Orientation_warp.ogg"},
        {42, "res/audio/music/Menu_warp1.ogg"},
        {45, "res/audio/music/Menu_warp4.ogg"},
        {46, "res/audio/music/Credits.ogg"},
        {47, "res/audio/music/Ending.ogg"},
        {48, "res/audio/music/Plateau.ogg"},
    };
    for (const auto& c : cases) EXPECT_EQ(AudioManager::MusicFileName(c.first), c.second) << c.first;
}

TEST_F(AudioMusicTest, RequestsStartStopAndFadeTracksThroughTheMixer) {
    EXPECT_EQ(Request(4), (Events{"load Menu", "play Menu", "volume 128"}));
    EXPECT_EQ(mixer.PlayingTrack(), "Menu");

    // The current state again changes nothing, not even the level.
    audio.ApplyMusicLevel(0.5f);
    mixer.TakeEvents();
    EXPECT_EQ(Request(4), Events{});
    EXPECT_EQ(audio.GetMusicLevel(), 0.5f);

    // Forced: the same track restarts; the level is back to 1.
    EXPECT_EQ(Request(4, true), (Events{"halt", "free Menu", "load Menu", "play Menu", "volume 128"}));
    EXPECT_EQ(audio.GetMusicLevel(), 1.0f);

    // A start position rewinds and seeks the new track once it has started.
    EXPECT_EQ(Request(46, false, 0.0f, 12.5f),
              (Events{"halt", "free Menu", "load Credits", "play Credits", "volume 128", "rewind", "position 12.5"}));

    // No track: 0, out of range, negative.
    EXPECT_EQ(Request(0), (Events{"halt", "free Credits"}));
    EXPECT_EQ(audio.GetMusicState(), 0);
    Request(4);
    EXPECT_EQ(Request(49), (Events{"halt", "free Menu"}));
    Request(4);
    EXPECT_EQ(Request(-1, false, 0.5f), (Events{"fadeout 500"}));
    audio.Update();
    EXPECT_EQ(mixer.TakeEvents(), Events{});
    mixer.EndFade();
    audio.Update();
    EXPECT_EQ(mixer.TakeEvents(), Events{"free Menu"});  // once its fade is over
    EXPECT_EQ(mixer.LiveTracks(), 0u);
}

TEST_F(AudioMusicTest, VolumeSettingAndLevelScaleTheTrack) {
    audio.SetMusicVolume(0.5f);
    EXPECT_EQ(mixer.TakeEvents(), Events{});  // nothing loaded yet
    EXPECT_EQ(Request(4), (Events{"load Menu", "play Menu", "volume 64"}));
    audio.ApplyMusicLevel(0.5f);
    audio.SetMusicVolume(0.25f);
    EXPECT_EQ(mixer.TakeEvents(), (Events{"volume 32", "volume 16"}));

    // A faded request is scaled by its own volume as well; the level is not
    // applied until it is set again.
    audio.SetMusicVolume(1.0f);
    mixer.TakeEvents();
    audio.SetMusicState(46, false, 0.25f, 0.5f, 0.0f);
    Settle();
    mixer.EndFade();
    audio.Update();
    EXPECT_EQ(mixer.TakeEvents(), (Events{"fadeout 250", "load Credits", "free Menu", "fadein 250 Credits", "volume 64"}));

    // Bad volumes, levels and fades give defined values.
    audio.SetMusicVolume(std::numeric_limits<float>::quiet_NaN());
    audio.ApplyMusicLevel(-3.0f);
    audio.SetMusicVolume(9.0f);
    EXPECT_EQ(mixer.TakeEvents(), (Events{"volume 0", "volume 0", "volume 0"}));
    audio.ApplyMusicLevel(1e30f);
    EXPECT_EQ(mixer.TakeEvents(), Events{"volume 128"});
    EXPECT_EQ(Request(4, false, std::numeric_limits<float>::quiet_NaN()),
              (Events{"halt", "free Credits", "load Menu", "play Menu", "volume 128"}));
}

TEST_F(AudioMusicTest, AFadingTrackIsFreedWhenItsFadeEndsAndTheNextStartsThen) {
    Request(4);
    audio.SetMusicState(46, false, 1.0f, 1.0f, 0.0f);
    Settle();
    // Loaded, but the mixer would hold the main thread until the fade-out
    // ends; nothing is started or freed meanwhile.
    EXPECT_EQ(mixer.TakeEvents(), (Events{"fadeout 1000", "load Credits"}));
    EXPECT_EQ(mixer.PlayingTrack(), "Menu");
    mixer.EndFade();
    audio.Update();
    EXPECT_EQ(mixer.TakeEvents(), (Events{"free Menu", "fadein 1000 Credits", "volume 128"}));

    // A request during another's fade replaces the waiting start; every
    // superseded track is freed once the fade is over.
    audio.SetMusicState(4, false, 1.0f, 1.0f, 0.0f);
    Settle();
    audio.SetMusicState(1, false, 0.5f, 1.0f, 0.0f);
    Settle();
    EXPECT_EQ(mixer.TakeEvents(), (Events{"fadeout 1000", "load Menu", "fadeout 500", "load Forest"}));
    mixer.EndFade();
    audio.Update();
    EXPECT_EQ(mixer.TakeEvents(), (Events{"free Credits", "free Menu", "fadein 500 Forest", "volume 128"}));
    EXPECT_EQ(mixer.LiveTracks(), 1u);
}

TEST_F(AudioMusicTest, ARequestWithoutFadeCutsATrackStillFadingOut) {
    // Menu fades out toward Credits, whose load is still running, when the
    // next request asks for an immediate change.
    struct Case {
        const char* name;
        int state;
        Events events;
        const char* playing;
    };
    const Case cases[] = {
        {"to a track", 1,
         {"fadeout 1000", "halt", "free Menu", "load Credits", "free Credits", "load Forest", "play Forest", "volume 128"},
         "Forest"},
        {"to silence", 0, {"fadeout 1000", "halt", "free Menu", "load Credits", "free Credits"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tweener localTweener;
        FakeMixer localMixer;
        AudioManager local(localMixer, localTweener);
        local.SetMusicState(4, false, 0.0f, 1.0f, 0.0f);
        SettleOn(local);
        localMixer.TakeEvents();
        localMixer.HoldLoads(true);
        local.SetMusicState(46, false, 1.0f, 1.0f, 0.0f);
        local.SetMusicState(c.state, false, 0.0f, 1.0f, 0.0f);
        local.Update();  // no fade is left to wait for: the cut track is freed
        localMixer.HoldLoads(false);
        SettleOn(local);
        EXPECT_EQ(localMixer.TakeEvents(), c.events);
        EXPECT_EQ(localMixer.PlayingTrack(), c.playing);
        local.Shutdown();
    }
}

TEST_F(AudioMusicTest, TheLatestRequestMadeDuringALoadIsServedAfterIt) {
    struct Case {
        const char* name;
        std::vector<int> states;  // asked in one frame, the first one loading
        Events events;
        int finalState;
    };
    const Case cases[] = {
        {"second track", {4, 46}, {"load Menu", "free Menu", "load Credits", "play Credits", "volume 128"}, 46},
        {"back and forth", {4, 46, 1}, {"load Menu", "free Menu", "load Forest", "play Forest", "volume 128"}, 1},
        {"then silence", {4, 0}, {"load Menu", "free Menu"}, 0},
        {"silence, then a track", {4, 0, 46}, {"load Menu", "free Menu", "load Credits", "play Credits", "volume 128"}, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tweener localTweener;
        FakeMixer localMixer;
        AudioManager local(localMixer, localTweener);
        localMixer.HoldLoads(true);
        for (int state : c.states) local.SetMusicState(state, false, 0.0f, 1.0f, 0.0f);
        localMixer.HoldLoads(false);
        SettleOn(local);
        EXPECT_EQ(localMixer.TakeEvents(), c.events);
        EXPECT_EQ(local.GetMusicState(), c.finalState);
        // Asking again for the state that sounds changes nothing.
        local.SetMusicState(c.finalState, false, 0.0f, 1.0f, 0.0f);
        local.Update();
        EXPECT_EQ(localMixer.TakeEvents(), Events{});
        local.Shutdown();
    }
}

TEST_F(AudioMusicTest, AMissingTrackIsSilenceUntilTheNextRequest) {
    mixer.missing.insert("res/audio/music/Forest.ogg");
    EXPECT_EQ(Request(1), Events{"load Forest"});
    EXPECT_FALSE(audio.IsMusicLoaded());
    EXPECT_EQ(Request(4), (Events{"load Menu", "play Menu", "volume 128"}));
}

// The worker stores the handle while the main thread reads and writes it;
// run under ThreadSanitizer in CI.
TEST_F(AudioMusicTest, TheMainThreadUsesTheManagerWhileTheWorkerLoads) {
    for (int round = 0; round < 50; ++round) {
        audio.SetMusicState(round % 2 ? 4 : 46, false, 0.0f, 1.0f, 0.0f);
        for (int i = 0; i < 20; ++i) {
            audio.ApplyMusicLevel(0.5f);
            audio.SetMusicVolume(0.8f);
            audio.IsMusicLoaded();
            audio.Update();
        }
    }
    Settle();
    EXPECT_EQ(mixer.PlayingTrack(), "Menu");
    EXPECT_EQ(mixer.LiveTracks(), 1u);
}

TEST_F(AudioMusicTest, ShutdownWaitsForALoadThenClosesFreesAndQuits) {
    mixer.HoldLoads(true);
    audio.SetMusicState(4, false, 0.0f, 1.0f, 0.0f);
    audio.SetMusicState(46, false, 0.0f, 1.0f, 0.0f);  // waits behind the load
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        mixer.HoldLoads(false);
    });
    audio.Shutdown();
    release.join();
    EXPECT_EQ(mixer.TakeEvents(), (Events{"load Menu", "close", "free Menu", "quit"}));
    audio.SetMusicState(1, false, 0.0f, 1.0f, 0.0f);
    audio.Update();
    EXPECT_EQ(mixer.TakeEvents(), Events{});
}

}  // namespace

namespace {

// Ended by exit() rather than a shutdown, the manager still lets go of the
// track it plays and of one still fading out, halting them first: freeing a
// fading track waits for its fade.
TEST(AudioMusicLifetime, AManagerDestroyedWithoutShutdownHaltsAndFreesItsTracks) {
    Tweener tweener;
    FakeMixer mixer;
    {
        AudioManager audio(mixer, tweener);
        audio.SetMusicState(4, false, 0.0f, 1.0f, 0.0f);
        SettleOn(audio);
        audio.SetMusicState(46, false, 1.0f, 1.0f, 0.0f);
        SettleOn(audio);
        ASSERT_EQ(mixer.LiveTracks(), 2u);
        mixer.TakeEvents();
    }
    EXPECT_EQ(mixer.LiveTracks(), 0u);
    const Events events = mixer.TakeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "halt");
}

}  // namespace
