// Completeness of the generated asset pack: every picture a layout shows and every file name the
// game's code asks for must be in the pack. Plus the pack's own rules (transparent canvases,
// reproducible bytes).
//
// File names in the code are found as string literals ending in .png, .csb, .plist, .json, .atlas,
// .mp3 or .wav. A literal with "%d" (or "%02d" ...) needs its range in a comment on the same line
// or the line above: `// asset-range: 1-11` (one range per "%d", in order: `1-3 1-5`). Literals that
// follow a '+' are pieces of a computed name and are skipped, as are literals with other formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
// GCC 12 reports a false "maybe uninitialized" inside <regex> under the sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/GameReaderManager.h"
#include "paint/StrokeStartTable.h"
#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/TextureCache.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Checks the generated pack from three sides. A small lexer and some regular expressions turn the
// game's source text into file names, a walk over the layout JSON yields the pictures shown, and
// both kinds of name are looked up under kPack. lex feeds scanSource, which uses parseRanges and
// expand and returns its complaints as data, so the scanner can be tried on a sample text. The
// remaining tests run the bento_assetgen program through the shell on small descriptions, in
// scratch folders of the build tree, and read back its files or its error output; they are skipped
// when it was not built.
const fs::path kPack = BENTO_ASSET_DIR;

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparison relies on. A
// file that cannot be opened gives an empty string and no error, so callers notice it through what
// they do with the text.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// --- the source scanner ------------------------------------------------------------------

struct NameUse {
    std::string name;  // after expanding the formats
    std::string where;  // file:line
};

// Problems travel beside the names instead of being reported from inside the scan, so one test can
// expect a problem while another turns them into failures.
struct ScanResult {
    std::vector<NameUse> names;
    std::vector<std::string> problems;  // literals the scanner cannot expand
};

// Splits source text into string literals (with the line and whether a '+' comes before) and
// comments (text per line), skipping character literals.
struct Literal {
    // Escapes are reduced to the character after the backslash and raw strings are taken as they
    // stand, so this is close to the string's value but not equal to it: a newline escape becomes
    // the letter n.
    std::string text;
    // Counted from 1, the line on which the literal opens, also for a raw string that runs over
    // several lines.
    int line;
    bool afterPlus;
};

// One pass over the text with two pieces of state, the current line and the last token character.
// Comments are collected by line because an asset-range note is looked up by the line of its
// literal; several comments on one line are joined.
void lex(const std::string& src, std::vector<Literal>& literals, std::map<int, std::string>& comments) {
    int line = 1;
    // Comments leave this untouched, so a literal still counts as following a '+' when a comment
    // stands between the two.
    char lastToken = 0;  // last non-space character outside comments and literals
    for (std::size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            std::size_t end = src.find('\n', i);
            if (end == std::string::npos) end = src.size();
            comments[line] += src.substr(i + 2, end - i - 2);
            // Stops one short of the newline: the loop's own step then lands on it and the line is
            // counted.
            i = end - 1;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            std::size_t end = src.find("*/", i + 2);
            if (end == std::string::npos) end = src.size();
            // The text is shared out line by line, so a range note inside a block comment belongs
            // to the line it is written on and not to the line where the comment opens.
            for (std::size_t k = i; k < end; ++k) {
                if (src[k] == '\n') ++line;
                else comments[line] += src[k];
            }
            // This is the closing slash, which the loop's step passes over. For an unclosed
            // comment the index is already past the end and the scan finishes.
            i = end + 1;
        } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
            // Raw string: R"delim( ... )delim"
            std::size_t open = src.find('(', i + 2);
            // Without the opening parenthesis there is no telling where the raw string ends, so
            // scanning stops and what was found so far is kept.
            if (open == std::string::npos) break;
            // The delimiter is part of the closing mark. For a raw string opened with the
            // delimiter raw, a parenthesis and quote in the body do not end it unless raw stands
            // between them.
            std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            std::size_t end = src.find(close, open);
            if (end == std::string::npos) end = src.size();
            std::string body = src.substr(open + 1, end - open - 1);
            // Stored before the line count moves on over the body, so that the opening line is
            // recorded.
            literals.push_back({body, line, lastToken == '+'});
            line += static_cast<int>(std::count(body.begin(), body.end(), '\n'));
            i = end + close.size() - 1;
            lastToken = '"';
        } else if (c == '"' || c == '\'') {
            std::string text;
            std::size_t k = i + 1;
            for (; k < src.size() && src[k] != c && src[k] != '\n'; ++k) {
                if (src[k] == '\\' && k + 1 < src.size()) {
                    // The escaped character is taken without being looked at, so an escaped quote
                    // does not end the literal. The sample's esc\"aped.wav becomes esc"aped.wav,
                    // and the quote inside it then fails the file name pattern.
                    text += src[k + 1];
                    ++k;
                } else {
                    text += src[k];
                }
            }
            // Character literals run through the same loop but are not recorded. They have to be
            // consumed, or the quote in '"' would open a string and swallow the code after it.
            if (c == '"') literals.push_back({text, line, lastToken == '+'});
            i = k;
            lastToken = c;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            lastToken = c;
        }
    }
}

