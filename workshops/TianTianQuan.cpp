/*
 * Runs the donut room, where progress is kept mostly in which work table parts are visible. The
 * raw donut's landing shows the oven spot, the switch fades in the baked donut, its landing shows
 * the plate spot, and the next lift starts decorating, when the belt comes in. A touch-down sets
 * the click target, a move turns it into the drop target, and the lift sorts out landing, end of
 * drag and tap. The click target also locks out new touches, so it has to be released when a
 * gesture is over; a tapped tool holds it until RemoveDaubTools.
 */
#include "workshops/TianTianQuan.h"

#include "app/ADManager.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "paint/DrawImageManager.h"
#include "platform/Actions.h"
#include "platform/Sprite.h"
#include "workshops/SkeletonSteps.h"
#include "workshops/WorkshopKit.h"

using namespace donut;

namespace {

// Carried items whose moves go to a tool routine.
bool inDragDispatch(const PaintingTools& tools, const std::string& name) {
    // For these names moveStart and touchEnd call decodeGameEffect, so a name added here needs a
    // branch there too.
    return tools.isTool(name) || name == kRawDonut || name == kBakedDonut;
}

// Parts that never move under a finger; a page's tray can be picked but stays on the belt.
bool isFixedPart(const std::string& name) {
    return name == kPlate || name == "panzi_gongjulan_zhizuo" || Oven::isPartName(name);
}

}  // namespace

TianTianQuan* TianTianQuan::create() { return eng::createAutoreleased<TianTianQuan>(); }

bool TianTianQuan::init() { return GameDropMediator::init(); }

void TianTianQuan::onEnter() {
    onRun();
    GameDropMediator::onEnter();
}

// Looks the part up by name on each call. The result can be null, so code that dereferences it
// tests it first.
eng::Node* TianTianQuan::table(const char* name) const {
    return GameReaderManager::getNodeFromParent(stage.workTable(), name);
}

// --- room start -----------------------------------------------------------------------------

void TianTianQuan::onRun() {
    // The stage comes first: onInitAction needs its work table and clear needs its dish group. The
    // idle hint is attached last, when all the parts that nextHintStep asks about are set up.
    stage.start(this, readerUINode, kDish, kRequiredNodes);
    belt.load(this, kDish, kPageCount, kBeltMotion);
    onInitAction();
    setPageMaxNum(kPageCount);
    // Armed once per room start; touchEnd disarms it when baking begins, so the donut is baked
    // once.
    oven.setSwitchArmed(true);
    clear();
    idleHint.attach(this, [this] { return nextHintStep(); });
}

// Asks about the latest step first, since parts of earlier steps can still be on screen. While
// baking, for example, the baked donut is already visible but the oven is closed, so its step is
// passed over; the oven spot is still showing and the switch is disarmed, so no hint is given.
HintStep TianTianQuan::nextHintStep() const {
    if (hint.isShown() || getDropTargetNode() || getClickTargetNode()) return HintStep::none();
    if (eng::Node* done = DishFinish::doneButton()) return HintStep::tap(done);
    if (IdleHint::isOnScreen(belt.strip())) return belt.hintStep();
    eng::Node* baked = table(kBakedDonut);
    eng::Node* plated = table(kPlateSpot);
    // A visible plate spot means the donut has landed, and this drag is no longer suggested.
    if (IdleHint::isOnScreen(baked) && !oven.isClosed() && plated && !plated->isVisible())
        return HintStep::drag(baked, table(kPlateZone));
    if (IdleHint::isOnScreen(table(kOvenSpot)))
        return oven.isSwitchArmed() && oven.isClosed() ? HintStep::tap(oven.ovenSwitch()) : HintStep::none();
    if (eng::Node* raw = table(kRawDonut); IdleHint::isOnScreen(raw)) return HintStep::drag(raw, table(kOvenZone));
    return HintStep::none();
}

void TianTianQuan::onInitAction() {
    oven.attach(stage.workTable());
    WorkshopKit::slideIn(table(kPlate), kFromRight, kPlatePlace);
    WorkshopKit::slideIn(table(kRawDonut), kFromRight, kRawDonutPlace);
    // The open door keeps what the layout gives it.
    oven.slideIn(kOvenPlace, kDoorPlace, kSwitchPlace, true);
}

