#pragma once
// The transport tests' world without a window: the recording GL backend
// under the game's resources, the shared tween clock driven by hand, the
// vehicles' sounds recorded instead of played, a scene to put them in, and
// an exterior that counts the trips it is asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/InputBindings.h"
#include "app/InputState.h"
#include "audio/AudioManager.h"
#include "hosts/ExteriorHost.h"
#include "scene/ParticleTestSupport.h"
#include "scene/SceneManager.h"
#include "world/DoorTestSupport.h"
#include "world/PartHelpers.h"
#include "world/PopupBridge.h"
#include "world/PopupCableCar.h"
#include "world/WorldTestSupport.h"

inline bool SameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct FakeExterior : ExteriorHost {
    void OnPortArrival(Port*) override {}
    void StartVehicleDeparture() override { ++departures; }
    void StartVehicleReturn() override { ++returns; }
    bool IsCinematicRunning() const override { return leaving; }
    std::string GetFactoryLabel() const override { return label; }
    std::string GetFactoryName() const override { return name; }

    std::string label = "FACTORY0";
    std::string name = "squareFactory";
    bool leaving = false;
    int departures = 0;
    int returns = 0;
};

class TransportTest : public RecordedWorldTest {
protected:
    void SetUp() override {
        RecordedWorldTest::SetUp();
        LoadInputBindings();
        ForgetReportedParts();
        PlayedSounds().clear();
        PopupBridge::playSound = &RecordSound;
        PopupCableCar::playSound = &RecordSound;
        InputState::GetInstance()->inputMode = 0;
    }
    void TearDown() override {
        PopupBridge::playSound = &AudioManager::PlaySound;
        PopupCableCar::playSound = &AudioManager::PlaySound;
        SetClick(false);
        RecordedWorldTest::TearDown();
    }
    static int CountPlayed(const std::string& name) {
        int n = 0;
        for (const PlayedSound& s : PlayedSounds()) n += s.name == name;
        return n;
    }
    // The tween engine on in frames of 10 ms.
    static void Advance(float seconds) {
        const int frames = static_cast<int>(seconds / 0.01f + 0.5f);
        for (int i = 0; i < frames; ++i) AdvanceTweenClock(0.01);
    }

    TweenClockSync clock;
};