// Appends to ranges and returns whether it holds anything afterwards; callers pass an empty
// vector. The note may stand anywhere in the comment, after other words too.
bool parseRanges(const std::string& comment, std::vector<std::pair<int, int>>& ranges) {
    std::size_t at = comment.find("asset-range:");
    if (at == std::string::npos) return false;
    // 12 is the length of "asset-range:", so reading starts right behind the colon.
    std::istringstream in(comment.substr(at + 12));
    std::string token;
    while (in >> token) {
        std::smatch m;
        // The first word that is not a range ends the list, so an explanation may follow the
        // numbers. A trailing comma is allowed, and so are negative bounds: "1-3, 1-5" gives the
        // pairs (1,3) and (1,5).
        if (!std::regex_match(token, m, std::regex(R"((-?\d+)-(-?\d+),?)"))) break;
        ranges.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    }
    return !ranges.empty();
}

// Expands every "%d" / "%0Nd" of the pattern over its range.
void expand(const std::string& pattern, const std::vector<std::pair<int, int>>& ranges, std::size_t index,
            std::vector<std::string>& out) {
    // The captured group is the flag and width, "02" for "%02d" and empty for "%d". It is put back
    // into the format below so that leading zeros survive.
    static const std::regex intField(R"(%(0?\d*)d)");
    std::smatch m;
    if (!std::regex_search(pattern, m, intField)) {
        out.push_back(pattern);
        return;
    }
    // There must be at least as many ranges as fields, since the index is not checked here;
    // scanSource turns away patterns with too few before calling.
    const auto [first, last] = ranges[index];
    // Both ends are included. A range written backwards, such as 3-1, yields no name at all.
    for (int v = first; v <= last; ++v) {
        char buf[32];
        std::string fmt = "%" + m[1].str() + "d";
        std::snprintf(buf, sizeof buf, fmt.c_str(), v);
        // The number replaces the first field, so the next level finds the following one.
        // "k%d_%02d.mp3" with 0-1 and 2-3 becomes "k0_%02d.mp3", then k0_02 and k0_03, and after
        // those k1_02 and k1_03: the first field varies slowest.
        std::string once = m.prefix().str() + buf + m.suffix().str();
        expand(once, ranges, index + 1, out);
    }
}

