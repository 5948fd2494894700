#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/LocalStringDatabase.h"
#include "support/TempDir.h"

// The credits thank the fonts the game ships, and res/README.md lists them:
// both must name each font by what the file is (its family, read from the
// file itself, not its file name) with the licence of its copyright file.
namespace {

const int kThanksRows = 22;  // THANKS0 .. THANKS21, as the credits show them

// The licences of the Debian copyright files, by their short names; a font
// under any other licence needs its name added here and checked by hand.
const std::map<std::string, std::string> kLicenceNames = {{"OFL-1.1", "SIL Open Font License 1.1"}};

// The value of the first "License:" field of a Debian copyright file.
std::string LicenceOf(const std::string& copyright) {
    std::istringstream in(copyright);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("License: ", 0) == 0) return line.substr(9);
    return std::string();
}

// The row of the README's font table that starts with the file's cell.
std::string ReadmeRowOf(const std::string& readme, const std::string& file) {
    const size_t section = readme.find("\n## Fonts\n");
    if (section == std::string::npos) return std::string();
    const size_t at = readme.find("\n| " + file + " |", section);
    if (at == std::string::npos) return std::string();
    return readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
}

TEST(CreditsContent, TheCreditsAndTheReadmeNameEveryShippedFontWithItsLicence) {
    LocalStringDatabase strings("res/", "strings.json");
    ASSERT_TRUE(strings.Load());
    std::vector<std::string> thanks;
    for (int i = 0; i < kThanksRows; ++i) thanks.push_back(strings.GetText("THANKS" + std::to_string(i), 0));
    const std::string readme = ReadWholeFile("res/README.md");
    ASSERT_FALSE(readme.empty());

    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    std::vector<std::string> families;
    for (const auto& entry : std::filesystem::directory_iterator("res/fonts")) {
        if (entry.path().extension() != ".ttf") continue;
        const std::string file = "fonts/" + entry.path().filename().string();
        SCOPED_TRACE(file);
        TTF_Font* font = TTF_OpenFont(entry.path().c_str(), 12);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        const std::string family = TTF_FontFaceFamilyName(font) ? TTF_FontFaceFamilyName(font) : "";
        TTF_CloseFont(font);
        ASSERT_FALSE(family.empty());
        families.push_back(family);

        const std::string copyright = ReadWholeFile(
            (entry.path().parent_path() / (entry.path().stem().string() + ".copyright.txt")).string());
        const auto licence = kLicenceNames.find(LicenceOf(copyright));
        ASSERT_NE(licence, kLicenceNames.end()) << "licence \"" << LicenceOf(copyright) << "\"";

        const std::string row = ReadmeRowOf(readme, file);
        EXPECT_NE(row.find(family), std::string::npos) << "README row: " << row;
        EXPECT_NE(row.find(licence->second), std::string::npos) << "README row: " << row;

        bool thanked = false;
        for (const std::string& text : thanks)
            thanked |= text.find(family) != std::string::npos && text.find(licence->second) != std::string::npos;
        EXPECT_TRUE(thanked) << "no thanks for " << family << " under " << licence->second;
    }
    TTF_Quit();
    EXPECT_EQ(families.size(), 2u);

    // No thanks name a font that is not shipped.
    for (const std::string& text : thanks) {
        if (text.find(" font") == std::string::npos) continue;
        bool shipped = false;
        for (const std::string& family : families) shipped |= text.find(family) != std::string::npos;
        EXPECT_TRUE(shipped) << "\"" << text << "\" names no font the game ships";
    }
}

}  // namespace
