#include "bento/BianDangHe2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "app/GameSoundManager.h"
#include "app/MenuLayer.h"
#include "bento/ChoiceRoom.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "framework/ListMediator.h"
#include "framework/ListTableView.h"
#include "platform/ActionComposite.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"

BianDangHe2* BianDangHe2::gameBianDangHe2 = nullptr;
ListMediator* BianDangHe2::_list = nullptr;

void BianDangHe2::resetStatics() {
    gameBianDangHe2 = nullptr;
    _list = nullptr;
}

namespace {

constexpr const char* kLogTag = "arrange";
constexpr int kRewardedCells[] = {3, 7, 11, 15, 19};
constexpr float kFrameSlideSeconds = 0.5f;
constexpr float kPhaseSlideSeconds = 0.5f;
constexpr float kPopSeconds = 0.5f;

// A placed item or list icon is a decoration when its name says so; every other one is a dish.
bool isDecoration(const std::string& name) { return name.find("zhuangshi") != std::string::npos; }

// The dish pictures a list drag places at half size; the sushi, which is longer, at 0.7.
constexpr std::array<std::string_view, 5> kHalfSizeDishes{"hanbao_bc", "pizza_bc", "dangao_bc", "sanmingzhi_bc",
                                                          "tiantianquan_bc"};
constexpr std::string_view kSushi = "shousi_bc";

// How a dish picture fits the adjust frame's preview slot.
struct PreviewFit {
    std::string_view name;
    float scaleX, scaleY;
    eng::Vec2 position;
};
constexpr std::array<PreviewFit, 6> kPreviewFits{{
    {"hanbao_bc", 0.76f, 0.85f, {46.f, 286.f}},
    {"pizza_bc", 0.75f, 0.666667f, {46.f, 284.5f}},
    {"dangao_bc", 0.75f, 0.95f, {46.f, 288.f}},
    {"shousi_bc", 0.8f, 0.675325f, {50.f, 284.5f}},
    {"sanmingzhi_bc", 0.76f, 0.86f, {45.f, 284.5f}},
    {"tiantianquan_bc", 0.76f, 0.657143f, {46.f, 284.5f}},
}};

// Limits of the size buttons, per axis.
constexpr float kDecorationMax = 1.5f, kDecorationMin = 0.5f;
constexpr float kFoodMax = 1.0f, kFoodMin = 0.2f;

// A list icon at its size by kind, pressed (a little bigger) or resting; dish pictures are stored
// upside down.
void sizeListIcon(eng::Sprite* icon, bool pressed) {
    const std::string& name = icon->getName();
    if (isDecoration(name)) {
        icon->setScale(pressed ? 1.1f : 1.f);
        return;
    }
    const bool sushi = name.find(kSushi) != std::string::npos;
    const float s = sushi ? (pressed ? 0.71f : 0.7f) : (pressed ? 0.36f : 0.35f);
    icon->setScale(s, -s);
}

// The adjust frame's parts are its buttons and previews: they are tapped, never carried.
bool isFramePart(const eng::Node* node, const eng::Node* frame) {
    return frame && node && node->getParent() == frame;
}

// The names a touch-move never carries (the frame's parts, by name).
bool isFixedName(const std::string& name) {
    for (const char* fixed : {BianDangHe2::kFrame, BianDangHe2::kDelete, BianDangHe2::kTurnRight, BianDangHe2::kSmaller,
                              BianDangHe2::kExtraItems, BianDangHe2::kBigger, BianDangHe2::kTurnLeft})
        if (name == fixed) return true;
    return false;
}

// The top-most child under the point (children tried from the last to the first).
eng::Node* lastHitChild(eng::Node* parent, const eng::Vec2& at) {
    if (!parent) return nullptr;
    const auto& children = parent->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (GameOther::getIsClickNode(*it, at)) return *it;
    return nullptr;
}

// The first child under the point (the one placed earliest).
eng::Node* firstHitChild(eng::Node* parent, const eng::Vec2& at) {
    if (!parent) return nullptr;
    for (eng::Node* child : parent->getChildren())
        if (GameOther::getIsClickNode(child, at)) return child;
    return nullptr;
}

eng::Node* rewardBadgeOf(const eng::Node* icon) {
    const eng::Node* cell = icon ? icon->getParent() : nullptr;
    return cell ? cell->getChildByTag(ListIconMediator::kRewardBadgeTag) : nullptr;
}

// True for a node inside a list cell that this room made.
bool inCellOf(const eng::Node* node, const eng::Node* room) {
    for (; node; node = node->getParent())
        if (auto* cell = dynamic_cast<const GameListIconMediator*>(node)) return cell->getparentNode() == room;
    return false;
}

}  // namespace

