// Flattened sprite copies of dishes and boxes, and the reward badges on lockable items.
#include <gtest/gtest.h>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "framework/GameOther.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "tests/support/GameHarness.h"

using test::GameHarness;

namespace {

// Builds one node of a test tree with a 1 by 1 picture of its own, so a texture comparison can
// tell which part a copy came from. A null parent makes a root.
eng::Sprite* part(const std::string& name, eng::Node* parent, eng::Vec2 at = {}, float scale = 1.f,
                  bool visible = true, int tag = -1) {
    const uint8_t px[4] = {10, 20, 30, 255};
    eng::Sprite* s = eng::Sprite::createWithTexture(eng::Texture::createWithData(px, 1, 1));
    s->setName(name);
    s->setPosition(at);
    s->setScale(scale);
    s->setVisible(visible);
    s->setTag(tag);
    if (parent) parent->addChild(s);
    return s;
}

// "name@x,y*scale" for each child of the copy, in drawing order.
std::vector<std::string> layout(const eng::Node* copy) {
    std::vector<std::string> out;
    for (const eng::Node* c : copy->getChildren()) {
        char buf[128];
        // %g drops trailing zeros, so 0.5 and 2 print just as they stand in the expected lists.
        std::snprintf(buf, sizeof buf, "%s@%g,%g*%g,%g", c->getName().c_str(), c->getPositionX(), c->getPositionY(),
                      c->getScaleX(), c->getScaleY());
        out.emplace_back(buf);
        // With every child at the same z, the order of adding alone decides what is drawn on top.
        // That is why the tests compare whole ordered lists.
        EXPECT_EQ(c->getLocalZOrder(), 0);
        EXPECT_EQ(c->getChildrenCount(), 0u) << "copies are flat";
    }
    return out;
}

using Parts = std::vector<std::string>;

class SpriteCopyTest : public ::testing::Test {
protected:
    // A new fixture, and with it a new harness, is made for each test.
    GameHarness game;
};

TEST_F(SpriteCopyTest, CopyKeepsPictureTurnFlipsAnchorNameAndOnlyTheVerticalScale) {
    // No horizontal scale here is 1, so a copy that took it over would show. The negative vertical
    // values check that the sign is kept as well.
    for (auto [sx, sy] : {std::pair{2.f, 0.5f}, {0.4f, -0.7f}, {-1.f, -2.f}}) {
        SCOPED_TRACE(sy);
        eng::Node* holder = eng::Node::create();
        eng::Sprite* source = part("dish", holder);
        source->setScale(sx, sy);
        source->setRotation(33.f);
        source->setFlippedX(true);
        source->setFlippedY(true);
        source->setAnchorPoint({0.25f, 0.75f});
        // The source has no children, so all four modes must give the same result; mode 0 is
        // included to show that the root is copied in any case.
        for (int mode : {1, 2, 3, 0}) {
            eng::Sprite* copy = GameOther::cloneSprite(source, mode);
            ASSERT_NE(copy, nullptr);
            // The source sits in a holder, but the copy comes back without a parent for the caller
            // to place.
            EXPECT_EQ(copy->getParent(), nullptr);
            EXPECT_EQ(copy->getTexture(), source->getTexture());
            EXPECT_EQ(copy->getName(), "dish");
            EXPECT_FLOAT_EQ(copy->getScaleX(), 1.f);
            EXPECT_FLOAT_EQ(copy->getScaleY(), sy);
            EXPECT_FLOAT_EQ(copy->getRotation(), 33.f);
            EXPECT_TRUE(copy->isFlippedX());
            EXPECT_TRUE(copy->isFlippedY());
            EXPECT_EQ(copy->getAnchorPoint(), eng::Vec2(0.25f, 0.75f));
            EXPECT_EQ(copy->getChildrenCount(), 0u);
        }
    }
    EXPECT_EQ(GameOther::cloneSprite(nullptr, 1), nullptr);
}

TEST_F(SpriteCopyTest, ModeOneTakesEachPartsVisibleVariantAtThePartsPlace) {
    eng::Sprite* dish = part("dish", nullptr);
    eng::Sprite* bun = part("bun", dish, {10, 20}, 0.5f, true, 7);
    part("bun1", bun, {99, 99}, 3.f, false);
    // The variants' own place and scale are decoys: 99,99 or a scale of 3 in the result would mean
    // the copy took them from the variant and not from the part.
    eng::Sprite* chosen = part("bun2", bun, {99, 99}, 3.f, true, 8);
    part("bun3", bun, {99, 99}, 3.f, false);
    eng::Sprite* sauce = part("sauce", dish, {30, 40}, 2.f, false);  // hidden part, visible variant
    part("sauce1", sauce, {}, 1.f, true);
    // A second visible variant, which must be passed over: the first one wins.
    part("sauce2", sauce, {}, 1.f, true);
    eng::Sprite* cheese = part("cheese", dish, {1, 2}, 1.f, false);  // hidden, no visible variant
    part("cheese1", cheese, {}, 1.f, false);
    eng::Node* group = eng::Node::create();  // a plain node: only its sprite variant is copied
    group->setName("group");
    group->setPosition(5, 6);
    dish->addChild(group);
    part("group1", group);
    part("top", dish, {50, 60}, 1.5f);

    eng::Sprite* copy = GameOther::cloneSprite(dish, 1);
    // A variant comes before its part, so bun is drawn over bun2. Hidden sauce gives only its
    // variant, cheese gives nothing, and top, which has no variants, gives itself.
    EXPECT_EQ(layout(copy), (Parts{"bun2@10,20*0.5,0.5", "bun@10,20*0.5,0.5", "sauce1@30,40*2,2",
                                   "group1@5,6*1,1", "top@50,60*1.5,1.5"}));
    auto* first = static_cast<eng::Sprite*>(copy->getChildren()[0]);
    EXPECT_EQ(first->getTexture(), chosen->getTexture());
    // Place and scale come from the part, but picture and tag stay those of the variant.
    EXPECT_EQ(first->getTag(), 8);
    EXPECT_EQ(copy->getChildren()[1]->getTag(), 7);
}

TEST_F(SpriteCopyTest, ModeTwoPutsCompartmentContentsAtTheCompartment) {
    eng::Sprite* box = part("box", nullptr);
    // The place and the 0.5 scale of the tray must not be worked into its compartments: left is
    // expected at 10,20, not shifted by 100,200 or halved.
    eng::Sprite* tray = part("tray", box, {100, 200}, 0.5f);
    eng::Sprite* left = part("left", tray, {10, 20}, 1.f);
    left->setScale(0.8f, 0.6f);
    left->setRotation(15.f);
    part("rice", left, {99, 99}, 0.9f);
    part("hidden", left, {99, 99}, 1.f, false);
    part("egg", left, {99, 99}, 1.1f);
    // Hiding a compartment drops only its own picture; the fish inside is still copied.
    eng::Sprite* right = part("right", tray, {30, 40}, 1.f, false);
    part("fish", right, {99, 99}, 0.7f);
    part("lid", box, {7, 8}, 2.f, false);

    eng::Sprite* copy = GameOther::cloneSprite(box, 2);
    // Inner parts come first: contents, then their compartment, then the tray. Contents keep their
    // own scale but move to the compartment's place. Unlike the root, the children keep their
    // horizontal scale too, as 0.8,0.6 shows.
    EXPECT_EQ(layout(copy), (Parts{"rice@10,20*0.9,0.9", "egg@10,20*1.1,1.1", "left@10,20*0.8,0.6",
                                   "fish@30,40*0.7,0.7", "tray@100,200*0.5,0.5"}));
    // Index 2 is left, which keeps its turn; rice at index 0 does not take it over.
    EXPECT_FLOAT_EQ(copy->getChildren()[2]->getRotation(), 15.f);
    EXPECT_FLOAT_EQ(copy->getChildren()[0]->getRotation(), 0.f);
}

TEST_F(SpriteCopyTest, ModeThreeCopiesVisibleChildrenAndOtherModesNone) {
    eng::Sprite* sushi = part("sushi", nullptr);
    part("rice", sushi, {1, 2}, 0.5f);
    eng::Sprite* roll = part("roll", sushi, {3, 4}, 1.f, false);
    // The child of a hidden part, which must not appear either.
    part("seaweed", roll);
    part("fish", sushi, {5, 6}, 2.f);

    EXPECT_EQ(layout(GameOther::cloneSprite(sushi, 3)), (Parts{"rice@1,2*0.5,0.5", "fish@5,6*2,2"}));
    // A mode outside 1 to 3 still returns a copy of the root, just without children.
    EXPECT_TRUE(layout(GameOther::cloneSprite(sushi, 0)).empty());
    EXPECT_TRUE(layout(GameOther::cloneSprite(sushi, 4)).empty());
}

TEST_F(SpriteCopyTest, BadgeOnlyWithACachedVideoAndOnlyOnce) {
    eng::Node* item = part("cover", nullptr);
    item->setContentSize({120, 80});
    item->setRotation(30.f);
    item->setLocalZOrder(4);
    // A reference to the live list, so later checks see badges added after this line.
    auto& badges = GameData::getInstance()->rewardLockSprites;

    ASSERT_FALSE(ADManager::getCacheRewardState());
    GameOther::setRewardLockSprite(item);
    EXPECT_FALSE(GameOther::isRewardLock(item));
    EXPECT_TRUE(badges.empty());

    // From here on a video counts as cached, which the calls above lacked.
    ADManager::rewardCacheCallback(true, 3);
    GameOther::setRewardLockSprite(item);
    // The repeated call must find the badge already there, and the null call after it must do
    // nothing; both are covered by the single entry expected in the list.
    GameOther::setRewardLockSprite(item);
    GameOther::setRewardLockSprite(nullptr);
    EXPECT_TRUE(GameOther::isRewardLock(item));
    ASSERT_EQ(badges.size(), 1u);
    eng::Sprite* badge = badges[0];
    EXPECT_EQ(badge->getParent(), item);
    EXPECT_EQ(badge->getName(), "RewardLock");
    EXPECT_EQ(badge->getFileName(), "getfree.png");
    EXPECT_NE(badge->getTexture(), nullptr);
    // The opposite of the item's 30 degrees, so the badge stands upright on a turned item.
    EXPECT_FLOAT_EQ(badge->getRotation(), -30.f);
    // The middle of the item's 120 by 80 content size.
    EXPECT_EQ(badge->getPosition(), eng::Vec2(60, 40));
    EXPECT_EQ(badge->getLocalZOrder(), 4);

    eng::Node* grandchildOnly = eng::Node::create();  // a badge further down does not count
    eng::Node* inner = eng::Node::create();
    grandchildOnly->addChild(inner);
    // Puts the badge on the inner node, two levels below the one asked about, since the lookup
    // covers direct children only.
    GameOther::setRewardLockSprite(inner);
    EXPECT_FALSE(GameOther::isRewardLock(grandchildOnly));
    EXPECT_FALSE(GameOther::isRewardLock(nullptr));
}

}  // namespace
