/*
 * Runs the cake room: a tin is dragged from the stand into the oven, a tap on the switch bakes it,
 * and the cake is dragged back to the stand to be decorated. A touch down picks the click target,
 * a move turns it into the drop target, and while it is carried decodeGameEffect tests for a
 * landing or paints. A lift without a drag works the switch, a painting tool or a topping. A part
 * does not change parents when it lands: its hidden twin of the same name in the other holder is
 * shown. After the second landing the belt comes in, and decorating goes on in the dish group.
 */
#include "workshops/DanGao.h"

#include "app/ADManager.h"
#include "app/GameMain.h"
#include "app/MenuLayer.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "paint/DrawImageManager.h"
#include "platform/Actions.h"
#include "platform/Sprite.h"
#include "workshops/SkeletonSteps.h"
#include "workshops/WorkshopKit.h"

using namespace cake;

namespace {

// Carried items whose moves go to a tool routine.
bool inDragDispatch(const PaintingTools& tools, const std::string& name) {
    // Both the move and the lift use this list. The plate is in it but still cannot be dragged,
    // because onTouchMoved stops at isFixedPart.
    static const char* const kNames[] = {kTin, "kaiguan_pizza_zhizuo", kPlate, kBakedCake, "dangao1_3_zhizuo"};
    return tools.isTool(name) || WorkshopKit::isOneOf(name, kNames);
}

// Parts of the work table that never move under a finger.
bool isFixedPart(const std::string& name) { return name == kPlate || Oven::isPartName(name); }

}  // namespace

DanGao* DanGao::create() { return eng::createAutoreleased<DanGao>(); }

bool DanGao::init() { return GameDropMediator::init(); }

// The room is set up first, so the stage, belt and oven are in place when the base's entry runs.
void DanGao::onEnter() {
    onRun();
    GameDropMediator::onEnter();
}

// These three ask the stage by path at each call instead of keeping a pointer, so callers test the
// result for null.
eng::Node* DanGao::stand() const { return stage.at(std::string("1/") + kStand); }
eng::Node* DanGao::ovenInside() const { return stage.at(std::string("1/") + kOvenInside); }
eng::Node* DanGao::shadow() const { return stage.at(std::string("1/") + kShadow); }

// --- room start -----------------------------------------------------------------------------

void DanGao::onRun() {
    // The stage has to start first: the oven is attached to its work table, and onInitAction and
    // clear look their nodes up through it.
    stage.start(this, readerUINode, kDish, kRequiredNodes);
    belt.load(this, kDish, kPageCount);
    oven.attach(stage.workTable());
    onInitAction();
    setPageMaxNum(kPageCount);
    // Armed once per room start; touchEnd disarms the switch when baking begins, so one start
    // gives one bake.
    oven.setSwitchArmed(true);
    clear();
    idleHint.attach(this, [this] { return nextHintStep(); });
}

// The steps are tested from the end of the game back to its beginning, so the furthest stage
// reached decides the hint.
HintStep DanGao::nextHintStep() const {
    // No idle hint while the arrow is up or a node is picked or carried.
    if (hint.isShown() || getDropTargetNode() || getClickTargetNode()) return HintStep::none();
    if (eng::Node* done = DishFinish::doneButton()) return HintStep::tap(done);
    if (IdleHint::isOnScreen(belt.strip())) return belt.hintStep();
    eng::Node* tinInOven = GameReaderManager::getNodeFromParent(ovenInside(), kTin);
    eng::Node* baked = GameReaderManager::getNodeFromParent(ovenInside(), kBakedCake);
    eng::Node* onStand = GameReaderManager::getNodeFromParent(stand(), kBakedCake);
    // The baked cake is offered once the door is open, the tin is gone and the stand's own cake is
    // still hidden. Landing shows that cake, which ends this step.
    if (IdleHint::isOnScreen(baked) && !oven.isClosed() && !IdleHint::isOnScreen(tinInOven) && onStand &&
        !onStand->isVisible())
        return HintStep::drag(baked, stand());
    // With the tin inside, the switch is the next step until it is tapped. During baking it is
    // disarmed, so there is nothing to hint.
    if (IdleHint::isOnScreen(tinInOven))
        return oven.isSwitchArmed() && oven.isClosed() ? HintStep::tap(oven.ovenSwitch()) : HintStep::none();
    eng::Node* tin = GameReaderManager::getNodeFromParent(stand(), kTin);
    if (IdleHint::isOnScreen(tin)) return HintStep::drag(tin, ovenInside());
    return HintStep::none();
}

