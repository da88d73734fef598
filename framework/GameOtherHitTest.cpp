/*
 * Carries a world point into the node's own space and compares it there with the content box, so
 * turns and scales of the node and its ancestors need no separate handling. The cheap checks for
 * null, visibility and opacity come before the transform is built.
 */
#include "framework/GameOther.h"

#include <cmath>

#include "platform/Node.h"
#include "platform/Sprite.h"

namespace {

// The point in the node's space; false when the node covers no area on screen (a scale of 0 on
// it or an ancestor), so that nothing can touch it.
bool toNodeSpace(const eng::Node* node, const eng::Vec2& worldPoint, eng::Vec2& out) {
    const eng::AffineTransform t = node->getNodeToWorldTransform();
    // This is the transform's determinant. At 0 there is no inverse, so the function leaves before
    // asking for one and does not touch out.
    if (t.a * t.d - t.b * t.c == 0.f) return false;
    out = t.inverse().apply(worldPoint);
    return true;
}

}  // namespace

bool GameOther::getIsClickNode(const eng::Node* node, const eng::Vec2& worldPoint) {
    if (!node || !node->isVisible()) return false;
    const eng::Node* parent = node->getParent();
    if (!parent || !parent->isVisible() || node->getOpacity() == 0) return false;
    eng::Vec2 p;
    if (!toNodeSpace(node, worldPoint, p)) return false;
    const eng::Size& s = node->getContentSize();
    return p.x >= 0.f && p.x <= s.width && p.y >= 0.f && p.y <= s.height;
}

bool GameOther::getIsClickNodeSprite(const eng::Sprite* sprite, const eng::Vec2& worldPoint) {
    return getIsClickNode(sprite, worldPoint);
}

bool GameOther::getIsClickRectNode(const eng::Node* node, const eng::Vec2& worldPoint, int side, bool skipVisibility) {
    if (!node) return false;
    if (!skipVisibility && (!node->isVisible() || node->getOpacity() == 0)) return false;
    eng::Vec2 p;
    if (!toNodeSpace(node, worldPoint, p)) return false;
    // The half is an integer division: side 25 gives 12, so the square runs from p - 12 to p + 13.
    // The side is in node units, so on a node scaled by 0.5 it covers half as much of the screen.
    const float h = static_cast<float>(side / 2);
    const eng::Rect square(p.x - h, p.y - h, static_cast<float>(side), static_cast<float>(side));
    const eng::Size& s = node->getContentSize();
    return square.intersectsRect(eng::Rect(0, 0, s.width, s.height));
}

bool GameOther::isTap(const eng::Vec2& down, const eng::Vec2& up) {
    // Both comparisons are strict: a move of 19 units in x and in y is still a tap, a move of 20
    // in either is not.
    return std::fabs(up.x - down.x) < kTapSlop && std::fabs(up.y - down.y) < kTapSlop;
}

std::pair<float, float> GameOther::getNodeToParentScale(const eng::Node* node) {
    float sx = 1.f, sy = 1.f;
    for (const eng::Node* n = node; n; n = n->getParent()) {
        sx *= n->getScaleX();
        sy *= n->getScaleY();
    }
    return {sx, sy};
}
