/*
 * Runs the pizza room by routing touches to its components and by stepping the pizza through the
 * oven. A touch-down picks a click target, a move can turn it into the drop target, and the lift
 * decides between flying a tool, baking and flying a topping. The oven part runs in a fixed order:
 * onPizzaScaleAction() brings the oven in, addPizza() lands the raw pizza and arms the switch,
 * bake() starts the fades, addPizza() lands the baked pizza, and scheduleUpdatePizza() clears up.
 * pizzaSelectable and pizzaOut carry the state between these steps, while raw or baked is read
 * from the visibility of the raw picture.
 */
#include "workshops/Pizza.h"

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

using namespace pizza;

namespace {

// Names the per-frame check, so that scheduleUpdatePizza() can stop exactly the one addPizza()
// started.
constexpr const char* kPizzaOutKey = "pizza.out";
constexpr float kArrowRise = HintArrow::kBob;

// Carried items whose moves go to a tool routine: the pizza and the painting tools.
bool inDragDispatch(const PaintingTools& tools, const std::string& name) { return name == kPizza || tools.isTool(name); }

// A tool counts as a brush by the layer it paints, not by its own name. Building a std::string
// makes this a comparison of text rather than of pointers.
bool isBrush(const PaintingTool* tool) { return tool && std::string(tool->layer) == "jiangliao"; }

// The upper end of the arrow's bob; the lower end is the spot itself.
eng::Vec2 arrowAbove(const eng::Node* spot) { return spot->getPosition() + eng::Vec2(0.f, kArrowRise); }

}  // namespace

Pizza* Pizza::gamePizza = nullptr;

void Pizza::resetStatics() {
    gamePizza = nullptr;
}

Pizza* Pizza::create() { return eng::createAutoreleased<Pizza>(); }

Pizza::~Pizza() {
    // Another room may have registered itself by the time this one is destroyed; the test keeps
    // that room's pointer.
    if (gamePizza == this) gamePizza = nullptr;
}

bool Pizza::init() { return GameDropMediator::init(); }

void Pizza::onEnter() {
    onRun();
    GameDropMediator::onEnter();
}

// These getters search the stage anew on each call and can give null, so callers test the result
// before using it.
eng::Node* Pizza::getPizza() const { return stage.at(std::string("1/") + kPizza); }
eng::Node* Pizza::plate() const { return stage.at(std::string("1/") + kPlate); }
eng::Node* Pizza::ovenGroup() const { return stage.at(kOvenGroup); }
eng::Node* Pizza::rawPizza() const { return GameReaderManager::getNodeFromParent(getPizza(), kRawPizza); }
eng::Node* Pizza::bakedPizza() const { return GameReaderManager::getNodeFromParent(getPizza(), kBakedPizza); }

// The raw picture goes when baking is over.
bool Pizza::isBaked() const {
    // A missing raw picture counts as not baked. During baking the raw picture only fades, so this
    // stays false until it is hidden at the end, 2.5 s after the switch is turned.
    eng::Node* raw = rawPizza();
    return raw && !raw->isVisible();
}

// --- room start -----------------------------------------------------------------------------

void Pizza::onRun() {
    gamePizza = this;
    // The stage starts before the rest because ovenGroup(), plate() and getPizza() find their
    // nodes through it.
    stage.start(this, readerUINode, kDish, kRequiredNodes);
    belt.load(this, kDish, kPageCount, kBeltMotion);
    oven.attach(ovenGroup());
    // The switch does nothing until a raw pizza lies in the oven; addPizza() arms it.
    oven.setSwitchArmed(false);
    onInitAction();
    setPageMaxNum(kPageCount);
    clear();
    idleHint.attach(this, [this] { return nextHintStep(); });
}

