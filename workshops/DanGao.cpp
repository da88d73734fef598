#include "workshops/DanGao.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "app/GameMain.h"
#include "app/GameSoundManager.h"
#include "app/MenuLayer.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "paint/DrawImageManager.h"
#include "platform/Actions.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "workshops/WorkshopKit.h"

namespace {

constexpr const char* kLogTag = "cake";

// Names of the work table.
constexpr const char* kPlate = "panzi_zhizuo";
constexpr const char* kStand = "dangao2";
constexpr const char* kShadow = "dangao_yingzi_zhizuo";
constexpr const char* kOvenInside = "dangao";
constexpr const char* kTin = "dangao1_1_zhizuo";
constexpr const char* kBakedCake = "dangao1_2_zhizuo";
constexpr const char* kOvenBody = "kaoxiang1_1_pizza_zhizuo";
constexpr const char* kOvenInner = "kaoxiang1_2_pizza_zhizuo";
constexpr const char* kSwitch = "kaiguan_pizza_zhizuo";
constexpr const char* kDoorClosed = "close_pizza_zhizuo";
constexpr const char* kDoorOpen = "open_pizza_zhizuo";

// Where the work table stands after the opening, and when decorating.
const eng::Vec2 kPlatePlace{575.f, 325.5f};
const eng::Vec2 kStandPlace{572.f, 371.5f};
const eng::Vec2 kShadowPlace{575.f, 300.f};
const eng::Vec2 kOvenPlace{249.5f, 686.f};
const eng::Vec2 kDoorPlace{204.f, 527.5f};
const eng::Vec2 kSwitchPlace{439.f, 555.5f};
const eng::Vec2 kPlateDecorating{379.5f, 507.5f};
const eng::Vec2 kStandDecorating{369.5f, 605.f};
const eng::Vec2 kShadowDecorating{369.5f, 457.f};
constexpr float kFromRight = 1000.f;
constexpr float kFromLeft = -500.f;

// The zig-zag of a tapped tool over the cake; jam bottles fly the first five points.
const std::vector<eng::Vec2> kToolPath = {{522.32f, 866.88f}, {355.92f, 836.24f}, {622.6f, 815.82f},
                                          {356.13f, 761.36f}, {523.61f, 657.95f}, {526.56f, 520.51f}};

using PaintingTool = WorkshopKit::PaintingTool;

const PaintingTool kPaintingTools[] = {
    {"naiyoudai1_dangao_zhizuo", "tumo", "naiyoutouming.png", "tumo1_dangao_zhizuo.png",
     "_naiyoudai1_2_dangao_zhizuo.png", 6},
    {"naiyoudai2_dangao_zhizuo", "tumo", "naiyoutouming.png", "tumo2_dangao_zhizuo.png",
     "_naiyoudai2_2_dangao_zhizuo.png", 6},
    {"naiyoudai3_dangao_zhizuo", "tumo", "naiyoutouming.png", "tumo3_dangao_zhizuo.png",
     "_naiyoudai3_2_dangao_zhizuo.png", 6},
    // Bottle 1 holds the jam of picture 3, bottle 3 that of picture 1.
    {"guojiangping1_dangao_zhizuo", "guojiang", "guojiangtouming.png", "guojiang3_dangao_zhizuo.png",
     "_guojiangping1_2_dangao_zhizuo.png", 5},
    {"guojiangping2_dangao_zhizuo", "guojiang", "guojiangtouming.png", "guojiang2_dangao_zhizuo.png",
     "_guojiangping2_2_dangao_zhizuo.png", 5},
    {"guojiangping3_dangao_zhizuo", "guojiang", "guojiangtouming.png", "guojiang1_dangao_zhizuo.png",
     "_guojiangping3_2_dangao_zhizuo.png", 5},
};

const PaintingTool* paintingTool(const std::string& name) { return WorkshopKit::findTool(kPaintingTools, name); }

bool isCream(const PaintingTool* t) { return t && std::strcmp(t->layer, "tumo") == 0; }

// Topping groups: the holder on the dish and where a tapped piece flies.
using ToppingGroup = WorkshopKit::IngredientGroup;
const ToppingGroup kNuts{"jianguo", {369.f, 597.f}};
const ToppingGroup kSweets{"tangguo", {373.f, 714.5f}};
const ToppingGroup kFruit{"shuiguo", {391.f, 713.f}};

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Carried items whose moves go to a tool routine.
bool inDragDispatch(const std::string& name) {
    static const char* const kNames[] = {kTin, kSwitch, kPlate, kBakedCake, "dangao1_3_zhizuo"};
    return paintingTool(name) || WorkshopKit::isOneOf(name, kNames);
}

// Parts of the work table that never move under a finger.
bool isFixedPart(const std::string& name) {
    static const char* const kNames[] = {kPlate, kSwitch, kDoorOpen, kDoorClosed, kOvenBody, kOvenInner};
    return WorkshopKit::isOneOf(name, kNames);
}

void playEffect(const char* file) { GameSoundManager::getInstance()->playEffect(file); }

}  // namespace

