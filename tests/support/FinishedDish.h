// The end of a dish room's road in a test: the one finished dish in the game state, checked for
// its name and size and saved beside the test's screenshots, and how many of its pixels show a
// colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameData.h"
#include "platform/RenderTarget.h"
#include "platform/Types.h"
#include "tests/support/GameHarness.h"

namespace test {

// The only dish picture, after checking its name and pixel size; saved as NAME.png in the game's
// output folder. Null (and a failure) when the game state holds none or several.
inline eng::RenderTarget* savedDish(GameHarness& game, const std::string& name, int width, int height) {
    const auto& pictures = GameData::getInstance()->dishPictures;
    EXPECT_EQ(pictures.size(), 1u);
    if (pictures.size() != 1) return nullptr;
    eng::RenderTarget* picture = pictures[0].get();
    EXPECT_EQ(picture->getName(), name);
    EXPECT_EQ(picture->getPixelsWide(), width);
    EXPECT_EQ(picture->getPixelsHigh(), height);
    EXPECT_TRUE(picture->saveToFile((std::filesystem::path(game.outDir()) / (name + ".png")).string()));
    return picture;
}

// A dish captured at a fixed size: the only dish picture is NAME, of that many pixels and of that
// content size, whatever size its dish group has.
inline void expectFixedCapture(GameHarness& game, const std::string& name, int width, int height) {
    eng::RenderTarget* picture = savedDish(game, name, width, height);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize(), eng::Size(static_cast<float>(width), static_cast<float>(height)));
}

// Nearly opaque pixels of straight RGBA data within `tolerance` of the colour in every channel.
inline int pixelsNear(const std::vector<uint8_t>& rgba, eng::Color3B colour, int tolerance = 24) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        n += rgba[i + 3] > 200 && std::abs(rgba[i] - colour.r) < tolerance &&
             std::abs(rgba[i + 1] - colour.g) < tolerance && std::abs(rgba[i + 2] - colour.b) < tolerance;
    return n;
}

}  // namespace test