// Takes the text and not a path, so the same code serves real files and the sample below. fileName
// is used just to label the results.
ScanResult scanSource(const std::string& src, const std::string& fileName) {
    // Must match the whole literal. Spaces are not in the set, which keeps messages such as
    // "cannot open this.png" out, and a bare ".png" fails because a name character has to come
    // before the dot. '%' is allowed so that formats get through to the checks below.
    static const std::regex assetName(R"([A-Za-z0-9_./%-]*[A-Za-z0-9_%-]\.(png|csb|plist|json|atlas|mp3|wav))");
    static const std::regex intFormat(R"(%0?\d*d)");
    ScanResult result;
    std::vector<Literal> literals;
    std::map<int, std::string> comments;
    lex(src, literals, comments);
    for (const auto& lit : literals) {
        if (lit.afterPlus || !std::regex_match(lit.text, assetName)) continue;
        const std::string where = fileName + ":" + std::to_string(lit.line);
        // With the integer fields taken out, a '%' that is left belongs to some other format:
        // "%s.png" still has one and is skipped without a complaint.
        std::string withoutInts = std::regex_replace(lit.text, intFormat, "");
        if (withoutInts.find('%') != std::string::npos) continue;  // "%s" and the like: computed names
        std::size_t formats = std::distance(std::sregex_iterator(lit.text.begin(), lit.text.end(), intFormat),
                                            std::sregex_iterator());
        std::vector<std::pair<int, int>> ranges;
        if (formats > 0) {
            // The literal's own line wins, and the line above is asked when that one gives no
            // range. Indexing the map creates empty entries for lines without a comment, which
            // parseRanges answers with false.
            if (!parseRanges(comments[lit.line], ranges)) parseRanges(comments[lit.line - 1], ranges);
            // Too few ranges is a problem to report, not a guess to make; surplus ranges are
            // ignored.
            if (ranges.size() < formats) {
                result.problems.push_back(where + ": \"" + lit.text + "\" needs `// asset-range: FIRST-LAST`" +
                                          (formats > 1 ? " (one range per %d)" : ""));
                continue;
            }
        }
        std::vector<std::string> names;
        // A name without a field comes back unchanged, so plain names and formats share this path
        // and the empty range list is not touched.
        expand(lit.text, ranges, 0, names);
        for (auto& n : names) result.names.push_back({n, where});
    }
    return result;
}

// The pack file a name asks for: layouts by their editor name, everything else as named.
fs::path packFileFor(const std::string& name) { return kPack / GameReaderManager::getLayoutPath(name); }

std::vector<fs::path> packLayouts() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kPack / "layouts"))
        if (e.path().extension() == ".json") out.push_back(e.path());
    // The order of a directory listing is unspecified; sorting makes the tests visit the layouts,
    // and report failures, in the same order everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

// Depth first, a node before its children. The path grows with each level, so a failure reads like
// "name.csb/root/child", with "?" for a node that has no name. Anything that is not an object is
// passed over, and so is a "file" that is not a string.
void collectPictures(const json& node, const std::string& where, std::vector<NameUse>& out) {
    if (!node.is_object()) return;
    std::string here = where + "/" + node.value("name", std::string("?"));
    if (node.contains("file") && node["file"].is_string()) out.push_back({node["file"].get<std::string>(), here});
    if (node.contains("children") && node["children"].is_array())
        for (const auto& child : node["children"]) collectPictures(child, here, out);
}

class AssetPackTest : public ::testing::Test {
protected:
    // The asset root is set through a static function and so outlives the fixture, which is why
    // TearDown sets it again after resetting the director.
    void SetUp() override { eng::TextureCache::setAssetRoot(BENTO_ASSET_DIR); }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::TextureCache::setAssetRoot("");
    }
};

