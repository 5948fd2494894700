#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "app/DataFile.h"
#include "render/ModelData.h"
#include "render/Text.h"
#include "render/Texture2D.h"
#include "render/Surface.h"
#include "render/Color.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

const std::string kMarker = "___DRUV___";

class DataFileTest : public ::testing::Test {
protected:
    TempDir dir;
    LogCapture logCapture;
};

TEST_F(DataFileTest, PlainFilesComeBackByteForByte) {
    const std::string cases[] = {
        "{\"a\": 1,\r\n \"b\": [true]}\r\n",
        std::string("bin\0ary\xff\x80\r\r\n", 13),
        kMarker,                 // the marker alone is not scrambled text
        "__DRUV___{}",           // nearly the marker
        " ___DRUV___{}",         // the marker counts only at the very start
        "",
    };
    for (const std::string& content : cases) {
        WriteWholeFile(dir.File("data.json"), content);
        EXPECT_EQ(ReadDataFile(dir.File("data.json")), content);
        EXPECT_EQ(Unscramble(content), content);
    }
}

TEST_F(DataFileTest, ScrambledFilesReadBackPlain) {
    std::string plain = "{\"strings\":[{\"id\":\"x\",\"english\":\"Hello\r\n\"}]}";
    plain += std::string(3000, 'a');  // positions well past any short key period
    const std::string scrambled = Unscramble(kMarker + plain);
    ASSERT_EQ(scrambled.size(), plain.size());
    EXPECT_NE(scrambled, plain);
    EXPECT_EQ(Unscramble(kMarker + scrambled), plain);

    WriteWholeFile(dir.File("scrambled.json"), kMarker + scrambled);
    EXPECT_EQ(ReadDataFile(dir.File("scrambled.json")), plain);
}

// Files scrambled by the packing tool only stay readable while the
// per-position values never change.
TEST_F(DataFileTest, ScrambleValuesArePinned) {
    const std::string scrambled = Unscramble(kMarker + std::string(8, '\0'));
    EXPECT_EQ(scrambled, "\xEB\xCA\xEE\x12\xCB\xF0\x9B\x42");
}

// Data may name anything: a FIFO would block the open for ever and a device
// such as /dev/zero never ends. Every loader turns such a path away before
// it opens it.
TEST_F(DataFileTest, LoadersTurnAwayPathsThatAreNotRegularFiles) {
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(dir.File("res/fonts"));
    ASSERT_EQ(mkfifo(dir.File("res/fonts/fifo.ttf").c_str(), 0600), 0);

    struct Loader {
        const char* what;
        std::function<bool(const std::string&)> refuses;
    };
    const Loader loaders[] = {
        {"data file", [](const std::string& path) { return ReadDataFile(path).empty(); }},
        {"texture", [](const std::string& path) { return !Texture2D().LoadFromFile(path, false); }},
        {"model",
         [](const std::string& path) {
             ModelData model;
             model.Load(false, path);
             return model.shapes.empty();
         }},
    };
    for (const Loader& loader : loaders)
        for (const std::string& path : {fifo, std::string("/dev/null"), dir.Path()}) {
            SCOPED_TRACE(std::string(loader.what) + " " + path);
            auto result = std::async(std::launch::async, loader.refuses, path);
            if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                ADD_FAILURE() << "the open blocked";
                // A writer that comes and goes lets the blocked open return.
                close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            }
            EXPECT_TRUE(result.get());
        }

    ScopedWorkingDirectory inside(dir.Path());
    // Named by a path relative to the working directory: a model's material
    // library and a font.
    WriteWholeFile("lib.obj", "mtllib fifo\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
    const struct {
        const char* what;
        const char* fifoName;
        std::function<bool()> refuses;
    } relative[] = {
        {"material library", "fifo",
         [] {
             ModelData model;
             model.Load(false, "lib.obj");
             return model.materials.empty() && model.shapes.size() == 1;
         }},
        {"font", "res/fonts/fifo.ttf",
         [] {
             Surface* text = RenderTextToSurface(12, Color(1, 1, 1, 1), 0, "x", "fifo");
             delete text;
             return text == nullptr;
         }},
    };
    for (const auto& r : relative) {
        SCOPED_TRACE(r.what);
        auto result = std::async(std::launch::async, r.refuses);
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the open blocked";
            close(open(r.fifoName, O_WRONLY | O_NONBLOCK));
        }
        EXPECT_TRUE(result.get());
    }
}

TEST_F(DataFileTest, UnreadablePathsGiveEmptyTextSilently) {
    EXPECT_EQ(ReadDataFile(dir.File("missing.json")), "");
    EXPECT_EQ(ReadDataFile(dir.Path()), "");  // a directory
    EXPECT_EQ(ReadDataFile(""), "");
    EXPECT_EQ(logCapture.Text(), "");
}

}  // namespace