HintStep Pizza::nextHintStep() const {
    // No hint while an arrow already shows one or while a node is being dragged or handled.
    if (hint.isShown() || getDropTargetNode() || getClickTargetNode()) return HintStep::none();
    if (eng::Node* done = DishFinish::doneButton()) return HintStep::tap(done);
    if (IdleHint::isOnScreen(oven.body())) {
        eng::Node* p = getPizza();
        // Only a pizza below full size stands beside the oven; at scale 1 it has not shrunk yet or
        // has already grown back.
        if (!p || p->getScale() >= 1.f) return HintStep::none();
        const bool baked = isBaked();
        // The same flag serves both trips: a selectable raw pizza goes to the slot, a selectable
        // baked one to the take-out spot.
        if (pizzaSelectable) return HintStep::drag(p, stage.at(std::string(kOvenGroup) + "/" + (baked ? kTakeOutSpot : kOvenSlot)));
        // Between landing and baking the switch is the next step. Once bake() has disarmed it
        // there is nothing to do but wait, so no hint is given.
        if (!baked && oven.isSwitchArmed()) return HintStep::tap(oven.ovenSwitch());
        return HintStep::none();
    }
    return belt.hintStep(kNeverPicked);
}

void Pizza::onInitAction() {
    auto beltIn = [this] {
        UiAction(true);
        onInitPage();
    };
    eng::Node* board = plate();
    // The pizza slides in beside the board, but only the board's arrival brings the belt. A pizza
    // meant for x = 400 starts at x = -400 and needs 0.5 s.
    if (eng::Node* p = getPizza()) {
        const eng::Vec2 place = p->getPosition();
        p->setPositionX(-place.x);
        p->runAction(eng::MoveTo::create(0.5f, place));
    }
    if (!board) {
        beltIn();  // nothing to wait for: the belt comes at once rather than never
        return;
    }
    const eng::Vec2 place = board->getPosition();
    board->setPositionX(-place.x);
    // The belt comes from the end of this sequence, so it cannot appear before the board is in
    // place.
    board->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, place), eng::CallFunc::create(beltIn)));
}

void Pizza::clear() {
    eng::Node* p = getPizza();
    // Each layer goes back to its own empty canvas; resetLayer() passes over a layer that is not
    // found.
    PaintingTools::resetLayer(GameReaderManager::getSpriteFromParent(p, "jiangliao"), "PizzaJiangLiangTouoMing.png");
    PaintingTools::resetLayer(GameReaderManager::getSpriteFromParent(p, "shalajiang"), "shalajiangtouming.png");
}

// --- belt -----------------------------------------------------------------------------------

void Pizza::UiAction(bool show) { belt.slidePanel(show); }
void Pizza::onInitPage() { belt.openingScroll(); }
void Pizza::decodePage(bool right) { belt.turn(right); }
void Pizza::decodePageFlag() { belt.refreshDots(); }

// --- hint arrow -----------------------------------------------------------------------------

void Pizza::addJianTou() {
    eng::Node* p = getPizza();
    // The pizza must already be the click target, so callers set that before calling. The scale
    // test limits the arrow to the time beside the oven.
    if (!p || getClickTargetNode() != p || p->getScale() >= 1.f || !pizzaSelectable || hint.isShown()) return;
    eng::Node* spot = stage.at(std::string(kOvenGroup) + "/" + (isBaked() ? kTakeOutSpot : kOvenSlot));
    if (!isBaked()) oven.open();  // the oven opens for the raw pizza
    // The arrow moves between the spot and a point kArrowRise above it.
    if (spot) hint.show(stage.stage(), spot->getPosition(), arrowAbove(spot));
}

void Pizza::onKaoXiangjiantouRepAction(eng::Node* arrow) {
    if (arrow) HintArrow::bob(arrow, arrow->getPosition(), arrow->getPosition() + eng::Vec2(0.f, kArrowRise));
}

// --- touches --------------------------------------------------------------------------------

bool Pizza::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // Nothing at all, not even the menu bar, until the strip's opening scroll is over.
    if (!belt.isIntroDone()) {
        // The touch is refused but still recorded in the tracker.
        touches.remember(touch);
        return false;
    }
    // An engaged result is final even when it holds false; only an empty one lets the room's own
    // nodes be asked.
    if (const std::optional<bool> decided = skeleton::touchDownStart(this, touch, touches, belt, finish, stage,
                                                                      [] { decodePrintScreenPizza(); }, &tools))
        return *decided;
    // The menu bar is given the touch after the room's nodes, whether or not one of them claimed
    // it.
    const bool claimed = routeTouchDown(touch);
    TouchTracker::giveToMenu(this, touch);
    return claimed;
}

