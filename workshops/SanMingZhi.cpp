#include "workshops/SanMingZhi.h"

#include <iterator>

#include "app/ADManager.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/Actions.h"
#include "workshops/PaintingTools.h"
#include "workshops/SkeletonSteps.h"
#include "workshops/WorkshopKit.h"

using namespace sandwich;

namespace {

// The place and the action operation of each filling group, in the order of kToppings.
struct GroupOperations {
    void (SanMingZhi::*place)(eng::Node*, bool, eng::Touch*);
    void (SanMingZhi::*action)(eng::Node*);
};
constexpr GroupOperations kGroupOperations[] = {
    {&SanMingZhi::addShuCai, &SanMingZhi::addShuCaiAction},
    {&SanMingZhi::addRou, &SanMingZhi::addRouAction},
    {&SanMingZhi::addHaiXian, &SanMingZhi::addHaiXianAction},
    {&SanMingZhi::addJiaXian, &SanMingZhi::addJiaXianAction},
    {&SanMingZhi::addZaLei, &SanMingZhi::addZaLeiAction},
};
static_assert(std::size(kGroupOperations) == std::size(kToppings));

const GroupOperations* operationsOf(const ToppingGroup* group) {
    if (!group) return nullptr;
    return &kGroupOperations[group - kToppings];
}

// Picked nodes that never start a drag.
bool neverDrags(const std::string& name) {
    static const char* const kNames[] = {kToaster, kLever, kSpareLever, "panzi_gongjulan_zhizuo", "jiantou_zhizuo_Left",
                                         "jiantou_zhizuo_Right"};
    return WorkshopKit::isOneOf(name, kNames);
}

bool isToastName(const std::string& name) { return name == kSlices[0].toast || name == kSlices[1].toast; }

// The room paints nothing: a cancelled touch has no stroke to end.
const PaintingTools kNoTools{std::span<const PaintingTool>{}};

}  // namespace

SanMingZhi* SanMingZhi::create() { return eng::createAutoreleased<SanMingZhi>(); }

bool SanMingZhi::init() { return GameDropMediator::init(); }

void SanMingZhi::onEnter() {
    onRun();
    GameDropMediator::onEnter();
}

eng::Node* SanMingZhi::table(const char* name) const {
    return GameReaderManager::getNodeFromParent(stage.workTable(), name);
}

eng::Node* SanMingZhi::dish(const char* name) const {
    return GameReaderManager::getNodeFromParent(stage.dishGroup(), name);
}

bool SanMingZhi::isToast(const eng::Node* node) {
    return node && isToastName(node->getName());
}

// --- room start -----------------------------------------------------------------------------

void SanMingZhi::onRun() {
    stage.start(this, readerUINode, kDish, kRequiredNodes);
    belt.load(this, kDish, kPageCount, kBeltMotion);
    onInitAction();
    setPageMaxNum(kPageCount);
    switchArmed = true;
    idleHint.attach(this, [this] { return nextHintStep(); });
}

HintStep SanMingZhi::nextHintStep() const {
    if (hint.isShown() || getDropTargetNode() || getClickTargetNode()) return HintStep::none();
    if (eng::Node* done = DishFinish::doneButton()) return HintStep::tap(done);
    if (IdleHint::isOnScreen(belt.strip())) return belt.hintStep();
    for (const sandwich::ToasterSlice& slice : sandwich::kSlices)
        if (eng::Node* toast = table(slice.toast); IdleHint::isOnScreen(toast))
            return HintStep::drag(toast, stage.at(sandwich::kZones[0]));
    if (switchArmed) return HintStep::tap(table(sandwich::kLever));
    return HintStep::none();
}

void SanMingZhi::onInitAction() {
    if (eng::Node* spare = table(kSpareLever)) spare->setPositionX(kFromLeft);
    if (eng::Node* toaster = table(kToaster)) {
        // Once the toaster stands, the arrow points at its lever.
        toaster->setPositionX(kFromLeft);
        toaster->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, kToasterPlace), eng::CallFunc::create([this] {
            hint.show(stage.stage(), kLeverArrowFrom, kLeverArrowTo, [this](eng::Node* arrow) { JiantouRepAction(arrow); },
                      true);
        })));
    }
    for (const ToasterSlice& slice : kSlices) WorkshopKit::slideIn(table(slice.white), kFromLeft, slice.place);
    WorkshopKit::slideIn(table(kLever), kFromLeft, kLeverPlace);
    WorkshopKit::slideIn(table(kPlate), kFromRight, kPlatePlace);
}

