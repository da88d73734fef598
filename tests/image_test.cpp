/*
 * Writes small pictures into a temporary folder, reads them back and compares pixels, sizes and
 * log lines. Good pictures go from generated bytes through the file writer and the in-memory
 * encoder to the texture cache. Bad files go to both the image loader and the cache, which answer
 * differently: the loader gives an empty picture, the cache a null pointer. The cache, its asset
 * root and the director outlive a single test, so the fixture resets them each time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Texture.h"
#include "platform/TextureCache.h"

using namespace eng;

namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bento_image_test_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAll();
        TextureCache::setAssetRoot("");
        Director::getInstance()->reset();
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    // Binary mode keeps the bytes as given, and an empty list still creates a file, of length
    // zero.
    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path dir;
};

// Every channel and alpha value shows up somewhere, including fully transparent colours.
std::vector<uint8_t> testPixels(int w, int h) {
    // The cast comes before the multiplication, so the size is not computed in int.
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    // From one pixel to the next a channel grows by 4 * 37 + 11 = 159, modulo 256. That is odd, so
    // each channel runs through all 256 values in 256 pixels, and the 37 x 19 picture has 703.
    // Byte 7, the second alpha, is 259 + 11 = 270, stored as 14.
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>((i * 37 + i / 4 * 11) & 0xff);
    return px;
}

TEST_F(ImageTest, PngWrittenAndReadBackIsByteIdentical) {
    const int w = 37, h = 19;  // odd sizes: no row padding hides in the buffer
    const std::vector<uint8_t> px = testPixels(w, h);
    ASSERT_TRUE(writePngFile(file("a.png"), w, h, px.data()));
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(file("a.png.part")));
    Image* back = Image::createFromFile(file("a.png"));
    ASSERT_EQ(back->getWidth(), w);
    ASSERT_EQ(back->getHeight(), h);
    EXPECT_EQ(back->pixels(), px);
    EXPECT_EQ(back->getDataLen(), px.size());

    // Encoding in memory gives a picture that decodes to the same pixels, and the texture cache
    // loads the same file.
    Image decoded;
    const std::vector<uint8_t> bytes = back->encodePng();
    ASSERT_TRUE(decoded.initWithPngData(bytes.data(), bytes.size(), "memory"));
    EXPECT_EQ(decoded.pixels(), px);
    TextureCache::setAssetRoot(dir.string());
    Texture* t = TextureCache::getInstance()->addImage("a.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), w);
    EXPECT_EQ(t->getName(), "a.png");
}

TEST_F(ImageTest, MissingAndCorruptFilesGiveEmptyPicturesAndOneLogLine) {
    // A valid encoded picture is the source for the truncated and damaged files, so those fail
    // only for what is done to them here.
    const std::vector<uint8_t> good = [&] {
        Image img;
        img.initWithData(8, 8, testPixels(8, 8).data());
        return img.encodePng();
    }();
    writeBytes("garbage.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    writeBytes("truncated.png", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2));
    std::vector<uint8_t> flipped = good;
    // Starts behind the 8-byte signature and the 25-byte header chunk, and stops before the
    // 12-byte end chunk, so the file still begins and ends like a PNG.
    for (std::size_t i = 40; i < flipped.size() - 12; i += 7)
        flipped[i] ^= 0x5a;  // damaged image data
    writeBytes("damaged.png", flipped);
    writeBytes("empty.png", {});

    for (const char* name : {"missing.png", "garbage.png", "truncated.png", "damaged.png", "empty.png"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        Image* img = Image::createFromFile(file(name));
        ASSERT_NE(img, nullptr);
        EXPECT_TRUE(img->empty());
        EXPECT_EQ(img->getWidth(), 0);
        EXPECT_EQ(img->getDataLen(), 0u);
        EXPECT_EQ(log.count(name), 1u);
        // With the count above, this rules out a second line that doesn't mention the file.
        EXPECT_EQ(log.lines().size(), 1u);

        // Through the cache: nullptr, and the name is logged once however often it is asked for.
        log.clear();
        TextureCache::setAssetRoot(dir.string());
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        EXPECT_EQ(log.count(name), 1u);
    }
}

TEST_F(ImageTest, SavingAnEmptyPictureOrToAnUnwritablePlaceFailsCleanly) {
    LogCapture log;
    Image empty;
    EXPECT_FALSE(empty.saveToFile(file("e.png")));
    EXPECT_FALSE(std::filesystem::exists(file("e.png")));
    const std::vector<uint8_t> px = testPixels(2, 2);
    EXPECT_FALSE(writePngFile(file("no_dir/x.png"), 2, 2, px.data()));
    // One line for each of the two refused saves.
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
