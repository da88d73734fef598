// Layout loading, placement on the window, node lookup and the layout file format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// The tolerance absorbs float rounding in scaled positions; the axes are checked apart so a
// failure shows which one is off.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { TextureCache::setAssetRoot(BENTO_ASSET_DIR); }
    // The window size and asset root are shared by the whole process. Tests that set no window
    // rely on the 768 x 1024 restored here, where layouts are placed at scale 1.
    void TearDown() override {
        Director::getInstance()->reset();
        Director::getInstance()->setWinSize({768, 1024});
        TextureCache::setAssetRoot("");
        if (!tempRoot_.empty()) fs::remove_all(tempRoot_);
    }
    // Points the asset root at a fresh folder holding layouts/NAME.json with the given text.
    void writeLayout(const std::string& name, const std::string& text) {
        // Only the first call in a test makes the folder and moves the asset root; later calls add
        // or overwrite files in it. From then on, relative names no longer reach the real pack.
        if (tempRoot_.empty()) {
            tempRoot_ = fs::path(BENTO_BINARY_DIR) / "layout-test" /
                        ::testing::UnitTest::GetInstance()->current_test_info()->name();
            fs::remove_all(tempRoot_);
            fs::create_directories(tempRoot_ / "layouts");
            TextureCache::setAssetRoot(tempRoot_.string());
        }
        std::ofstream(tempRoot_ / "layouts" / (name + ".json")) << text;
    }
    // Empty until writeLayout() runs, which is how TearDown knows whether there is a folder to
    // remove.
    fs::path tempRoot_;
};

// --- scale factors and placement ----------------------------------------------------------

struct WindowCase {
    Size window;
    float small, big, width;
};

TEST_F(LayoutTest, LayoutScaleFactorsFollowTheWindow) {
    // The ratios are width / 768 and height / 1024; small is the lesser, big the greater. For 1080
    // x 1920 they are 1.40625 and 1.875. The 1536 x 1024 row is the one that tells the width scale
    // from the small one, as its width ratio of 2 is the greater.
    const WindowCase cases[] = {
        {{768, 1024}, 1.f, 1.f, 1.f},
        {{1080, 1920}, 1.40625f, 1.875f, 1.40625f},
        {{1536, 1024}, 1.f, 2.f, 2.f},
        {{600, 1200}, 0.78125f, 1.171875f, 0.78125f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width) + " x " + std::to_string(c.window.height));
        Director::getInstance()->setWinSize(c.window);
        EXPECT_FLOAT_EQ(GameOther::getWindowSmallScale(), c.small);
        EXPECT_FLOAT_EQ(GameOther::getWindowBigScale(), c.big);
        EXPECT_FLOAT_EQ(GameOther::getWindwoWidthScale(), c.width);
    }
}

// One call of getNodeReaderFile() with the uniform scale and the position its root should get.
struct PlacementCase {
    Size window;
    const char* anchorMode;
    int scaleMode;
    float scale;
    Vec2 position;
};