// --- belt -----------------------------------------------------------------------------------

void SanMingZhi::addUiAction(bool hide) { belt.slide(hide, [this] { onInitPage(); }); }
void SanMingZhi::onInitPage() { belt.openingScroll(); }
void SanMingZhi::decodePage(bool right) { belt.turn(right); }
void SanMingZhi::decodePageFlag() { belt.refreshDots(); }

// --- hint arrow -----------------------------------------------------------------------------

// The first toast points at the bottom slice's spot on the plate, the second at the second zone.
void SanMingZhi::addJianTou() {
    eng::Node* picked = getClickTargetNode();
    if (!picked || hint.isShown()) return;
    eng::Node* spot = nullptr;
    if (picked->getName() == kSlices[0].toast)
        spot = table(kBottomSpot);
    else if (picked->getName() == kSlices[1].toast)
        spot = stage.at(kZones[1]);
    hint.pointAt(stage.stage(), spot, [this](eng::Node* arrow) { JiantouRepAction(arrow); });
}

void SanMingZhi::JiantouRepAction(eng::Node* arrow) { HintArrow::bobHere(arrow); }

// --- touches --------------------------------------------------------------------------------

bool SanMingZhi::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (const std::optional<bool> decided =
            skeleton::touchDownStart(this, touch, touches, belt, finish, stage, [this] { decodePrintScreenSanMingZhi(); }))
        return *decided;
    const bool claimed = routeTouchDown(touch);
    TouchTracker::giveToMenu(this, touch);
    return claimed;
}

// The room's own nodes, in the order they are asked. The right arrow and the lever act when the
// finger lifts.
bool SanMingZhi::routeTouchDown(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    if (belt.hitsLeftArrow(at)) {
        decodePage(false);
        return true;
    }
    if (belt.hitsRightArrow(at)) {
        setClickTargetNode(belt.rightArrow());
        return true;
    }
    if (eng::Node* lever = table(kLever); GameOther::getIsClickNode(lever, at)) {
        setClickTargetNode(lever);
        return true;
    }
    // Every child of a page can be picked, its tray too.
    if (const std::optional<eng::Node*> item = belt.itemAt(at)) {
        setClickTargetNode(*item);
        return true;
    }
    if (eng::Node* part = workTablePartAt(at)) {
        setClickTargetNode(part);
        decodeTouch();
        addJianTou();
        return true;
    }
    return false;
}

// The first pickable part of the work table under the point, last first.
eng::Node* SanMingZhi::workTablePartAt(const eng::Vec2& at) const {
    eng::Node* workTable = stage.workTable();
    if (!workTable) return nullptr;
    const auto& parts = workTable->getChildren();
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (WorkshopKit::isOneOf((*part)->getName(), kNeverPicked)) continue;
        if (GameOther::getIsClickNode(*part, at)) return *part;
    }
    return nullptr;
}

void SanMingZhi::onTouchMoved(eng::Touch* touch, eng::Event*) {
    eng::Node* picked = skeleton::moveStart(*this, touch, touches, isToastName);
    // Anything else picked is carried from the first move; a filling's copy is made anew at each.
    if (!picked || neverDrags(picked->getName())) return;
    setDropTargetNode(picked);
    onBegin(touch);
}

void SanMingZhi::onTouchEnded(eng::Touch* touch, eng::Event*) { touchEnd(touch); }

void SanMingZhi::onTouchCancelled(eng::Touch* touch, eng::Event*) { skeleton::cancelTouch(this, touch, touches, kNoTools); }

void SanMingZhi::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) ADManager::showAlert();
}

void SanMingZhi::onVirtualDropEnd(eng::Touch*) { hint.remove(); }

void SanMingZhi::decodeTouch() { touches.startLongPress(this, [this](float dt) { decodeTouchTimer(dt); }); }
void SanMingZhi::decodeTouchTimer(float) { touches.longPressFired(this); }