void DanGao::onInitAction() {
    WorkshopKit::slideIn(stage.at(std::string("1/") + kPlate), kFromRight, kPlatePlace);
    WorkshopKit::slideIn(stand(), kFromRight, kStandPlace);
    WorkshopKit::slideIn(shadow(), kFromRight, kShadowPlace);
    oven.slideIn(kOvenPlace, kDoorPlace, kSwitchPlace);
}

void DanGao::clear() {
    eng::Node* dish = stage.dishGroup();
    PaintingTools::resetLayer(GameReaderManager::getSpriteFromParent(dish, "tumo"), "naiyoutouming.png");
    PaintingTools::resetLayer(GameReaderManager::getSpriteFromParent(dish, "guojiang"), "guojiangtouming.png");
}

// --- belt -----------------------------------------------------------------------------------

void DanGao::addUiAction(bool hide) { belt.slide(hide, [this] { onInitPage(); }); }
// Handed to the belt by addUiAction as the callback of its slide.
void DanGao::onInitPage() { belt.openingScroll(); }
void DanGao::decodePage(bool right) { belt.turn(right); }
void DanGao::decodePageFlag() { belt.refreshDots(); }

// --- hint arrow -----------------------------------------------------------------------------

void DanGao::addJianTou() {
    // Works on the click target, so routeTouchDown sets that before calling here. If an arrow is
    // already up, this returns before the oven is opened.
    eng::Node* picked = getClickTargetNode();
    if (!picked || hint.isShown()) return;
    eng::Node* spot = nullptr;
    if (picked->getParent() == stand() && picked->getName() == kTin) {
        spot = ovenInside();
        oven.open();  // the oven opens for the tin
    } else if (picked->getParent() == ovenInside() && picked->getName() == kBakedCake) {
        spot = stand();
    }
    hint.pointAt(stage.stage(), spot, [this](eng::Node* arrow) { jiantouRepAction(arrow); });
}

void DanGao::jiantouRepAction(eng::Node* arrow) { HintArrow::bobHere(arrow); }

// --- touches --------------------------------------------------------------------------------

bool DanGao::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // An engaged result means the shared first steps have settled the touch and its value is the
    // answer. Otherwise the room's own nodes are asked.
    if (const std::optional<bool> decided = skeleton::touchDownStart(this, touch, touches, belt, finish, stage,
                                                                      [] { decodePrintScreenDanGao(); }, &tools))
        return *decided;
    const bool claimed = routeTouchDown(touch);
    TouchTracker::giveToMenu(this, touch);
    return claimed;
}