BianDangHe2* BianDangHe2::create() { return eng::createAutoreleased<BianDangHe2>(); }

bool BianDangHe2::init() { return GameDropMediator::init(); }

std::string BianDangHe2::decorationFile(int n) {
    char file[40];
    std::snprintf(file, sizeof file, "zhuangshi%d_biandanghe.png", n);  // asset-range: 1-20
    return file;
}

bool BianDangHe2::isRewardedDecoration(int cellNumber) {
    return std::find(std::begin(kRewardedCells), std::end(kRewardedCells), cellNumber) != std::end(kRewardedCells);
}

void BianDangHe2::onEnter() {
    GameDropMediator::onEnter();
    Run();
}

void BianDangHe2::onExit() {
    GameDropMediator::onExit();
    // A newer arrangement room (the menu's refresh) has already taken over when this one leaves.
    if (gameBianDangHe2 == this) {
        gameBianDangHe2 = nullptr;
        _list = nullptr;
    }
    if (GameListIconMediator::getArrangementRoom() == this) GameListIconMediator::setArrangementRoom(nullptr);
    ADManager::clearBadgeHandler(this);
    forgetListItems();
}

void BianDangHe2::forgetListItems() {
    GameData* data = GameData::getInstance();
    std::erase_if(data->listIconSprites, [this](const auto& icon) { return !icon || inCellOf(icon.get(), this); });
    std::erase_if(data->listRewardLockSprites,
                  [this](const auto& badge) { return !badge || inCellOf(badge.get(), this); });
    std::erase_if(data->decorationCells, [this](const auto& cell) { return !cell || inCellOf(cell.get(), this); });
}

eng::Node* BianDangHe2::collisionArea() const {
    return GameReaderManager::getNodeFromParent(readerUINode, kCollisionArea);
}

// --- start ------------------------------------------------------------------------------------

void BianDangHe2::Run() {
    // 1.
    boxNumber = GameData::getInstance()->getBianDangHeIndex();
    box = readerUINode ? readerUINode->getChildByTag(boxNumber) : nullptr;
    if (box) {
        box->setVisible(true);
        for (const char* layer : {kFoodLayer, kDecorationLayer})
            if (!GameReaderManager::getNodeFromParent(box, layer))
                eng::logError(kLogTag, "lunch box " + std::to_string(boxNumber) + " has no layer \"" + layer +
                                           "\": nothing can be put in it");
    } else {
        eng::logError(kLogTag, "no lunch box " + std::to_string(boxNumber) + " in biandanghe.csb");
    }
    if (!collisionArea())
        eng::logError(kLogTag, std::string("no collision area \"") + kCollisionArea +
                                   "\" in biandanghe.csb: nothing can be dropped into the box");
    // 2.
    layoutRoot = GameReaderManager::getNodeReaderFile(kLayoutFile, "bottom", 2);
    addChild(layoutRoot);
    layoutRoot->setVisible(true);
    // 3.
    addSanMingZhi();
    // 4. The prompt panel of the workshops is never shown here, so it is not loaded.
    // 5.
    frameRoot = GameReaderManager::getNodeReaderFile(kFrameFile, "center", 2);
    addChild(frameRoot);
    adjustFrame = GameReaderManager::getNodeFromParent(frameRoot, kFrame);
    if (adjustFrame) {
        adjustFrame->setVisible(false);
        adjustFrame->setPositionX(kFrameHiddenX);
    }
    decorationPreview = GameReaderManager::getNodeFromParent(adjustFrame, kDecorationPreview);
    foodPreview = GameReaderManager::getSpriteFromParent(adjustFrame, kFoodPreview);
    // 6.
    gameBianDangHe2 = this;
    GameListIconMediator::setArrangementRoom(this);
    ADManager::setBadgeHandler(this, [] { listRewardIconRefresh(); });
    MenuLayer::captureLunchBox = [] {
        if (gameBianDangHe2) gameBianDangHe2->decodePrintScreenBianDangHe();
    };
    // 7.
    ADManager::showBanner();
    ADManager::showAmobInterstial();
    idleHint.attach(this, [this] { return nextHintStep(); });
}