TEST_F(AssetPackTest, AssetPackScannerFindsNamesAndExpandsRanges) {
    const std::string src = R"src(
// "comment.png" is not code
/* "block.csb"
   "block2.csb" */
auto a = Sprite::create("star.png");
auto b = load("zhizuo.csb", "center", 0);
std::string c = base + ".png";            // a piece of a computed name
std::string d = "_" + tool + "_x.png";     // the same
std::string e = "cannot open this.png";    // a message, not a name
for (int i = 1; i <= 3; ++i) f(format("tumo%d_dangao_zhizuo.png", i));  // asset-range: 1-3
// asset-range: 0-1 2-3
g(format("k%d_%02d.mp3", i, j));
h(format("nobody%d.png", i));
char q = '"'; auto r = R"raw(raw.json)raw"; auto s = "esc\"aped.wav";
auto t = format("%s.png", name);
)src";
    ScanResult r = scanSource(src, "x.cpp");
    std::vector<std::string> names;
    for (const auto& n : r.names) names.push_back(n.name);
    // Compared as a list, so this also pins the order: names come in source order, and an expanded
    // format stays together at its place.
    EXPECT_EQ(names, (std::vector<std::string>{"star.png", "zhizuo.csb", "tumo1_dangao_zhizuo.png",
                                               "tumo2_dangao_zhizuo.png", "tumo3_dangao_zhizuo.png",
                                               "k0_02.mp3", "k0_03.mp3", "k1_02.mp3", "k1_03.mp3", "raw.json"}));
    // The one problem is nobody%d.png: neither its own line nor the line above holds a range. The
    // pieces after '+' and the "%s" name must not show up here.
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("x.cpp:13"), std::string::npos) << r.problems[0];
    EXPECT_EQ(r.names[0].where, "x.cpp:5");
}

TEST_F(AssetPackTest, AssetPackHoldsEveryFileTheCodeNames) {
    const fs::path root = BENTO_SOURCE_DIR;
    std::vector<std::string> missing, problems;
    std::size_t checked = 0;
    for (const char* dir : {"app", "framework", "paint", "workshops", "bento", "contest"}) {
        // A folder that does not exist is passed over without a failure.
        if (!fs::exists(root / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            // The path is made relative to the source root so that messages do not depend on where
            // the tree lies.
            ScanResult r = scanSource(readText(e.path()), fs::relative(e.path(), root).string());
            problems.insert(problems.end(), r.problems.begin(), r.problems.end());
            for (const auto& n : r.names) {
                // Counted after expansion and with repeats: a format with the range 1-3 adds
                // three.
                ++checked;
                if (!fs::is_regular_file(packFileFor(n.name))) missing.push_back(n.where + ": \"" + n.name + "\"");
            }
        }
    }
    // Findings are gathered first and reported together, so one run lists them all and not just
    // the first.
    for (const auto& p : problems) ADD_FAILURE() << p;
    for (const auto& m : missing) ADD_FAILURE() << "the pack lacks " << m;
    // Goes into the test report for reading; nothing is asserted about the number.
    RecordProperty("names_checked", static_cast<int>(checked));
}

TEST_F(AssetPackTest, AssetPackHoldsEveryPictureTheLayoutsShow) {
    std::vector<fs::path> layouts = packLayouts();
    ASSERT_FALSE(layouts.empty());
    for (const auto& path : layouts) {
        SCOPED_TRACE(path.filename().string());
        // The last argument turns exceptions off: broken JSON gives a discarded value, which the
        // next line checks.
        json doc = json::parse(readText(path), nullptr, false);
        ASSERT_FALSE(doc.is_discarded());
        ASSERT_TRUE(doc.contains("root"));
        std::vector<NameUse> pictures;
        collectPictures(doc["root"], path.stem().string() + ".csb", pictures);
        for (const auto& p : pictures)
            EXPECT_TRUE(fs::is_regular_file(kPack / p.name)) << p.where << " shows \"" << p.name << "\"";
        // And the reader takes every layout of the pack without a complaint.
        eng::LogCapture log;
        // Called for what it logs; the returned node is not used. The capture is made anew in each
        // round, so its lines belong to the layout named in the trace.
        GameReaderManager::loadLayout(path.stem().string() + ".csb");
        for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
    }
}

TEST_F(AssetPackTest, AssetPackTransparentCanvasesAreClearAndPicturesDecode) {
    std::size_t pictures = 0;
    for (const auto& e : fs::directory_iterator(kPack)) {
        // The listing is not recursive: just the pictures lying directly in the pack folder are
        // decoded.
        if (e.path().extension() != ".png") continue;
        ++pictures;
        const std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        eng::Image image;
        ASSERT_TRUE(image.initWithFile(e.path().string()));
        ASSERT_FALSE(image.empty());
        // Either spelling in the file name marks a canvas that has to be empty; other pictures are
        // done once they have decoded.
        if (name.find("touming") == std::string::npos && name.find("touoming") == std::string::npos) continue;
        const auto& px = image.pixels();
        bool clear = true;
        // Pixels are four bytes each with alpha last, so the alpha values sit at 3, 7, 11 and so
        // on.
        for (std::size_t i = 3; i < px.size(); i += 4) clear = clear && px[i] == 0;
        EXPECT_TRUE(clear) << "a transparent canvas has a visible pixel";
    }
    // Without this an empty pack would pass, since the loop would check nothing.
    EXPECT_GT(pictures, 0u);
}

// Regenerating the pack from the description gives the same bytes: no time stamps, no
// dependence on the run, and the pack in the build folder is up to date.
TEST_F(AssetPackTest, AssetPackRegeneratesByteForByte) {
    const fs::path generator = fs::path(BENTO_BINARY_DIR) / "bento_assetgen";
    if (!fs::exists(generator)) GTEST_SKIP() << "no generator in this build";
    const fs::path out = fs::path(BENTO_BINARY_DIR) / "asset-pack-test";
    // Files left by an earlier run that broke off would otherwise be compared as if they were new.
    fs::remove_all(out);
    // The paths are quoted so that folders with spaces reach the generator as one argument.
    std::string cmd = "\"" + generator.string() + "\" \"" + (fs::path(BENTO_SOURCE_DIR) / "tools/assets").string() +
                      "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        ++files;
        // The relative path finds the counterpart in the pack. One that is not there reads as
        // empty text and so differs from any generated file that has content.
        fs::path rel = fs::relative(e.path(), out);
        EXPECT_EQ(readText(e.path()), readText(kPack / rel)) << rel.string() << " differs";
    }
    EXPECT_GT(files, 1u);
    fs::remove_all(out);
}