TEST_F(LayoutTest, LayoutPlacementOnDesignAndTallWindows) {
    // Mode 0 takes the small scale, 1 the big one and 2 the width one. "center" puts the root at
    // half the window. "bottom" sets its height to 512 times the scale, half the scaled layout:
    // 512 * 1.40625 = 720, and 512 * 1.875 = 960, which here is the window's middle too.
    const PlacementCase cases[] = {
        // On the design window every mode is the identity fit.
        {{768, 1024}, "center", 0, 1.f, {384, 512}},
        {{768, 1024}, "center", 1, 1.f, {384, 512}},
        {{768, 1024}, "center", 2, 1.f, {384, 512}},
        {{768, 1024}, "bottom", 0, 1.f, {384, 512}},
        {{768, 1024}, "bottom", 1, 1.f, {384, 512}},
        {{768, 1024}, "bottom", 2, 1.f, {384, 512}},
        // 1080 x 1920: width-bound small scale; "bottom" uses the scale just set.
        {{1080, 1920}, "center", 0, 1.40625f, {540, 960}},
        {{1080, 1920}, "center", 1, 1.875f, {540, 960}},
        {{1080, 1920}, "center", 2, 1.40625f, {540, 960}},
        {{1080, 1920}, "bottom", 0, 1.40625f, {540, 720}},
        {{1080, 1920}, "bottom", 1, 1.875f, {540, 960}},
        {{1080, 1920}, "bottom", 2, 1.40625f, {540, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width) + " x " + std::to_string(c.window.height) + " " +
                     c.anchorMode + " " + std::to_string(c.scaleMode));
        Director::getInstance()->setWinSize(c.window);
        Node* root = GameReaderManager::getNodeReaderFile("zhizuo.csb", c.anchorMode, c.scaleMode);
        ASSERT_NE(root, nullptr);
        // The root comes back without a parent, so adding it to a scene is up to the caller.
        EXPECT_EQ(root->getParent(), nullptr);
        EXPECT_FLOAT_EQ(root->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(root->getScaleY(), c.scale);
        expectNear(root->getAnchorPoint(), {0.5f, 0.5f});
        expectNear(root->getPosition(), c.position);
        // The 1024-unit layout's lower edge: on the window's lower edge for "bottom".
        float lowerEdge = root->convertToWorldSpace({0, 0}).y;
        // The root is anchored at its middle, so its lower edge is at y - 512 * scale: 720 - 720 =
        // 0 for "bottom". A centred root at 1.40625 has it at 960 - 720 = 240, so the check can't
        // hold for that mode.
        if (std::string(c.anchorMode) == "bottom") {
            EXPECT_NEAR(lowerEdge, 0.f, 1e-3f);
        }
    }
}

TEST_F(LayoutTest, LayoutUnknownModesFallBackWithAWarning) {
    // The tall window keeps the fallback apart from the big scale, which would be 1.875, and from
    // "bottom", which would give a height of 720.
    Director::getInstance()->setWinSize({1080, 1920});
    LogCapture log;
    Node* root = GameReaderManager::getNodeReaderFile("zhizuo.csb", "top", 7);
    EXPECT_FLOAT_EQ(root->getScale(), 1.40625f);
    expectNear(root->getPosition(), {540, 960});
    // Two unknown arguments, two lines that name the layout.
    EXPECT_EQ(log.count("zhizuo.csb"), 2u);
}

// --- lookup --------------------------------------------------------------------------------

TEST_F(LayoutTest, LayoutSharedUiHoldsSixDishStagesWithTableAndDish) {
    Node* ui = GameReaderManager::getNodeReaderFile("zhizuo.csb", "center", 0);
    for (const char* dish : {"hanbao", "pizza", "dangao", "shousi", "sanmingzhi", "tiantianquan"}) {
        SCOPED_TRACE(dish);
        Node* stage = GameReaderManager::getNodeFromParent(ui, dish);
        ASSERT_NE(stage, nullptr);
        // The stages use the same child names, so these have to be looked up in the stage and not
        // in the whole layout.
        EXPECT_NE(GameReaderManager::getNodeFromParent(stage, "1"), nullptr);
        EXPECT_NE(GameReaderManager::getNodeFromParent(stage, "2"), nullptr);
        // The stage's space is the design frame.
        expectNear(stage->convertToWorldSpace({384, 512}), {384, 512});
    }
}

TEST_F(LayoutTest, LayoutLookupIsDirectExactAndNullSafe) {
    Node* ui = GameReaderManager::loadLayout("zhizuo.csb");
    // Only direct children are searched, so deeper nodes are reached by one lookup for each level.
    EXPECT_EQ(GameReaderManager::getNodeFromParent(ui, "1"), nullptr);  // grandchild: not found
    EXPECT_EQ(GameReaderManager::getNodeFromParent(ui, "Dangao"), nullptr);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(ui, "dangao "), nullptr);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(ui, ""), nullptr);
    // A null parent gives null, so the result of a failed lookup can be passed to the next one
    // without a check between.
    EXPECT_EQ(GameReaderManager::getNodeFromParent(nullptr, "dangao"), nullptr);
    EXPECT_EQ(GameReaderManager::getSpriteFromParent(nullptr, "dangao"), nullptr);
}