HintStep BianDangHe2::nextHintStep() const {
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    if (!menu || captured || !box) return HintStep::none();
    const bool decorating = menu->getDecorationPhase();
    if (!decorating && phaseSwitchStarted) return HintStep::none();
    const eng::Node* placed = decorating ? decorationLayer : foodLayer;
    const std::size_t wanted = decorating ? 1 : GameData::getInstance()->dishPictures.size();
    // Next, with the arrow off the adjust frame's buttons below it (a finger on the arrow would
    // press the delete button).
    if (placed && placed->getChildrenCount() >= wanted)
        return HintStep::tap(menu->getChildByName("backMenuSprite"), {adjustFrame});
    // The leftmost icon the list shows, dragged into the box.
    const ListMediator* list = decorating ? decorationList : foodList;
    if (!list || !list->getTableView()) return HintStep::none();
    const eng::Node* view = list->getTableView();
    const eng::Rect shown = IdleHint::windowBox(view);
    eng::Node* first = nullptr;
    float firstX = 0.f;
    for (const auto& icon : GameData::getInstance()->listIconSprites) {
        if (!IdleHint::isOnScreen(icon.get())) continue;
        bool inList = false;
        for (const eng::Node* n = icon.get(); n && !inList; n = n->getParent()) inList = n == view;
        const eng::Rect box = IdleHint::windowBox(icon.get());
        if (!inList || !shown.containsPoint({box.getMidX(), box.getMidY()})) continue;
        if (!first || box.getMidX() < firstX) {
            first = icon.get();
            firstX = box.getMidX();
        }
    }
    return first ? HintStep::drag(first, collisionArea()) : HintStep::none();
}

void BianDangHe2::addSanMingZhi() {
    GameData* data = GameData::getInstance();
    std::vector<ListIconMediator*> icons;
    for (int i = static_cast<int>(data->dishPictures.size()) - 1; i >= 0; --i) {
        eng::RenderTarget* picture = data->dishPictures[i].get();
        if (!picture || !picture->getSprite()) continue;
        picture->setVisible(true);
        eng::Sprite* dish = eng::Sprite::createWithTexture(picture->getSprite()->getTexture());
        dish->setName(picture->getName());
        dish->setTag(i);
        dish->setVisible(true);
        GameListIconMediator* cell = GameListIconMediator::initSprite(i, dish, "", "", "");
        cell->setparentNode(this);
        icons.push_back(cell);
    }
    ListMediator* list = ListMediator::create();
    foodList = _list = list;
    eng::Node* area = GameReaderManager::getNodeFromParent(layoutRoot, kFoodArea);
    list->setListView(&icons, false, area ? area->getContentSize() : eng::Size(), true);
    list->getTableView()->setMovingEnabled(true);
    if (icons.size() > 3) list->runStartSlideEnd();
    layoutRoot->addChild(list, 0, kListTag);
}