// Every painting tool's canvas and paint picture are of one size (the paint surface copies the
// paint's pixels into the canvas pixel for pixel), and the paint has colour to give.
TEST_F(AssetPackTest, AssetPackPaintPicturesMatchTheirCanvases) {
    std::vector<std::string> tools;
    // Seven patterns with three numbers each give 21 tools, and the spoon added below makes 22.
    for (int v = 1; v <= 3; ++v)
        for (const char* pattern : {"jiangpingzi%d_hanbao_zhizuo", "naiyoudai%d_dangao_zhizuo", "guojiangping%d_dangao_zhizuo",
                                    "shua_jiangliao%d_pizza", "jiangpingzi%d_pizza_zhizuo",
                                    "naiyoudai%d_tiantianquan_zhizuo", "guojiangping%d_tiantianquan_zhizuo"}) {
            char name[64];
            std::snprintf(name, sizeof name, pattern, v);
            tools.push_back(name);
        }
    tools.push_back("shaozi1_shousi_zhizuo");
    for (const std::string& tool : tools) {
        SCOPED_TRACE(tool);
        // The table tells which canvas and paint a tool starts with. A tool without an entry ends
        // the test here, before the optional is read.
        const auto start = findStrokeStart(tool);
        ASSERT_TRUE(start.has_value());
        eng::Image canvas, paint;
        ASSERT_TRUE(canvas.initWithFile((kPack / start->canvas).string())) << start->canvas;
        ASSERT_TRUE(paint.initWithFile((kPack / start->paint).string())) << start->paint;
        EXPECT_EQ(paint.getWidth(), canvas.getWidth()) << start->paint << " / " << start->canvas;
        EXPECT_EQ(paint.getHeight(), canvas.getHeight()) << start->paint << " / " << start->canvas;
        const auto& px = paint.pixels();
        std::size_t coloured = 0;
        for (std::size_t i = 3; i < px.size(); i += 4) coloured += px[i] == 255;
        // The byte count over four is the number of pixels, and over four again a quarter of them.
        // A 100 x 100 picture has 40000 bytes, so more than 2500 pixels must be fully opaque.
        EXPECT_GT(coloured, px.size() / 4 / 4) << start->paint << " has little colour to paint with";
    }
}

