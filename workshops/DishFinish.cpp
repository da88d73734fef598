/*
 * Counts a finished dish and turns its node into a picture held by the game state. A touch goes to
 * the menu bar first; the first press of Next raises the food count, runs the room's callback and
 * sends the bar away. Captures by dish name look up the node, settle a size and pass both on to
 * the general capture, which appends its target to the shared picture list.
 */
#include "workshops/DishFinish.h"

#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/Log.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "workshops/WorkshopKit.h"

namespace {
constexpr const char* kLogTag = "workshop";
}  // namespace

DishFinish::Menu DishFinish::menuTouchDown(eng::Touch* touch, eng::Node* promptBack,
                                           const std::function<void()>& capture) {
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    // Without a game scene both flags are false.
    const bool again = GameScene::gameScene && GameScene::gameScene->getMenuFlagAgain();
    const bool next = GameScene::gameScene && GameScene::gameScene->getMenuFlagNext();
    if (!menu || !menu->menuButton1(touch, false, again, next)) return Menu::Missed;
    if (!menu->getNextPressed()) return Menu::Hit;
    // The flag is set before the callback runs, so later touches on Next still return Finished but
    // change nothing.
    if (!finished_) {
        finished_ = true;
        GameData::getInstance()->setFoodNum(GameData::getInstance()->getFoodNum() + 1);
        capture();
        menu->backMenuFunc(promptBack);
    }
    return Menu::Finished;
}

DishFinish::Size DishFinish::tallerThan(const eng::Node* dish) {
    const eng::Size s = dish ? dish->getContentSize() : eng::Size();
    // The pixel size drops fractions while the content size keeps them without the extra 100: a
    // 400.5 x 300.5 dish gives 400 x 400 pixels and content 400.5 x 300.5.
    return {static_cast<int>(s.width), static_cast<int>(s.height + 100.f), s};
}

DishFinish::Size DishFinish::fixed(int width, int height) {
    return {width, height, {static_cast<float>(width), static_cast<float>(height)}};
}

eng::RenderTarget* DishFinish::capture(eng::Node* dish, eng::Node* uiNode, const std::string& name, const Size& size,
                                       int cloneMode) {
    auto* sprite = dynamic_cast<eng::Sprite*>(dish);
    // The cast also yields null for a null dish, so the parent is read only on a real node.
    if (!sprite || !uiNode || !dish->getParent()) {
        eng::logError(kLogTag, "no dish to capture as \"" + name + "\"");
        return nullptr;
    }
    // A flat copy takes the dish's place on screen while the dish itself is drawn at the origin.
    if (eng::Sprite* copy = GameOther::cloneSprite(sprite, cloneMode)) {
        // Must be read before the dish moves to the origin below; going through world space
        // carries the place from the dish's parent to uiNode.
        const eng::Vec2 world = dish->getParent()->convertToWorldSpace(dish->getPosition());
        copy->setPosition(uiNode->convertToNodeSpace(world));
        copy->setVisible(true);
        uiNode->addChild(copy);
    }
    eng::RenderTarget* target = eng::RenderTarget::create(size.width, size.height);
    target->setContentSize(size.content);
    dish->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    dish->setPosition(0.f, 0.f);
    target->beginWithClear(0.f, 0.f, 0.f, 0.f);
    target->visit(dish);
    target->end();
    dish->setVisible(false);
    target->setName(name);
    GameData::getInstance()->dishPictures.push_back(target);
    return target;
}

eng::RenderTarget* DishFinish::captureDishGroup(eng::Node* uiNode, const std::string& dishName,
                                                std::optional<Size> size) {
    eng::Node* dish = WorkshopKit::childAt(uiNode, dishName + "/2/" + dishName);
    if (!dish) {
        eng::logError(kLogTag, "no dish group \"" + dishName + "/2/" + dishName + "\" to capture");
        return nullptr;
    }
    return capture(dish, uiNode, dishName + "_bc", size ? *size : tallerThan(dish));
}

eng::Node* DishFinish::doneButton() {
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    auto* button = menu ? dynamic_cast<eng::Sprite*>(menu->getChildByName("backMenuSprite")) : nullptr;
    // The button counts as done by its current picture, not merely by being there.
    return button && button->getFileName() == kDonePicture ? button : nullptr;
}