void BianDangHe2::addZhuangShi() {
    GameData* data = GameData::getInstance();
    // 1.
    data->decorationCells.clear();
    data->listRewardLockSprites.clear();
    GameSoundManager::getInstance()->playEffect("jump.mp3");
    // 2.
    std::vector<ListIconMediator*> cells;
    for (int n = 0; n < kDecorationCount; ++n) {
        const std::string file = decorationFile(n + 1);
        eng::Sprite* decoration = eng::Sprite::create(file);
        decoration->setName(file);
        decoration->setScale(0.9f);
        const bool locked = ADManager::_isRewardCacheDone && isRewardedDecoration(n) &&
                            static_cast<std::size_t>(n) < data->decorationRewardFlags.size() &&
                            !data->decorationRewardFlags[n];
        GameListIconMediator* cell = GameListIconMediator::initSprite(n, decoration, locked ? "getfree.png" : "", "", "");
        data->decorationCells.emplace_back(cell);
        cell->setparentNode(this);
        cells.push_back(cell);
    }
    // 3. The list slides in from its end and takes drags once it rests.
    eng::Node* area = GameReaderManager::getNodeFromParent(layoutRoot, kDecorationArea);
    const eng::Size size = area ? area->getContentSize() : eng::Size();
    ListMediator* list = ListMediator::create();
    decorationList = list;
    list->setListView(&cells, false, size, true);
    list->getTableView()->setMovingEnabled(false);
    list->runSlideEnd({0.f, size.height});
    eng::RefPtr<ListMediator> held(list);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.02f),
                                    eng::CallFunc::create([held] { held->runStartSlideEnd(); }),
                                    eng::DelayTime::create(0.5f),
                                    eng::CallFunc::create([held] { held->getTableView()->setMovingEnabled(true); })));
    // 4.
    if (!area) {
        eng::logError(kLogTag, std::string("no decoration area \"") + kDecorationArea + "\" in " + kLayoutFile);
        return;
    }
    area->removeChildByTag(kListTag);
    area->addChild(list, 0, kListTag);
}

void BianDangHe2::checkPhaseSwitch() {
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    // One switch per room: touches on the menu bar while the lists slide start no second one.
    if (!menu || phaseSwitchStarted || !menu->getFoodPhaseNext() || !listUsed) return;
    phaseSwitchStarted = true;
    const eng::Vec2 down{0.f, -kPhaseSlide};
    if (eng::Node* area = GameReaderManager::getNodeFromParent(layoutRoot, kFoodArea))
        area->runAction(eng::MoveBy::create(kPhaseSlideSeconds, down));
    auto toDecorations = [this] {
        addZhuangShi();
        if (MenuLayer* bar = MenuLayer::gameMenuLayer) {
            bar->setDecorationPhase(true);
            bar->setFoodPhaseNext(false);
        }
    };
    if (foodList)
        foodList->runAction(eng::Sequence::create(eng::MoveBy::create(kPhaseSlideSeconds, down),
                                                  eng::CallFunc::create(toDecorations)));
    else
        toDecorations();
}

// --- touches ----------------------------------------------------------------------------------

bool BianDangHe2::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    // 1. One gesture at a time: a carried item or a copy pulled out of a list keeps the room busy.
    currentTouch = touch;
    currentEvent = event;
    if (getClickTargetNode() || getDropTargetNode() || getDropIcon()) return false;
    touchDownPoint = touch->getLocation();
    touchMoved = false;
    // 2.
    if (ChoiceRoom::offerToMenu(touch)) {
        checkPhaseSwitch();
        return false;
    }
    const eng::Vec2 at = touch->getLocation();
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    // 3. and 4. The adjust frame's buttons, then what the layout offers to carry.
    for (eng::Node* group : {adjustFrame, GameReaderManager::getNodeFromParent(layoutRoot, kExtraItems)}) {
        if (eng::Node* hit = lastHitChild(group, at)) {
            setClickTargetNode(hit);
            setMenuLayerTouch(menu, touch);
            return true;
        }
    }
    // 5. Placed decorations: the earliest placed wins where they overlap.
    if (eng::Node* item = firstHitChild(decorationLayer, at)) {
        itemName = item->getName();
        previewName = "_" + itemName;
        selectDecoration(item);
        setMenuLayerTouch(menu, touch);
        return true;
    }
    // 6. Placed foods.
    if (eng::Node* item = firstHitChild(foodLayer, at)) {
        itemName = item->getName();
        selectFood(item);
        setMenuLayerTouch(menu, touch);
        return true;
    }
    // 7. A list icon pressed (the strip itself handles its drags).
    if (pressListIcon(at)) {
        setMenuLayerTouch(menu, touch);
        return true;
    }
    // 8.
    const bool onShelf = GameOther::getIsClickNode(GameReaderManager::getNodeFromParent(layoutRoot, kDecorationArea), at);
    setMenuLayerTouch(menu, touch);
    return onShelf;
}

