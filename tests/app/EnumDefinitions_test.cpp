#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/EnumDefinitions.h"

namespace {

class EnumDefinitionsTest : public ::testing::Test {
protected:
    void SetUp() override { EnumDefinitions::Register(); }
};

struct NamedNumber {
    const char* name;
    int value;
};

// The numbers that data files and later code rely on: first and last of
// every group (every name that is 0 among them), the groups that do not
// start at 0, and a few from the middle of the long lists.
TEST_F(EnumDefinitionsTest, NamesGiveTheirNumbers) {
    const NamedNumber cases[] = {
        {"DIALOGBOX_CLOSED", 0}, {"DIALOGBOX_OPENING", 3},
        {"TAPE_FOREST", 0}, {"TAPE_ICE", 11}, {"TAPE_DRUV", 15},
        {"COLLECTION_CLOSED", 0}, {"COLLECTION_OPENING", 3},
        {"MUSIC_NONE", 0}, {"MUSIC_FOREST", 1}, {"MUSIC_INTERIOR", 5},
        {"MUSIC_SPIRALEXTERIOR", 33}, {"MUSIC_MENU_WARP4", 45}, {"MUSIC_CREDITS", 46},
        {"FIELD_WAITING", 0}, {"FIELD_USED", 2},
        {"IN_WORLD", 0}, {"IN_COLLECTION", 4},
        {"DOOR_OPEN", 0}, {"DOOR_AJAR", 4},
        {"LOCKED", 0}, {"UNLOCKING", 1}, {"UNLOCKED", 2}, {"BROKEN", 3},
        {"HINGE_NONE", 0}, {"SWING_LEFT_IN", 1}, {"SLIDE_SPLIT", 8}, {"SEWER", 13},
        {"INSTRUCTION_CLOSED", 0}, {"INSTRUCTION_OPENED", 2}, {"INSTRUCTION_CLOSING", 3},
        {"EXIT_TAPE", 0}, {"TAPE_COLLECTION", 1}, {"FACTORY", 2},
        {"ENTITY3D", 0}, {"WAVING_TREE", 1}, {"LOCK", 7}, {"WIRE", 30},
        {"ENTITY2D", 50}, {"PARTICLE_EMITTER", 57}, {"CUBEMAP_PROBE", 77},
        {"END_PUZZLE_CONTROLLER", 107}, {"LENSHOLDER", 127}, {"SLIDECAGE", 130},
        {"ROOM_ENTERING", 1}, {"ROOM_EXITED", 4},
        {"AMBIENT_LIGHT", 0}, {"POINT_LIGHT", 2}, {"SPOT_LIGHT", 3},
        {"NONE", 0}, {"ALPHA", 1}, {"ALPHA_NODEPTH", 2},
        {"BURST", 0}, {"STREAM", 1},
        {"PRESENTED", 0}, {"EXITING", 3},
        {"FORWARD", 0}, {"REVERSE", 1},
        {"VERTEX_FROM_DISK", -2}, {"FRAGMENT_FROM_DISK", -1}, {"DIFFUSE_SAMPLER", 0},
        {"LIT", 7}, {"FOG", 11}, {"GLOSS_SAMPLER", 15},
        {"DECK_IDLE", 0}, {"DECK_FASTFORWARDING", 6},
        {"LANGUAGE_ENGLISH", 0}, {"LANGUAGE_FRENCH", 1},
        {"VINE_OPEN", 0}, {"VINE_CLOSING", 3},
    };
    for (const NamedNumber& c : cases) {
        // Present before the lookup: ValueOf would answer 0 for a lost name.
        EXPECT_EQ(EnumDefinitions::NameTable().count(c.name), 1u) << c.name;
        EXPECT_EQ(EnumDefinitions::ValueOf(c.name), c.value) << c.name;
    }
}

// The enumerators the code compiles against carry the same numbers.
TEST_F(EnumDefinitionsTest, EnumeratorsMatchTheTable) {
    using namespace EnumDefinitions;
    EXPECT_EQ(SLIDECAGE, 130);
    EXPECT_EQ(ROOM_ENTERING, 1);
    EXPECT_EQ(GLOSS_SAMPLER, 15);
    EXPECT_EQ(VERTEX_FROM_DISK, -2);
    EXPECT_EQ(MUSIC_CREDITS, 46);
    EXPECT_EQ(LockState::UNLOCKED, 2);
    EXPECT_EQ(BlendMode::ALPHA_NODEPTH, 2);
}

TEST_F(EnumDefinitionsTest, HoldsEveryNameOnce) {
    // Read before any unknown name is looked up in this test; names inserted
    // by ValueOf elsewhere read as 0 and are left out.
    std::set<std::string> named;
    for (const auto& [name, value] : EnumDefinitions::NameTable()) {
        if (value != 0) named.insert(name);
    }
    // 290 names; 21 of them are 0: the first name of every group but the
    // room visits and the shader flags, and "DIFFUSE_SAMPLER".
    EXPECT_EQ(named.size(), 290u - 21u);
    EXPECT_GE(EnumDefinitions::NameTable().size(), 290u);
}

TEST_F(EnumDefinitionsTest, UnknownNamesReadAsZeroAndAreKept) {
    const char* unknown[] = {"WAVING_TRE", "slidecage", "Locked", "", "MUSIC_CREDITS "};
    const auto& table = EnumDefinitions::NameTable();
    size_t absent = 0;
    for (const char* name : unknown) absent += table.count(name) == 0;
    const size_t before = table.size();
    for (const char* name : unknown) {
        EXPECT_EQ(EnumDefinitions::ValueOf(name), 0) << name;
        ASSERT_EQ(table.count(name), 1u) << name;
        EXPECT_EQ(table.at(name), 0) << name;
    }
    EXPECT_EQ(table.size(), before + absent);
    EXPECT_EQ(EnumDefinitions::ValueOf("SLIDECAGE"), 130);
}

}  // namespace
