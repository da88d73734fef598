/*
 * Runs a room where tapping one of six covers on a strip loads the matching workshop. Entering
 * calls Run, which loads the layout, lists and badges the lockable covers and ticks the finished
 * dishes. A touch-down stores the node it hit as the click target, and the lift acts on that node:
 * a badged cover starts the reward, another cover opens its room, an arrow scrolls. Dragging is
 * ignored. Static callbacks reach the room through instance, which Run sets and onExit clears.
 */
#include "bento/XuanZheFood.h"

#include <iterator>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "bento/ChoiceRoom.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/ActionComposite.h"
#include "platform/Actions.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"
#include "workshops/WorkshopKit.h"

XuanZheFood* XuanZheFood::instance = nullptr;

void XuanZheFood::resetStatics() {
    instance = nullptr;
}

namespace {

// The name is the node's name in the layout. The room is both the scene to load and the index into
// WorkshopKit's dish names, so those two numberings must agree.
struct Cover {
    const char* name;
    int room;
};

// The six covers and the workshop each opens.
constexpr Cover kCovers[] = {
    {"bolizhao_shiwu_hanbao", kRoomHamburger},     {"bolizhao_shiwu_pizza", kRoomPizza},
    {"bolizhao_shiwu_dangao", kRoomCake},          {"bolizhao_shiwu_shouzi", kRoomSushi},
    {"bolizhao_shiwu_sanmingzhi", kRoomSandwich},  {"bolizhao_shiwu_tiantianquan", kRoomDonut},
};

// The covers that can carry a reward badge, in flag order.
constexpr const char* kLockableCovers[] = {"bolizhao_shiwu_pizza", "bolizhao_shiwu_shouzi",
                                           "bolizhao_shiwu_tiantianquan"};

// The dish stages of the shared UI, which this room does not show.
constexpr const char* kDishStages[] = {"hanbao", "pizza", "dangao", "shousi", "tiantianquan", "sanmingzhi"};

// The character's reactions by the drawn number; 4..8 all idle.
constexpr const char* kReactions[] = {"chijing", "chixuchijing", "xiao", "chixuxiao"};

}  // namespace

XuanZheFood* XuanZheFood::create() { return eng::createAutoreleased<XuanZheFood>(); }

bool XuanZheFood::init() { return GameDropMediator::init(); }

void XuanZheFood::onEnter() {
    GameDropMediator::onEnter();
    Run();
}

void XuanZheFood::onExit() {
    // A newer food choice room (the menu's refresh) has already taken over when this one leaves.
    if (instance == this) instance = nullptr;
    ADManager::clearBadgeHandler(this);
    // The lists in GameData outlive the room, so its covers have to come out of them before the
    // nodes go.
    ChoiceRoom::forgetRoom(this);
    GameDropMediator::onExit();
}

eng::Node* XuanZheFood::getFoodPage() const { return GameReaderManager::getNodeFromParent(layoutRoot, kPage); }

int XuanZheFood::roomForCover(const std::string& name) {
    for (const Cover& c : kCovers)
        if (name == c.name) return c.room;
    return -1;
}

void XuanZheFood::Run() {
    // 1.
    instance = this;
    setPageMaxNum(2);
    // 2.
    for (const char* stage : kDishStages)
        if (eng::Node* n = GameReaderManager::getNodeFromParent(readerUINode, stage)) n->setVisible(false);
    // 3. The character walks in from the right edge after a second.
    const float s = GameOther::getWindowSmallScale();
    character = eng::SkeletonAnimation::createWithJsonFile("corlabiandan_renwu.json", "corlabiandan_renwu.atlas", 1.f);
    character->setPosition(1000.f * s, 200.f * s);
    character->runAction(
        eng::Sequence::create(eng::DelayTime::create(1.f), eng::MoveTo::create(0.5f, {589.5f * s, 200.f * s})));
    character->setVisible(true);
    addChild(character);
    character->setScale(GameOther::getWindowBigScale());
    // Each finished reaction draws the next one.
    character->setCompleteListener([](int, const std::string&) {
        // Goes through instance instead of a captured pointer, so a completion that arrives when
        // no room is live finds null and does nothing.
        if (instance) instance->AddcharacterAction();
    });
    // 4.
    layoutRoot = GameReaderManager::getNodeReaderFile(kLayoutFile, "bottom", 2);
    addChild(layoutRoot);
    // 5.
    ADManager::showBanner();
    // 6.
    onInitPage();
    AddcharacterAction();
    // The order matters: addRewardIcon walks the list that initRewardNode fills, and
    // initRewardNode finds its covers in the layout loaded above.
    initRewardNode();
    addRewardIcon();
    // Lets badges appear later if no video was ready on entry. The handler is filed under this
    // room's pointer, by which onExit removes it.
    ADManager::setBadgeHandler(this, [] { addRewardIcon(); });
    markFinishedDishes();
    idleHint.attach(this, [this] { return nextHintStep(); });
}