void BianDangHe2::selectDecoration(eng::Node* item) {
    // 1.
    selectedTag = item->getTag();
    // 2.
    showDecorationPreview(previewName);
    // 3.
    selectionFlag = true;
    if (adjustFrame && !adjustFrame->isVisible()) showAdjustFrame();
    // 4.
    setClickTargetNode(item);
    if (frameRoot) frameRoot->setVisible(true);
    foodMode = false;
    if (foodPreview) foodPreview->setVisible(false);
}

void BianDangHe2::selectFood(eng::Node* item) {
    // 1.
    selectedTag = item->getTag();
    auto* picture = dynamic_cast<eng::Sprite*>(item);
    // 2.
    if (adjustFrame && !adjustFrame->isVisible()) {
        if (foodPreview) foodPreview->removeAllChildren();
        if (decorationPreview) decorationPreview->removeAllChildren();
        showAdjustFrame();
    } else if (decorationPreview) {
        decorationPreview->removeAllChildren();
    }
    if (foodPreview && picture) foodPreview->setTexture(picture->getTexture());
    selectionFlag = true;
    // 3.
    if (foodPreview) {
        FoodScale(item->getName(), foodPreview);
        foodPreview->setScaleY(-foodPreview->getScaleY());
        foodPreview->setName(item->getName());
        foodPreview->setVisible(true);
    }
    // 4.
    setClickTargetNode(item);
    foodMode = true;
}

bool BianDangHe2::pressListIcon(const eng::Vec2& at) {
    for (const auto& icon : GameData::getInstance()->listIconSprites) {
        if (!icon || !icon->getParent()) return false;
        if (!GameOther::getIsClickNodeSprite(icon.get(), at) || rewardBadgeOf(icon.get())) continue;
        pressedIcon = icon;
        sizeListIcon(icon.get(), true);
        return true;
    }
    return false;
}

void BianDangHe2::restPressedIcon() {
    if (pressedIcon) sizeListIcon(pressedIcon.get(), false);
}

void BianDangHe2::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 at = touch->getLocation();
    // 1.
    if (at.x != touchDownPoint.x && at.y != touchDownPoint.y) touchMoved = true;
    // 2.
    if (getDropTargetNode()) {
        onMove(touch);
        return;
    }
    // 3. A placed item picked up: it hides and its floating copy follows the finger.
    eng::Node* target = getClickTargetNode();
    if (!target || isFixedName(target->getName()) || isFramePart(target, adjustFrame)) return;
    setDropTargetNode(target);
    onBegin(touch);
}

void BianDangHe2::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // 1.
    restPressedIcon();
    // 2.
    if (!getClickTargetNode()) {
        drop(touch, getDropIcon());
        removeFloatingCopy();
        setDropTargetNode(nullptr);
        setClickTargetNode(nullptr);
        return;
    }
    // 3.
    if (GameOther::isTap(touchDownPoint, touch->getLocation())) pressAdjustButton(getClickTargetNode()->getName());
    // 4.
    letGo(touch);
}

// A cancelled touch never lifts: a carried item flies home and shows again.
void BianDangHe2::onTouchCancelled(eng::Touch* touch, eng::Event*) {
    restPressedIcon();
    if (getDropTargetNode() && getDropIcon()) onEnd(touch);
    setClickTargetNode(nullptr);
}

void BianDangHe2::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) ADManager::showAlert();
}

