// The deck and the shelf rendered for real with the shipped models and
// textures: the deck's blue body with a seated tape's skin in its tray, and
// the open shelf's tape to the right of the view's centre, inside a 16:9
// window.
#include <gtest/gtest.h>

#include <vector>

#include "app/EnumDefinitions.h"
#include "app/GameIO.h"
#include "items/Deck.h"
#include "items/FakeRoomHost.h"
#include "items/Tape.h"
#include "items/TapeCollection.h"
#include "scene/AmbientLight.h"
#include "scene/SceneGlFixture.h"

namespace {

constexpr int kView = 256;

bool IsForestSkin(const Texel& t) { return t[0] > 60 && t[0] > t[1] * 3 / 2 + 10 && t[2] > t[1] * 3 / 2; }
bool IsDeckBlue(const Texel& t) { return t[2] > 80 && t[2] > t[0] * 3 / 2 + 10 && t[2] > t[1] + 30; }

class TapesGlTest : public SceneRenderGlTest {
protected:
    static void SetUpTestSuite() {
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        window = new SceneGlWindow(kView, kView);
    }
    void SetUp() override {
        SceneRenderGlTest::SetUp();
        EnumDefinitions::Register();
        GameIO::GetInstance()->Erase();
        scene->clearColor = Color(0, 0, 0, 1);
        scene->AddAmbientLight(new AmbientLight(-1));
        scene->ambientLights.back()->intensity = 1.0f;
        room.scene = scene.get();
    }
    void TearDown() override {
        GameIO::GetInstance()->Erase();
        SceneRenderGlTest::TearDown();
    }
    // Pixels that pass the test, and how many of them lie right of centre.
    static int Count(bool (*match)(const Texel&), int* rightOfCentre = nullptr) {
        int n = 0, right = 0;
        for (int y = 0; y < kView; y += 2)
            for (int x = 0; x < kView; x += 2)
                if (match(ReadWindowPixel(x, y, kView))) {
                    ++n;
                    right += x > kView / 2;
                }
        if (rightOfCentre) *rightOfCentre = right;
        return n;
    }

    FakeRoomHost room;
};

TEST_F(TapesGlTest, TheDeckShowsItsBodyAndTheSeatedTape) {
    scene->camera3D.Set(1.0f, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 20.0f));
    auto* deck = new Deck();
    deck->BuildModel(&room);
    deck->position = glm::vec3(-0.6f, 0.3f, 13.0f);
    scene->AddEntity3D(deck);
    Frame();
    EXPECT_GT(Count(IsDeckBlue), 300);
    EXPECT_LT(Count(IsForestSkin), 20);  // empty: at most a stray edge

    ASSERT_TRUE(deck->InsertTape(new Tape(nullptr, "forest"), true, true));
    Frame();
    EXPECT_GT(Count(IsDeckBlue), 300);
    EXPECT_GT(Count(IsForestSkin), 100);
    // Not drawn while the deck is hidden, the tape with it.
    deck->SetVisible(false);
    Frame();
    EXPECT_EQ(Count(IsDeckBlue), 0);
    EXPECT_EQ(Count(IsForestSkin), 0);
}

TEST_F(TapesGlTest, TheOpenShelfShowsItsTapeRightOfCentre) {
    GameIO::GetInstance()->SetInt("TAPE_FOREST_STATE", 0, false);
    // A wide view, so that the shelf's place 10 to the right is in it.
    scene->camera3D.Set(0.5f, glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 2.0f, 20.0f));
    auto* shelf = new TapeCollection();
    shelf->Setup(&room, "FACTORY0");
    scene->AddEntity3D(shelf);
    ASSERT_EQ(shelf->tapes.size(), 1u);
    Frame();
    EXPECT_EQ(Count(IsForestSkin), 0);  // closed: far below the view

    shelf->offset = shelf->openOffset;
    shelf->state = EnumDefinitions::COLLECTION_OPEN;
    // Tilted toward the camera, as it stands while the shelf opens.
    shelf->tapes[0]->rotation.x = -0.4f * 3.14159265f;
    Frame();
    int right = 0;
    const int seen = Count(IsForestSkin, &right);
    EXPECT_GT(seen, 20);
    EXPECT_EQ(right, seen);
}