// A description mistake stops the generator with status 1 and one message naming the entry.
TEST_F(AssetPackTest, AssetPackGeneratorNamesTheEntryOfADescriptionMistake) {
    const fs::path generator = fs::path(BENTO_BINARY_DIR) / "bento_assetgen";
    if (!fs::exists(generator)) GTEST_SKIP() << "no generator in this build";
    struct Case {
        const char* description;
        const char* message;
    };
    // Each message is a fragment that must occur in the error output. Where it stops after the
    // entry, as in "x.json pictures[0]: ", the wording that follows is left open. In the beats
    // case five notes of one beat each overfill a bar of four.
    const Case cases[] = {
        {R"({"pictures": [{"file": "a.png", "size": [8, 8], "shape": "rect"},
                          {"file": "b.png", "size": [8, 8], "shape": "blob"}]})",
         "x.json pictures[1] b.png: unknown shape \"blob\""},
        {R"({"pictures": [{"file": "a.png", "size": ["wide", 8], "shape": "rect"}]})", "x.json pictures[0]: "},
        {R"({"pictures": [{"file": "a.png", "size": [8, 8], "shape": "rect", "label": 5}]})", "x.json pictures[0]: "},
        {R"({"pictures": [{"file": "a.png", "size": [8, 8], "shape": "fill"}, {"file": "a.png", "size": [8, 8],
             "shape": "fill"}]})", "\"a.png\" is already made by x.json pictures[0]"},
        {R"({"sounds": [{"file": "a.wav", "notes": ["high"]}]})", "x.json sounds[0] a.wav: unknown sound key \"notes\""},
        {R"({"sounds": [{"file": "m.mp3", "loop": true, "tempo": 100, "voices": {"lead": {"instrument": "kazoo"}},
             "sections": {"A": {"lead": "C4:4"}}}]})",
         "x.json sounds[0] m.mp3 voice \"lead\": unknown instrument \"kazoo\""},
        {R"({"sounds": [{"file": "m.mp3", "loop": true, "tempo": 100, "voices": {"lead": {"instrument": "flute"}},
             "sections": {"A": {"lead": "C4:4 | C10:4"}}, "form": ["A"]}]})",
         "x.json sounds[0] m.mp3 section \"A\" voice \"lead\" bar 2 \"C10:4\": note out of range"},
        {R"({"sounds": [{"file": "m.mp3", "loop": true, "tempo": 100, "voices": {"lead": {"instrument": "flute"}},
             "sections": {"A": {"lead": "C4:4 | D4:1 E4 F4 G4 A4"}}}]})",
         "x.json sounds[0] m.mp3 section \"A\" voice \"lead\" bar 2 holds 5 beats, not 4"},
        {R"({"sounds": [{"file": "m.mp3", "loop": true, "tempo": 100, "voices": {"a": {"instrument": "flute"},
             "b": {"instrument": "drums"}}, "sections": {"A": {"a": "C4:4 | C4:4", "b": "kick:4"}}}]})",
         "x.json sounds[0] m.mp3 section \"A\" voice \"b\": 1 bars, but voice \"a\" has 2"},
        {R"({"sounds": [{"file": "m.mp3", "loop": true, "tempo": 100, "voices": {"d": {"instrument": "drums"}},
             "sections": {"A": {"d": "kick:1 cowbel:3"}}}]})",
         "x.json sounds[0] m.mp3 section \"A\" voice \"d\" bar 1 \"cowbel:3\": unknown drum \"cowbel\""},
        {R"({"sounds": [{"file": "m.mp3", "loop": true, "tempo": 100, "voices": {"a": {"instrument": "flute"}},
             "sections": {"A": {"a": "C4:4"}}, "form": ["A", "B"]}]})",
         "x.json sounds[0] m.mp3: \"form\" names a section that is not described: \"B\""},
        {R"({"sounds": [{"file": "e.mp3", "length": 0.5, "layers": [{"wave": "sine", "pitch": 440, "length": 0.6}]}]})",
         "x.json sounds[0] e.mp3 layers[0]: the layer ends after the sound's \"length\""},
        {R"({"layouts": [{"file": "l.csb", "root": {"children": [{"name": "k", "opacity": 300}]}}]})",
         "l.csb[0]/k: opacity is 0..255"},
        {R"({"layouts": [{"file": "l.csb", "root": {}}], "extend": [{"layout": "l.csb", "path": ["nope"],
             "children": []}]})", "x.json extend[0]: l.csb has no child \"nope\""},
        {R"({"pictures": [}}]})", "x.json: "},
        {R"({"sprites": []})", "x.json: unknown section \"sprites\""},
        {R"({"pictures": [{"file": "a.png", "size": [8, 8], "layers": [{"shape": "rect", "at": [0, 0, 4]}]}]})",
         "x.json pictures[0] a.png.layers[0]: \"at\" must be [x, y, width, height]"},
        {R"({"pictures": [{"file": "a.png", "size": [8, 8], "layers": [{"shape": "rect", "file": "b.png"}]}]})",
         "a.png.layers[0]: unknown layer key \"file\""},
        {R"({"pictures": [{"file": "b.png", "like": "a.png"}, {"file": "a.png", "size": [8, 8], "shape": "fill"}]})",
         "x.json pictures[0]: \"like\" names no picture described before it: \"a.png\""},
    };
    const fs::path dir = fs::path(BENTO_BINARY_DIR) / "asset-description-test";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        fs::remove_all(dir);
        fs::create_directories(dir / "in");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the generator reads it.
        std::ofstream(dir / "in" / "x.json") << c.description;
        const std::string cmd = "\"" + generator.string() + "\" \"" + (dir / "in").string() + "\" \"" +
                                (dir / "out").string() + "\" > /dev/null 2> \"" + (dir / "err").string() + "\"";
        const int status = std::system(cmd.c_str());
        // The value std::system returns is encoded by the platform, so it is compared with zero
        // and not with an exact exit code.
        EXPECT_NE(status, 0);
        const std::string err = readText(dir / "err");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // One line break means one message: a mistake must not set off a string of follow-up
        // errors.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    fs::remove_all(dir);
}