void BianDangHe2::letGo(eng::Touch* touch) {
    eng::Node* carried = getDropTargetNode();
    bool placed = false;
    if (eng::Node* area = collisionArea()) {
        eng::Sprite* copy = getDropIcon();
        if (copy && GameOther::getIsClickRectNode(area, touch->getLocation(),
                                                  static_cast<int>(copy->getContentSize().width), false))
            placed = drop(touch, copy);
    }
    // Without a collision area nothing lands, and the room still takes the next touch.
    removeFloatingCopy();
    setDropTargetNode(nullptr);
    setClickTargetNode(nullptr);
    // An item carried out of the box is gone: the frame that showed it goes too.
    if (carried && !placed) putAwayAdjustFrame();
}

// --- drops ------------------------------------------------------------------------------------

void BianDangHe2::onBeginTouch(eng::Sprite* icon, eng::Touch* touch) {
    if (!icon || !touch || rewardBadgeOf(icon)) return;
    // One carried item at a time (a second finger on the list while an item is carried).
    if (getDropTargetNode() || getDropIcon()) return;
    const auto* cell = dynamic_cast<const GameListIconMediator*>(icon->getParent());
    onListBegin(icon, cell ? cell->getnum() : icon->getTag(), touch);
    icon->setVisible(true);
    addDropIconSprite(icon, touch->getLocation());
    listUsed = true;
}

void BianDangHe2::onMoveTouch(eng::Touch* touch, eng::Sprite* icon) {
    eng::Sprite* copy = getDropIcon();
    if (!copy || !touch || getDropTargetNode()) return;
    copy->setPosition(convertToNodeSpace(touch->getLocation()));
    touchMoved = true;
    if (icon) icon->setVisible(false);
}

void BianDangHe2::onEndTouch(eng::Touch* touch, eng::Sprite* icon) {
    // The copy of an item the room carries is not the list's to drop.
    if (!touch || getDropTargetNode()) return;
    drop(touch, icon);
    removeFloatingCopy();
}

bool BianDangHe2::drop(eng::Touch* touch, eng::Sprite* sprite) {
    // 1.
    eng::Node* area = collisionArea();
    if (!area) return false;
    // 2. A quarter of the copy's width around the finger must reach the box.
    eng::Sprite* copy = getDropIcon();
    if (!copy || !touch) return false;
    const eng::Vec2 at = touch->getLocation();
    if (!GameOther::getIsClickRectNode(area, at, static_cast<int>(copy->getContentSize().width / 4.f), false))
        return false;
    // 3.
    if (!copy->getTexture()) return false;
    eng::Sprite* item = eng::Sprite::createWithTexture(copy->getTexture());
    const std::string name = sprite ? sprite->getName() : copy->getName();
    if (!isDecoration(name)) {
        // 4. A dish.
        if (!foodLayer) foodLayer = GameReaderManager::getNodeFromParent(box, kFoodLayer);
        if (!foodLayer || !foodPreview) return false;
        if (decorationPreview) decorationPreview->removeAllChildren();
        foodPreview->setTexture(copy->getTexture());
        FoodScale(name, foodPreview);
        foodPreview->setScaleY(-foodPreview->getScaleY());
        // The preview shows the dish the buttons now act on, after a decoration too.
        foodPreview->setVisible(true);
        ++itemCounter;
        foodLayer->addChild(item, 1, itemCounter);
        foodMode = true;
    } else {
        // 5. A decoration.
        if (!decorationLayer) decorationLayer = GameReaderManager::getNodeFromParent(box, kDecorationLayer);
        if (!decorationLayer) return false;
        if (foodPreview) foodPreview->setVisible(false);
        showDecorationPreview("_" + name);
        ++itemCounter;
        decorationLayer->addChild(item, 2, itemCounter);
        foodMode = false;
    }
    item->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    // The buttons act on the item just placed.
    selectionFlag = false;
    if (adjustFrame && !adjustFrame->isVisible()) showAdjustFrame();
    // 6. Centred under the finger while the box is drawn at the small window scale.
    const eng::Size size = item->getContentSize();
    const float s = GameOther::getWindowSmallScale();
    item->setPosition(item->convertToNodeSpace(at - eng::Vec2(size.width * 0.5f * s, size.height * 0.5f * s)));
    // 7. From the list by the kind of item; moved with the size it had.
    GameData* data = GameData::getInstance();
    if (!data->getisScale()) {
        if (name == kSushi)
            item->setScale(0.7f);
        else if (std::find(kHalfSizeDishes.begin(), kHalfSizeDishes.end(), name) != kHalfSizeDishes.end())
            item->setScale(0.5f);
    } else {
        item->setScale(data->getScaX(), std::fabs(data->getScaY()));
    }
    // 8.
    item->setRotation(copy->getRotation());
    item->setName(copy->getName());
    // 9. Dish pictures are stored upside down; a decoration's icon pops back into its list.
    if (!isDecoration(copy->getName())) {
        item->setScaleY(-item->getScaleY());
        if (sprite) sprite->setVisible(true);
    } else if (sprite) {
        sprite->setScale(0.f);
        sprite->setVisible(true);
        sprite->runAction(eng::ScaleTo::create(kPopSeconds, 1.f));
    }
    // 10.
    removeFloatingCopy();
    return true;
}