DanGao* DanGao::create() { return eng::createAutoreleased<DanGao>(); }

bool DanGao::init() { return GameDropMediator::init(); }

void DanGao::onEnter() {
    onRun();
    GameDropMediator::onEnter();
}

// --- lookups --------------------------------------------------------------------------------

eng::Node* DanGao::workTable() const { return GameReaderManager::getNodeFromParent(dishStage, "1"); }
eng::Node* DanGao::dishGroup() const { return WorkshopKit::child(dishStage, {"2", kDishName}); }
eng::Node* DanGao::ovenInside() const { return GameReaderManager::getNodeFromParent(workTable(), kOvenInside); }
eng::Node* DanGao::stand() const { return GameReaderManager::getNodeFromParent(workTable(), kStand); }
eng::Node* DanGao::shadow() const { return GameReaderManager::getNodeFromParent(workTable(), kShadow); }
eng::Node* DanGao::plate() const { return GameReaderManager::getNodeFromParent(workTable(), kPlate); }
eng::Node* DanGao::getBeltStrip() const { return GameReaderManager::getNodeFromParent(toolBelt, kDishName); }

// --- room start -----------------------------------------------------------------------------

void DanGao::onRun() {
    dishStage = WorkshopKit::showOnlyDish(readerUINode, kDishName);
    if (!dishStage) eng::logError(kLogTag, "the shared UI layout has no dish stage \"dangao\"");

    toolBelt = GameReaderManager::getNodeReaderFile("zhizuo_UI1.csb", "bottom", 2);
    addChild(toolBelt);
    toolBelt->setVisible(false);
    promptPanel = GameReaderManager::getNodeReaderFile("zhizuo_UI2.csb", "bottom", 2);
    addChild(promptPanel, 2);
    promptPanel->setVisible(false);

    if (dishStage)
        WorkshopKit::reportMissing(
            dishStage,
            {"1/panzi_zhizuo", "1/dangao2/dangao1_1_zhizuo", "1/dangao2/dangao1_2_zhizuo", "1/dangao_yingzi_zhizuo",
             "1/dangao/dangao1_1_zhizuo", "1/dangao/dangao1_2_zhizuo", "1/kaoxiang1_1_pizza_zhizuo",
             "1/kaoxiang1_2_pizza_zhizuo", "1/kaiguan_pizza_zhizuo", "1/close_pizza_zhizuo", "1/open_pizza_zhizuo",
             "2/dangao/dangao1_2_zhizuo", "2/dangao/tumo", "2/dangao/guojiang", "2/dangao/jianguo",
             "2/dangao/tangguo", "2/dangao/shuiguo"},
            "the cake's dish stage");
    WorkshopKit::reportMissing(toolBelt, {kDishName, "jiantou_zhizuo_Left", "jiantou_zhizuo_Right"},
                               "the cake's tool belt");

    eng::Node* table = workTable();
    ovenSwitch = GameReaderManager::getNodeFromParent(table, kSwitch);
    ovenBody = GameReaderManager::getNodeFromParent(table, kOvenBody);
    ovenInner = GameReaderManager::getNodeFromParent(table, kOvenInner);
    doorClosed = GameReaderManager::getNodeFromParent(table, kDoorClosed);
    doorOpen = GameReaderManager::getNodeFromParent(table, kDoorOpen);
    if (ovenSwitch) switchRestRotation = ovenSwitch->getRotation();

    WorkshopKit::showOnlyDish(toolBelt, kDishName);

    pageCount = kPageCount;
    onInitAction();
    setPageMaxNum(kPageCount);
    switchArmed = true;

    ADManager::showBanner();
    scheduleOnce([](float) { ADManager::showCBInterstial(); }, 0.5f, "cake.interstitial");
    clear();
}