// The room's own nodes, in the order they are asked.
bool Pizza::routeTouchDown(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    // The order settles overlaps: arrows first, then the oven switch, then belt items, and the
    // pizza last.
    if (belt.hitsLeftArrow(at)) {
        decodePage(false);
        return true;
    }
    if (belt.hitsRightArrow(at)) {
        // On the last page the same arrow no longer turns the belt but starts the oven part.
        if (belt.beforeLastPage()) {
            decodePage(true);
            return true;
        }
        // Past the last page: the oven comes in and the belt leaves.
        onPizzaScaleAction();
        UiAction(false);
        belt.removeDots();
        return false;
    }
    // The switch is picked even while it is not armed; touchEnd() decides on the lift whether it
    // bakes.
    if (GameOther::getIsClickNode(oven.ovenSwitch(), at)) {
        setClickTargetNode(oven.ovenSwitch());
        return true;
    }
    // An engaged result ends the search whatever node it holds, even null: the touch is claimed
    // and that node becomes the click target.
    if (const std::optional<eng::Node*> item = belt.itemAt(at, kNeverPicked)) {
        setClickTargetNode(*item);
        return true;
    }
    eng::Node* p = getPizza();
    // The pizza can be picked only beside the oven, where its scale is below 1, and not between
    // landing in the oven and the end of baking.
    if (p && p->getScale() < 1.f && pizzaSelectable && GameOther::getIsClickNode(p, at)) {
        // Set before addJianTou(), which shows no arrow unless the pizza is the click target.
        setClickTargetNode(p);
        decodeTouch();
        addJianTou();
        return true;
    }
    return false;
}

void Pizza::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 at = touch->getLocation();
    eng::Node* picked = skeleton::moveStart(
        *this, touch, touches, [this](const std::string& name) { return inDragDispatch(tools, name); });
    // Without a picked node there is nothing to drag, and the names in kNeverDragged can be tapped
    // but not carried.
    if (!picked || WorkshopKit::isOneOf(picked->getName(), kNeverDragged)) return;
    const bool tool = tools.isTool(picked->getName());
    // A brush or bottle is pulled up out of the belt; anything else goes with the finger at once.
    if (tool && !skeleton::pulledUp(at, touches.downPoint())) return;
    setDropTargetNode(picked);
    onBegin(touch);
    // Only a tool makes a sound as it leaves the belt.
    if (tool) WorkshopKit::playEffect("mianmo.mp3");
}

void Pizza::onTouchEnded(eng::Touch* touch, eng::Event*) { touchEnd(touch); }

void Pizza::onTouchCancelled(eng::Touch* touch, eng::Event*) { skeleton::cancelTouch(this, touch, touches, tools); }

void Pizza::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) ADManager::showAlert();
}

void Pizza::onVirtualDropEnd(eng::Touch*) { hint.remove(); }

// The tracker's timer comes back through decodeTouchTimer(), which hands the event to the same
// tracker.
void Pizza::decodeTouch() { touches.startLongPress(this, [this](float dt) { decodeTouchTimer(dt); }); }
void Pizza::decodeTouchTimer(float) { touches.longPressFired(this); }

void Pizza::decodeGameEffect(eng::Touch* touch) {
    eng::Node* dragged = getDropTargetNode();
    if (!dragged) return;
    // The name of the carried node picks the routine: the pizza gets its landing test, a tool
    // paints its layer, and other names do nothing here.
    if (dragged->getName() == kPizza) {
        addPizza(touch);
    } else if (const PaintingTool* tool = tools.find(dragged->getName())) {
        if (isBrush(tool))
            addJiANGLiao(touch);
        else
            addShaLaJiang(touch);
    }
}

void Pizza::touchEnd(eng::Touch* touch) {
    eng::Node* picked = skeleton::liftStart(*this, touch, touches, tools,
                                            [this](const std::string& name) { return inDragDispatch(tools, name); });
    // A null here means that the lift needs no further work in this room.
    if (!picked) return;
    if (tools.isTool(picked->getName())) {
        flyTappedTool(picked);  // the click target stays set until the tool is back
        return;
    }
    // The click target is still the switch when bake() is called, and it must be, since
    // onKaoPizzaAction() starts nothing otherwise. bake() clears the target itself.
    if (picked == oven.ovenSwitch() && oven.isSwitchArmed()) {
        bake();
        return;
    }
    // Whatever is left is treated as a tapped topping. The target is cleared at once, as nothing
    // later in a topping's flight reads it, unlike that of a tool.
    onClickMove(picked);
    setClickTargetNode(nullptr);
}

