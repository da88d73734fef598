#include "bento/BianDangHe.h"

#include <cmath>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "bento/ChoiceRoom.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/ActionComposite.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Touch.h"

BianDangHe* BianDangHe::biandangheInstance = nullptr;

void BianDangHe::resetStatics() {
    biandangheInstance = nullptr;
}

namespace {

// The boxes that can carry a reward badge, in flag order.
constexpr int kLockableTags[] = {2, 4, 6, 8, 10};

}  // namespace

BianDangHe* BianDangHe::create() { return eng::createAutoreleased<BianDangHe>(); }

bool BianDangHe::init() { return GameDropMediator::init(); }

void BianDangHe::onEnter() {
    biandangheInstance = this;
    GameDropMediator::onEnter();
    Run();
}

void BianDangHe::onExit() {
    // A newer box choice room (the menu's refresh) has already taken over when this one leaves.
    if (biandangheInstance == this) biandangheInstance = nullptr;
    ADManager::clearBadgeHandler(this);
    ChoiceRoom::forgetRoom(this);
    GameDropMediator::onExit();
}

eng::Node* BianDangHe::getBoxPage() const { return GameReaderManager::getNodeFromParent(layoutRoot, kPage); }

void BianDangHe::Run() {
    // The room host loads this same layout as the shared UI; only the room's own copy, which
    // scrolls, is shown.
    if (readerUINode) readerUINode->setVisible(false);
    // 1.
    layoutRoot = GameReaderManager::getNodeReaderFile(kLayoutFile, "bottom", 2);
    addChild(layoutRoot);
    // 2.
    const int dishes = GameData::getInstance()->getFoodNum();
    if (dishes < 2) buildHintOverlay();
    // 3. The prompt panel of the workshops is never shown here, so it is not loaded.
    // 4.
    if (dishes > 1) {
        boxesActive = true;
        onInitPage();
    }
    // 5.
    ADManager::showBanner();
    // 6.
    initRewardNode();
    addRewardIcon();
    ADManager::setBadgeHandler(this, [] { addRewardIcon(); });
    idleHint.attach(this, [this] { return nextHintStep(); });
}

HintStep BianDangHe::nextHintStep() const {
    // The arrow stays off the words above the back button.
    if (hintOverlay)
        return HintStep::tap(GameReaderManager::getNodeFromParent(hintOverlay, kBackButton),
                             {GameReaderManager::getNodeFromParent(hintOverlay, kMessage)});
    eng::Node* page = getBoxPage();
    if (!page || !boxesActive || page->getNumberOfRunningActions() > 0) return HintStep::none();
    std::vector<eng::Node*> free;
    for (int tag = 1; tag <= kBoxCount; ++tag)
        if (eng::Node* box = page->getChildByTag(tag); box && !GameOther::isRewardLock(box)) free.push_back(box);
    HintStep step = ChoiceRoom::stripHint(layoutRoot, free, kArrowRight, kArrowLeft);
    step.keepClear.push_back(GameReaderManager::getNodeFromParent(layoutRoot, kBanner));
    return step;
}

void BianDangHe::buildHintOverlay() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // 1.
    hintOverlay = GameReaderManager::getNodeReaderFile(kOverlayFile, "bottom", 1);
    addChild(hintOverlay);
    hintOverlay->setPosition(win.width / 2, win.height / 2);
    // 2.
    eng::Node* message = GameReaderManager::getNodeFromParent(hintOverlay, kMessage);
    eng::Node* button = GameReaderManager::getNodeFromParent(hintOverlay, kBackButton);
    for (eng::Node* n : {message, button})
        if (n) n->setVisible(false);
    // 3. and 5. The veil fades in.
    if (eng::Node* veil = GameReaderManager::getNodeFromParent(hintOverlay, "heidi")) {
        veil->addChild(eng::LayerColor::create({0, 0, 0, 104}, std::trunc(win.width), std::trunc(win.height)));
        veil->setPosition(0.f, 0.f);
        veil->setOpacity(0);
        veil->runAction(eng::FadeTo::create(0.5f, 150));
    }
    // 4. The lock pops in.
    if (eng::Node* lock = GameReaderManager::getNodeFromParent(hintOverlay, "suo_")) {
        lock->setScale(0.f);
        lock->runAction(eng::ScaleTo::create(0.5f, 1.f));
    }
    // 6.
    hintOverlay->runAction(eng::Sequence::create(eng::DelayTime::create(3.f), eng::CallFunc::create([message, button] {
        for (eng::Node* n : {message, button})
            if (n) n->setVisible(true);
    })));
}

