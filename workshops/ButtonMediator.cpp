/*
 * Runs a room where a burger is built: bun halves are toasted, plated, topped and sauced from a
 * belt, then closed and passed on to the menu layer. A touch picks a click target, a move turns it
 * into a drag, and either the move or the lift carries out the step. Progress is held mainly in
 * which nodes are visible in the toaster and the dish, with flags for what must happen once. Timed
 * actions link the stages: once both toasted halves are plated the belt comes up, and its right
 * arrow, past the last page, closes the burger.
 */
#include "workshops/ButtonMediator.h"

#include <algorithm>

#include "app/ADManager.h"
#include "app/GameMain.h"
#include "app/MenuLayer.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/Actions.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "workshops/SkeletonSteps.h"
#include "workshops/WorkshopKit.h"

using namespace hamburger;

// Both are plain pointers set on entering the room and cleared on leaving it; they keep nothing
// alive.
ButtonMediator* ButtonMediator::buttonMediatorInstance = nullptr;
eng::Node* ButtonMediator::_node = nullptr;

void ButtonMediator::resetStatics() {
    buttonMediatorInstance = nullptr;
    _node = nullptr;
}

namespace {

constexpr const char* kDishReadyKey = "hanbao.dishReady";
constexpr const char* kPlatingKey = "hanbao.plating";

// A half has the same name on the table, in the toaster and in the dish, so the name tells what it
// is and its parent tells where it is.
bool isRawHalf(const std::string& name) { return name == kRawBottom || name == kRawTop; }
bool isToastedHalf(const std::string& name) { return name == kToastedBottom || name == kToastedTop; }
bool isHalf(const std::string& name) { return isRawHalf(name) || isToastedHalf(name); }

// The belt's trays and panel are never picked or dragged.
bool isBeltBackground(const std::string& name) { return name == "panzi_gongjulan_zhizuo" || name == "gongjulan_zhizuo"; }

// The height in `space` of a sprite's highest (or lowest) drawn pixel row; of its middle when its
// picture draws nothing.
float drawnEdgeIn(const eng::Node* space, const eng::Sprite* sprite, bool top) {
    const eng::Size size = sprite->getContentSize();
    float y = size.height * 0.5f;
    if (const eng::Texture* texture = sprite->getTexture()) {
        // Picture rows count down from the top while node heights count up from the bottom. In a
        // sprite 100 high with a 200 pixel picture, a first drawn row of 40 gives y = 80.
        const eng::Texture::Box& box = texture->contentBox();
        if (box.x1 > box.x0 && texture->getPixelsHigh() > 0)
            y = size.height * (1.f - static_cast<float>(top ? box.y0 : box.y1) / texture->getPixelsHigh());
    }
    // Going through world space takes in the sprite's own scale and those of its parents, so
    // heights of pieces from different slots can be compared.
    return space->convertToNodeSpace(sprite->convertToWorldSpace({size.width * 0.5f, y})).y;
}

}  // namespace

ButtonMediator* ButtonMediator::create() { return eng::createAutoreleased<ButtonMediator>(); }

bool ButtonMediator::init() { return GameDropMediator::init(); }

void ButtonMediator::onEnter() {
    onRun();
    GameDropMediator::onEnter();
}

void ButtonMediator::onExit() {
    PaintingTools::resetLayerOnLeaving(this, stage.spriteAt(std::string("2/") + kDish + "/" + kSauceLayer), kSauceCanvas);
    // Cleared only while they still belong to this room: if another room has already entered, they
    // are its pointers by now.
    if (buttonMediatorInstance == this) {
        buttonMediatorInstance = nullptr;
        _node = nullptr;
    }
    GameDropMediator::onExit();
}

eng::Node* ButtonMediator::toaster() const { return stage.at(std::string("1/") + kToaster); }
eng::Node* ButtonMediator::ovenSwitch() const { return GameReaderManager::getNodeFromParent(toaster(), kSwitch); }

// The toaster holds its own copies of the halves; dropping one in shows its copy. toast() hides
// them again, so this is true only from the second drop until the toast is done.
bool ButtonMediator::bothRawHalvesInToaster() const {
    eng::Node* bottom = GameReaderManager::getNodeFromParent(toaster(), kRawBottom);
    eng::Node* top = GameReaderManager::getNodeFromParent(toaster(), kRawTop);
    return bottom && top && bottom->isVisible() && top->isVisible();
}