// The room's own nodes, in the order they are asked.
bool DanGao::routeTouchDown(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    if (const std::optional<bool> arrow = skeleton::pageArrows(*this, belt, stage, at)) return *arrow;
    // The switch takes touches only while the oven is closed; with the door open the touch goes on
    // to the belt and the parts.
    if (oven.isClosed() && GameOther::getIsClickNode(oven.ovenSwitch(), at)) {
        hint.remove();
        setClickTargetNode(oven.ovenSwitch());
        return true;
    }
    // The optional can hold a null node: the belt then claims the touch, but nothing is picked.
    if (const std::optional<eng::Node*> item = belt.itemAt(at, {}, "panzi_gongjulan_zhizuo")) {
        if (*item) setClickTargetNode(*item);
        return true;
    }
    std::vector<eng::Node*> holders = {stand()};
    // Parts inside are asked only when the oven is open, so neither the tin nor the baking cake
    // can be taken out through a closed door.
    if (!oven.isClosed()) holders.push_back(ovenInside());
    for (eng::Node* holder : holders) {
        if (!holder) continue;
        const auto& parts = holder->getChildren();
        // Walked from the last child back, so where two parts overlap the later one is picked.
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            // The plate is passed over, so a touch on it can still reach another part at the same
            // point.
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
    eng::Node* picked = skeleton::moveStart(
        *this, touch, touches, [this](const std::string& name) { return inDragDispatch(tools, name); });
    if (!picked) return;
    const std::string& name = picked->getName();
    if (isFixedPart(name)) return;
    if (tools.isTool(name)) {
        // A bag or bottle is pulled up out of the belt.
        if (!skeleton::pulledUp(at, touches.downPoint())) return;
    } else if (name == kTin && picked->getParent() == stand()) {
        // The shadow goes as the tin leaves the stand; toolsDanGao shows it again when the baked
        // cake lands there.
        if (eng::Node* s = shadow()) s->setVisible(false);
    }
    // From here the node counts as carried: decodeGameEffect and toolsDanGao read it from the drop
    // target.
    setDropTargetNode(picked);
    onBegin(touch);
}

void DanGao::onTouchEnded(eng::Touch* touch, eng::Event*) { touchEnd(touch); }

void DanGao::onTouchCancelled(eng::Touch* touch, eng::Event*) { skeleton::cancelTouch(this, touch, touches, tools); }

void DanGao::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) ADManager::showAlert();
}

void DanGao::onVirtualDropEnd(eng::Touch*) { hint.remove(); }

void DanGao::decodeTouch() { touches.startLongPress(this, [this](float dt) { decodeTouchTimer(dt); }); }
void DanGao::decodeTouchTimer(float) { touches.longPressFired(this); }

void DanGao::decodeGameEffect(eng::Touch* touch) {
    eng::Node* dragged = getDropTargetNode();
    if (!dragged) return;
    const std::string& name = dragged->getName();
    // The flag chooses the goal: false sends the tin into the oven, true the baked cake onto the
    // stand.
    if (name == kTin) {
        toolsDanGao(touch, false);
    } else if (name == kBakedCake) {
        toolsDanGao(touch, true);
    } else if (const PaintingTool* tool = tools.find(name)) {
        skeleton::paintWith(*this, tool, touch);
    }
}

void DanGao::touchEnd(eng::Touch* touch) {
    eng::Node* picked = skeleton::liftStart(*this, touch, touches, tools,
                                            [this](const std::string& name) { return inDragDispatch(tools, name); });
    if (!picked) return;
    if (picked == oven.ovenSwitch()) {
        eng::Node* tinInOven = GameReaderManager::getNodeFromParent(ovenInside(), kTin);
        // Baking needs an armed switch and a visible tin inside. The switch is disarmed before
        // anything starts, so a second tap cannot start a second bake.
        if (oven.isSwitchArmed() && tinInOven && tinInOven->isVisible()) {
            oven.setSwitchArmed(false);
            oven.turnSwitch(45.f, 0.5f);
            onDanGaoAction();
        }
        // Cleared only after onDanGaoAction, which returns at once unless the switch is still the
        // click target.
        setClickTargetNode(nullptr);
        return;
    }
    if (tools.isTool(picked->getName())) {
        // The click target is left set on purpose of the flight: the fill and RemoveDaubTools read
        // the tapped tool from it, and RemoveDaubTools clears it.
        skeleton::flyTappedTool(*this, tools, stage.stage(), picked);
        return;
    }
    onClickMove(picked);
    setClickTargetNode(nullptr);
}

// --- painting -------------------------------------------------------------------------------

