/*
 * Computes the scale factors from the window size, which is asked for on each call and not kept.
 */
#include "framework/GameOther.h"

#include <algorithm>

#include "platform/Director.h"

namespace {
float widthRatio() { return eng::Director::getInstance()->getWinSize().width / GameOther::kDesignWidth; }
float heightRatio() { return eng::Director::getInstance()->getWinSize().height / GameOther::kDesignHeight; }
}  // namespace

// For a 1080 x 1920 window the ratios are 1.40625 and 1.875, so this gives 1.875 and the small
// scale 1.40625.
float GameOther::getWindowBigScale() { return std::max(widthRatio(), heightRatio()); }

float GameOther::getWindowSmallScale() { return std::min(widthRatio(), heightRatio()); }

float GameOther::getWindwoWidthScale() { return widthRatio(); }

std::string GameOther::getPlatformPlist(const std::string& baseName) { return baseName + "_android" + ".plist"; }