// --- room start -----------------------------------------------------------------------------

void ButtonMediator::onRun() {
    // onEnter comes through here each time, so the room starts afresh whenever it is entered.
    pageChanged = false;
    switchArmed = true;
    dishReady = false;
    closing = false;
    buttonMediatorInstance = this;
    belt.load(this, kDish, kPageCount, kBeltMotion);
    stage.start(this, readerUINode, kDish, kRequiredNodes);
    _node = stage.stage();
    // Remembered before any press turns the switch, as the angle ONorOffRotate returns to. The
    // stage must have started, because the switch is looked up through it.
    if (eng::Node* s = ovenSwitch()) switchRest = s->getRotation();
    onInitAction();
    setPageMaxNum(kPageCount);
    idleHint.attach(this, [this] { return nextHintStep(); });
}

// Works out what the player should do next, asking about the latest stages first so that nodes
// left from earlier ones do not win. It gives nothing while an arrow is shown or an item is held.
HintStep ButtonMediator::nextHintStep() const {
    if (hint.isShown() || getDropTargetNode() || getClickTargetNode()) return HintStep::none();
    // Asked before `closing`, which stays set once the burger starts to close; the other way round
    // this button would never be hinted.
    if (eng::Node* done = DishFinish::doneButton()) return HintStep::tap(done);
    if (closing) return HintStep::none();
    if (IdleHint::isOnScreen(belt.strip())) return belt.hintStep({"gongjulan_zhizuo"});
    // The toasted halves, up in the toaster, go onto the plate.
    const std::pair<const char*, const char*> toasted[] = {{kToastedBottom, kPlateZones[0]}, {kToastedTop, kPlateZones[1]}};
    for (const auto& [half, zone] : toasted) {
        // toast() makes these halves visible while still transparent, so full opacity is what
        // shows that they have browned.
        eng::Node* up = GameReaderManager::getNodeFromParent(toaster(), half);
        eng::Node* plated = GameReaderManager::getNodeFromParent(dishGroup(), half);
        if (IdleHint::isOnScreen(up) && up->getOpacity() == 255 && plated && !plated->isVisible())
            return HintStep::drag(up, GameReaderManager::getNodeFromParent(stage.workTable(), zone));
    }
    // With the switch already pressed the toasting is under way, and the player has only to wait.
    if (bothRawHalvesInToaster()) return switchArmed ? HintStep::tap(ovenSwitch()) : HintStep::none();
    // The raw halves on the table go into the toaster.
    for (const char* half : {kRawBottom, kRawTop}) {
        eng::Node* raw = GameReaderManager::getNodeFromParent(stage.workTable(), half);
        eng::Node* inToaster = GameReaderManager::getNodeFromParent(toaster(), half);
        // The first zone is enough for the hint, since toolsHanBao lets either zone take either
        // half.
        if (IdleHint::isOnScreen(raw) && inToaster && !inToaster->isVisible())
            return HintStep::drag(raw, GameReaderManager::getNodeFromParent(toaster(), kToasterZones[0]));
    }
    return HintStep::none();
}

void ButtonMediator::onInitAction() {
    eng::Node* table = stage.workTable();
    if (eng::Node* body = GameReaderManager::getNodeFromParent(toaster(), kToasterBody)) {
        body->setPosition(kToasterBodyFrom);
        body->runAction(eng::MoveTo::create(0.5f, kToasterBodyPlace));
    }
    if (eng::Node* s = ovenSwitch()) {
        s->setPosition(kSwitchFrom);
        s->runAction(eng::MoveTo::create(0.5f, kSwitchPlace));
    }
    WorkshopKit::slideIn(GameReaderManager::getNodeFromParent(table, kPlate), kFromRight, kPlatePlace);
    const std::pair<const char*, eng::Vec2> halves[] = {{kRawBottom, kRawBottomSlide}, {kRawTop, kRawTopSlide}};
    for (const auto& [name, by] : halves) {
        eng::Node* half = GameReaderManager::getNodeFromParent(table, name);
        if (!half) continue;
        // Only x is set and the slide is relative, so each half keeps the height it had.
        half->setPositionX(kFromRight);
        half->runAction(eng::MoveBy::create(0.5f, by));
    }
}

// --- belt -----------------------------------------------------------------------------------