// A 16:9 window, as the game's 1280 x 720, at a quarter of its pixels.
class TapeShelfWideGlTest : public SceneRenderGlTest {
protected:
    static constexpr int kW = 320, kH = 180;
    static void SetUpTestSuite() {
        ResourceManager::GetInstance()->ReadManifest("res/manifest.json");
        window = new SceneGlWindow(kW, kH);
    }
    void SetUp() override {
        SceneRenderGlTest::SetUp();
        EnumDefinitions::Register();
        GameIO::GetInstance()->Erase();
    }
    void TearDown() override {
        GameIO::GetInstance()->Erase();
        SceneRenderGlTest::TearDown();
    }
    // A new plain scene lit all round, black behind.
    void FreshScene() {
        scene = std::make_unique<SceneManager>();
        scene->Init();
        scene->fogOn = false;
        scene->dofOn = scene->chromaOn = scene->displaceOn = scene->scanlinesOn = scene->colorBalanceOn = false;
        scene->clearColor = Color(0, 0, 0, 1);
        scene->AddAmbientLight(new AmbientLight(-1));
        scene->ambientLights.back()->intensity = 1.0f;
        room.scene = scene.get();
    }
    // Lit pixels per column (left first) and per row (bottom first) of the
    // window.
    static void Ink(std::vector<int>& columns, std::vector<int>& rows) {
        std::vector<unsigned char> pixels(static_cast<size_t>(kW * kH * 4));
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ReadPixels(0, 0, kW, kH, GL_RGBA, pixels.data());
        columns.assign(kW, 0);
        rows.assign(kH, 0);
        for (int i = 0; i < kW * kH; ++i)
            if (pixels[i * 4] + pixels[i * 4 + 1] + pixels[i * 4 + 2] > 60) {
                ++columns[i % kW];
                ++rows[i / kW];
            }
    }
    FakeRoomHost room;
};

// The game's view (zoom 1): the shelf stands at its place near the right
// edge, and its three tapes, at rest and hovered, must stay inside the window,
// right and bottom edges alike, whether the camera looks level or down into
// the room. Before, with a cassette larger than the shelf was made for, they
// ran past the right edge, and past the bottom once moved in from the right.
TEST_F(TapeShelfWideGlTest, TheOpenShelfKeepsItsTapesInsideTheWindow) {
    for (const char* key : {"TAPE_FOREST_STATE", "TAPE_ROAD_STATE", "TAPE_COAST_STATE"})
        GameIO::GetInstance()->SetInt(key, 0, false);
    struct Row {
        const char* view;
        glm::vec3 eye, target;
    };
    const Row rows[] = {{"level", glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 2.0f, 20.0f)},
                        {"down into the room", glm::vec3(0.0f, 20.0f, -10.0f), glm::vec3(3.0f, 0.0f, 30.0f)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.view);
        FreshScene();
        scene->camera3D.Set(1.0f, row.eye, row.target);
        auto* shelf = new TapeCollection();
        shelf->Setup(&room, "FACTORY0");
        scene->AddEntity3D(shelf);
        ASSERT_EQ(shelf->tapes.size(), 3u);
        shelf->offset = shelf->openOffset;
        shelf->state = EnumDefinitions::COLLECTION_OPEN;
        for (bool hovered : {false, true}) {
            SCOPED_TRACE(hovered ? "hovered" : "at rest");
            for (size_t i = 0; i < shelf->tapes.size(); ++i) {
                shelf->tapes[i]->position.x = shelf->slots[i].x + (hovered ? 1.0f : 0.0f);
                shelf->tapes[i]->position.y = shelf->slots[i].y - (hovered ? 0.5f : 0.0f);
            }
            Frame();
            Frame();
            std::vector<int> columns, rows;
            Ink(columns, rows);
            int ink = 0, rightHalf = 0;
            for (int x = 0; x < kW; ++x) {
                ink += columns[x];
                if (x > kW / 2) rightHalf += columns[x];
            }
            EXPECT_GT(ink, 2000);
            EXPECT_GT(rightHalf, ink * 9 / 10);  // still on the right
            EXPECT_EQ(columns[kW - 1] + columns[kW - 2], 0) << "the tapes reach the right edge";
            EXPECT_EQ(rows[0] + rows[1], 0) << "the tapes reach the bottom edge";
        }
    }
}

}  // namespace