void SanMingZhi::decodeGameEffect(eng::Touch* touch) {
    eng::Node* dragged = getDropTargetNode();
    if (!dragged) return;
    if (isToast(dragged)) {
        toolsMianBaoPian(touch, true);
    } else if (const GroupOperations* ops = operationsOf(toppings.groupOf(dragged->getName()))) {
        (this->*ops->place)(dragged, true, touch);
    }
}

void SanMingZhi::touchEnd(eng::Touch* touch) {
    // A child pushes a lever down: a press that slides down on the lever toasts as a tap does.
    eng::Node* lever = table(kLever);
    if (lever && switchArmed && getClickTargetNode() == lever && !getDropTargetNode()) {
        const eng::Vec2 lift = touch->getLocation();
        if (touches.isTap(lift) || lift.y < touches.downPoint().y) {
            touches.lifted();
            onMianBaoJiAction();
            hint.removeLater(0.5f);
            setClickTargetNode(nullptr);
            return;
        }
    }
    // A carried filling lands when it is lifted over its holder; its copy is already on its way
    // home otherwise. Toast lands only while it is moved.
    eng::Node* picked =
        skeleton::liftStart(*this, touch, touches, kNoTools, [](const std::string& name) { return !isToastName(name); });
    // Both slices are on the plate: on to decorating, once. The lift's first steps never show or
    // hide a slice, so this may follow them.
    eng::Node* bottom = table(kBottomSpot);
    eng::Node* top = dish(kTopSlice);
    if (bottom && top && bottom->isVisible() && top->isVisible()) {
        hint.remove();
        if (bottom->getScale() < 1.f && top->getScale() < 1.f) addMianBaoPianScale();
    }
    if (!picked) return;
    const std::string& name = picked->getName();
    if (name == "biankuang1" || name == "kaiguan_pizza_zhizuo") {
        setClickTargetNode(nullptr);
        return;
    }
    if (picked == belt.rightArrow()) {
        if (belt.beforeLastPage())
            decodePage(true);
        else
            closeSandwich();
    } else {
        // A filling, the tray, a toast let go where it was, or the lever once more.
        if (eng::Node* group = stage.dishGroup()) group->setVisible(true);
        onClickMove(picked);
    }
    hint.removeLater(0.5f);
    setClickTargetNode(nullptr);
}

// --- the fillings ---------------------------------------------------------------------------

void SanMingZhi::onClickMove(eng::Node* node) {
    WorkshopKit::playEffect("liftbutton.mp3");
    if (const GroupOperations* ops = operationsOf(node ? toppings.groupOf(node->getName()) : nullptr))
        (this->*ops->action)(node);
}

void SanMingZhi::flyFilling(const ToppingGroup& group, eng::Node* node) {
    const GroupOperations* ops = operationsOf(&group);
    toppings.fly(readerUINode, node, group, [this, ops](eng::Node* n) { (this->*ops->place)(n, false, nullptr); });
}

void SanMingZhi::addShuCai(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[0], node, fromDrag, touch);
}
void SanMingZhi::addRou(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[1], node, fromDrag, touch);
}
void SanMingZhi::addHaiXian(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[2], node, fromDrag, touch);
}
void SanMingZhi::addJiaXian(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[3], node, fromDrag, touch);
}
void SanMingZhi::addZaLei(eng::Node* node, bool fromDrag, eng::Touch* touch) {
    toppings.placeOn(this, stage.dishGroup(), kToppings[4], node, fromDrag, touch);
}

void SanMingZhi::addShuCaiAction(eng::Node* node) { flyFilling(kToppings[0], node); }
void SanMingZhi::addRouAction(eng::Node* node) { flyFilling(kToppings[1], node); }
void SanMingZhi::addHaiXianAction(eng::Node* node) { flyFilling(kToppings[2], node); }
void SanMingZhi::addJiaXianAction(eng::Node* node) { flyFilling(kToppings[3], node); }
void SanMingZhi::addZaLeiAction(eng::Node* node) { flyFilling(kToppings[4], node); }

// --- the toaster and the toast --------------------------------------------------------------