TEST_F(LayoutTest, LayoutSpriteLookupRefusesPlainNodes) {
    Node* ui = GameReaderManager::loadLayout("zhizuo.csb");
    // The node is known to exist, so the null from the sprite lookup below is due to its type and
    // not its name.
    ASSERT_NE(GameReaderManager::getNodeFromParent(ui, "dangao"), nullptr);
    EXPECT_EQ(GameReaderManager::getSpriteFromParent(ui, "dangao"), nullptr);

    Node* buttons = GameReaderManager::loadLayout("begin.csb");
    Sprite* play = GameReaderManager::getSpriteFromParent(buttons, "begin4_start");
    ASSERT_NE(play, nullptr);
    // Both lookups give the same object, so changes made through one pointer show through the
    // other.
    EXPECT_EQ(play, GameReaderManager::getNodeFromParent(buttons, "begin4_start"));
    EXPECT_EQ(play->getContentSize(), Size(200, 200));  // the picture's own size
    EXPECT_EQ(GameReaderManager::getSpriteFromParent(buttons, "begin9_start"), nullptr);
}

// Nodes that the shell rooms look up in the pack's layouts.
TEST_F(LayoutTest, LayoutShellLayoutsHoldTheNodesTheRoomsUse) {
    struct Case {
        const char* file;
        std::vector<const char*> sprites;
    };
    // A row without sprites still checks that the file loads, has the design size and logs
    // nothing.
    const Case cases[] = {
        {"begin.csb", {"begin1_start", "begin2_start", "begin3_start", "begin4_start"}},
        {"biaoti_corla.csb", {"biaoti_start"}},
        {"start_bj.csb", {}},
        {"yun_start.csb", {}},
        {"BG_zhizuo.csb", {}},
        {"bg_xuanze.csb", {}},
        {"bg_biandanghe.csb", {}},
        {"bg_pingxuan.csb", {}},
        {"xuanze_biandanghe.csb", {}},
        {"biandanghe.csb", {}},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Node* root = GameReaderManager::loadLayout(c.file);
        EXPECT_EQ(root->getContentSize(), Size(768, 1024));
        for (const char* name : c.sprites) EXPECT_NE(GameReaderManager::getSpriteFromParent(root, name), nullptr) << name;
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    // The title's banner sits where its animation ends.
    Node* title = GameReaderManager::loadLayout("biaoti_corla.csb");
    EXPECT_FLOAT_EQ(GameReaderManager::getNodeFromParent(title, "biaoti_start")->getPositionY(), 861.5f);
}

// --- file names and failures --------------------------------------------------------------

TEST_F(LayoutTest, LayoutNamesResolveToPackFiles) {
    // The ".csb" name loses its extension and gains the folder and ".json", with upper and lower
    // case kept. A path that already names a JSON file passes through unchanged.
    EXPECT_EQ(GameReaderManager::getLayoutPath("zhizuo.csb"), "layouts/zhizuo.json");
    EXPECT_EQ(GameReaderManager::getLayoutPath("BG_zhizuo.csb"), "layouts/BG_zhizuo.json");
    EXPECT_EQ(GameReaderManager::getLayoutPath("layouts/extra.json"), "layouts/extra.json");
    EXPECT_EQ(GameOther::getPlatformPlist("zhenglianqi"), "zhenglianqi_android.plist");
}

TEST_F(LayoutTest, LayoutMissingFileGivesEmptyPlacedNodeAndOneLine) {
    // On this window a placed root differs from an untouched one: "bottom" with mode 0 gives 512 *
    // 1.40625 = 720, so the position below shows that the empty node goes through the same
    // placement.
    Director::getInstance()->setWinSize({1080, 1920});
    LogCapture log;
    Node* root = GameReaderManager::getNodeReaderFile("nosuch.csb", "bottom", 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(dynamic_cast<Sprite*>(root), nullptr);
    expectNear(root->getPosition(), {540, 720});
    // An assertion that stops the test, because the next lines read the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("\"nosuch.csb\""), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(GameReaderManager::getNodeFromParent(root, "anything"), nullptr);
}

TEST_F(LayoutTest, LayoutMalformedFilesGiveEmptyNodeAndSayWhere) {
    struct Case {
        const char* text;
        const char* where;  // must appear in the one log line
    };
    // One bad value anywhere empties the whole tree, even when it is in a grandchild, as with
    // opacity 300. The big numbers fail for different reasons: 1e39 and 1e300 fit a double but not
    // a float, whose limit is about 3.4e38; 1e20 and 1e9 fit a float and are refused by range;
    // 1e400 is too big even for a double, so the parser itself stops.
    const Case cases[] = {
        {"{\"root\": {\"children\": [ {\"name\": \"a\" ", "not valid JSON at line 1"},
        {"", "not valid JSON"},
        {"[1, 2, 3]", "root"},
        {"{\"root\": {\"children\": [{\"name\": \"a\", \"type\": \"button\"}]}}", "a: unknown node type"},
        {"{\"root\": {\"children\": [{\"name\": \"a\", \"position\": \"left\"}]}}", "a: \"position\""},
        {"{\"root\": {\"children\": [{\"name\": \"a\", \"children\": [{\"opacity\": 300}]}]}}", "opacity"},
        {"{\"root\": {\"children\": [{\"type\": \"sprite\"}]}}", "picture file"},
        {"{\"root\": {\"children\": {\"name\": \"a\"}}}", "children"},
        // Numbers must be finite and in range: these would become inf, then NaN on screen.
        {"{\"root\": {\"children\": [{\"name\": \"a\", \"scale\": 1e39}]}}", "a: \"scale\" 1e+39 is outside"},
        {"{\"root\": {\"children\": [{\"name\": \"a\", \"scale\": [1, -1e39]}]}}", "a: \"scale\""},
        {"{\"root\": {\"children\": [{\"name\": \"a\", \"position\": [1e39, 0]}]}}", "a: \"position\""},
        {"{\"root\": {\"children\": [{\"name\": \"a\", \"rotation\": 1e300}]}}", "a: \"rotation\""},
        {"{\"root\": {\"children\": [{\"name\": \"a\", \"size\": [10, 1e20]}]}}", "a: \"size\""},
        {"{\"root\": {\"children\": [{\"name\": \"a\", \"anchor\": [0.5, 1e9]}]}}", "a: \"anchor\""},
        {"{\"root\": {\"children\": [{\"name\": \"a\", \"scale\": 1e400}]}}", "number overflow"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The files are named bad0, bad1 and so on, so the name check below proves that the line
        // is about the current case.
        std::string name = "bad" + std::to_string(i++);
        writeLayout(name, c.text);
        LogCapture log;
        Node* root = GameReaderManager::getNodeReaderFile(name + ".csb", "center", 0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getChildrenCount(), 0u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("\"" + name + ".csb\""), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.where), std::string::npos) << log.lines()[0].text;
    }
}

TEST_F(LayoutTest, LayoutParseErrorNamesLineAndColumn) {
    struct Case {
        const char* text;
        const char* place;
    };
    const Case cases[] = {
        {"{\"root\": {\"name\": x}}", "line 1, column 19 (byte 19)"},
        {"{\"root\": {\n  \"children\": [\n    {\"name\": \"a\",}\n  ]}}", "line 3, column 18"},
        {"{\"root\": {\n", "line 2, column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same name is written again for each case, so a loader that kept the first text would
        // report the wrong place.
        writeLayout("cut", c.text);
        LogCapture log;
        GameReaderManager::loadLayout("cut.csb");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(c.place), std::string::npos) << log.lines()[0].text;
    }
}

// --- the format ----------------------------------------------------------------------------

TEST_F(LayoutTest, LayoutFormatAppliesEveryNodeAttribute) {
    // An absolute path, since writeLayout() moves the asset root away from the folder that holds
    // this picture.
    const std::string star = std::string(BENTO_ASSET_DIR) + "/star.png";
    // The raw string is closed and reopened around the picture's path. "plain" and "pic" give no
    // type: the one with a picture file becomes a sprite, the other a plain node.
    writeLayout("all", R"({"version": 1, "root": {"name": "top", "tag": 5, "children": [
        {"name": "plain", "position": [10, 20], "size": [30, 40]},
        {"name": "pic", "file": ")" + star + R"(", "tag": 7, "position": [100, 200], "scale": [2, 3],
         "rotation": 45, "flipX": true, "flipY": true, "visible": false, "opacity": 128, "color": [255, 0, 0],
         "z": 3},
        {"name": "under", "type": "node", "z": -1, "anchor": [0.5, 1], "scale": 0.5,
         "children": [{"name": "deep", "type": "node"}]},
        {"name": "panel", "type": "layer", "color": [10, 20, 30, 40], "size": [50, 60], "position": [5, 6]},
        {"name": "lost", "file": "nosuch_picture.png"}
    ]}})");
    // Capturing starts before the load, because the missing picture is reported during it.
    LogCapture log;
    Node* root = GameReaderManager::loadLayout("all.csb");
    EXPECT_EQ(root->getName(), "top");
    EXPECT_EQ(root->getTag(), 5);
    EXPECT_EQ(root->getContentSize(), Size(768, 1024));  // a root without size gets the design frame
    EXPECT_EQ(root->getScale(), 1.f);
    expectNear(root->getAnchorPoint(), {0, 0});

    // Children in drawing order: z -1, then the z 0 ones in file order, then z 3.
    std::vector<std::string> order;
    // The children list is kept in drawing order, so it need not match the order in the file:
    // "pic" is second there and last here.
    for (Node* c : root->getChildren()) order.push_back(c->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"under", "plain", "panel", "lost", "pic"}));

    // "plain" gives only a place and a size, so the anchor, visibility, opacity and tag checked
    // here are the defaults.
    Node* plain = GameReaderManager::getNodeFromParent(root, "plain");
    expectNear(plain->getPosition(), {10, 20});
    EXPECT_EQ(plain->getContentSize(), Size(30, 40));
    expectNear(plain->getAnchorPoint(), {0, 0});
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(plain->getOpacity(), 255);
    EXPECT_EQ(plain->getTag(), -1);

    // A sprite takes its size from its picture, and the scale of 2 by 3 leaves that size alone.
    // Without an anchor in the file it is held by its middle, where a plain node is held by its
    // lower left corner.
    Sprite* pic = GameReaderManager::getSpriteFromParent(root, "pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getTag(), 7);
    EXPECT_EQ(pic->getContentSize(), Size(96, 96));
    expectNear(pic->getAnchorPoint(), {0.5f, 0.5f});
    EXPECT_EQ(pic->getScaleX(), 2.f);
    EXPECT_EQ(pic->getScaleY(), 3.f);
    EXPECT_EQ(pic->getRotation(), 45.f);
    EXPECT_TRUE(pic->isFlippedX());
    EXPECT_TRUE(pic->isFlippedY());
    EXPECT_FALSE(pic->isVisible());
    EXPECT_EQ(pic->getOpacity(), 128);
    EXPECT_EQ(pic->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(pic->getLocalZOrder(), 3);

    Node* under = GameReaderManager::getNodeFromParent(root, "under");
    EXPECT_EQ(dynamic_cast<Sprite*>(under), nullptr);
    expectNear(under->getAnchorPoint(), {0.5f, 1});
    // A single number for the scale goes to both axes, while "pic" gives one for each.
    EXPECT_EQ(under->getScaleX(), 0.5f);
    EXPECT_EQ(under->getScaleY(), 0.5f);
    EXPECT_NE(GameReaderManager::getNodeFromParent(under, "deep"), nullptr);

    auto* panel = dynamic_cast<LayerColor*>(GameReaderManager::getNodeFromParent(root, "panel"));
    ASSERT_NE(panel, nullptr);
    // A layer's colour has four values, the last being alpha; the sprite above gives three and
    // sets its opacity apart.
    EXPECT_EQ(panel->getColor4B(), (Color4B{10, 20, 30, 40}));
    EXPECT_EQ(panel->getContentSize(), Size(50, 60));
    // A layer is placed by its anchor like every other node: its corner at (5, 6).
    expectNear(panel->convertToWorldSpace({0, 0}), {5, 6});

    // A sprite whose picture is missing stays a sprite (so lookups behave) and draws nothing;
    // the picture loader names the file once.
    Sprite* lost = GameReaderManager::getSpriteFromParent(root, "lost");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getTexture(), nullptr);
    // One line for the whole load also means that none of the attributes used above draws a
    // warning.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("nosuch_picture.png"));
}

TEST_F(LayoutTest, LayoutDuplicateNamesFindTheFirstInDrawingOrder) {
    writeLayout("twins", R"({"root": {"children": [
        {"name": "twin", "type": "node", "tag": 1},
        {"name": "twin", "type": "node", "tag": 2, "z": -1}
    ]}})");
    Node* root = GameReaderManager::loadLayout("twins.csb");
    // The second twin has z -1 and is drawn first, so it is the one found. Changing a z value can
    // therefore change which of two nodes with the same name a lookup returns.
    EXPECT_EQ(GameReaderManager::getNodeFromParent(root, "twin")->getTag(), 2);
}

}  // namespace