void DanGao::onInitAction() {
    auto slideIn = [](eng::Node* n, float fromX, const eng::Vec2& place) {
        if (!n) return;
        n->setPositionX(fromX);
        n->runAction(eng::MoveTo::create(0.5f, place));
    };
    slideIn(plate(), kFromRight, kPlatePlace);
    slideIn(stand(), kFromRight, kStandPlace);
    slideIn(shadow(), kFromRight, kShadowPlace);
    if (doorOpen) doorOpen->setVisible(false);
    slideIn(ovenBody, kFromLeft, kOvenPlace);
    slideIn(ovenInner, kFromLeft, kOvenPlace);
    slideIn(doorClosed, kFromLeft, kDoorPlace);
    slideIn(doorOpen, kFromLeft, kDoorPlace);
    slideIn(ovenSwitch, kFromLeft, kSwitchPlace);
}

void DanGao::clear() {
    eng::Node* dish = dishGroup();
    WorkshopKit::resetLayer(GameReaderManager::getSpriteFromParent(dish, "tumo"), "naiyoutouming.png");
    WorkshopKit::resetLayer(GameReaderManager::getSpriteFromParent(dish, "guojiang"), "guojiangtouming.png");
}

// --- belt -----------------------------------------------------------------------------------

void DanGao::addUiAction(bool hide) {
    WorkshopKit::slideBelt(toolBelt, hide, [this] { onInitPage(); });
}

void DanGao::onInitPage() {
    setPageMaxNum(pageCount);
    if (pageCount == 1) return;
    if (toolBelt) toolBelt->setVisible(true);
    WorkshopKit::scrollStripIn(getBeltStrip(), pageCount, [this] { beltIntroDone = true; });
    currentPage = 0;
    pageDots = nullptr;
    decodePageFlag();
    beltIntroStarted = true;
}

void DanGao::decodePageFlag() {
    if (pageCount == 1) return;
    if (!pageDots) pageDots = WorkshopKit::makePageDots(this, pageCount);
    WorkshopKit::colourPageDots(pageDots, currentPage);
}

void DanGao::decodePage(bool right) {
    if (!stripIdle) return;
    stripIdle = false;
    const std::optional<int> page = WorkshopKit::turnPage(getBeltStrip(), pageCount, right, [this] { stripIdle = true; });
    if (page && *page != currentPage) {
        currentPage = *page;
        decodePageFlag();
    }
}

// --- hint arrow -----------------------------------------------------------------------------

void DanGao::addJianTou() {
    eng::Node* picked = getClickTargetNode();
    if (!picked || hintArrow) return;
    eng::Node* spot = nullptr;
    if (picked->getParent() == stand() && picked->getName() == kTin) {
        spot = ovenInside();
        // The oven opens for the tin.
        if (doorClosed) doorClosed->setVisible(false);
        if (doorOpen) doorOpen->setVisible(true);
    } else if (picked->getParent() == ovenInside() && picked->getName() == kBakedCake) {
        spot = stand();
    }
    if (!spot) return;
    hintArrow = WorkshopKit::addHintArrow(dishStage, spot->getPosition(), {0.f, 15.f});
}

void DanGao::jiantouRepAction(eng::Node* arrow) { WorkshopKit::bobArrow(arrow); }