void TianTianQuan::clear() {
    eng::Node* dish = stage.dishGroup();
    PaintingTools::resetLayer(GameReaderManager::getSpriteFromParent(dish, "guojiang"), "tiantianquanguojiangtouming.png");
    PaintingTools::resetLayer(GameReaderManager::getSpriteFromParent(dish, "tumo"), "naiyoutumotouoming.png");
}

// --- belt -----------------------------------------------------------------------------------

void TianTianQuan::addUiAction(bool hide) { belt.slide(hide, [this] { onInitPage(); }); }
// Handed to the belt's slide by addUiAction. While this scroll runs, touchDownStart gives touches
// to the menu bar only.
void TianTianQuan::onInitPage() { belt.openingScroll(); }
// Called by this name from skeleton::pageArrows, as addUiAction is from leaveLastPage, so renaming
// either means changing the templates.
void TianTianQuan::decodePage(bool right) { belt.turn(right); }
void TianTianQuan::decodePageFlag() { belt.refreshDots(); }

// --- hint arrow -----------------------------------------------------------------------------

// Only for a part that is still small (on the plate or in the oven).
void TianTianQuan::addJianTou() {
    // Runs at touch-down, before it is known whether a tap or a drag follows, so even a tap on the
    // small raw donut opens the oven.
    eng::Node* picked = getClickTargetNode();
    if (!picked || hint.isShown() || picked->getScale() >= 1.f) return;
    eng::Node* spot = nullptr;
    if (picked->getName() == kRawDonut) {
        spot = table(kOvenSpot);
        oven.open();  // the oven opens for the donut
    } else if (picked->getName() == kBakedDonut) {
        spot = table(kPlateSpot);
    }
    hint.pointAt(stage.stage(), spot, [this](eng::Node* arrow) { JiantouRepAction(arrow); });
}

void TianTianQuan::JiantouRepAction(eng::Node* arrow) { HintArrow::bobHere(arrow); }

// --- touches --------------------------------------------------------------------------------

bool TianTianQuan::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (const std::optional<bool> decided =
            skeleton::touchDownStart(this, touch, touches, belt, finish, stage, [this] { decodePrintScreenTianTianQuan(); }, &tools))
        return *decided;
    // The room's nodes are asked before the menu bar, which gets the touch whether or not one of
    // them claimed it. The answer stays that of the room.
    const bool claimed = routeTouchDown(touch);
    TouchTracker::giveToMenu(this, touch);
    return claimed;
}

// The room's own nodes, in the order they are asked.
bool TianTianQuan::routeTouchDown(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    // The right arrow on the last page answers false, and that still ends the routing, so nothing
    // lying under the arrow is picked.
    if (const std::optional<bool> arrow = skeleton::pageArrows(*this, belt, stage, at)) return *arrow;
    // The switch is picked whether armed or not; touchEnd decides if the tap starts baking.
    if (GameOther::getIsClickNode(oven.ovenSwitch(), at)) {
        setClickTargetNode(oven.ovenSwitch());
        return true;
    }
    // Every child of a page can be picked, its tray too.
    if (const std::optional<eng::Node*> item = belt.itemAt(at)) {
        setClickTargetNode(*item);
        return true;
    }
    if (eng::Node* part = workTablePartAt(at)) {
        // The target has to be set first, because addJianTou reads it. Belt items and the switch
        // get neither the long press nor the arrow.
        setClickTargetNode(part);
        decodeTouch();
        addJianTou();
        return true;
    }
    return false;
}

// The first pickable part under the point among the children of the stage's children, last first.
eng::Node* TianTianQuan::workTablePartAt(const eng::Vec2& at) const {
    if (!stage.stage()) return nullptr;
    const auto& groups = stage.stage()->getChildren();
    // Going backwards, the later child wins where two parts overlap. Only this second level is
    // searched, so nodes nested deeper are not found.
    for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
        const auto& parts = (*group)->getChildren();
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            const std::string& name = (*part)->getName();
            if (WorkshopKit::isOneOf(name, kNeverPicked)) continue;
            // The baked donut fades in behind the closed door and must not be taken before baking
            // ends and the door opens.
            if (name == kBakedDonut && oven.isClosed()) continue;
            if (GameOther::getIsClickNode(*part, at)) return *part;
        }
    }
    return nullptr;
}