void BianDangHe::onInitPage() {
    setPageMaxNum(2);
    if (getPageMaxNum() == 1) return;
    layoutRoot->setVisible(true);
    ChoiceRoom::slideIn(getBoxPage());
}

void BianDangHe::decodePage(bool right) {
    eng::Node* page = getBoxPage();
    if (!page) return;
    const float x = page->getPositionX();
    const float y = page->getPositionY();
    if (right && x <= kRightEnd) {
        pageTurnAllowed = true;
        return;
    }
    eng::FiniteTimeAction* move = nullptr;
    if (right) {
        move = eng::MoveBy::create(1.f, {-kPageStep, 0.f});
    } else if (x >= 0.f) {  // the bounce at the start
        move = eng::Sequence::create(eng::MoveTo::create(1.f, {10.f, y}), eng::DelayTime::create(0.1f),
                                     eng::MoveTo::create(1.f, {0.f, y}));
    } else {
        move = eng::MoveBy::create(1.f, {kPageStep, 0.f});
    }
    page->runAction(eng::Sequence::create(move, eng::CallFunc::create([this] { pageTurnAllowed = true; })));
}

void BianDangHe::initRewardNode() {
    eng::Node* page = getBoxPage();
    std::vector<eng::Node*> items;
    if (page)
        for (int tag : kLockableTags)
            if (eng::Node* box = page->getChildByTag(tag)) items.push_back(box);
    ChoiceRoom::setLockableItems(items);
}

void BianDangHe::addRewardIcon() {
    if (!biandangheInstance) return;
    ChoiceRoom::addBadges(GameData::getInstance()->gethuazhuang1ADVector());
}

// --- touches --------------------------------------------------------------------------------

bool BianDangHe::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    // 1.
    currentTouch = touch;
    currentEvent = event;
    if (getClickTargetNode() || getDropTargetNode()) return false;
    touchDownPoint = touch->getLocation();
    // 2.
    if (!layoutRoot) return false;
    const eng::Vec2 at = touch->getLocation();
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    // 3. The hint overlay's button leads back to the food choice.
    if (hintOverlay && menu) {
        eng::Node* button = GameReaderManager::getNodeFromParent(hintOverlay, kBackButton);
        if (GameOther::getIsClickNode(button, at)) menu->_backMenuFunc(button);
    }
    // 4.
    if (!boxesActive) return false;
    // 5.
    if (ChoiceRoom::offerToMenu(touch)) return true;
    // 6.
    eng::Node* hit = ChoiceRoom::hitStrip(layoutRoot, kArrowRight, kArrowLeft, getBoxPage(), at);
    setClickTargetNode(hit);
    // 7.
    if (menu) setMenuLayerTouch(menu, touch);
    return hit != nullptr;
}

void BianDangHe::onTouchMoved(eng::Touch*, eng::Event*) {}

void BianDangHe::onTouchEnded(eng::Touch* touch, eng::Event*) {
    eng::Node* target = getClickTargetNode();
    // 1.
    const bool tap = GameOther::isTap(touchDownPoint, touch->getLocation());
    // 2. A badged box: the video unlocks it; the next tap chooses it.
    if (tap && target && GameOther::isRewardLock(target) && biandangheInstance) {
        GameData* data = GameData::getInstance();
        GameData::FlagList flags = data->gethuazhuang1ADVector();
        ChoiceRoom::takeReward(target, flags);
        data->sethuazhuang1ADVector(flags);
        setClickTargetNode(nullptr);
        return;
    }
    // 3.
    if (!target) return;
    if (!tap) {
        setClickTargetNode(nullptr);
        return;
    }
    // 4. Arrow taps count while the strip rests at its start or after the last move ended.
    const std::string& name = target->getName();
    eng::Node* page = getBoxPage();
    const int x = page ? static_cast<int>(page->getPositionX()) : 0;
    const bool accepted = x == 0 || pageTurnAllowed;
    if (name == kArrowLeft) {
        if (accepted) {
            decodePage(false);
            pageTurnAllowed = false;
        }
    } else if (name == kArrowRight) {
        if (accepted) {
            decodePage(true);
            // At the right end the step only lets the next tap in.
            if (x >= -2329) pageTurnAllowed = false;
        }
    } else if (name != kTableTop) {
        // 5. A box.
        GameData::getInstance()->setBianDangHeIndex(target->getTag());
        ADManager::hideBanner();
        GameOther::setLoading(GameScene::gameScene, kRoomArrangement);
    }
    // 6.
    setClickTargetNode(nullptr);
}

// A cancelled touch never lifts: forget its target so the next touch is heard.
void BianDangHe::onTouchCancelled(eng::Touch*, eng::Event*) { setClickTargetNode(nullptr); }