// A shape's darker outline is as wide as asked, or left out; by default it follows the size.
TEST_F(AssetPackTest, AssetPackGeneratorDrawsTheOutlineAsAsked) {
    const fs::path generator = fs::path(BENTO_BINARY_DIR) / "bento_assetgen";
    if (!fs::exists(generator)) GTEST_SKIP() << "no generator in this build";
    const fs::path dir = fs::path(BENTO_BINARY_DIR) / "asset-outline-test";
    fs::remove_all(dir);
    fs::create_directories(dir / "in");
    // Three equal red squares that differ in nothing but "outline": none, 8 pixels, and the key
    // left out to get the default.
    std::ofstream(dir / "in" / "x.json") << R"({"pictures": [
        {"file": "plain.png", "size": [40, 40], "shape": "rect", "color": "#ff0000", "radius": 0, "outline": 0},
        {"file": "thick.png", "size": [40, 40], "shape": "rect", "color": "#ff0000", "radius": 0, "outline": 8},
        {"file": "usual.png", "size": [40, 40], "shape": "rect", "color": "#ff0000", "radius": 0}]})";
    const std::string cmd = "\"" + generator.string() + "\" \"" + (dir / "in").string() + "\" \"" +
                            (dir / "out").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Reads the red byte on row 20, the middle of a 40 x 40 picture: x = 10 is byte (20 * 40 + 10)
    // * 4 = 3240. A picture that did not decode has already failed the check inside, and -1 avoids
    // reading from an empty buffer.
    auto redAt = [&](const char* file, int x) {
        eng::Image picture;
        EXPECT_TRUE(picture.initWithFile((dir / "out" / file).string())) << file;
        if (picture.pixels().empty()) return -1;
        return static_cast<int>(picture.pixels()[(20 * 40 + x) * 4]);
    };
    EXPECT_EQ(redAt("plain.png", 0), 255) << "filled to its edge, no outline";
    EXPECT_EQ(redAt("plain.png", 20), 255);
    EXPECT_LT(redAt("thick.png", 10), 200) << "8 pixels of outline reach in past x = 8";
    EXPECT_EQ(redAt("thick.png", 20), 255);
    EXPECT_LT(redAt("usual.png", 2), 200) << "the usual 2 pixels";
    EXPECT_EQ(redAt("usual.png", 6), 255);
    fs::remove_all(dir);
}

