// Stateless helpers shared by the rooms: window scale factors and asset names.
#pragma once

#include <string>

class GameOther {
public:
    // Layouts are made for a 768 x 1024 portrait frame; these fit them to the window.
    static constexpr float kDesignWidth = 768.f;
    static constexpr float kDesignHeight = 1024.f;

    // max(window width / 768, window height / 1024): a layout scaled by it covers the window.
    static float getWindowBigScale();
    // min(window width / 768, window height / 1024): a layout scaled by it fits inside the window.
    static float getWindowSmallScale();
    // window width / 768.
    static float getWindwoWidthScale();

    // The particle file of an effect: base name + "_android.plist".
    static std::string getPlatformPlist(const std::string& baseName);
};
