/*
 * Works out where to aim in the room view, reads the save back and starts and stops the game for
 * end-to-end tests. A test builds its settings with one of the two string functions, starts the
 * game, clicks where WhereSeen says and waits on the save. StopCleanly comes last, because the log
 * it checks is complete only once the process has ended.
 */
#include "support/RoomViewSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <glm/gtc/matrix_transform.hpp>

#include "support/GameProcess.h"
#include "support/TempDir.h"

void WhereSeen(int width, int height, float cx, float cy, const glm::vec3& point, int& px, int& py) {
    // The room camera hands its field of view, 45, to the projection as it
    // is: read as radians, it draws about 58 degrees high.
    const glm::mat4 projection = glm::perspective(45.0f, static_cast<float>(width) / height, 1.0f, 2000.0f);
    // Starts from the middle, where there is no lean, and closes in on the pixel that the view
    // shows the point at while the pointer rests there.
    float sx = width / 2.0f, sy = height / 2.0f;
    for (int i = 0; i < 100; ++i) {
        // Scaled to a 1280 by 720 picture, so the lean does not depend on the window's size: at
        // the right edge the offset is 640 * 0.025 = 16 units, at the bottom edge 360 * 0.025 = 9.
        const glm::vec3 eye(cx + (sx - width / 2.0f) * 1280.0f / width * 0.025f,
                            cy + (sy - height / 2.0f) * 720.0f / height * 0.025f, -5.0f);
        const glm::vec4 clip =
            projection * glm::lookAt(eye, glm::vec3(cx, cy, 20.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * glm::vec4(point, 1.0f);
        // Halfway each step: the lean and the picture pull the same way.
        sx += 0.5f * ((clip.x / clip.w + 1.0f) * 0.5f * width - sx);
        // Clip space has y upwards and the window downwards, hence the flip.
        sy += 0.5f * ((1.0f - clip.y / clip.w) * 0.5f * height - sy);
    }
    px = static_cast<int>(sx);
    py = static_cast<int>(sy);
}

// A plain substring search: an entry that begins a longer one is found in that one too, so pass
// enough text to tell them apart.
bool SaveHas(const std::string& dir, const std::string& entry) {
    return ReadWholeFile(dir + "/user/save").find(entry) != std::string::npos;
}

bool WaitForSave(const std::string& dir, const std::string& entry, double seconds) {
    // Ten looks a second: 2.5 seconds gives 25 looks, and the time spent reading comes on top.
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
        if (SaveHas(dir, entry)) return true;
        usleep(100000);
    }
    // One more look after the last sleep, which is also the only one when seconds is below 0.1.
    return SaveHas(dir, entry);
}

std::string RoomViewSettings(const std::string& factory, const std::string& room, int width, int height) {
    // Each setting is a key, a space and its value, with a carriage return between settings and
    // none after the last.
    return "START_STATE RoomNavigationState\rSTART_FACTORY " + factory + "\rSTART_ROOM " + room + "\rRES_W " +
           std::to_string(width) + "\rRES_H " + std::to_string(height);
}

std::string TapeWorldSettings(const std::string& world, const std::string& factory, int width, int height) {
    return "START_STATE TapeWorldState\rSTART_TAPE " + world + "\rSTART_FACTORY " + factory + "\rRES_W " +
           std::to_string(width) + "\rRES_H " + std::to_string(height);
}

void StopCleanly(GameProcess& game, double timeoutSeconds) {
    game.Signal(SIGTERM);
    GameRun run = game.Wait(timeoutSeconds);
    // Leaves only this function, so a caller goes on after a timeout unless it checks for the
    // failure itself.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << "signal " << run.termSignal << "\n" << run.log;
    EXPECT_EQ(run.log.find("was not found"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("could not be loaded"), std::string::npos) << run.log;
}