// A layered picture draws each layer's shape inside its own box, in order, over the base shape;
// a picture "like" another is drawn from the other's description with its own keys in place.
TEST_F(AssetPackTest, AssetPackGeneratorDrawsLayersInTheirBoxesAndPicturesLikeOthers) {
    const fs::path generator = fs::path(BENTO_BINARY_DIR) / "bento_assetgen";
    if (!fs::exists(generator)) GTEST_SKIP() << "no generator in this build";
    const fs::path dir = fs::path(BENTO_BINARY_DIR) / "asset-layers-test";
    fs::remove_all(dir);
    fs::create_directories(dir / "in");
    // In a.png the blue box covers the upper right quarter of the red one and leaves the picture's
    // right half empty. c.png goes through b.png to a.png, so the chain of "like" is tried as
    // well.
    std::ofstream(dir / "in" / "x.json") << R"({"pictures": [{"file": "a.png", "size": [40, 20], "layers": [
        {"shape": "fill", "color": "#ff0000", "at": [0, 0, 20, 20]},
        {"shape": "fill", "color": "#0000ff", "at": [10, 0, 10, 10]}]},
        {"file": "b.png", "like": "a.png"}, {"file": "c.png", "like": "b.png", "size": [10, 10]}]})";
    const std::string cmd = "\"" + generator.string() + "\" \"" + (dir / "in").string() + "\" \"" +
                            (dir / "out").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    eng::Image picture;
    ASSERT_TRUE(picture.initWithFile((dir / "out" / "a.png").string()));
    // Rows run from the top and the width 40 is built in, so this fits a.png alone. at(15, 5)
    // reads from byte (5 * 40 + 15) * 4 = 860.
    auto at = [&](int x, int y) {
        const auto& px = picture.pixels();
        const std::size_t i = (static_cast<std::size_t>(y) * 40 + x) * 4;
        return std::array<int, 4>{px[i], px[i + 1], px[i + 2], px[i + 3]};
    };
    EXPECT_EQ(at(5, 15), (std::array<int, 4>{255, 0, 0, 255}));   // first layer, bottom left
    EXPECT_EQ(at(15, 5), (std::array<int, 4>{0, 0, 255, 255}));   // second layer over it, top
    EXPECT_EQ(at(30, 10)[3], 0);                                  // outside every box
    // b.png adds no key of its own, so its file must equal a.png's to the byte.
    EXPECT_EQ(readText(dir / "out" / "b.png"), readText(dir / "out" / "a.png"));
    eng::Image c;
    ASSERT_TRUE(c.initWithFile((dir / "out" / "c.png").string()));
    EXPECT_EQ(c.getWidth(), 10) << "its own size in place of the other's";
    EXPECT_EQ(c.pixels()[0], 255) << "the other's layers";
    fs::remove_all(dir);
}

}  // namespace