// The base drops the copy and forgets the carried item, which stays as the room left it: placed
// anew, or hidden (carried out of the box).
void BianDangHe2::removeFloatingCopy() { onEndCallBackManural(); }

void BianDangHe2::FoodScale(const std::string& name, eng::Sprite* preview) {
    if (!preview) return;
    for (const PreviewFit& fit : kPreviewFits) {
        if (name != fit.name) continue;
        preview->setScale(fit.scaleX, fit.scaleY);
        preview->setPosition(fit.position);
        return;
    }
}

// --- the adjust frame -------------------------------------------------------------------------

eng::Node* BianDangHe2::adjustTarget() const {
    eng::Node* container = foodMode ? foodLayer : decorationLayer;
    if (!container) return nullptr;
    eng::Node* item = container->getChildByTag(selectionFlag ? selectedTag : itemCounter);
    // An item carried out of the box stays hidden in its layer; it is never adjusted.
    return item && item->isVisible() ? item : nullptr;
}

void BianDangHe2::pressAdjustButton(const std::string& name) {
    const bool turnLeft = name == kTurnLeft, turnRight = name == kTurnRight;
    const bool bigger = name == kBigger, smaller = name == kSmaller, remove = name == kDelete;
    if (!turnLeft && !turnRight && !bigger && !smaller && !remove) return;
    eng::Node* item = adjustTarget();
    if (!item) return;
    if (turnLeft || turnRight) {
        item->setRotation(item->getRotation() + (turnRight ? kTurnStep : -kTurnStep));
    } else if (bigger || smaller) {
        // Each axis on its own, so an item keeps its proportions only inside the limits.
        const float max = foodMode ? kFoodMax : kDecorationMax, min = foodMode ? kFoodMin : kDecorationMin;
        auto step = [&](float v) {
            v = std::fabs(v);
            if (bigger) return std::min(v + kScaleStep, max);
            return std::max(v - kScaleStep, min);
        };
        const float x = step(item->getScaleX()), y = step(item->getScaleY());
        item->setScale(x, foodMode ? -y : y);
    } else {
        if (adjustFrame) adjustFrame->runAction(eng::MoveBy::create(kFrameSlideSeconds, {500.f, 0.f}));
        item->removeFromParent();
        if (decorationPreview) decorationPreview->removeAllChildren();
        if (adjustFrame) adjustFrame->setVisible(false);
    }
}

void BianDangHe2::showAdjustFrame() {
    if (!adjustFrame) return;
    adjustFrame->setVisible(true);
    adjustFrame->stopAllActions();
    adjustFrame->runAction(eng::MoveTo::create(kFrameSlideSeconds, kFramePlace));
}

void BianDangHe2::putAwayAdjustFrame() {
    if (!adjustFrame || !adjustFrame->isVisible()) return;
    adjustFrame->stopAllActions();
    adjustFrame->runAction(eng::MoveBy::create(kFrameSlideSeconds, {500.f, 0.f}));
    if (decorationPreview) decorationPreview->removeAllChildren();
    adjustFrame->setVisible(false);
}

