/*
 * Helpers for a strip of tappable items: they slide it in, find what a finger hit, choose the hint
 * and manage the reward badges. The lockable items and their badges live in two GameData lists, so
 * a room calls setLockableItems first, then addBadges, then takeReward on a badged tap, and
 * forgetRoom as it leaves. The flags belong to the caller, which stores them again after
 * takeReward has changed them.
 */
#include "bento/ChoiceRoom.h"

#include <algorithm>
#include <cmath>

#include "app/ADManager.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"

namespace {

bool isInside(const eng::Node* node, const eng::Node* root) {
    for (; node; node = node->getParent())
        if (node == root) return true;
    return false;
}

}  // namespace

void ChoiceRoom::slideIn(eng::Node* page) {
    if (!page) return;
    page->setPositionX(-768.f);
    page->runAction(eng::MoveTo::create(3.f, {0.f, page->getPositionY()}));
}

bool ChoiceRoom::offerToMenu(eng::Touch* touch) {
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    const GameScene* scene = GameScene::gameScene;
    return menu && scene && menu->menuButton1(touch, false, scene->getMenuFlagAgain(), scene->getMenuFlagNext());
}

eng::Node* ChoiceRoom::hitStrip(eng::Node* layoutRoot, const char* rightArrow, const char* leftArrow, eng::Node* page,
                                const eng::Vec2& at) {
    for (const char* arrow : {rightArrow, leftArrow}) {
        eng::Node* n = GameReaderManager::getNodeFromParent(layoutRoot, arrow);
        if (GameOther::getIsClickNode(n, at)) return n;
    }
    if (!page) return nullptr;
    const auto& items = page->getChildren();
    // Later children are drawn over earlier ones, so the search runs backwards and the item seen
    // on top wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (GameOther::getIsClickNode(*it, at)) return *it;
    return nullptr;
}

void ChoiceRoom::setLockableItems(const std::vector<eng::Node*>& items) {
    GameData* data = GameData::getInstance();
    data->rewardLockSprites.clear();
    data->rewardItems = items;
}

void ChoiceRoom::addBadges(const GameData::FlagList& flags) {
    const std::vector<eng::Node*>& items = GameData::getInstance()->rewardItems;
    // Item i belongs to flag i, and the shorter list ends the loop: three items with two flags
    // leave the third without a badge.
    for (std::size_t i = 0; i < items.size() && i < flags.size(); ++i)
        if (!flags[i]) GameOther::setRewardLockSprite(items[i]);
}

void ChoiceRoom::takeReward(eng::Node* item, GameData::FlagList& flags) {
    GameData* data = GameData::getInstance();
    auto& badges = data->rewardLockSprites;
    const auto& items = data->rewardItems;
    const auto at = std::find(items.begin(), items.end(), item);
    // For an item outside the list, k equals the list's size and no flag changes. With three items
    // and the second one tapped, k is 1 and only flags[1] turns true.
    const std::size_t k = static_cast<std::size_t>(at - items.begin());
    if (at != items.end() && k < flags.size()) flags[k] = true;

    if (ADManager::rewardCount < 2) {
        // The other items become usable for the rest of this visit; only this one is recorded.
        for (eng::Sprite* badge : badges) badge->removeFromParent();
        badges.clear();
    } else {
        // Unlocked items get no badge, so a badge's position need not match its item's; the parent
        // identifies it.
        const auto badge = std::find_if(badges.begin(), badges.end(),
                                        [item](eng::Sprite* b) { return b->getParent() == item; });
        if (badge != badges.end()) {
            (*badge)->removeFromParent();
            badges.erase(badge);
        }
    }
    // The item's own badge goes in any case, so that the next tap opens it.
    if (eng::Node* left = item->getChildByName(GameOther::kRewardLockName)) left->removeFromParent();
    ADManager::showRewardInterstial();
}

// The check climbs from each node towards the room, so call this while the strip still hangs in
// it; nodes already detached would stay in the lists.
void ChoiceRoom::forgetRoom(const eng::Node* room) {
    GameData* data = GameData::getInstance();
    std::erase_if(data->rewardItems, [room](eng::Node* n) { return isInside(n, room); });
    std::erase_if(data->rewardLockSprites, [room](eng::Sprite* s) { return isInside(s, room); });
}


HintStep ChoiceRoom::stripHint(eng::Node* layoutRoot, const std::vector<eng::Node*>& wanted, const char* rightArrow,
                               const char* leftArrow) {
    const float width = eng::Director::getInstance()->getWinSize().width;
    std::vector<std::pair<float, eng::Node*>> byPlace;
    for (eng::Node* item : wanted)
        if (item) byPlace.emplace_back(IdleHint::windowBox(item).getMidX(), item);
    if (byPlace.empty()) return HintStep::none();
    std::stable_sort(byPlace.begin(), byPlace.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    eng::Node* left = GameReaderManager::getNodeFromParent(layoutRoot, leftArrow);
    eng::Node* right = GameReaderManager::getNodeFromParent(layoutRoot, rightArrow);
    bool leftOfWindow = false;
    eng::Node* nearest = nullptr;
    float nearestAway = 0.f;
    // With a window 768 wide and middles at 100, 400 and 900, the first two lie 284 and 16 from
    // the centre at 384 and the third is out of view, so 400 wins. Of two equally near items the
    // left one stays chosen.
    for (const auto& [x, item] : byPlace) {
        if (x < 0.f) {
            leftOfWindow = true;
        } else if (x <= width && (!nearest || std::abs(x - width * 0.5f) < nearestAway)) {
            nearest = item;
            nearestAway = std::abs(x - width * 0.5f);
        }
    }
    if (nearest) return HintStep::tap(nearest, {left, right});
    // No wanted item's middle is in the window here. A single one beyond the left edge is enough
    // to choose the left arrow; otherwise they all stand to the right.
    const char* arrow = leftOfWindow ? leftArrow : rightArrow;
    return HintStep::tap(GameReaderManager::getNodeFromParent(layoutRoot, arrow));
}
