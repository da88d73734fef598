#include "contest/PrintScreen.h"

#include "app/ADManager.h"
#include "app/PrintScreenManager.h"
#include "framework/GameOther.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"

namespace {

// The picture's name (without ".png") names the node, so scripts and tests can find it.
eng::Sprite* addPicture(eng::Node* parent, const std::string& picture, eng::Vec2 anchor, eng::Vec2 position) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    sprite->setName(picture.substr(0, picture.rfind('.')));
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

}  // namespace

PrintScreen* PrintScreen::create() { return eng::createAutoreleased<PrintScreen>(); }

bool PrintScreen::init() {
    if (!GameMediator::init()) return false;
    setName("PrintScreen");
    return true;
}

void PrintScreen::onEnter() {
    ADManager::hideBanner();
    onRun();
    GameMediator::onEnter();
}

void PrintScreen::onExit() {
    ADManager::showBanner();
    GameMediator::onExit();
}

void PrintScreen::onRun() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    // 1. The veil dims the room.
    eng::LayerColor* veil = eng::LayerColor::create({0, 0, 0, 255}, W, H);
    veil->setName(kVeilName);
    veil->setOpacity(0);
    addChild(veil);
    veil->runAction(eng::FadeTo::create(0.5f, kVeilOpacity));
    // 2. The frame fills the window; its scales place everything else.
    eng::Sprite* frame = addPicture(this, kFramePicture, {0.5f, 0.5f}, {W / 2, H / 2});
    const eng::Size frameSize = frame->getContentSize();
    const float fx = frameSize.width > 0 ? W / frameSize.width : 1.f;
    const float fy = frameSize.height > 0 ? H / frameSize.height : 1.f;
    frame->setScale(fx, fy);
    // 3. A one-pixel white picture stretched to leave the frame's border.
    addPicture(this, kWhitePicture, {0.5f, 0.5f}, {W / 2, H / 2})->setScale(W - 60 * fx, H - 60 * fy);
    // 4. The photo. Its target is shared by every photo screen; a screen not yet gone may still hold it.
    eng::RenderTarget* photo = PrintScreenManager::getInstance()->printScreen();
    photo->removeFromParentAndCleanup(false);
    photo->setAnchorPoint({0.5f, 0.5f});
    photo->setPosition(W / 2, H / 2 + 25 * fy);
    photo->setScale(0.85f);
    addChild(photo);
    // 5. to 8. The buttons.
    closeSprite = addPicture(this, kClosePicture, {0.5f, 0.5f}, {W - 30 * fx, H - 30 * fy});
    mailSprite = addPicture(this, kMailPicture, {0.f, 0.f}, {60 * fx, 45 * fy});
    shareSprite = addPicture(this, kSharePicture, {0.5f, 0.f}, {W / 2, 45 * fy});
    shareSprite->setVisible(false);
    saveSprite = addPicture(this, kSavePicture, {1.f, 0.f}, {W - 60 * fx, 45 * fy});
}

bool PrintScreen::onTouchBegan(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 at = touch->getLocation();
    PrintScreenManager* photo = PrintScreenManager::getInstance();
    if (GameOther::getIsClickNode(closeSprite, at)) {
        // Leaving the scene may free this screen; it is kept until the handler is done.
        eng::RefPtr<PrintScreen> keep(this);
        removeFromParent();
    } else if (GameOther::getIsClickNode(shareSprite, at)) {
        photo->sharePrintScreen();
    } else if (GameOther::getIsClickNode(saveSprite, at)) {
        photo->savePrintScreen();
    } else if (GameOther::getIsClickNode(mailSprite, at)) {
        photo->sendEmailPrintScreen();
    }
    return true;
}

void PrintScreen::onTouchMoved(eng::Touch*, eng::Event*) {}
void PrintScreen::onTouchEnded(eng::Touch*, eng::Event*) {}
void PrintScreen::onTouchCancelled(eng::Touch*, eng::Event*) {}