void ButtonMediator::onHanBaoUiAction(bool show) {
    if (!show) {
        belt.slidePanel(false);
        if (eng::Node* root = belt.root()) root->runAction(eng::MoveBy::create(0.5f, kBeltAway));
        return;
    }
    // The strip shows once the panel is up, and scrolls in from its last page.
    if (eng::Node* strip = belt.strip()) strip->setVisible(false);
    belt.slidePanel(true, [this] {
        if (eng::Node* strip = belt.strip()) strip->setVisible(true);
        onInitPage();
    });
}

void ButtonMediator::onInitPage() { belt.openingScroll(); }
// While the last turn changed the page, touchEndFunc does not start the toaster.
void ButtonMediator::decodePage(bool right) { pageChanged = belt.turn(right); }
void ButtonMediator::decodePageFlag() { belt.refreshDots(); }

// --- hint arrow -----------------------------------------------------------------------------

void ButtonMediator::addJianTou() {
    // Shows the arrow where the picked half should go, so the click target must be set before this
    // is called. A raw half is led to its own place in the toaster, a toasted one to its zone on
    // the plate. Other items get no arrow.
    eng::Node* picked = getClickTargetNode();
    if (!picked || hint.isShown()) return;
    const std::string& name = picked->getName();
    eng::Node* spot = nullptr;
    if (isRawHalf(name))
        spot = GameReaderManager::getNodeFromParent(toaster(), name);
    else if (name == kToastedBottom)
        spot = GameReaderManager::getNodeFromParent(stage.workTable(), kPlateZones[0]);
    else if (name == kToastedTop)
        spot = GameReaderManager::getNodeFromParent(stage.workTable(), kPlateZones[1]);
    if (spot) hint.show(stage.stage(), spot->getPosition(), spot->getPosition() + eng::Vec2(0.f, HintArrow::kBob));
}

void ButtonMediator::onKaoXiangjiantouRepAction(eng::Node* arrow) {
    if (arrow) HintArrow::bob(arrow, arrow->getPosition(), arrow->getPosition() + eng::Vec2(0.f, HintArrow::kBob));
}

// --- touches --------------------------------------------------------------------------------

bool ButtonMediator::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (const std::optional<bool> decided = skeleton::touchDownStart(this, touch, touches, belt, finish, stage,
                                                                     [] { decodePrintScreenHanBao(); }, &tools))
        return *decided;
    // The menu gets the touch after the room has handled it, whether or not the room claimed it.
    const bool claimed = routeTouchDown(touch);
    TouchTracker::giveToMenu(this, touch);
    return claimed;
}

// The room's own nodes, in the order they are asked.
bool ButtonMediator::routeTouchDown(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    // The arrows act on the touch down and pick nothing, so their lift has no item to deal with.
    if (belt.hitsLeftArrow(at)) {
        decodePage(false);
        return false;
    }
    if (belt.hitsRightArrow(at)) {
        if (belt.beforeLastPage()) {
            decodePage(true);
        } else if (!closing) {
            // Past the last page: the belt leaves and the top half closes the burger. Once only,
            // however quickly the arrow is touched again as it sinks.
            closing = true;
            // The top half waits half a second before it moves, which is the time the belt takes
            // to leave.
            onHanBaoUpMove();
            onHanBaoUiAction(false);
            belt.removeDots();
        }
        return false;
    }
    eng::Node* sw = ovenSwitch();
    if (sw && switchArmed && bothRawHalvesInToaster() && GameOther::getIsClickNode(sw, at)) {
        // The switch goes down at once; the toaster starts when the finger lifts.
        hint.remove();
        sw->runAction(eng::RotateBy::create(0.5f, kSwitchPress));
        setClickTargetNode(sw);
        // Nothing but onRun arms it again, so there is one toasting for each entry into the room.
        switchArmed = false;
        return true;
    }
    // Only picked here; whether it is tapped onto the burger or dragged is decided by the move or
    // the lift.
    if (const std::optional<eng::Node*> item = belt.itemAt(at, {"gongjulan_zhizuo", "panzi_gongjulan_zhizuo"})) {
        setClickTargetNode(*item);
        return true;
    }
    // The halves on the work table, then the toasted ones in the toaster; a half at full size
    // (on the plate) stays where it is.
    const std::pair<eng::Node*, bool (*)(const std::string&)> places[] = {{stage.workTable(), isHalf},
                                                                         {toaster(), isToastedHalf}};
    // Any half can be lifted from the table, but only toasted ones from the toaster, so a raw half
    // stays in once dropped.
    for (const auto& [holder, takes] : places) {
        if (!holder) continue;
        const auto& parts = holder->getChildren();
        // Children are asked from last to first, so where two overlap the later one is picked.
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            if (!takes((*part)->getName()) || (*part)->getScale() >= 1.f || !GameOther::getIsClickNode(*part, at))
                continue;
            // The order matters: addJianTou reads the click target to find where the arrow
            // belongs.
            setClickTargetNode(*part);
            addJianTou();
            decodeTouch();
            return true;
        }
    }
    return false;
}