void DanGao::removeHintArrow() {
    if (!hintArrow) return;
    hintArrow->removeFromParent();
    hintArrow = nullptr;
}

// --- touches --------------------------------------------------------------------------------

bool DanGao::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    currentTouch = touch;
    currentEvent = event;
    if (getClickTargetNode() || getDropTargetNode()) return false;
    const std::optional<bool> menu = WorkshopKit::menuTouchDown(
        this, touch, beltIntroStarted && !beltIntroDone, promptPanel, dishFinished, [] {
            GameData::getInstance()->setFoodNum(GameData::getInstance()->getFoodNum() + 1);
            decodePrintScreenDanGao();
        });
    if (menu) return *menu;
    touchDownPoint = touch->getLocation();
    if (!dishStage) return false;
    const bool claimed = routeTouchDown(touch);
    WorkshopKit::giveToMenu(this, touch);
    return claimed;
}

// The room's own nodes, in the order they are asked.
bool DanGao::routeTouchDown(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    eng::Node* strip = getBeltStrip();
    const std::optional<bool> arrow = WorkshopKit::arrowTouchDown(
        toolBelt, strip, pageCount, at, [this](bool right) { decodePage(right); },
        [this] {
            // Past the last page: the belt leaves and the menu bar shows its Next button.
            addUiAction(true);
            if (pageDots) {
                pageDots->removeFromParent();
                pageDots = nullptr;
            }
            if (MenuLayer::gameMenuLayer)
                MenuLayer::gameMenuLayer->Next(GameReaderManager::getNodeFromParent(promptPanel, "tishikuang2_zhizuo"));
        });
    if (arrow) return *arrow;
    if (doorClosed && doorClosed->isVisible() && GameOther::getIsClickNode(ovenSwitch, at)) {
        if (hintArrow) {
            hintArrow->setVisible(false);
            hintArrow = nullptr;
        }
        setClickTargetNode(ovenSwitch);
        return true;
    }
    if (const std::optional<eng::Node*> item = WorkshopKit::beltItemAt(toolBelt, strip, stripIdle, at)) {
        if (*item) setClickTargetNode(*item);
        return true;
    }
    std::vector<eng::Node*> holders = {stand()};
    if (doorClosed && !doorClosed->isVisible()) holders.push_back(ovenInside());
    for (eng::Node* holder : holders) {
        if (!holder) continue;
        const auto& parts = holder->getChildren();
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            if ((*part)->getName() == kPlate || !GameOther::getIsClickNode(*part, at)) continue;
            setClickTargetNode(*part);
            addJianTou();
            return true;
        }
    }
    return false;
}

void DanGao::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 at = touch->getLocation();
    if (at.x != touchDownPoint.x && at.y != touchDownPoint.y) touchMoved = true;
    eng::Node* dragged = getDropTargetNode();
    if (dragged && inDragDispatch(dragged->getName())) {
        onMove(touch);
        decodeGameEffect(touch);
        return;
    }
    eng::Node* picked = getClickTargetNode();
    if (!picked) return;
    const std::string& name = picked->getName();
    if (isFixedPart(name)) return;
    if (paintingTool(name)) {
        // A bag or bottle is pulled up out of the belt.
        const bool pulledUp = at.y > touchDownPoint.y + 50.f && std::fabs(at.x - touchDownPoint.x) < 50.f;
        if (!pulledUp) return;
    } else if (name == kTin && picked->getParent() == stand()) {
        if (eng::Node* s = shadow()) s->setVisible(false);
    }
    setDropTargetNode(picked);
    onBegin(touch);
}

void DanGao::onTouchEnded(eng::Touch* touch, eng::Event*) { touchEnd(touch); }

// A touch the system takes away ends like a lift that does nothing: a carried item flies home and
// the pick is let go, or the held targets would refuse every touch from then on.
void DanGao::onTouchCancelled(eng::Touch* touch, eng::Event*) {
    touchMoved = true;
    if (getDropTargetNode()) onDropEnd(touch);
    eng::Node* picked = getClickTargetNode();
    if (!picked || flyingTool) return;
    if (paintingTool(picked->getName())) DrawImageManager::getInstance()->onEndTouch();
    setClickTargetNode(nullptr);
}

