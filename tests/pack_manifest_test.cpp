// The pack's manifest: its line format, lines that are not one, and the check of a pack against it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/PackManifest.h"
#include "tests/support/GameHarness.h"

using namespace eng;
namespace fs = std::filesystem;

// Pins the manifest from both ends: an entry is turned into text and parsed back, then a temporary
// pack is checked whole and again after its files are changed. manifestLine writes the good lines
// in both tests, so parser and checker are held to the same writer. checkPack returns one string
// per problem, and an intact file adds none.
TEST(PackManifestTest, LinesReadBackAndDamagedOnesAreRefused) {
    const std::string text = "hello";
    const PackEntry entry{"layouts/a.json", 5, packHash(reinterpret_cast<const uint8_t*>(text.data()), 5)};
    EXPECT_EQ(packHash(nullptr, 0), 0xcbf29ce484222325ull);
    const std::string line = manifestLine(entry);
    EXPECT_EQ(line, "layouts/a.json\t5\ta430d84680aabd0b");
    PackEntry back;
    std::string error;
    ASSERT_TRUE(parseManifestLine(line + "\r\n", back, error)) << error;
    EXPECT_EQ(back.name, entry.name);
    EXPECT_EQ(back.size, entry.size);
    EXPECT_EQ(back.hash, entry.hash);

    // In order: too few fields, too many, a size in words, 15 hash digits, a non-hex digit, a
    // parent path, an absolute path, an empty path part, an empty name, an overflowing size.
    for (const char* bad : {"a.png", "a.png\t5", "a.png\t5\t00\t1", "a.png\tfive\ta430d84680aabd0b",
                            "a.png\t5\ta430d84680aabd0", "a.png\t5\tz430d84680aabd0b", "../a.png\t5\ta430d84680aabd0b",
                            "/etc/a\t5\ta430d84680aabd0b", "a//b\t5\ta430d84680aabd0b", "\t5\ta430d84680aabd0b",
                            "a.png\t99999999999999999999999\ta430d84680aabd0b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseManifestLine(bad, back, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PackManifestTest, CheckNamesEachMissingOrDamagedFile) {
    const fs::path pack = test::makeTempDir("pack");
    // Returns the line for the bytes just written, so listed size and hash match the disk until a
    // file is changed below.
    auto write = [&](const std::string& name, const std::string& bytes) {
        fs::create_directories((pack / name).parent_path());
        std::ofstream(pack / name, std::ios::binary) << bytes;
        return manifestLine({name, bytes.size(), packHash(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())});
    };
    EXPECT_EQ(checkPack(pack.string()).size(), 1u) << "no manifest: one line saying so";
    std::ofstream(pack / kPackManifest) << write("a.png", "aaaa") << "\n"
                                        << write("layouts/b.json", "{}") << "\n"
                                        << write("c.plist", "cccc") << "\n"
                                        << write("d.wav", "dd") << "\n\n"
                                        << "broken line\n";
    EXPECT_EQ(checkPack(pack.string()), std::vector<std::string>{"the manifest's line 6 is damaged: not NAME, SIZE and HASH between tabs"});
    fs::remove(pack / "a.png");
    std::ofstream(pack / "c.plist", std::ios::binary) << "cc";
    // Still two bytes long, so only the hash can tell.
    std::ofstream(pack / "d.wav", std::ios::binary) << "xd";
    const std::vector<std::string> problems = checkPack(pack.string());
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "\"a.png\" is missing");
    EXPECT_EQ(problems[1], "\"c.plist\" is damaged: 2 bytes, the manifest says 4");
    EXPECT_EQ(problems[2], "\"d.wav\" is damaged: its bytes are not the ones the manifest lists");
}