void ButtonMediator::onTouchMoved(eng::Touch* touch, eng::Event*) {
    touches.moved(touch->getLocation());
    eng::Node* dragged = getDropTargetNode();
    // Halves and bottles continue as one drag and are tested on every move, so a half lands as
    // soon as the finger is over its zone, without waiting for the lift. Toppings are neither and
    // go on to the restart below.
    if (dragged && (isHalf(dragged->getName()) || tools.isTool(dragged->getName()))) {
        onMove(touch);
        decodeGameEffect(touch);
        return;
    }
    eng::Node* picked = getClickTargetNode();
    // The switch stays the click target without becoming a drag, which is how touchEnd recognises
    // its lift.
    if (!picked || isBeltBackground(picked->getName()) || picked == ovenSwitch()) return;
    // Every move starts the drag again: a topping's copy is made anew under the finger.
    setDropTargetNode(picked);
    onBegin(touch);
    if (tools.isTool(picked->getName())) WorkshopKit::playEffect("mianmo.mp3");
}

void ButtonMediator::onTouchEnded(eng::Touch* touch, eng::Event*) { touchEnd(touch); }

// A touch the system takes away ends as a lift, and any carried item flies home.
void ButtonMediator::onTouchCancelled(eng::Touch* touch, eng::Event*) {
    touchEnd(touch);
    onEnd(touch);
}

void ButtonMediator::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) ADManager::showAlert();
}

void ButtonMediator::onVirtualDropEnd(eng::Touch*) {
    // The arrow led to the half's destination and has no use once the drag is over.
    eng::Node* dragged = getDropTargetNode();
    if (dragged && isHalf(dragged->getName())) hint.remove();
}

void ButtonMediator::decodeTouch() { touches.startLongPress(this, [this](float dt) { decodeTouchTimer(dt); }); }
void ButtonMediator::decodeTouchTimer(float) { touches.longPressFired(this); }

void ButtonMediator::decodeGameEffect(eng::Touch* touch) {
    eng::Node* dragged = getDropTargetNode();
    if (!dragged) return;
    const std::string& name = dragged->getName();
    // Raw halves are tested against the toaster, toasted ones against the plate, and bottles paint
    // the dish. Toppings match none of these.
    if (isRawHalf(name))
        toolsHanBao(touch, false);
    else if (isToastedHalf(name))
        toolsHanBao(touch, true);
    else if (tools.isTool(name))
        toolsJiang(touch);
}

void ButtonMediator::touchEnd(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    // The switch went down under the finger, so the toaster starts wherever the finger lifts: a
    // finger that slid off the switch still toasts (the switch cannot be pressed twice). The
    // switch is never carried, so nothing else of the lift concerns it.
    eng::Node* sw = ovenSwitch();
    if (sw && getClickTargetNode() == sw && !getDropTargetNode()) {
        touches.lifted();
        touchEndFunc(sw->getName(), -1);
        setClickTargetNode(nullptr);
        return;
    }
    eng::Node* picked = skeleton::liftStart(*this, touch, touches, tools, [this](const std::string& name) {
        return isHalf(name) || tools.isTool(name);
    });
    if (!picked) return;
    const std::string name = picked->getName();
    hint.removeLater(0.5f);
    // A half is dropped during the move, so by the lift there is nothing left but to let go of it.
    if (isBeltBackground(name) || isHalf(name)) {
        setClickTargetNode(nullptr);
        return;
    }
    if (const PaintingTool* bottle = tools.find(name)) {
        // The tapped bottle flies over the burger; the click target stays set until it is back.
        tools.fly(
            stage.stage(), picked, [this] { DaubShow(tools.flyingTool()); }, [this] { DaubToolsMove(); },
            bottle->squeezed);
        return;
    }
    // Toppings are placed by tapping: onClickMove sends the piece to its slot and ignores names
    // that belong to no group.
    if (belt.hitsLeftArrow(at))
        decodePage(false);
    else
        onClickMove(picked);
    setClickTargetNode(nullptr);
}

