// Shared helpers of the paint tests: a surface with its lists open to the test, pictures written
// into a temporary asset folder, and pixel access in surface coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "paint/DrawImageManager.h"
#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/TextureCache.h"
#include "platform/Types.h"

namespace painttest {

class TestSurface : public DrawImageManager {
public:
    static TestSurface* create() { return eng::createAutoreleased<TestSurface>(); }
    using DrawManager::changed;
    using DrawManager::drawList;
    using DrawManager::pendingList;
};

// A picture whose pixel at surface (x, y) (y up, rows 1..height) is colour(x, y).
inline std::vector<uint8_t> pictureBytes(int width, int height, const std::function<eng::Color4B(int, int)>& colour) {
    std::vector<uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const eng::Color4B c = colour(x, height - row);
            uint8_t* p = px.data() + 4 * (static_cast<std::size_t>(row) * width + x);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return px;
}

inline eng::Image* makeImage(int width, int height, eng::Color4B colour) {
    std::vector<uint8_t> px = pictureBytes(width, height, [&](int, int) { return colour; });
    return eng::Image::createWithData(width, height, px.data());
}

// The pixel of surface (x, y), y up, rows 1..height.
inline eng::Color4B at(const uint8_t* data, int width, int height, int x, int y) {
    const uint8_t* p = data + 4 * (x + static_cast<std::size_t>(width) * (height - y));
    return {p[0], p[1], p[2], p[3]};
}
inline eng::Color4B at(const eng::Image* image, int x, int y) {
    return at(image->getData(), image->getWidth(), image->getHeight(), x, y);
}

// A temporary asset folder that the texture cache and the paint surface read pictures from.
class PaintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("bento_paint_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::TextureCache::setAssetRoot(dir_.string());
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::TextureCache::getInstance()->removeAll();
        eng::TextureCache::setAssetRoot("");
        std::filesystem::remove_all(dir_);
    }

    void writePicture(const std::string& name, int width, int height,
                      const std::function<eng::Color4B(int, int)>& colour) {
        std::vector<uint8_t> px = pictureBytes(width, height, colour);
        ASSERT_TRUE(eng::writePngFile((dir_ / name).string(), width, height, px.data()));
    }
    void writePicture(const std::string& name, int width, int height, eng::Color4B colour) {
        writePicture(name, width, height, [&](int, int) { return colour; });
    }

    std::filesystem::path dir_;
};

}  // namespace painttest