void DanGao::toolsNaiYou(eng::Touch* touch) { tools.paint(this, stage.dishGroup(), touch); }
// Jam paints the same way as cream, on its own layer (the tool's row names it).
void DanGao::toolsGuoJiang(eng::Touch* touch) { tools.paint(this, stage.dishGroup(), touch); }
// The node passed in is ignored here and in addGuoJiangShow; the tool comes from the click target,
// which must still be set.
void DanGao::addTuMoShow(eng::Node*) { tools.fill(stage.dishGroup(), getClickTargetNode()); }
void DanGao::addGuoJiangShow(eng::Node*) { tools.fill(stage.dishGroup(), getClickTargetNode()); }
void DanGao::TuMoToolsMove() { tools.sendAway([this] { RemoveDaubTools(); }); }

void DanGao::RemoveDaubTools() {
    tools.land(getClickTargetNode());
    // Cleared after landing, which needs the tool, and before the kept tap is played, so that a
    // target set by that tap is not wiped.
    setClickTargetNode(nullptr);
    skeleton::playKeptTap(this, tools);
}

// --- ingredient variants --------------------------------------------------------------------

void DanGao::onClickMove(eng::Node* node) {
    WorkshopKit::playEffect("liftbutton.mp3");
    const ToppingGroup* group = node ? toppings.groupOf(node->getName()) : nullptr;
    // Groups are compared by address, so groupOf must return pointers into kToppings itself, not
    // copies. The positions 0, 1 and 2 are also used by the add methods below, so reordering the
    // table means changing them together. A node of no group gets just the sound.
    if (group == &kToppings[0])
        addJianGuoAction(node);
    else if (group == &kToppings[1])
        addTangGuoAction(node);
    else if (group == &kToppings[2])
        addShuiGuoAction(node);
}

void DanGao::addJianGuo(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[0], node, fromDrag, touch);
}
void DanGao::addTangGuo(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[1], node, fromDrag, touch);
}
void DanGao::addShuiGuo(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[2], node, fromDrag, touch);
}

// A tapped topping flies first and is placed by the callback, with fromDrag false and no touch.
// The two methods below work alike.
void DanGao::addJianGuoAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[0], [this](eng::Node* n) { addJianGuo(n, false, nullptr); });
}
void DanGao::addTangGuoAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[1], [this](eng::Node* n) { addTangGuo(n, false, nullptr); });
}
void DanGao::addShuiGuoAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[2], [this](eng::Node* n) { addShuiGuo(n, false, nullptr); });
}

// --- oven -----------------------------------------------------------------------------------

void DanGao::toolsDanGao(eng::Touch* touch, bool baked) {
    eng::Node* dragged = getDropTargetNode();
    eng::Node* holder = baked ? stand() : ovenInside();
    if (!dragged || !holder) return;
    // The landing spot is the holder's own child with the dragged node's name; if the holder has
    // none, nothing can land.
    eng::Node* spot = GameReaderManager::getNodeFromParent(holder, dragged->getName());
    // The spot must be free, and a part never lands on itself.
    if (!spot || spot->isVisible() || spot == dragged) return;
    // A quarter of the dragged width, cut to a whole number, goes to the hit test: a width of 301
    // gives 75.
    const int side = static_cast<int>(0.25f * dragged->getContentSize().width);
    if (!GameOther::getIsClickRectNode(holder, touch->getLocation(), side, false)) return;

    WorkshopKit::playEffect("tiedongxi.mp3");
    setClickTargetNode(nullptr);
    hint.remove();
    if (!baked) {
        // The tin's twin is shown and the drag ended while the door is open, and then the door
        // closes. The closed door is what lets routeTouchDown accept the switch.
        oven.open();
        spot->setVisible(true);
        onEndCallBackManural();
        oven.close();
        // The arrow of the drag was removed above, so a new one can now lead to the switch.
        if (eng::Node* s = oven.ovenSwitch())
            hint.show(stage.stage(), s->getPosition() + Oven::kSwitchHintAside,
                      s->getPosition() + Oven::kSwitchHintAside + kSwitchArrowRise,
                      [this](eng::Node* arrow) { jiantouRepAction(arrow); });
        if (eng::Node* s = shadow()) s->setVisible(false);
        return;
    }
    onEndCallBackManural();
    oven.close();
    spot->setVisible(true);
    if (eng::Node* s = shadow()) s->setVisible(true);
    // The cake is back on the stand, so the oven part is over and the room moves on to decorating.
    addDanGaoScale();
}