// --- toaster --------------------------------------------------------------------------------

void ButtonMediator::toolsHanBao(eng::Touch* touch, bool toasted) {
    // Tests the dragged half against its zones and, on a hit, ends the drag and shows the
    // destination's own hidden half of the same name. `toasted` chooses both the zones, plate or
    // toaster, and where that half is looked for.
    eng::Node* dragged = getDropTargetNode();
    eng::Node* zones = toasted ? stage.workTable() : toaster();
    if (!dragged || !zones || !touch) return;
    eng::Node* half = GameReaderManager::getNodeFromParent(toasted ? dishGroup() : toaster(), dragged->getName());
    const int side = static_cast<int>(dragged->getContentSize().width * 0.25f);
    // Either zone takes either half.
    for (const char* zoneName : (toasted ? kPlateZones : kToasterZones)) {
        eng::Node* zone = GameReaderManager::getNodeFromParent(zones, zoneName);
        // Once the first zone has shown the half, its visibility makes the second zone skip it, so
        // overlapping zones take one drop only once.
        if (!half || half->isVisible() || !GameOther::getIsClickRectNode(zone, touch->getLocation(), side, false))
            continue;
        WorkshopKit::playEffect("tiedongxi.mp3");
        onEndCallBackManural();
        setClickTargetNode(nullptr);
        // The toasted halves are found inside the dish, and a hidden parent would keep them
        // hidden.
        if (eng::Node* dish = dishGroup()) dish->setVisible(true);
        half->setVisible(true);
        hint.remove();
    }
    // A switch that has been pressed already gets no arrow.
    if (switchArmed && bothRawHalvesInToaster() && !hint.isShown())
        hint.show(stage.stage(), kSwitchHintFrom, kSwitchHintTo, true);
    // Called on every move of a half, and it does nothing until both toasted halves show in the
    // dish.
    onHanBaoScaleAction();
}

void ButtonMediator::touchEndFunc(const std::string& name, int) {
    if (!pageChanged && name == kSwitch) toast();
}

// Starts two sequences at once. On the body, steam comes at 0.2 seconds and the switch turns back
// at 0.4. On the bottom half's first frame, the bottom browns until 1 second and the other frames
// until 2; at 2.5 the raw frames vanish and the bottom hops, and at 3 the top follows.
void ButtonMediator::toast() {
    eng::Node* box = toaster();
    if (!box) return;
    if (eng::Node* body = GameReaderManager::getNodeFromParent(box, kToasterBody))
        body->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                              eng::CallFunc::create([this] { addKaoXiangJiEffect(); }),
                                              eng::DelayTime::create(0.2f),
                                              eng::CallFunc::create([this] { ONorOffRotate(); })));
    auto part = [box](const char* name) { return GameReaderManager::getNodeFromParent(box, name); };
    eng::Node* firstFrame = part(kHalfToastedBottom);
    // Shown but fully transparent: a fade on a hidden node would not be seen, and one from full
    // opacity would have nothing to change.
    for (const char* name : {kHalfToastedBottom, kToastedBottom, kHalfToastedTop, kToastedTop}) {
        if (eng::Node* n = part(name)) {
            n->setVisible(true);
            n->setOpacity(0);
        }
    }
    if (!firstFrame) return;
    // The bottom browns first, then the top, and the toast is there; then they pop up in turn.
    firstFrame->runAction(eng::Sequence::create(
        eng::FadeTo::create(1.f, 255), eng::CallFunc::create([part] {
            for (const char* name : {kHalfToastedTop, kToastedBottom, kToastedTop})
                if (eng::Node* n = part(name)) n->runAction(eng::FadeTo::create(1.f, 255));
        }),
        eng::DelayTime::create(1.5f), eng::CallFunc::create([this, part] {
            // Hiding the raw halves also makes bothRawHalvesInToaster false, which lets
            // nextHintStep move on to the toasted ones.
            for (const char* name : {kRawBottom, kHalfToastedBottom, kRawTop, kHalfToastedTop})
                if (eng::Node* n = part(name)) n->setVisible(false);
            onClickToJump(part(kToastedBottom));
        }),
        eng::DelayTime::create(0.5f), eng::CallFunc::create([this, part] { onClickToJump(part(kToastedTop)); })));
}