// --- painting -------------------------------------------------------------------------------

void Pizza::addJiANGLiao(eng::Touch* touch) { tools.paint(this, getPizza(), touch); }
// Dressing paints the same way, on its own layer, and its bottle squeezes (the tool's row says so).
void Pizza::addShaLaJiang(eng::Touch* touch) { tools.paint(this, getPizza(), touch); }

// A brush flies upright as its belt picture, a bottle turned and squeezed.
void Pizza::flyTappedTool(eng::Node* tool) {
    const PaintingTool* row = tools.find(tool->getName());
    if (!row) return;
    const bool endsLate = tool->getName() == kLateEndingBottle;
    // The stroke on the paint surface is ended at take-off for bottles, and only at the last point
    // for the one named kLateEndingBottle. Brushes end none here.
    if (!isBrush(row) && !endsLate) DrawImageManager::getInstance()->onEndTouch();
    // A row on another layer than the brushes' must have a squeezed picture: a std::string cannot
    // be built from null. A brush row may leave it null, since only the chosen branch is
    // evaluated.
    tools.fly(
        stage.stage(), tool, [this] { addTuMoShow(tools.flyingTool()); },
        [this, endsLate] {
            if (endsLate) DrawImageManager::getInstance()->onEndTouch();
            TuMoToolsMove();
        },
        isBrush(row) ? tool->getName() + ".png" : std::string(row->squeezed));
}

// The flying copy passed in is not used. fill() finds the row by node name, and that name belongs
// to the belt tool, which is still the click target.
void Pizza::addTuMoShow(eng::Node*) { tools.fill(getPizza(), getClickTargetNode()); }
// The tapped tool's chain: the copy leaves, then RemoveDaubTools() lands the belt tool that the
// click target still points to.
void Pizza::TuMoToolsMove() { tools.sendAway([this] { RemoveDaubTools(); }); }
void Pizza::RemoveDaubTools() {
    tools.land(getClickTargetNode(), [this] {
        // The target is released before the kept tap is played, because a room that still holds
        // one refuses touch-downs.
        setClickTargetNode(nullptr);
        skeleton::playKeptTap(this, tools);
    });
}

// --- toppings -------------------------------------------------------------------------------

void Pizza::onClickMove(eng::Node* node) {
    WorkshopKit::playEffect("liftbutton.mp3");
    // The group is recognised by its address, which works because toppings was built on kToppings
    // itself. The position in that table picks the handler, so reordering the table means changing
    // this chain and the numbers in the methods below.
    const ToppingGroup* group = node ? toppings.groupOf(node->getName()) : nullptr;
    if (group == &kToppings[0])
        addZhiShiAction(node);
    else if (group == &kToppings[1])
        addYanRouAction(node);
    else if (group == &kToppings[2])
        addPeiGenAction(node);
    else if (group == &kToppings[3])
        addShuCaiPianAction(node);
    else if (group == &kToppings[4])
        addShuCaiDingAction(node);
}

// This and the four methods after it differ only in the table entry. They serve both ways of
// placing a topping: from a drag with its touch, or from a finished flight without one.
void Pizza::addZhiShi(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, getPizza(), kToppings[0], node, fromDrag, touch);
}
void Pizza::addYanRou(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, getPizza(), kToppings[1], node, fromDrag, touch);
}
void Pizza::addPeiGen(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, getPizza(), kToppings[2], node, fromDrag, touch);
}
void Pizza::addShuCaiPian(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, getPizza(), kToppings[3], node, fromDrag, touch);
}
void Pizza::addShuCaiDing(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, getPizza(), kToppings[4], node, fromDrag, touch);
}

