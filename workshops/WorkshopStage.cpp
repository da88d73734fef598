/*
 * Binds a room to its own dish stage in the shared layout and runs the prompt panel. start() has
 * to come first: it sets the stage, dish name and panel that the lookups and promptTouchDown()
 * work from. The node pointers kept here are plain ones and hold no reference, so the nodes must
 * stay alive while this object is used.
 */
#include "workshops/WorkshopStage.h"

#include "app/ADManager.h"
#include "app/MenuLayer.h"
#include "framework/GameDropMediator.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"
#include "workshops/WorkshopKit.h"

void WorkshopStage::start(GameDropMediator* room, eng::Node* uiNode, const std::string& dishName,
                          const std::vector<std::string>& requiredPaths) {
    uiNode_ = uiNode;
    dishName_ = dishName;
    stage_ = WorkshopKit::showOnlyDish(uiNode, dishName);
    // A missing stage is only logged; the panel, banner and interstitial are still set up, and
    // stage() stays null.
    if (!stage_)
        eng::logError("workshop", "the shared UI layout has no dish stage \"" + dishName + "\"");
    else
        WorkshopKit::reportMissing(stage_, requiredPaths, "the " + dishName + " dish stage");

    promptPanel_ = GameReaderManager::getNodeReaderFile("zhizuo_UI2.csb", "bottom", 2);
    room->addChild(promptPanel_, 2);
    promptPanel_->setVisible(false);

    ADManager::showBanner();
    room->scheduleOnce([](float) { ADManager::showCBInterstial(); }, 0.5f, "workshop.interstitial");
}

eng::Node* WorkshopStage::workTable() const { return GameReaderManager::getNodeFromParent(stage_, "1"); }
eng::Node* WorkshopStage::dishGroup() const { return WorkshopKit::child(stage_, {"2", dishName_.c_str()}); }
eng::Node* WorkshopStage::at(const std::string& path) const { return WorkshopKit::childAt(stage_, path); }
eng::Sprite* WorkshopStage::spriteAt(const std::string& path) const { return dynamic_cast<eng::Sprite*>(at(path)); }

eng::Node* WorkshopStage::promptBack() const {
    return GameReaderManager::getNodeFromParent(promptPanel_, "tishikuang2_zhizuo");
}

// The result is either false, for a touch the close button used up, or empty; it is never true.
std::optional<bool> WorkshopStage::promptTouchDown(GameDropMediator* room, eng::Touch* touch) const {
    const eng::Vec2 at = touch->getLocation();
    eng::Node* back = promptBack();
    // A hit on the back button does not return: the close button is still tested, and the result
    // is empty unless that one is hit too.
    if (GameOther::getIsClickNode(back, at) && MenuLayer::gameMenuLayer) MenuLayer::gameMenuLayer->_backMenuFunc(back);
    if (GameOther::getIsClickNode(GameReaderManager::getNodeFromParent(promptPanel_, "tishikuang3_zhizuo"), at)) {
        promptPanel_->setVisible(false);
        if (MenuLayer::gameMenuLayer) room->setMenuLayerTouch(MenuLayer::gameMenuLayer, touch);
        return false;
    }
    return std::nullopt;
}