void ButtonMediator::addKaoXiangJiEffect() {
    eng::Node* body = GameReaderManager::getNodeFromParent(toaster(), kToasterBody);
    const eng::Size size = body ? body->getContentSize() : eng::Size();
    // Placed from the body's size: a body 200 by 100 gives x = 100 and y = 50 + kSteamRise.
    WorkshopKit::steam(body, {size.width * 0.5f, size.height * 0.5f + kSteamRise}, kSteamSeconds);
}

// Back to where it rested, not merely 30 degrees back: a quick tap starts this while the press
// is still turning the switch down.
void ButtonMediator::ONorOffRotate() {
    if (eng::Node* s = ovenSwitch()) s->runAction(eng::RotateTo::create(kSwitchBackSeconds, switchRest));
}

void ButtonMediator::onClickToJump(eng::Node* node) {
    if (!node) return;
    WorkshopKit::playEffect("jump.mp3");
    // This node skips the hop and goes straight to the callback; the sound still plays.
    if (node->getName() == "honeyBottle_cold") {
        onClickToJumpCallBack(node);
        return;
    }
    // The jump has no offset, so the half lands exactly where it stood and can be picked there.
    node->runAction(eng::Sequence::create(eng::JumpBy::create(0.3f, {0.f, 0.f}, 20.f, 1),
                                          eng::CallFuncN::create([this](eng::Node* n) { onClickToJumpCallBack(n); })));
}

// Only the toasting's own pick is let go: a half the player has picked up meanwhile stays held.
void ButtonMediator::onClickToJumpCallBack(eng::Node*) {
    if (getClickTargetNode() && getClickTargetNode() == ovenSwitch()) setClickTargetNode(nullptr);
}

// --- plating --------------------------------------------------------------------------------

void ButtonMediator::onHanBaoScaleAction() {
    eng::Node* bottom = GameReaderManager::getNodeFromParent(dishGroup(), kToastedBottom);
    eng::Node* top = GameReaderManager::getNodeFromParent(dishGroup(), kToastedTop);
    // Goes on only when both halves are plated, whichever came first.
    if (!bottom || !top || !bottom->isVisible() || !top->isVisible()) return;
    hint.remove();
    // Both parts move by the same amount, so the switch stays in place on the toaster.
    for (eng::Node* part : {GameReaderManager::getNodeFromParent(toaster(), kToasterBody), ovenSwitch()})
        if (part) part->runAction(eng::MoveBy::create(0.5f, kToasterLeaves));
    // With an interval of 0 this runs every frame, watching for `dishReady`, which is set when the
    // top half has finished growing.
    schedule([this](float dt) { scheduleUpdate(dt); }, 0.f, kDishReadyKey);
    // Counted references keep both halves alive through the delay before they are moved.
    eng::RefPtr<eng::Node> keepBottom(bottom), keepTop(top);
    // The half second lets the toaster leave before the plate and the halves grow into its space.
    scheduleOnce(
        [this, keepBottom, keepTop](float) {
            WorkshopKit::moveAndScale(GameReaderManager::getNodeFromParent(stage.workTable(), kPlate), 1.f, kPlateTopping);
            WorkshopKit::moveAndScale(keepBottom.get(), 1.f, kBottomTopping);
            WorkshopKit::moveAndScale(keepTop.get(), 1.f, kTopTopping, 0.5f, [this] { dishReady = true; });
        },
        0.5f, kPlatingKey);
}

void ButtonMediator::scheduleUpdate(float) {
    if (!dishReady) return;
    // Stopped first, because `dishReady` stays true and the belt would otherwise be brought up
    // again on every frame.
    unschedule(kDishReadyKey);
    // Measured only now, as the halves have reached their final size and place.
    fitSauceToStack();
    onHanBaoUiAction(true);
    if (eng::Node* root = belt.root()) root->setVisible(true);
}

// --- toppings -------------------------------------------------------------------------------

std::string ButtonMediator::setHanBaoPng(const std::string& name) {
    // The sound plays whatever the name. placeTopping and flyTopping call this for that alone and
    // ignore the picture, so a flown topping sounds both when it leaves and when it lands. An
    // unknown name gives an empty string.
    WorkshopKit::playEffect("liftbutton.mp3");
    if (const ToppingGroup* group = toppings.groupOf(name)) return toppings.pictureOf(*group, name);
    if (const PaintingTool* bottle = tools.find(name)) return bottle->fullPicture;
    return "";
}