void DanGao::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) ADManager::showAlert();
}

void DanGao::onVirtualDropEnd(eng::Touch*) { removeHintArrow(); }

void DanGao::decodeTouch() {
    eng::Node* picked = getClickTargetNode();
    if (picked && picked->getName() == "biankuang1") return;
    touchMoved = false;
    unschedule("cake.longPress");
    schedule([this](float dt) { decodeTouchTimer(dt); }, 0.1f, eng::kRepeatForever, 0.f, "cake.longPress");
}

void DanGao::decodeTouchTimer(float) {
    unschedule("cake.longPress");
    if (touchMoved) return;
    setDropTargetNode(getClickTargetNode());
    onBegin(currentTouch);
}

void DanGao::decodeGameEffect(eng::Touch* touch) {
    eng::Node* dragged = getDropTargetNode();
    if (!dragged) return;
    const std::string& name = dragged->getName();
    if (name == kTin) {
        toolsDanGao(touch, false);
    } else if (name == kBakedCake) {
        toolsDanGao(touch, true);
    } else if (const PaintingTool* tool = paintingTool(name)) {
        if (isCream(tool))
            toolsNaiYou(touch);
        else
            toolsGuoJiang(touch);
    }
}

void DanGao::touchEnd(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    if (getDropTargetNode()) onDropEnd(touch);
    touchMoved = true;
    eng::Node* picked = getClickTargetNode();
    if (!picked) return;
    eng::Node* dragged = getDropTargetNode();
    if (dragged && inDragDispatch(dragged->getName())) {
        onMove(touch);
        decodeGameEffect(touch);
        setClickTargetNode(nullptr);
        return;
    }
    const PaintingTool* tool = paintingTool(picked->getName());
    if (!WorkshopKit::isTap(touchDownPoint, at)) {
        if (tool) DrawImageManager::getInstance()->onEndTouch();
        setClickTargetNode(nullptr);
        return;
    }
    if (picked == ovenSwitch) {
        eng::Node* tinInOven = GameReaderManager::getNodeFromParent(ovenInside(), kTin);
        if (switchArmed && tinInOven && tinInOven->isVisible()) {
            switchArmed = false;
            ovenSwitch->runAction(eng::RotateBy::create(0.5f, 45.f));
            onDanGaoAction();
        }
        setClickTargetNode(nullptr);
        return;
    }
    if (tool) {
        // The tapped tool flies over the cake; the click target stays set until it is back.
        picked->setVisible(false);
        std::vector<eng::Vec2> path(kToolPath.begin(), kToolPath.begin() + static_cast<long>(tool->pathPoints));
        const bool cream = isCream(tool);
        flyingTool = WorkshopKit::flyTappedTool(
            dishStage, picked->getName(), picked->getPosition(), path,
            [this, cream] {
                if (cream)
                    addTuMoShow(flyingTool);
                else
                    addGuoJiangShow(flyingTool);
            },
            [this] { TuMoToolsMove(); });
        return;
    }
    onClickMove(picked);
    setClickTargetNode(nullptr);
}

// --- painting -------------------------------------------------------------------------------

void DanGao::toolsNaiYou(eng::Touch* touch) {
    eng::Sprite* icon = getDropIcon();
    eng::Node* dragged = getDropTargetNode();
    const PaintingTool* tool = dragged ? paintingTool(dragged->getName()) : nullptr;
    eng::Node* layer = GameReaderManager::getNodeFromParent(dishGroup(), tool ? tool->layer : "tumo");
    if (!icon || !tool || !layer) return;
    const eng::Vec2 brush = WorkshopKit::nozzlePoint(touch->getLocation(), icon);
    DrawImageManager::getInstance()->onMovedTouch(layer->convertToNodeSpace(brush), true);
    WorkshopKit::squeeze(icon, "_" + dragged->getName() + ".png", tool->squeezed);
}

