// The texture cache across scene switches: one decode per file whatever the rooms that show it,
// a reserve of pictures no scene holds, cut to its budget at every switch, oldest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"

using namespace eng;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("bento_cache_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        for (const auto& [name, side] : {std::pair{"a.png", 8}, {"b.png", 8}, {"c.png", 16}}) {
            const std::vector<uint8_t> px(static_cast<std::size_t>(side * side * 4), 200);
            ASSERT_TRUE(writePngFile((dir_ / name).string(), side, side, px.data()));
        }
        TextureCache::setAssetRoot(dir_.string());
        cache()->removeAll();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        cache()->removeAll();
        cache()->setUnusedBudget(budget_);
        TextureCache::setAssetRoot("");
        std::filesystem::remove_all(dir_);
    }

    static TextureCache* cache() { return TextureCache::getInstance(); }
    // Shows a scene of sprites of these files, as a room switch does.
    static void show(const std::vector<std::string>& files) {
        Scene* scene = Scene::create();
        for (const std::string& f : files) scene->addChild(Sprite::create(f));
        Director::getInstance()->replaceScene(scene);
        Director::getInstance()->applyPendingScene();
        AutoreleasePool::instance().drain();
    }

    std::filesystem::path dir_;
    const std::size_t budget_ = cache()->getUnusedBudget();
};

TEST_F(TextureCacheTest, RoomsShareAFileAndComingBackDecodesNothing) {
    const std::size_t decoded = cache()->decodedCount(), released = cache()->releasedCount();
    show({"a.png", "a.png", "b.png"});
    EXPECT_EQ(cache()->decodedCount() - decoded, 2u);  // two sprites, one picture
    show({"b.png", "c.png"});
    EXPECT_EQ(cache()->decodedCount() - decoded, 3u);
    EXPECT_EQ(cache()->unusedBytes(), 8u * 8 * 4);  // a waits in the reserve
    show({"a.png", "b.png"});
    EXPECT_EQ(cache()->decodedCount() - decoded, 3u);
    EXPECT_EQ(cache()->releasedCount(), released);
}

TEST_F(TextureCacheTest, TheReserveKeepsToItsBudgetOldestFirst) {
    const std::size_t released = cache()->releasedCount();
    cache()->setUnusedBudget(8 * 8 * 4);  // room for one small picture
    show({"a.png"});
    show({"b.png"});     // a out of use since this switch
    show({"c.png"});     // b too, more recently: a goes
    EXPECT_EQ(cache()->releasedCount(), released + 1);
    EXPECT_EQ(cache()->getTextureForKey("a.png"), nullptr);
    EXPECT_NE(cache()->getTextureForKey("b.png"), nullptr);
    // Asked for again, a picture counts as used: b stays, c (now out of use) is too big to keep.
    cache()->addImage("b.png");
    show({"a.png"});
    EXPECT_NE(cache()->getTextureForKey("b.png"), nullptr);
    EXPECT_EQ(cache()->getTextureForKey("c.png"), nullptr);

    // No reserve: a switch releases whatever no scene holds; held pictures never go.
    cache()->setUnusedBudget(0);
    Texture* held = cache()->addImage("c.png");
    RefPtr<Texture> keep(held);
    show({"b.png"});
    EXPECT_EQ(cache()->getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(cache()->getTextureForKey("c.png"), held);
    EXPECT_EQ(cache()->unusedBytes(), 0u);
}

// A picture decoded ahead comes with what drawing asks of it found on the decoding thread: the
// opaque flag, the content box and the blocks are those found on demand for the same file, and
// they go with the pixels they were found for.
TEST_F(TextureCacheTest, APictureDecodedAheadAnswersAsOneDecodedOnDemand) {
    struct Case {
        const char* name;
        int w, h;
        int x0, y0, x1, y1;  // the pixels given colour
        uint8_t alpha;
    } cases[] = {
        {"clear.png", 40, 40, 0, 0, 0, 0, 255},
        {"opaque.png", 70, 33, 0, 0, 70, 33, 255},    // blocks cut by both edges
        {"margins.png", 100, 70, 35, 10, 64, 50, 255},
        {"faint.png", 100, 70, 35, 10, 64, 50, 90},
        {"corner.png", 100, 70, 99, 69, 100, 70, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px(static_cast<std::size_t>(c.w) * c.h * 4, 0);
        for (int y = c.y0; y < c.y1; ++y)
            for (int x = c.x0; x < c.x1; ++x) {
                uint8_t* p = &px[(static_cast<std::size_t>(y) * c.w + x) * 4];
                p[0] = static_cast<uint8_t>(x * 3);
                p[1] = static_cast<uint8_t>(y * 5);
                p[2] = 77;
                p[3] = c.alpha;
            }
        ASSERT_TRUE(writePngFile((dir_ / c.name).string(), c.w, c.h, px.data()));
    }
    for (int threads : {0, 2}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        cache()->setDecodeThreads(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            cache()->removeAll();
            RefPtr<Texture> onDemand(cache()->addImage(c.name));
            cache()->removeAll();
            const std::size_t ahead = cache()->decodedAheadCount();
            cache()->prefetch({c.name});
            cache()->decodeAhead(1000);
            RefPtr<Texture> decodedAhead(cache()->addImage(c.name));
            ASSERT_TRUE(onDemand && decodedAhead);
            EXPECT_EQ(cache()->decodedAheadCount(), ahead + 1);
            EXPECT_EQ(decodedAhead->isOpaque(), onDemand->isOpaque());
            const Texture::Box a = decodedAhead->contentBox(), b = onDemand->contentBox();
            EXPECT_EQ(std::vector<int>({a.x0, a.y0, a.x1, a.y1}), std::vector<int>({b.x0, b.y0, b.x1, b.y1}));
            EXPECT_TRUE(decodedAhead->blocks() == onDemand->blocks());
            // Cleared and marked changed, the picture is surveyed anew.
            std::fill(decodedAhead->data(), decodedAhead->data() + c.w * c.h, 0u);
            decodedAhead->markChanged();
            EXPECT_FALSE(decodedAhead->isOpaque());
            EXPECT_EQ(decodedAhead->contentBox().x1, 0);
            const std::vector<Texture::Block>& blocks = decodedAhead->blocks();
            EXPECT_TRUE(std::all_of(blocks.begin(), blocks.end(), [](Texture::Block k) { return k == Texture::Block::clear; }));
        }
    }
    cache()->setDecodeThreads(-1);
}

}  // namespace
