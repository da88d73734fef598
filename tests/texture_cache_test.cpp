// The texture cache across scene switches: one decode per file whatever the rooms that show it,
// a reserve of pictures no scene holds, cut to its budget at every switch, oldest first.
#include <gtest/gtest.h>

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

}  // namespace