void XuanZheFood::markFinishedDishes() {
    eng::Node* page = getFoodPage();
    GameData* data = GameData::getInstance();
    for (const Cover& c : kCovers) {
        eng::Node* cover = GameReaderManager::getNodeFromParent(page, c.name);
        if (!cover || !data->hasFinishedDish(WorkshopKit::dishNames()[c.room])) continue;
        eng::Sprite* mark = eng::Sprite::create(kFinishedMark);
        mark->setName(kFinishedMarkName);
        // On the glass's lower right, where it does not hide the dish under it.
        const eng::Size size = cover->getContentSize();
        // The position is the mark's middle in the glass's own coordinates, half a mark in from
        // the right and bottom edges. A glass 200 wide with a mark of 40 by 30 gives 180 and 15.
        mark->setPosition(size.width - mark->getContentSize().width * 0.5f, mark->getContentSize().height * 0.5f);
        cover->addChild(mark, 10);
    }
}

HintStep XuanZheFood::nextHintStep() const {
    eng::Node* page = getFoodPage();
    // While the strip is moving, the covers' places keep changing, so no hint is chosen until it
    // rests.
    if (!page || page->getNumberOfRunningActions() > 0) return HintStep::none();
    GameData* data = GameData::getInstance();
    std::vector<eng::Node*> notMade;
    for (const Cover& c : kCovers)
        if (!data->hasFinishedDish(WorkshopKit::dishNames()[c.room]))
            notMade.push_back(GameReaderManager::getNodeFromParent(page, c.name));
    if (notMade.empty()) return HintStep::none();
    HintStep step = ChoiceRoom::stripHint(layoutRoot, notMade, kArrowRight, kArrowLeft);
    // In a tall window the banner stands just above the counter: its words stay clear too.
    step.keepClear.push_back(GameReaderManager::getNodeFromParent(layoutRoot, kBanner));
    return step;
}

void XuanZheFood::onInitPage() {
    setPageMaxNum(2);
    if (getPageMaxNum() == 1) return;
    layoutRoot->setVisible(true);
    ChoiceRoom::slideIn(getFoodPage());
}

// Steps are 298 wide and start at x = 0: four right turns give -298, -596, -894 and -1192. The
// last lies beyond -1150, so a fifth only bounces by 10 units. Four left turns lead back to 0,
// where the left bounce takes over.
void XuanZheFood::decodePage(bool right) {
    eng::Node* page = getFoodPage();
    if (!page || !pageTurnAllowed) return;
    // Stays closed until the whole move has run, 0.5 s for a step or 1.1 s for a bounce. A second
    // tap in between would otherwise judge the strip's ends by a half-way x.
    pageTurnAllowed = false;
    const float x = page->getPositionX();
    auto* allowAgain = eng::CallFunc::create([this] { pageTurnAllowed = true; });
    eng::FiniteTimeAction* move = nullptr;
    if (right) {
        move = x <= kRightEnd ? eng::Sequence::create(eng::MoveBy::create(0.5f, {-10.f, 0.f}), eng::DelayTime::create(0.1f),
                                                      eng::MoveBy::create(0.5f, {10.f, 0.f}))
                              : static_cast<eng::FiniteTimeAction*>(eng::MoveBy::create(0.5f, {-kPageStep, 0.f}));
    } else {
        move = x >= 0.f ? eng::Sequence::create(eng::MoveBy::create(0.5f, {10.f, 0.f}), eng::DelayTime::create(0.1f),
                                                eng::MoveTo::create(0.5f, {0.f, page->getPositionY()}))
                        : static_cast<eng::FiniteTimeAction*>(eng::MoveBy::create(0.5f, {kPageStep, 0.f}));
    }
    page->runAction(eng::Sequence::create(move, allowAgain));
}