// Jam paints the same way as cream, on its own layer (the tool's row names it).
void DanGao::toolsGuoJiang(eng::Touch* touch) { toolsNaiYou(touch); }

void DanGao::addTuMoShow(eng::Node*) {
    eng::Node* picked = getClickTargetNode();
    const PaintingTool* tool = picked ? paintingTool(picked->getName()) : nullptr;
    if (!tool) return;
    WorkshopKit::fillLayer(GameReaderManager::getSpriteFromParent(dishGroup(), tool->layer), tool->canvas,
                           tool->fullPicture);
}

void DanGao::addGuoJiangShow(eng::Node* tool) { addTuMoShow(tool); }

void DanGao::TuMoToolsMove() {
    WorkshopKit::sendToolAway(flyingTool, [this] { RemoveDaubTools(); });
}

void DanGao::RemoveDaubTools() {
    if (flyingTool) {
        flyingTool->removeFromParent();
        flyingTool = nullptr;
    }
    WorkshopKit::popBack(getClickTargetNode());
    setClickTargetNode(nullptr);
}

// --- ingredient variants --------------------------------------------------------------------

void DanGao::onClickMove(eng::Node* node) {
    playEffect("liftbutton.mp3");
    if (!node) return;
    const std::string& name = node->getName();
    if (startsWith(name, kNuts.holder))
        addJianGuoAction(node);
    else if (startsWith(name, kSweets.holder))
        addTangGuoAction(node);
    else if (startsWith(name, kFruit.holder))
        addShuiGuoAction(node);
}

void DanGao::placeTopping(const char* holderName, eng::Node* node, bool fromDrag, eng::Touch* touch) {
    eng::Node* holder = GameReaderManager::getNodeFromParent(dishGroup(), holderName);
    if (!holder || !node) return;
    if (!fromDrag) {
        WorkshopKit::placeVariant(holder, node->getName());
        return;
    }
    eng::Node* dragged = getDropTargetNode();
    if (!dragged || !touch) return;
    const int side = static_cast<int>(dragged->getContentSize().width);
    if (!GameOther::getIsClickRectNode(holder, touch->getLocation(), side, false)) return;
    WorkshopKit::placeVariant(holder, node->getName());
    onEndCallBackManural();
    WorkshopKit::popBack(node);
}

void DanGao::addJianGuo(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    placeTopping(kNuts.holder, node, fromDrag, touch);
}
void DanGao::addTangGuo(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    placeTopping(kSweets.holder, node, fromDrag, touch);
}
void DanGao::addShuiGuo(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    placeTopping(kFruit.holder, node, fromDrag, touch);
}

void DanGao::flyTopping(const WorkshopKit::IngredientGroup& group, eng::Node* node, PlaceOperation place) {
    eng::RefPtr<eng::Node> keep(node);
    WorkshopKit::flyIngredient(readerUINode, node, group.point, ingredientTapReady,
                               [this, keep, place] { (this->*place)(keep.get(), false, nullptr); });
}

void DanGao::addJianGuoAction(eng::Node* node) { flyTopping(kNuts, node, &DanGao::addJianGuo); }
void DanGao::addTangGuoAction(eng::Node* node) { flyTopping(kSweets, node, &DanGao::addTangGuo); }
void DanGao::addShuiGuoAction(eng::Node* node) { flyTopping(kFruit, node, &DanGao::addShuiGuo); }

// --- oven -----------------------------------------------------------------------------------