// Groups are recognised by their address in kToppings, so its order is fixed: the indexes here, in
// the placing methods and in the flying ones must change together.
void ButtonMediator::onClickMove(eng::Node* node) {
    const ToppingGroup* group = node ? toppings.groupOf(node->getName()) : nullptr;
    if (group == &kToppings[0])
        addZhaRouAction(node);
    else if (group == &kToppings[1])
        AddNaiLaoAction(node);
    else if (group == &kToppings[2])
        AddPeiGenAction(node);
    else if (group == &kToppings[3])
        AddShuCaiAction(node);
}

// The slot shows only the last chosen variant.
void ButtonMediator::placeTopping(const ToppingGroup& group, eng::Node* node) {
    if (!node) return;
    setHanBaoPng(node->getName());
    toppings.place(GameReaderManager::getNodeFromParent(dishGroup(), group.holder), node, group);
    // The new piece may have made the stack higher or lower, and the sauce has to follow.
    fitSauceToStack();
}

// The last two arguments are not used; they give the four placing methods the one signature that
// flyTopping's member pointer needs.
void ButtonMediator::addZhaRou(eng::Node* node, bool, eng::Touch*) { placeTopping(kToppings[0], node); }
void ButtonMediator::addNaiLao(eng::Node* node, bool, eng::Touch*) { placeTopping(kToppings[1], node); }
void ButtonMediator::addPeiGen(eng::Node* node, bool, eng::Touch*) { placeTopping(kToppings[2], node); }
void ButtonMediator::addShuCai(eng::Node* node, bool, eng::Touch*) { placeTopping(kToppings[3], node); }

void ButtonMediator::flyTopping(const ToppingGroup& group, eng::Node* node,
                                void (ButtonMediator::*place)(eng::Node*, bool, eng::Touch*)) {
    if (!node) return;
    setHanBaoPng(node->getName());
    // Held by the landing callback too, so the node is still there when the flight ends.
    eng::RefPtr<eng::Node> keep(node);
    // The piece flies to where its slot shows it, so it does not jump as it lands.
    ToppingGroup toItsSlot = group;
    eng::Node* slot = GameReaderManager::getNodeFromParent(dishGroup(), group.holder);
    // The slot's origin is converted into the space the flight takes place in. Only the local copy
    // of the group changes, and kToppings keeps its own point. Without a slot the group's point is
    // used.
    if (slot && readerUINode) toItsSlot.point = readerUINode->convertToNodeSpace(slot->convertToWorldSpace(eng::Vec2()));
    toppings.fly(readerUINode, node, toItsSlot, [this, keep, place] { (this->*place)(keep.get(), false, nullptr); });
}

// --- the stack ------------------------------------------------------------------------------

float ButtonMediator::stackTop() const {
    // The height, in the dish's space, of the highest drawn pixel among the bottom half and the
    // visible pieces in the slots. The top half is left out, since onHanBaoUpMove uses this to
    // decide where it comes to rest. It is 0 when there is no bottom half.
    eng::Node* group = dishGroup();
    auto* bottom = dynamic_cast<eng::Sprite*>(GameReaderManager::getNodeFromParent(group, kToastedBottom));
    if (!group || !bottom) return 0.f;
    float top = drawnEdgeIn(group, bottom, true);
    for (const ToppingGroup& g : kToppings) {
        eng::Node* slot = GameReaderManager::getNodeFromParent(group, g.holder);
        if (!slot) continue;
        // Hidden pieces do not count, so a variant that is no longer shown cannot hold the height
        // up.
        for (eng::Node* piece : slot->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(piece); sprite && sprite->isVisible())
                top = std::max(top, drawnEdgeIn(group, sprite, true));
    }
    return top;
}