void XuanZheFood::AddcharacterAction() {
    if (!character) return;
    const int n = eng::random(0, 8);
    eng::logf("sss%d", n);
    // Numbers 0 to 3 pick a reaction, the rest the idle animation. Nothing loops: the end of each
    // animation reaches the completion listener set in Run, which calls this method again and so
    // keeps the character moving.
    character->setAnimation(0, n < static_cast<int>(std::size(kReactions)) ? kReactions[n] : "daiji", false);
}

void XuanZheFood::initRewardNode() {
    eng::Node* page = getFoodPage();
    std::vector<eng::Node*> items;
    // This order fixes the flag numbers: with all three covers found, pizza is 0, sushi 1 and
    // donut 2.
    for (const char* name : kLockableCovers)
        if (eng::Node* cover = GameReaderManager::getNodeFromParent(page, name)) items.push_back(cover);
    ChoiceRoom::setLockableItems(items);
}

void XuanZheFood::addRewardIcon() {
    if (!instance) return;
    ChoiceRoom::addBadges(GameData::getInstance()->gethuazhuangADVector());
}

// --- touches --------------------------------------------------------------------------------

bool XuanZheFood::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    // 1.
    currentTouch = touch;
    currentEvent = event;
    // One finger at a time: while a node is still held from an earlier touch-down, a new one is
    // refused. That is why the lift and the cancel set the target back to null; otherwise the room
    // would stay deaf to later touches.
    if (getClickTargetNode() || getDropTargetNode()) return false;
    // 2.
    touchDownPoint = touch->getLocation();
    if (!readerUINode) return false;
    // 3.
    if (ChoiceRoom::offerToMenu(touch)) return true;
    // 4.
    eng::Node* hit = ChoiceRoom::hitStrip(layoutRoot, kArrowRight, kArrowLeft, getFoodPage(), touch->getLocation());
    setClickTargetNode(hit);
    // 5.
    if (MenuLayer::gameMenuLayer) setMenuLayerTouch(MenuLayer::gameMenuLayer, touch);
    return hit != nullptr;
}

void XuanZheFood::onTouchMoved(eng::Touch*, eng::Event*) {}

void XuanZheFood::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // 1.
    eng::Node* target = getClickTargetNode();
    // Null when the menu bar took the touch-down, since onTouchBegan then claims the touch without
    // setting a target.
    if (!target) return;
    // 2.
    if (!GameOther::isTap(touchDownPoint, touch->getLocation())) {
        setClickTargetNode(nullptr);
        return;
    }
    // 3. A badged cover: the video unlocks it; the next tap opens it.
    if (GameOther::isRewardLock(target) && instance) {
        GameData* data = GameData::getInstance();
        // This is a copy: takeReward changes only the local flags, and the unlocking is kept by
        // handing them back afterwards.
        GameData::FlagList flags = data->gethuazhuangADVector();
        ChoiceRoom::takeReward(target, flags);
        data->sethuazhuangADVector(flags);
        setClickTargetNode(nullptr);
        return;
    }
    // 4.
    const std::string& name = target->getName();
    if (const int room = roomForCover(name); room >= 0) {
        // The glass lifts and tilts while the workshop loads.
        target->runAction(eng::Spawn::create(eng::MoveBy::create(0.5f, {80.f, -50.f}), eng::DelayTime::create(0.5f),
                                             eng::RotateTo::create(0.5f, 45.f)));
        ADManager::hideBanner();
        GameOther::setLoading(GameScene::gameScene, room);
    } else if (name == kArrowLeft) {
        decodePage(false);
    } else if (name == kArrowRight) {
        decodePage(true);
    }
    // 5.
    setClickTargetNode(nullptr);
}

// A cancelled touch never lifts: forget its target so the next touch is heard.
void XuanZheFood::onTouchCancelled(eng::Touch*, eng::Event*) { setClickTargetNode(nullptr); }

void XuanZheFood::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) ADManager::showAlert();
}