void DanGao::toolsDanGao(eng::Touch* touch, bool baked) {
    eng::Node* dragged = getDropTargetNode();
    eng::Node* holder = baked ? stand() : ovenInside();
    if (!dragged || !holder) return;
    eng::Node* spot = GameReaderManager::getNodeFromParent(holder, dragged->getName());
    // The spot must be free, and a part never lands on itself.
    if (!spot || spot->isVisible() || spot == dragged) return;
    const int side = static_cast<int>(0.25f * dragged->getContentSize().width);
    if (!GameOther::getIsClickRectNode(holder, touch->getLocation(), side, false)) return;

    playEffect("tiedongxi.mp3");
    setClickTargetNode(nullptr);
    removeHintArrow();
    if (!baked) {
        if (doorClosed) doorClosed->setVisible(false);
        if (doorOpen) doorOpen->setVisible(true);
        spot->setVisible(true);
        onEndCallBackManural();
        if (doorOpen) doorOpen->setVisible(false);
        if (doorClosed) doorClosed->setVisible(true);
        if (ovenSwitch) {
            const eng::Vec2 at = ovenSwitch->getPosition();
            hintArrow = WorkshopKit::addHintArrow(dishStage, at, {15.f, 35.f});
        }
        if (eng::Node* s = shadow()) s->setVisible(false);
        return;
    }
    onEndCallBackManural();
    if (doorOpen) doorOpen->setVisible(false);
    if (doorClosed) doorClosed->setVisible(true);
    spot->setVisible(true);
    if (eng::Node* s = shadow()) s->setVisible(true);
    addDanGaoScale();
}

void DanGao::onDanGaoAction() {
    if (!ovenSwitch || getClickTargetNode() != ovenSwitch) return;
    if (ovenBody)
        ovenBody->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                                  eng::CallFunc::create([this] { addKaoXiangJiEffect(); }),
                                                  eng::DelayTime::create(0.2f),
                                                  eng::CallFunc::create([this] { ONorOffRotateAction(); })));
    eng::Node* cake = GameReaderManager::getNodeFromParent(ovenInside(), kBakedCake);
    if (!cake) return;
    cake->setVisible(true);
    cake->setOpacity(0);
    cake->runAction(eng::Sequence::create(eng::FadeTo::create(2.f, 255), eng::DelayTime::create(2.5f),
                                          eng::CallFunc::create([this] {
                                              if (eng::Node* tin = GameReaderManager::getNodeFromParent(ovenInside(), kTin))
                                                  tin->setVisible(false);
                                              if (doorClosed) doorClosed->setVisible(false);
                                              if (doorOpen) doorOpen->setVisible(true);
                                          })));
}

void DanGao::addKaoXiangJiEffect() {
    steamEffect = WorkshopKit::addSteam(doorClosed, GameReaderManager::getNodeFromParent(ovenInside(), kBakedCake),
                                        [this] { steamEffect = nullptr; });
}

void DanGao::ONorOffRotateAction() {
    // The kitchen timer runs back to its resting angle.
    if (ovenSwitch) ovenSwitch->runAction(eng::RotateTo::create(4.f, switchRestRotation));
}

void DanGao::addDanGaoScale() {
    for (eng::Node* part : {ovenBody, ovenInner, doorClosed, doorOpen, ovenSwitch})
        if (part) part->runAction(eng::MoveBy::create(0.5f, {-500.f, 0.f}));
    auto moveAndScale = [](eng::Node* n, float scale, const eng::Vec2& place, eng::FiniteTimeAction* then) {
        if (!n) return;
        n->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.5f, scale), eng::MoveTo::create(0.5f, place)),
            then ? then : eng::DelayTime::create(0.f)));
    };
    moveAndScale(stand(), 1.f, kStandDecorating, nullptr);
    moveAndScale(shadow(), 1.1f, kShadowDecorating, nullptr);
    moveAndScale(plate(), 0.77f, kPlateDecorating, eng::CallFunc::create([this] {
                     // The cake changes from the stand into the dish group, in the same place.
                     if (eng::Node* c = GameReaderManager::getNodeFromParent(stand(), kBakedCake)) c->setVisible(false);
                     if (eng::Node* c = GameReaderManager::getNodeFromParent(dishGroup(), kBakedCake)) c->setVisible(true);
                 }));
    addUiAction(false);
}

// --- capture --------------------------------------------------------------------------------

void DanGao::decodePrintScreenDanGao() {
    eng::Node* ui = GameMain::gameMainInstance ? GameMain::gameMainInstance->getUINode() : nullptr;
    WorkshopKit::captureDish(ui, kDishName);
}