// A tapped topping flies first and is placed by the callback, with fromDrag false and no touch,
// since no finger is carrying it.
void Pizza::addZhiShiAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[0], [this](eng::Node* n) { addZhiShi(n, false, nullptr); });
}
void Pizza::addYanRouAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[1], [this](eng::Node* n) { addYanRou(n, false, nullptr); });
}
void Pizza::addPeiGenAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[2], [this](eng::Node* n) { addPeiGen(n, false, nullptr); });
}
void Pizza::addShuCaiPianAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[3], [this](eng::Node* n) { addShuCaiPian(n, false, nullptr); });
}
void Pizza::addShuCaiDingAction(eng::Node* node) {
    toppings.fly(readerUINode, node, kToppings[4], [this](eng::Node* n) { addShuCaiDing(n, false, nullptr); });
}

// --- oven -----------------------------------------------------------------------------------

void Pizza::onPizzaScaleAction() {
    if (eng::Node* group = ovenGroup()) group->setVisible(true);
    oven.attach(ovenGroup());
    // The parts are shown one by one as well as the group; a part that is missing is skipped.
    for (eng::Node* part : {oven.body(), oven.inner(), oven.ovenSwitch(), oven.doorClosed()})
        if (part) part->setVisible(true);
    oven.slideIn(kOvenPlace, kDoorPlace, kSwitchPlace, false, kOvenDelay);
    // Board and pizza go to the same point, each with its own scale. The two actions run side by
    // side: the move ends after 0.5 s, the shrinking after 1 s.
    for (auto [node, scale] : {std::pair{plate(), kPlateByTheOven}, std::pair{getPizza(), kPizzaByTheOven}}) {
        if (!node) continue;
        node->runAction(eng::ScaleTo::create(1.f, scale));
        // As its scale falls below 1 the pizza also becomes pickable, because pizzaSelectable
        // starts out true.
        node->runAction(eng::MoveTo::create(0.5f, kByTheOven));
    }
}

void Pizza::addPizza(eng::Touch* touch) {
    eng::Node* p = getPizza();
    if (!p || getDropTargetNode() != p) return;
    // Taken once at the top, so the choice of zone and the steps after landing follow the same
    // state.
    const bool baked = isBaked();
    eng::Node* zone = stage.at(std::string(kOvenGroup) + "/" + (baked ? kTakeOutSpot : kOvenSlot));
    // Outside the zone nothing in the room's state changes: the pizza stays selectable and can be
    // dragged again.
    if (zone && GameOther::getIsClickRectNode(zone, touch->getLocation(), 1, false)) {
        WorkshopKit::playEffect("tiedongxi.mp3");
        onEndCallBackManural();
        setClickTargetNode(nullptr);
        p->setPosition(zone->getPosition());
        p->setVisible(true);
        // Landed, the pizza cannot be picked again until it is baked, nor once it is out.
        pizzaSelectable = false;
        if (!baked) {
            if (eng::Node* raw = rawPizza()) raw->setVisible(true);
            oven.close();
            // Armed only now that a raw pizza is inside, which lets touchEnd() start baking and
            // nextHintStep() point at the switch.
            oven.setSwitchArmed(true);
            // The arrow moves on from the oven to the switch.
            hint.remove();
            if (eng::Node* s = oven.ovenSwitch())
                hint.show(stage.stage(), s->getPosition() + Oven::kSwitchHintAside,
                          arrowAbove(s) + Oven::kSwitchHintAside);
        } else {
            pizzaOut = true;
        }
    }
    // Started after a miss as well as after a landing. This does no harm to the order of steps,
    // since scheduleUpdatePizza() returns at once until pizzaOut is set.
    schedule([this](float dt) { scheduleUpdatePizza(dt); }, 0.f, kPizzaOutKey);
}

void Pizza::bake() {
    // Disarmed first, so a second tap during baking cannot start it again.
    oven.setSwitchArmed(false);
    hint.remove();
    oven.close();
    onKaoPizzaAction();
    // Comes last because onKaoPizzaAction() compares the click target with the switch.
    setClickTargetNode(nullptr);
}