// The sauce lies over what the burger holds, from the bottom half's cut face to the top of the
// stack, so it never hangs above a burger with few fillings.
void ButtonMediator::fitSauceToStack() {
    eng::Node* group = dishGroup();
    auto* layer = GameReaderManager::getSpriteFromParent(group, kSauceLayer);
    auto* bottom = dynamic_cast<eng::Sprite*>(GameReaderManager::getNodeFromParent(group, kToastedBottom));
    if (!layer || !bottom || layer->getContentSize().height <= 0.f) return;
    const float from = drawnEdgeIn(group, bottom, true) - kSauceBelowFace;
    // The least height keeps a band of sauce on a burger without fillings, where the stack's top
    // is the bottom half's own face.
    const float to = std::max(stackTop() + kSauceAboveTop, from + kSauceLeast);
    // Anchored at its lower edge, the layer stretches upwards from `from` and its foot stays on
    // the cut face.
    layer->setAnchorPoint({0.5f, 0.f});
    layer->setPositionY(from);
    // A layer 100 high that must reach from 40 to 90 is scaled to 0.5.
    layer->setScaleY((to - from) / layer->getContentSize().height);
}

// Each of these pairs a group with the method that places it on landing, and both must use the
// same index.
void ButtonMediator::addZhaRouAction(eng::Node* node) { flyTopping(kToppings[0], node, &ButtonMediator::addZhaRou); }
void ButtonMediator::AddNaiLaoAction(eng::Node* node) { flyTopping(kToppings[1], node, &ButtonMediator::addNaiLao); }
void ButtonMediator::AddPeiGenAction(eng::Node* node) { flyTopping(kToppings[2], node, &ButtonMediator::addPeiGen); }
void ButtonMediator::AddShuCaiAction(eng::Node* node) { flyTopping(kToppings[3], node, &ButtonMediator::addShuCai); }

// --- sauce ----------------------------------------------------------------------------------

void ButtonMediator::toolsJiang(eng::Touch* touch) { tools.paint(this, dishGroup(), touch); }
// The bottle is read from the click target, which is why touchEnd leaves it set when the flight
// starts. The argument is not used.
void ButtonMediator::DaubShow(eng::Node*) {
    tools.fill(dishGroup(), getClickTargetNode());
    fitSauceToStack();
}
void ButtonMediator::DaubToolsMove() { tools.sendAway([this] { RemoveDaubTools(); }); }

// The bottle grows back onto the belt; touches are taken again once it is back.
void ButtonMediator::RemoveDaubTools() {
    // The target is cleared before the kept tap is played, so whatever that tap starts finds no
    // bottle still picked.
    tools.land(getClickTargetNode(), [this] {
        setClickTargetNode(nullptr);
        skeleton::playKeptTap(this, tools);
    });
}

// --- closing --------------------------------------------------------------------------------

void ButtonMediator::onHanBaoUpMove() {
    eng::Node* top = GameReaderManager::getNodeFromParent(dishGroup(), kToastedTop);
    // Without a top half the burger still moves on; otherwise the room would stop here with the
    // belt gone.
    if (!top) {
        onHanBaoAllMove();
        return;
    }
    // The top half rests on what the stack holds: at its full height where the stack is full,
    // lower over fewer fillings, on the bottom half over none.
    float y = kTopOnStack.y;
    // The second value turns a wanted lower edge into a node position. If the half stands at 200
    // with its lowest drawn row at 170, its position is 30 above that edge, so an edge wanted at
    // 115 means y = 145. The smaller value wins, so the half never rests above kTopOnStack.
    if (auto* sprite = dynamic_cast<eng::Sprite*>(top))
        y = std::min(y, stackTop() - kTopSinksIn + top->getPositionY() - drawnEdgeIn(dishGroup(), sprite, false));
    top->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::MoveTo::create(0.5f, {kTopOnStack.x, y}),
                                         eng::CallFunc::create([this] { onHanBaoAllMove(); })));
}

void ButtonMediator::onHanBaoAllMove() {
    eng::Node* dish = dishGroup();
    // Passes the stage to the menu layer, if there is one. With a dish this waits until the
    // half-second move to the middle is over; without one it happens at once.
    auto next = [this] {
        if (MenuLayer::gameMenuLayer) MenuLayer::gameMenuLayer->Next(stage.stage());
    };
    if (!dish) {
        next();
        return;
    }
    dish->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, kBurgerToMiddle), eng::CallFunc::create(next)));
}

// --- capture --------------------------------------------------------------------------------

void ButtonMediator::decodePrintScreenHanBao() {
    // Takes the dish from the main scene's interface node and uses nothing of the room's own
    // state, so the touch-down handler can pass it in a lambda that captures nothing.
    DishFinish::captureDishGroup(GameMain::gameMainInstance ? GameMain::gameMainInstance->getUINode() : nullptr, kDish,
                                 DishFinish::fixed(kCaptureWidth, kCaptureHeight));
}