void TianTianQuan::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 at = touch->getLocation();
    // Null here also means that a running drag of a tool or donut has already been moved and
    // applied.
    eng::Node* picked = skeleton::moveStart(
        *this, touch, touches, [this](const std::string& name) { return inDragDispatch(tools, name); });
    if (!picked || isFixedPart(picked->getName())) return;
    // Until the pull is far enough the tool stays a mere pick. From a touch-down at (200, 100), a
    // move to (230, 160) starts the drag; (230, 150) does not, being exactly 50 up, nor does (260,
    // 160), being 60 to the side.
    if (tools.isTool(picked->getName()) && !skeleton::pulledUp(at, touches.downPoint())) return;
    setDropTargetNode(picked);
    onBegin(touch);
}

void TianTianQuan::onTouchEnded(eng::Touch* touch, eng::Event*) { touchEnd(touch); }

void TianTianQuan::onTouchCancelled(eng::Touch* touch, eng::Event*) { skeleton::cancelTouch(this, touch, touches, tools); }

void TianTianQuan::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) ADManager::showAlert();
}

void TianTianQuan::onVirtualDropEnd(eng::Touch*) { hint.remove(); }

void TianTianQuan::decodeTouch() { touches.startLongPress(this, [this](float dt) { decodeTouchTimer(dt); }); }
void TianTianQuan::decodeTouchTimer(float) { touches.longPressFired(this); }

// Reached on each move of a dispatched drag and once more at the lift, so a donut can land while
// the finger is still down. Other dragged items fall through with no effect.
void TianTianQuan::decodeGameEffect(eng::Touch* touch) {
    eng::Node* dragged = getDropTargetNode();
    if (!dragged) return;
    const std::string& name = dragged->getName();
    if (name == kRawDonut) {
        toolsTianTianQuan(touch, false);
    } else if (name == kBakedDonut) {
        toolsTianTianQuan(touch, true);
    } else if (const PaintingTool* tool = tools.find(name)) {
        skeleton::paintWith(*this, tool, touch);
    }
}

// The room's own form of skeleton::liftStart, with the plate test added before and after the last
// application, and the tap handled to its end.
void TianTianQuan::touchEnd(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    if (getDropTargetNode()) onDropEnd(touch);
    // The finger that landed the baked donut on the plate lifts: on to decorating.
    auto landedOnPlate = [this] {
        eng::Node* spot = table(kPlateSpot);
        // A scale below 1 tells a donut just landed from one already grown for decorating, so
        // later lifts do not start the change again.
        if (spot && spot->isVisible() && spot->getScale() < 1.f) addTianTianQuanScale();
    };
    // This has to come before the test for a pick: a landing during the drag has already cleared
    // the click target, and the lift would return below without starting the decorating.
    landedOnPlate();
    touches.lifted();
    eng::Node* picked = getClickTargetNode();
    if (!picked) return;
    eng::Node* dragged = getDropTargetNode();
    // A drag still held at the lift is applied once more at the lift point, which catches a quick
    // release with no move over the target.
    if (dragged && inDragDispatch(tools, dragged->getName())) {
        onMove(touch);
        decodeGameEffect(touch);
        setClickTargetNode(nullptr);
        landedOnPlate();  // it may have landed only now, at the lift
        return;
    }
    const PaintingTool* tool = tools.find(picked->getName());
    if (!touches.isTap(at)) {
        if (tool) DrawImageManager::getInstance()->onEndTouch();
        setClickTargetNode(nullptr);
        return;
    }
    hint.removeLater(0.5f);
    if (picked->getName() == "kaiguan_pizza_zhizuo") {
        eng::Node* spot = table(kOvenSpot);
        if (oven.isSwitchArmed() && spot && spot->isVisible()) {
            // Disarmed before the action, so a second tap cannot start another bake. The click
            // target must still be the switch at this point, because onTianTianQuanAction checks
            // it; it is cleared at the end.
            oven.setSwitchArmed(false);
            onTianTianQuanAction();
        }
    } else if (tool) {
        // Returns with the click target still set. The flight needs it for filling and landing,
        // and it keeps other touches out until RemoveDaubTools clears it.
        skeleton::flyTappedTool(*this, tools, stage.stage(), picked);
        return;
    }
    onClickMove(picked);
    setClickTargetNode(nullptr);
}