void Pizza::onKaoPizzaAction() {
    if (!oven.ovenSwitch() || getClickTargetNode() != oven.ovenSwitch()) return;
    KaiguanRotate();
    // Steam starts 0.2 s after the switch, while the two pictures are already crossfading.
    if (eng::Node* body = oven.body())
        body->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                              eng::CallFunc::create([this] { addPizzaJiEffect(); }),
                                              eng::DelayTime::create(0.2f)));
    if (eng::Node* baked = bakedPizza()) {
        baked->setVisible(true);
        // Made visible but fully transparent, so the baked picture fades in over the raw one
        // instead of appearing at once.
        baked->setOpacity(0);
        baked->runAction(eng::Sequence::create(eng::FadeTo::create(2.f, 255), eng::DelayTime::create(0.5f),
                                               eng::CallFunc::create([this] {
                                                   oven.open();
                                                   // At 2.5 s the pizza may be picked again. The raw
                                                   // picture's sequence has the same length and hides
                                                   // it then, so isBaked() turns true and the next drag
                                                   // aims at the take-out spot.
                                                   pizzaSelectable = true;
                                               })));
    }
    if (eng::Node* raw = rawPizza())
        raw->runAction(eng::Sequence::create(eng::FadeTo::create(2.f, 0), eng::DelayTime::create(0.5f),
                                             eng::CallFuncN::create([](eng::Node* n) { n->setVisible(false); })));
}

// The switch turns on and runs back: a kitchen timer.
void Pizza::KaiguanRotate() {
    // The turns cancel out, 60 - 60 = 0, so the switch ends where it began. They take 0.5 + 2 =
    // 2.5 s, as long as the baking.
    if (eng::Node* s = oven.ovenSwitch())
        s->runAction(eng::Sequence::create(eng::RotateBy::create(0.5f, 60.f), eng::RotateBy::create(2.f, -60.f)));
}

void Pizza::addPizzaJiEffect() {
    eng::Node* door = oven.doorClosed();
    // Steam rises from the middle of the door: a door of 300 by 200 gives (150, 100). Without a
    // door the point is (0, 0).
    const eng::Size size = door ? door->getContentSize() : eng::Size();
    oven.steam(door, {size.width * 0.5f, size.height * 0.5f}, 2.f);
}

void Pizza::scheduleUpdatePizza(float) {
    eng::Node* baked = bakedPizza();
    // Both conditions are needed: the baked picture is already visible while it fades in, long
    // before the pizza has been taken out.
    if (!pizzaOut || !baked || !baked->isVisible()) return;
    // The check ends itself and resets its flag, so the steps below run once for each pizza taken
    // out.
    unschedule(kPizzaOutKey);
    pizzaOut = false;
    hint.remove();
    oven.close();
    oven.leave();
    // Back at scale 1 the pizza fails the size test in routeTouchDown() and can no longer be
    // picked.
    if (eng::Node* p = getPizza()) {
        p->runAction(eng::ScaleTo::create(1.f, 1.f));
        p->runAction(eng::MoveTo::create(0.5f, kPizzaBack));
    }
    auto showNext = [this] {
        if (MenuLayer::gameMenuLayer) MenuLayer::gameMenuLayer->Next(stage.stage());
    };
    eng::Node* board = plate();
    // Without a board there is no sequence to wait for, so the Next button shows at once.
    if (!board) {
        showNext();
        return;
    }
    board->runAction(eng::MoveTo::create(0.5f, kPlateBack));
    // Next hangs on the scaling, which takes 1 s, and not on the 0.5 s move, so it appears when
    // both are over.
    board->runAction(eng::Sequence::create(eng::ScaleTo::create(1.f, 1.f), eng::CallFunc::create(showNext)));
}

// --- capture --------------------------------------------------------------------------------

void Pizza::decodePrintScreenPizza() {
    // A static method has no stage member to ask, so it reaches the dish from the main scene's UI
    // node. If a node on the way is missing, the capture is still called, with a null dish and a
    // size of zero.
    eng::Node* uiNode = GameMain::gameMainInstance ? GameMain::gameMainInstance->getUINode() : nullptr;
    eng::Node* dish = WorkshopKit::child(uiNode, {kDish, "1", kPizza});
    const eng::Size size = dish ? dish->getContentSize() : eng::Size();
    // The pixel size drops fractions, so a width of 512.7 becomes 512, while the exact size is
    // passed along as the third value.
    DishFinish::capture(dish, uiNode, std::string(kDish) + "_bc",
                        {static_cast<int>(size.width), static_cast<int>(size.height), size});
}
