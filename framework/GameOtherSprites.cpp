/*
 * Builds flat sprite copies, marks nodes with reward badges and fits captured pictures into a
 * given room. Copying walks the source's children by mode and hangs each chosen picture directly
 * on one new sprite, so the result is only one level deep. The badge's name is its only marker on
 * the node: setting a badge first looks for that name. Fitting a capture first moves the sprite's
 * anchor to the drawn area, then applies the returned scale around it.
 */
#include <algorithm>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "framework/GameOther.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

namespace {

// A part of a flattened copy: the node's picture, tag and name at a place and scale.
void addPart(eng::Sprite* copy, eng::Node* node, const eng::Vec2& position, float scaleX, float scaleY,
             float rotation = 0.f) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    // Plain nodes that only group others have no picture to copy and are skipped.
    if (!sprite) return;
    eng::Sprite* part = eng::Sprite::createWithTexture(sprite->getTexture());
    part->setTag(sprite->getTag());
    part->setName(sprite->getName());
    part->setPosition(position);
    part->setScale(scaleX, scaleY);
    part->setRotation(rotation);
    copy->addChild(part, 0);
}

// Goes by child order; null when there are no children or all are hidden.
eng::Node* firstVisibleChild(const eng::Node* node) {
    for (eng::Node* child : node->getChildren())
        if (child->isVisible()) return child;
    return nullptr;
}

}  // namespace

eng::Sprite* GameOther::cloneSprite(eng::Sprite* source, int mode) {
    if (!source) return nullptr;
    eng::Sprite* copy = eng::Sprite::createWithTexture(source->getTexture());
    copy->setRotation(source->getRotation());
    copy->setFlippedX(source->isFlippedX());
    copy->setFlippedY(source->isFlippedY());
    copy->setAnchorPoint(source->getAnchorPoint());
    copy->setName(source->getName());
    copy->setScaleY(source->getScaleY());

    for (eng::Node* c : source->getChildren()) {
        const float cs = c->getScale();
        switch (mode) {
        case 1:
            // A part shows one of its variants; the variant takes the part's place and size.
            if (eng::Node* variant = firstVisibleChild(c)) addPart(copy, variant, c->getPosition(), cs, cs);
            // Visibility is tested for the child's own picture only, so a hidden child can still
            // contribute its variant above.
            if (c->isVisible()) addPart(copy, c, c->getPosition(), cs, cs);
            break;
        case 2:
            // A box: compartments G inside each child, the items K of a compartment at its place.
            for (eng::Node* g : c->getChildren()) {
                // Only the item's scale is kept; its own position and rotation are dropped.
                for (eng::Node* k : g->getChildren())
                    if (k->isVisible()) addPart(copy, k, g->getPosition(), k->getScale(), k->getScale());
                if (g->isVisible()) addPart(copy, g, g->getPosition(), g->getScaleX(), g->getScaleY(), g->getRotation());
            }
            if (c->isVisible()) addPart(copy, c, c->getPosition(), cs, cs);
            break;
        case 3:
            if (c->isVisible()) addPart(copy, c, c->getPosition(), cs, cs);
            break;
        default:
            // Leaves at the first child, so an unknown mode yields the bare source picture.
            return copy;
        }
    }
    return copy;
}

void GameOther::setRewardLockSprite(eng::Node* node) {
    if (!node || !ADManager::getCacheRewardState() || isRewardLock(node)) return;
    eng::Sprite* badge = eng::Sprite::create("getfree.png");
    node->addChild(badge);
    // Cancels the node's own turn, so a node at 30 degrees carries a badge at -30.
    badge->setRotation(-node->getRotation());
    const eng::Size& box = node->getContentSize();
    badge->setPosition(box.width * 0.5f, box.height * 0.5f);
    // Without this name isRewardLock would miss the badge and a later call would add another.
    badge->setName(kRewardLockName);
    badge->setLocalZOrder(node->getLocalZOrder());
    GameData::getInstance()->rewardLockSprites.push_back(badge);
}

bool GameOther::isRewardLock(const eng::Node* node) {
    return node && node->getChildByName(kRewardLockName) != nullptr;
}

float GameOther::centreOnDrawnPart(eng::Sprite* sprite, const eng::Size& room, float largest) {
    const eng::Texture* texture = sprite->getTexture();
    const eng::Texture::Box& box = texture ? texture->contentBox() : eng::Texture::Box{};
    // No texture or nothing drawn: the anchor stays as it was, and the divisions below are never
    // reached.
    if (box.x1 <= box.x0) return std::min(1.f, largest);
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());
    // Box rows count from the top, anchors from the bottom, hence the 1 minus. With a 1000 x 500
    // picture and a box of x 200..600, y 100..300, the anchor is (0.4, 0.6).
    sprite->setAnchorPoint({(box.x0 + box.x1) * 0.5f / w, 1.f - (box.y0 + box.y1) * 0.5f / h});
    const float toPoints = sprite->getContentSize().width / w;
    // At one point per pixel, an 880 x 400 part in a 440 x 340 room gives min(largest, 0.5, 0.85).
    return std::min({largest, room.width / ((box.x1 - box.x0) * toPoints), room.height / ((box.y1 - box.y0) * toPoints)});
}

eng::Sprite* GameOther::fitCapture(eng::Texture* capture, const eng::Size& room) {
    if (!capture) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithTexture(capture);
    const float scale = centreOnDrawnPart(sprite, room, 1.f);
    sprite->setScale(scale);
    // Must follow setScale, which sets both axes. The mirroring turns about the anchor, so the
    // drawn part stays centred.
    sprite->setScaleY(-scale);
    return sprite;
}