// --- painting -------------------------------------------------------------------------------

void TianTianQuan::toolsNaiYou(eng::Touch* touch) { tools.paint(this, stage.dishGroup(), touch); }
void TianTianQuan::toolsGuoJiang(eng::Touch* touch) { tools.paint(this, stage.dishGroup(), touch); }
// The tool passed in is ignored; the click target is still the tapped tool while it flies.
void TianTianQuan::addTuMoShow(eng::Node*) { tools.fill(stage.dishGroup(), getClickTargetNode()); }
void TianTianQuan::addGuoJiangShow(eng::Node*) { tools.fill(stage.dishGroup(), getClickTargetNode()); }
void TianTianQuan::TuMoToolsMove() { tools.sendAway([this] { RemoveDaubTools(); }); }

void TianTianQuan::RemoveDaubTools() {
    // The order matters: landing needs the click target, and the kept tap is replayed as a new
    // touch-down, which would be refused while that target is set.
    tools.land(getClickTargetNode());
    setClickTargetNode(nullptr);
    skeleton::playKeptTap(this, tools);
}

// --- ingredient variants --------------------------------------------------------------------

void TianTianQuan::onClickMove(eng::Node* node) {
    WorkshopKit::playEffect("liftbutton.mp3");
    // Groups are compared by address, so groupOf has to return pointers into kToppings itself. The
    // indexes follow the order of that table; reordering it means changing this method and the add
    // methods below. A tapped switch comes through here too and gets just the sound.
    const ToppingGroup* group = node ? toppings.groupOf(node->getName()) : nullptr;
    if (group == &kToppings[0])
        addJianGuoAction(node);
    else if (group == &kToppings[1])
        addTangLiAction(node);
    else if (group == &kToppings[2])
        addShuiGuoAction(node);
}

// Puts the topping on the dish group. With fromDrag false there is no touch, and the flight
// callbacks pass null for it.
void TianTianQuan::addJianGuo(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[0], node, fromDrag, touch);
}
void TianTianQuan::addTangLi(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[1], node, fromDrag, touch);
}
void TianTianQuan::addShuiGuo(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[2], node, fromDrag, touch);
}

// The tapped topping flies first and is placed by the callback, through the same add method with
// fromDrag false.
void TianTianQuan::addJianGuoAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[0], [this](eng::Node* n) { addJianGuo(n, false, nullptr); });
}
void TianTianQuan::addTangLiAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[1], [this](eng::Node* n) { addTangLi(n, false, nullptr); });
}
void TianTianQuan::addShuiGuoAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[2], [this](eng::Node* n) { addShuiGuo(n, false, nullptr); });
}

// --- oven -----------------------------------------------------------------------------------

void TianTianQuan::toolsTianTianQuan(eng::Touch* touch, bool baked) {
    eng::Node* dragged = getDropTargetNode();
    eng::Node* spot = table(baked ? kPlateSpot : kOvenSpot);
    eng::Node* zone = table(baked ? kPlateZone : kOvenZone);
    // A visible spot means this donut has already landed, so further moves of the same drag do not
    // repeat the sound and the landing.
    if (!dragged || !spot || !zone || spot->isVisible()) return;
    // A quarter of the donut's width, cut to a whole number, goes into the zone test: a width of
    // 210 gives 52.
    const int side = static_cast<int>(0.25f * dragged->getContentSize().width);
    if (!GameOther::getIsClickRectNode(zone, touch->getLocation(), side, false)) return;

    WorkshopKit::playEffect("tiedongxi.mp3");
    // Both landings close the door. For the raw donut this is what lets the switch work; for the
    // baked one it also stops nextHintStep from suggesting the drag again.
    oven.close();
    if (!baked) {
        // On to the switch, from beside the oven.
        hint.remove();
        if (eng::Node* s = oven.ovenSwitch())
            hint.show(stage.stage(), kSwitchArrowStart + Oven::kSwitchHintAside,
                      s->getPosition() + Oven::kSwitchHintAside + eng::Vec2(0.f, HintArrow::kBob),
                      [this](eng::Node* arrow) { JiantouRepAction(arrow); });
    }
    // Lets the pick go in mid-drag, so the coming lift does nothing more for the raw donut, and
    // for the baked one only starts the decorating.
    setClickTargetNode(nullptr);
    spot->setVisible(true);
    onEndCallBackManural();
}

