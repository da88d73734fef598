// Stateless helpers shared by the rooms: window scale factors and asset names.
#pragma once

#include <string>
#include <utility>

#include "platform/Types.h"

namespace eng {
class Node;
class Sprite;
class Texture;
}  // namespace eng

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

    // --- hit tests (framework/GameOtherHitTest.cpp) ---------------------------------------
    // True when the node and its parent are visible, its opacity is not 0 and the world point
    // lies in its content box (edges inside). A node without a parent, or scaled to 0 (itself or
    // an ancestor), is never hit.
    static bool getIsClickNode(const eng::Node* node, const eng::Vec2& worldPoint);
    // The same for a sprite: the box counts, not the picture's pixels.
    static bool getIsClickNodeSprite(const eng::Sprite* sprite, const eng::Vec2& worldPoint);
    // True when a square of `side` centred on the point (in node space) overlaps the content box.
    // Unless skipVisibility, the node must be visible and of opacity other than 0. A node scaled
    // to 0 never overlaps.
    static bool getIsClickRectNode(const eng::Node* node, const eng::Vec2& worldPoint, int side, bool skipVisibility);
    // A lift counts as a tap when it is less than 20 units from the touch-down in x and in y.
    static bool isTap(const eng::Vec2& down, const eng::Vec2& up);
    static constexpr float kTapSlop = 20.f;
    // The products of the node's and all its ancestors' horizontal and vertical scales.
    static std::pair<float, float> getNodeToParentScale(const eng::Node* node);

    // --- room switch (app/GameOtherLoading.cpp) --------------------------------------------
    // Shows "loading.png" on the node and builds the room 0.2 s later.
    static void setLoading(eng::Node* node, int toolIndex);

    // --- sprite copies and reward badges (framework/GameOtherSprites.cpp) -------------------
    // Flattens a small tree of sprites into one new, unattached sprite: the source's picture,
    // turn, flips, anchor, name and vertical scale (horizontal scale 1), with copies of its parts
    // as flat children. mode 1: each child's first visible variant, then the child itself, both
    // where the child sits; mode 2: two levels below each child (a box's compartments and their
    // contents); mode 3: the visible children. Other modes copy no children. Null for no source.
    static eng::Sprite* cloneSprite(eng::Sprite* sprite, int mode);
    // Centres a capture's sprite on the part of its picture that was drawn on (captures have empty
    // margins of their own) and returns the scale that fits that part into `room`, at most `largest`.
    static float centreOnDrawnPart(eng::Sprite* sprite, const eng::Size& room, float largest);
    // A new, unattached sprite of a captured picture (a render target's texture, kept bottom row
    // first) shown upright, centred on its drawn part and scaled so that the drawn part fits the
    // room given, at most at its own size. Null without a texture.
    static eng::Sprite* fitCapture(eng::Texture* capture, const eng::Size& room);
    // Puts the "getfree.png" badge on the node while a rewarded video is ready; once per node.
    static void setRewardLockSprite(eng::Node* node);
    // True when the node carries a badge.
    static bool isRewardLock(const eng::Node* node);
    static constexpr const char* kRewardLockName = "RewardLock";
};