void DanGao::onDanGaoAction() {
    // Runs only for a tap on the switch, so touchEnd must not clear the click target before this
    // call.
    if (!oven.ovenSwitch() || getClickTargetNode() != oven.ovenSwitch()) return;
    // Two sequences run side by side. On the oven body, steam starts after 0.2 s and the switch
    // starts back at 0.4 s. On the cake, a 2 s fade and a 2.5 s wait open the door at 4.5 s.
    if (eng::Node* body = oven.body())
        body->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                              eng::CallFunc::create([this] { addKaoXiangJiEffect(); }),
                                              eng::DelayTime::create(0.2f),
                                              eng::CallFunc::create([this] { ONorOffRotateAction(); })));
    eng::Node* cake = GameReaderManager::getNodeFromParent(ovenInside(), kBakedCake);
    if (!cake) return;
    cake->setVisible(true);
    // Made transparent as it is shown, so the cake fades in instead of appearing at once.
    cake->setOpacity(0);
    cake->runAction(eng::Sequence::create(eng::FadeTo::create(2.f, 255), eng::DelayTime::create(2.5f),
                                          eng::CallFunc::create([this] {
                                              // The tin is hidden before the door opens, so the
                                              // cake alone is left to pick, and nextHintStep can
                                              // offer it.
                                              if (eng::Node* tin = GameReaderManager::getNodeFromParent(ovenInside(), kTin))
                                                  tin->setVisible(false);
                                              oven.open();
                                          })));
}

void DanGao::addKaoXiangJiEffect() {
    // Over the middle of the cake baking inside.
    eng::Node* cake = GameReaderManager::getNodeFromParent(ovenInside(), kBakedCake);
    // Without a cake the size is zero and the steam point becomes (0, 0); a cake of 300 by 200
    // gives (150, 100).
    const eng::Size size = cake ? cake->getContentSize() : eng::Size();
    oven.steam(oven.doorClosed(), {size.width * 0.5f, size.height * 0.5f}, 4.f);
}

// The kitchen timer runs back to its resting angle.
void DanGao::ONorOffRotateAction() { oven.runSwitchBack(4.f); }

void DanGao::addDanGaoScale() {
    oven.leave();
    WorkshopKit::moveAndScale(stand(), 1.f, kStandDecorating);
    WorkshopKit::moveAndScale(shadow(), 1.1f, kShadowDecorating);
    // The swap of cakes hangs on the end of the plate's move, while the belt below is called in
    // without waiting for it.
    WorkshopKit::moveAndScale(stage.at(std::string("1/") + kPlate), 0.77f, kPlateDecorating, 0.5f, [this] {
        // The cake changes from the stand into the dish group, in the same place.
        if (eng::Node* c = GameReaderManager::getNodeFromParent(stand(), kBakedCake)) c->setVisible(false);
        // Paint and toppings are put on the dish group, so from here on the cake shown must be the
        // group's, not the stand's.
        if (eng::Node* c = GameReaderManager::getNodeFromParent(stage.dishGroup(), kBakedCake)) c->setVisible(true);
    });
    addUiAction(false);
}

// --- capture --------------------------------------------------------------------------------

void DanGao::decodePrintScreenDanGao() {
    // Called from a lambda that captures nothing, so the UI node comes from GameMain rather than
    // from the room; it is null when there is no GameMain instance.
    DishFinish::captureDishGroup(GameMain::gameMainInstance ? GameMain::gameMainInstance->getUINode() : nullptr, kDish);
}