void TianTianQuan::onTianTianQuanAction() {
    // Baking needs the switch as the current pick and a closed door, so a call from outside a tap
    // on the switch does nothing.
    if (!oven.ovenSwitch() || getClickTargetNode() != oven.ovenSwitch() || !oven.isClosed()) return;
    hint.remove();
    KaiguanRotate();
    eng::Node* spot = table(kOvenSpot);
    if (spot)
        spot->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                              eng::CallFunc::create([this] { addKaoXiangJiEffect(); }),
                                              eng::DelayTime::create(0.2f)));
    eng::Node* donut = table(kBakedDonut);
    if (!donut) return;
    // Made visible at opacity 0 so that it can fade in over the raw donut. The fade takes 4
    // seconds and the wait 1, so the door opens 5 seconds after the tap.
    donut->setVisible(true);
    donut->setOpacity(0);
    donut->runAction(eng::Sequence::create(eng::FadeTo::create(4.f, 255), eng::DelayTime::create(1.f),
                                           eng::CallFunc::create([this] {
                                               // The raw donut goes only after the baked one is
                                               // fully opaque, so the oven never looks empty.
                                               // Opening the door then makes the baked donut
                                               // pickable in workTablePartAt.
                                               if (eng::Node* raw = table(kOvenSpot)) raw->setVisible(false);
                                               oven.open();
                                           })));
}

void TianTianQuan::KaiguanRotate() {
    if (eng::Node* s = oven.ovenSwitch())
        s->runAction(eng::Sequence::create(eng::RotateBy::create(0.5f, 60.f), eng::RotateBy::create(2.f, -60.f)));
}

void TianTianQuan::addKaoXiangJiEffect() {
    eng::Node* door = oven.doorClosed();
    const eng::Size size = door ? door->getContentSize() : eng::Size();
    // The steam is placed at half the closed door's size: a door of 300 by 200 gives (150, 100).
    oven.steam(door, {size.width * 0.5f, size.height * 0.5f}, 4.f);
}

void TianTianQuan::addTianTianQuanScale() {
    // The spot's scale reaches 1 only as the move goes on, so touchEnd's own test can pass again
    // in the meantime; this flag stops a second start. Nothing here sets it back.
    if (decorating) return;
    decorating = true;
    hint.remove();
    oven.leave();
    WorkshopKit::moveAndScale(table(kPlate), 0.77f, kPlateDecorating, 0.5f, [this] {
        // The donut changes from the plate into the dish group, in the same place.
        if (eng::Node* spot = table(kPlateSpot)) spot->setVisible(false);
        // The dish group is what painting, toppings and the capture work on, so the donut has to
        // be shown there from now on.
        if (eng::Node* d = GameReaderManager::getNodeFromParent(stage.dishGroup(), kDishDonut)) d->setVisible(true);
    });
    // The spot has to be at its final place and size when the plate's move ends, or the donut
    // would jump at the change.
    WorkshopKit::moveAndScale(table(kPlateSpot), 1.f, kPlateSpotDecorating);
    // The belt starts to come in at once, without waiting for the donut to change groups.
    addUiAction(false);
}

// --- capture --------------------------------------------------------------------------------

void TianTianQuan::decodePrintScreenTianTianQuan() {
    // Reached through the callback onTouchBegan gives to touchDownStart, when the menu bar's Next
    // button finishes the dish.
    DishFinish::captureDishGroup(readerUINode, kDish, DishFinish::fixed(kCaptureWidth, kCaptureHeight));
}