void BianDangHe2::showDecorationPreview(const std::string& previewPicture) {
    if (!decorationPreview) return;
    decorationPreview->removeAllChildren();
    decorationPreview->setVisible(true);
    eng::Sprite* preview = eng::Sprite::create(previewPicture);
    if (preview->getTexture()) decorationPreview->addChild(preview);
}

// --- list taps and badges ---------------------------------------------------------------------

void BianDangHe2::onListClick(eng::Sprite* icon, int cellNumber) {
    if (!icon) return;
    // 1.
    const eng::RefPtr<eng::Node> badge(rewardBadgeOf(icon));
    if (!isDecoration(icon->getName()) || !badge) {
        listUsed = true;
        return;
    }
    // 2. The video unlocks this decoration (all of them for this visit when it is the host's last).
    GameData* data = GameData::getInstance();
    auto& badges = data->listRewardLockSprites;
    if (ADManager::rewardCount < 2) {
        for (const auto& b : badges)
            if (b) b->removeFromParent();
        badges.clear();
    } else {
        std::erase_if(badges, [&badge](const auto& b) { return b.get() == badge.get(); });
    }
    badge->removeFromParent();
    // 3.
    if (isRewardedDecoration(cellNumber) && static_cast<std::size_t>(cellNumber) < data->decorationRewardFlags.size())
        data->decorationRewardFlags[cellNumber] = true;
    // 4.
    ADManager::showRewardInterstial();
}

void BianDangHe2::listRewardIconRefresh() {
    if (!gameBianDangHe2) return;
    eng::logf("_isRewardCacheDone :137");
    GameData* data = GameData::getInstance();
    const auto& cells = data->decorationCells;
    for (int n : kRewardedCells) {
        if (static_cast<std::size_t>(n) >= cells.size() || !cells[n]) continue;
        eng::Node* cell = cells[n].get();
        if (cell->getChildByTag(ListIconMediator::kRewardBadgeTag)) return;
        if (static_cast<std::size_t>(n) < data->decorationRewardFlags.size() && data->decorationRewardFlags[n]) continue;
        eng::Sprite* badge = eng::Sprite::create("getfree.png");
        cell->addChild(badge, 3);
        badge->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        if (eng::Node* icon = cell->getChildByTag(ListIconMediator::kIconTag)) badge->setPosition(icon->getPosition());
        badge->setTag(ListIconMediator::kRewardBadgeTag);
        badge->setLocalZOrder(4);
        data->listRewardLockSprites.emplace_back(badge);
    }
    eng::logf("_isRewardCacheDone :1412");
}

// --- the capture ------------------------------------------------------------------------------

void BianDangHe2::decodePrintScreenBianDangHe() {
    // The room is on its way to the interlude after the first capture; a second press of next
    // must not capture the box it has just hidden.
    if (captured) return;
    auto* boxPicture = dynamic_cast<eng::Sprite*>(box);
    if (!boxPicture || !readerUINode) {
        eng::logError(kLogTag, "no lunch box to capture");
        return;
    }
    captured = true;
    GameData* data = GameData::getInstance();
    // 1.
    data->bentoPictures.clear();
    // 2. A flat copy stays on screen in the box's place.
    if (eng::Sprite* copy = GameOther::cloneSprite(boxPicture, 2)) {
        readerUINode->addChild(copy);
        copy->setPosition(box->getPosition());
        copy->setVisible(true);
    }
    // 3.
    box->setScale(box->getScaleX() * kCaptureScale, box->getScaleY() * kCaptureScale);
    // 4.
    eng::RenderTarget* target = eng::RenderTarget::create(kCaptureWidth, kCaptureHeight);
    target->setContentSize({kCaptureWidth * kCaptureScale, kCaptureHeight * kCaptureScale});
    // 5.
    target->begin();
    box->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    box->setPosition(0.f, 0.f);
    target->visit(box);
    box->setVisible(false);
    target->end();
    // 6.
    data->bentoPictures.emplace_back(target);
}