void SanMingZhi::onMianBaoJiAction() {
    switchArmed = false;
    hint.remove();
    WorkshopKit::playEffect("liftbutton.mp3");
    if (eng::Node* toaster = table(kToaster))
        toaster->runAction(eng::Sequence::create(eng::DelayTime::create(kSteamDelay),
                                                 eng::CallFunc::create([this] { addKaoXiangJiEffect(); })));
    for (const ToasterSlice& slice : kSlices) {
        if (eng::Node* browning = table(slice.browning)) {
            browning->setVisible(true);
            browning->setOpacity(0);
        }
    }
    // The lever goes down and rises slowly back while the first slice browns.
    if (eng::Node* lever = table(kLever))
        lever->runAction(eng::Sequence::create(eng::MoveBy::create(kLeverDownSeconds, kLeverPress),
                                               eng::MoveBy::create(kBrowningSeconds, -kLeverPress)));
    auto fade = [this](const char* name) {
        if (eng::Node* browning = table(name)) browning->runAction(eng::FadeTo::create(kBrowningSeconds, 255));
    };
    // Then the second slice starts browning, and the toast comes up, one slice after the other.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kLeverDownSeconds), eng::CallFunc::create([fade] { fade(kSlices[0].browning); }),
        eng::DelayTime::create(kBrowningSeconds + kToastStep), eng::CallFunc::create([fade] { fade(kSlices[1].browning); }),
        eng::DelayTime::create(kToastStep), eng::CallFunc::create([this] { toastComesUp(kSlices[0]); }),
        eng::DelayTime::create(kToastStep), eng::CallFunc::create([this] { toastComesUp(kSlices[1]); })));
}

void SanMingZhi::toastComesUp(const ToasterSlice& slice) {
    if (eng::Node* toast = table(slice.toast)) toast->setVisible(true);
    for (const char* name : {slice.browning, slice.white})
        if (eng::Node* n = table(name)) n->setVisible(false);
}

// Steam rises out of the toaster's top.
void SanMingZhi::addKaoXiangJiEffect() {
    eng::Node* toaster = table(kToaster);
    if (!toaster) return;
    const eng::Size size = toaster->getContentSize();
    WorkshopKit::steam(toaster, {size.width * 0.5f, size.height}, kSteamSeconds);
}

void SanMingZhi::toolsMianBaoPian(eng::Touch* touch, bool) {
    eng::Node* dragged = getDropTargetNode();
    if (!dragged) return;
    // The first slice becomes the bottom slice, the second the top, whichever zone takes them.
    eng::Node* spot = dragged->getName() == kSlices[0].toast ? table(kBottomSpot) : dish(kTopSlice);
    if (!spot || spot->isVisible()) return;
    const int side = static_cast<int>(dragged->getContentSize().width);
    bool hit = false;
    for (const char* zone : kZones)
        hit = hit || GameOther::getIsClickRectNode(stage.at(zone), touch->getLocation(), side, false);
    if (!hit) return;

    WorkshopKit::playEffect("tiedongxi.mp3");
    onEndCallBackManural();
    setClickTargetNode(nullptr);
    spot->setVisible(true);
    hint.remove();
}

void SanMingZhi::addMianBaoPianScale() {
    if (decorating) return;
    decorating = true;
    for (const char* name : {kToaster, kLever})
        if (eng::Node* n = table(name)) n->runAction(eng::MoveBy::create(0.5f, kToasterLeaves));
    WorkshopKit::moveAndScale(table(kPlate), 1.f, kPlateDecorating);
    WorkshopKit::moveAndScale(dish(kTopSlice), 1.f, kTopDecorating);
    WorkshopKit::moveAndScale(table(kBottomSpot), 1.f, kBottomDecorating);
    addUiAction(false);
}

void SanMingZhi::closeSandwich() {
    if (eng::Node* top = dish(kTopSlice)) {
        top->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, kTopClosed), eng::CallFunc::create([this] {
            // The bottom slice changes from the plate into the sandwich, in the same place.
            if (eng::Node* n = table(kBottomSpot)) n->setVisible(false);
            if (eng::Node* n = dish(kSandwichBottom)) n->setVisible(true);
            if (eng::Node* n = dish(kTopSlice)) n->setVisible(true);
            if (eng::Node* group = stage.dishGroup()) group->runAction(eng::MoveBy::create(0.5f, kSandwichSlide));
        })));
    }
    skeleton::leaveLastPage(*this, belt, stage);
}

// --- capture --------------------------------------------------------------------------------

void SanMingZhi::decodePrintScreenSanMingZhi() {
    DishFinish::captureDishGroup(readerUINode, kDish, DishFinish::fixed(kCaptureWidth, kCaptureHeight));
}
