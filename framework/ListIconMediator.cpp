/*
 * Turns a source sprite into a strip entry in one pass: addFileName clones the picture, scales and
 * flips it by its name, hangs the optional pictures around it and settles the entry's content
 * size. ListMediator derives the cell size from that content size, so each branch that changes it
 * also changes the spacing in the strip. The icon and the badge are also put into lists in
 * GameData, which hold them beyond this entry's own child list.
 */
#include "framework/ListIconMediator.h"

#include "app/GameData.h"
#include "framework/GameOther.h"
#include "platform/Log.h"

namespace {

// Captured finished dishes: render targets keep their rows bottom up, so they are shown flipped.
bool isFinishedFood(const std::string& name) {
    // Matches anywhere in the name, so a prefix or suffix around the dish name still counts.
    for (const char* dish : {"hanbao_bc", "dangao_bc", "sanmingzhi_bc", "tiantianquan_bc", "pizza_bc"})
        if (name.find(dish) != std::string::npos) return true;
    return false;
}

}  // namespace

ListIconMediator::ListIconMediator() {
    wiresInput_ = false;  // input comes through the strip
}

ListIconMediator* ListIconMediator::create() {
    return eng::createAutoreleased<ListIconMediator>();
}

// The four input handlers are empty here; ListMediator calls them through this type, so a derived
// entry reacts by overriding them.
void ListIconMediator::onBeginTouch(eng::Touch*) {}
void ListIconMediator::onMoveTouch(eng::Touch*) {}
void ListIconMediator::onEndTouch(eng::Touch*) {}
void ListIconMediator::onClick() {}

eng::Sprite* ListIconMediator::getIcon() const {
    // Null until addFileName has added a picture, which includes the case where the clone failed.
    return dynamic_cast<eng::Sprite*>(getChildByTag(kIconTag));
}

void ListIconMediator::addFileName(eng::Sprite* source, const std::string& badge, const std::string& top,
                                   const std::string& bottom) {
    eng::Sprite* icon = GameOther::cloneSprite(source, 1);
    if (!icon) {
        eng::logWarning("list", "list entry without a picture");
        return;
    }
    const std::string name = source->getName();
    setFileName(name);
    addChild(icon, 3, kIconTag);
    setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    const eng::Size iconSize = icon->getContentSize();
    // Starting size, from the unscaled picture: 100 x 80 gives 63 x 130. The badge and the plain
    // case below replace the width.
    setContentSize({iconSize.width * 0.5f + 13, iconSize.height + 50});
    icon->setPosition(0, 0);

    const bool finishedFood = isFinishedFood(name);
    if (finishedFood) {
        icon->setScale(0.35f);
        // The flip must follow setScale, which sets both axes: 0.35 becomes -0.35 on y only.
        icon->setScaleY(-icon->getScaleY());
    } else if (name.find("shousi_bc") != std::string::npos) {
        icon->setScale(0.7f);
        icon->setScaleY(-icon->getScaleY());
    } else if (name.find("zhuangshi") != std::string::npos) {
        icon->setScale(0.9f);
    }
    GameData::getInstance()->listIconSprites.push_back(eng::RefPtr<eng::Sprite>(icon));

    if (!badge.empty()) {
        eng::Sprite* mark = eng::Sprite::create(badge);
        mark->setName(badge);
        mark->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        const eng::Size entry = getContentSize();
        mark->setPosition(entry.width * 0.5f, entry.height * 0.5f + icon->getPositionY());
        // Widened only after the badge was placed, so the badge sits at the middle of the narrower
        // size. With a 100 wide picture and a 30 wide badge the entry grows from 63 to 120.
        setContentSize({iconSize.width * 0.5f + 40 + mark->getContentSize().width, iconSize.height + 50});
        if (badge == "getfree.png") {
            addChild(mark, 4, kRewardBadgeTag);
            mark->setPosition(icon->getPosition());
        } else {
            addChild(mark, 3, kBadgeTag);
        }
        GameData::getInstance()->listRewardLockSprites.push_back(eng::RefPtr<eng::Sprite>(mark));
    }
    if (!top.empty()) {
        eng::Sprite* picture = eng::Sprite::create(top);
        picture->setAnchorPoint({0.5f, 1.f});
        // Reads the size after any badge has widened it, so the top picture is centred on the
        // final width.
        picture->setPosition(getContentSize().width * 0.5f, getContentSize().height);
        addChild(picture, 1);
    }
    if (!bottom.empty()) {
        eng::Sprite* picture = eng::Sprite::create(bottom);
        picture->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        picture->setPosition(0, -iconSize.height * 0.5f);
        addChild(picture, 1);
    }
    // A plain picture gets its full width plus a margin, 140 for one 100 wide; a finished dish is
    // drawn at 0.35 and keeps the narrow 63.
    if (badge.empty() && top.empty() && bottom.empty() && !finishedFood)
        setContentSize({iconSize.width + 40, iconSize.height + 50});
}
