/*
 * Drives a touch-led sushi scene in which progress is read from two flags and from which nodes are
 * visible. A finger coming down sets the click target, a move turns that into a drop target, and
 * the lift decides between a landing, a tap and the end of a step. Dragged nodes are sent by name
 * to rice painting, cutting or one of the ingredient groups, and a tapped ingredient flies to the
 * same placing code. The belt runs twice: leaving its first page set starts the rolling, leaving
 * the second calls the menu's Next. The ingredient tables share one group index, so their order
 * must agree.
 */
#include "workshops/ShouSi.h"

#include <iterator>

#include "app/ADManager.h"
#include "app/GameMain.h"
#include "app/MenuLayer.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "paint/DrawImageManager.h"
#include "platform/Actions.h"
#include "platform/ActionComposite.h"
#include "platform/Sprite.h"
#include "workshops/SkeletonSteps.h"
#include "workshops/WorkshopKit.h"

using namespace sushi;

namespace {

// Work-table pictures a touch passes over.
constexpr const char* kNeverPicked[] = {kPaddleSpare, kTubFront, kRice, "jiantou_zhizuo_Left", "jiantou_zhizuo_Right"};
// Picked nodes that never start a drag, by a move or by holding them.
constexpr const char* kFixedParts[] = {kTubFront, kTub, kMat, kRice, "jiantou_zhizuo_Left", "jiantou_zhizuo_Right",
                                       kPaddleSpare};
// Picked nodes whose tap is no ingredient tap (the knife and the mat only play the tap sound).
constexpr const char* kNoTapSound[] = {kPaddle, kTub, kTubFront, kPageTray, "jiantou_zhizuo_Left",
                                       "jiantou_zhizuo_Right"};

// The paddle and the knife: their moves go to the room's tool routines.
bool isCarriedTool(const eng::Node* node) { return node->getName() == kPaddle || node->getName() == kKnife; }

// A null node is passed over, so a lookup that finds nothing costs one picture and not the rest of
// a rolling step.
void setShown(eng::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

// The position here is the group index: entry 3 is addHaiXian because kToppings[3] is kSeafood.
// The compiler checks the table sizes but not the order, so a reordering has to be made in
// kToppings, kGroupHolders, both operation tables and the numbers the add functions pass.
const ShouSi::PlaceOperation ShouSi::kPlaceOperations[] = {&ShouSi::addShuCaiTiao, &ShouSi::addRou,
                                                           &ShouSi::addZaLei,      &ShouSi::addHaiXian,
                                                           &ShouSi::addJiang,      &ShouSi::addPeiLiao};
const ShouSi::ActionOperation ShouSi::kActionOperations[] = {
    &ShouSi::addShuCaiTiaoAction, &ShouSi::addRouAction,   &ShouSi::addZaLeiAction,
    &ShouSi::addHaiXianAction,    &ShouSi::addJiangAction, &ShouSi::addPeiLiaoAction};

ShouSi* ShouSi::create() { return eng::createAutoreleased<ShouSi>(); }

bool ShouSi::init() { return GameDropMediator::init(); }

void ShouSi::onEnter() {
    onRun();
    GameDropMediator::onEnter();
}

void ShouSi::onExit() {
    PaintingTools::resetLayerOnLeaving(this, stage.spriteAt(std::string("1/") + kRice), kRiceCanvas);
    GameDropMediator::onExit();
}

eng::Node* ShouSi::tablePart(const char* name) const {
    return GameReaderManager::getNodeFromParent(stage.workTable(), name);
}
// Looked up by path at each call and not kept; kKnife becomes "3/dao1_shousi_zhizuo". Callers test
// the result for null.
eng::Node* ShouSi::boardPart(const char* name) const { return stage.at(std::string(kBoard) + "/" + name); }
eng::Node* ShouSi::pieces() const { return stage.at(kPieces); }

int ShouSi::groupIndexOf(const eng::Node* node) const {
    static_assert(std::size(kPlaceOperations) == std::size(kToppings) &&
                  std::size(kActionOperations) == std::size(kToppings));
    // The subtraction below needs groupOf to return a pointer into kToppings itself, the array
    // toppings was built over. A pointer to kToppings[4] then gives 4, the sauce.
    const ToppingGroup* group = node ? toppings.groupOf(node->getName()) : nullptr;
    return group ? static_cast<int>(group - std::begin(kToppings)) : -1;
}

// --- room start -----------------------------------------------------------------------------

void ShouSi::onRun() {
    // The stage starts first because onInitAction finds the tub, the paddle and the mat through
    // it.
    stage.start(this, readerUINode, kDish, kRequiredNodes);
    belt.load(this, kDish, kPageCount, kBeltMotion);
    onInitAction();
    setPageMaxNum(kPageCount);
    idleHint.attach(this, [this] { return nextHintStep(); });
}

// The first match wins and the questions run from the latest step back to the earliest: the done
// button, the belt, the knife, then the paddle. A belt on screen therefore silences the knife's
// and the paddle's hints, and nothing is suggested while an arrow shows or a node is held.
HintStep ShouSi::nextHintStep() const {
    if (hint.isShown() || getDropTargetNode() || getClickTargetNode()) return HintStep::none();
    if (eng::Node* done = DishFinish::doneButton()) return HintStep::tap(done);
    if (IdleHint::isOnScreen(belt.strip())) return belt.hintStep();
    if (eng::Node* knife = boardPart(kKnife); IdleHint::isOnScreen(knife)) {
        for (const char* name : kCutLines)
            if (eng::Node* line = boardPart(name); IdleHint::isOnScreen(line)) return HintStep::drag(knife, line);
        return HintStep::none();
    }
    if (!riceSpread) return HintStep::drag(tablePart(kPaddle), tablePart(kMat));
    return HintStep::none();
}

// The tub and the paddle come from the right, the mat from the left.
void ShouSi::onInitAction() {
    // Both tub pictures get the same start and the same place, so the back and the front travel as
    // one.
    WorkshopKit::slideIn(tablePart(kTub), kFromRight, kTubPlace);
    WorkshopKit::slideIn(tablePart(kTubFront), kFromRight, kTubPlace);
    WorkshopKit::slideIn(tablePart(kPaddle), kFromRight, kPaddlePlace);
    WorkshopKit::slideIn(tablePart(kMat), kFromLeft, kMatPlace);
}

// --- belt -----------------------------------------------------------------------------------

void ShouSi::ShouSiUIAction(bool hide) {
    // The flag is the reverse of the one slidePanel takes: hiding passes false, showing passes
    // true.
    if (hide) {
        belt.slidePanel(false);
        belt.removeDots();
        return;
    }
    belt.slidePanel(true);
    onInitPage();  // the opening scroll starts with the band, not after it
}

void ShouSi::onInitPage() { belt.openingScroll(); }
void ShouSi::decodePage(bool right) { belt.turn(right); }
void ShouSi::decodePageFlag() { belt.refreshDots(); }

// --- hint arrows ----------------------------------------------------------------------------

void ShouSi::addJianTou() {
    eng::Node* picked = getClickTargetNode();
    // routeTouchDown calls this for table parts other than the tub, so the filter is here: the
    // arrow comes for the paddle alone, and not while another one is shown.
    if (!picked || picked->getName() != kPaddle || hint.isShown()) return;
    hint.show(stage.stage(), kPaddleArrowFrom, kPaddleArrowTo, [this](eng::Node* arrow) { JiantouRepAction(arrow); });
}

void ShouSi::JiantouRepAction(eng::Node* arrow) { HintArrow::bobHere(arrow); }

// Only the heights come from the table: the arrow keeps the x it has and bobs between y 612 and y
// 627.
void ShouSi::onXuXianjiantouRepAction(eng::Node* arrow) {
    if (arrow)
        HintArrow::bob(arrow, {arrow->getPositionX(), kKnifeArrowFrom.y}, {arrow->getPositionX(), kKnifeArrowTo.y});
}

// --- touches --------------------------------------------------------------------------------

bool ShouSi::onTouchBegan(eng::Touch* touch, eng::Event*) {
    touches.remember(touch);
    // A second finger is refused while either target is set, because the move and lift code knows
    // just one pick and one drag.
    if (getClickTargetNode() || getDropTargetNode()) return false;
    if (belt.isScrollingIn()) {
        TouchTracker::giveToMenu(this, touch);
        return false;
    }
    touches.setDownPoint(touch);
    // The menu bar's buttons are its own: the room claims none of them.
    if (finish.menuTouchDown(touch, stage.promptBack(), [] { decodePrintScreenShouSi(); }) != DishFinish::Menu::Missed)
        return false;
    // Measured before promptTouchDown handles the touch, so the answer belongs to the scene the
    // finger came down on.
    const bool promptBack = GameOther::getIsClickNode(stage.promptBack(), touch->getLocation());
    // A value from the prompt is the final answer, true or false; only an empty optional lets the
    // touch go on to the room's own nodes.
    if (const std::optional<bool> prompt = stage.promptTouchDown(this, touch)) return *prompt;
    // The short circuit matters: a touch on the prompt's back is claimed without routing, so no
    // node of the room gets picked under it.
    const bool claimed = promptBack || (stage.stage() && routeTouchDown(touch));
    TouchTracker::giveToMenu(this, touch);
    return claimed;
}

// The room's own nodes, in the order they are asked.
bool ShouSi::routeTouchDown(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    if (belt.hitsLeftArrow(at)) {
        // Read before decodePage, which may change the page. Asked afterwards, a turn from the
        // second page back to the first could be taken for a bounce and left unclaimed.
        const bool firstPage = belt.onFirstPage();  // it only bounces: not claimed
        decodePage(false);
        return !firstPage;
    }
    if (belt.hitsRightArrow(at)) {
        // Whether this ends the page set is decided at the lift.
        setClickTargetNode(belt.rightArrow());
        decodePage(true);
        return true;
    }
    if (eng::Node* knife = boardPart(kKnife); GameOther::getIsClickNode(knife, at)) {
        setClickTargetNode(knife);
        decodeTouch();
        return true;
    }
    // The test is whether the optional holds a value, not whether the pointer in it is null, so
    // whatever it holds ends the search and claims the touch.
    if (const std::optional<eng::Node*> item = belt.itemAt(at, {kPageTray})) {
        setClickTargetNode(*item);
        return true;
    }
    eng::Node* table = stage.workTable();
    if (!table) return false;
    const auto& parts = table->getChildren();
    // Walked from the last child back, so that where two parts overlap the later one is picked.
    // Parts in kNeverPicked are skipped and let the touch reach what lies under them.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        eng::Node* part = *it;
        if (WorkshopKit::isOneOf(part->getName(), kNeverPicked) || !GameOther::getIsClickNode(part, at)) continue;
        setClickTargetNode(part);
        // The growth is added to the scale, not set, so each addition needs exactly one
        // subtraction, in touchEnd or in onTouchCancelled: 1.0 becomes 1.1 and goes back. The
        // early return also keeps the tub from getting an arrow or a long press.
        if (part->getName() == kTub) {
            // The paddle grows while a finger holds the tub.
            if (eng::Node* paddle = tablePart(kPaddle)) paddle->setScale(paddle->getScale() + kPaddleGrowth);
            return true;
        }
        addJianTou();
        decodeTouch();
        return true;
    }
    return false;
}

void ShouSi::onTouchMoved(eng::Touch* touch, eng::Event*) {
    touches.moved(touch->getLocation());
    eng::Node* picked = getClickTargetNode();
    if (!picked) return;
    // A tool gets here once its drag has begun; until then a move falls through and starts it
    // below. Ingredients do not enter this branch, so their landing is tested at the lift and not
    // on the way.
    if (getDropTargetNode() && isCarriedTool(picked)) {
        onMove(touch);
        decodeGameEffect(touch);
        return;
    }
    if (WorkshopKit::isOneOf(picked->getName(), kFixedParts)) return;
    // The paddle and the knife start their drag here; a belt item's copy is made again at every move.
    setDropTargetNode(picked);
    onBegin(touch);
}

void ShouSi::onTouchEnded(eng::Touch* touch, eng::Event*) { touchEnd(touch); }

// A touch the system takes away ends like a lift that does nothing, and a held tub lets the paddle
// shrink back.
void ShouSi::onTouchCancelled(eng::Touch* touch, eng::Event*) {
    // The tub test comes ahead of cancelTouch because it needs the click target, which the cancel
    // may clear.
    eng::Node* paddle = tablePart(kPaddle);
    if (paddle && getClickTargetNode() && getClickTargetNode() == tablePart(kTub))
        paddle->setScale(paddle->getScale() - kPaddleGrowth);
    skeleton::cancelTouch(this, touch, touches, tools);
}

void ShouSi::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) ADManager::showAlert();
}

void ShouSi::onVirtualDropEnd(eng::Touch*) { hint.remove(); }

void ShouSi::decodeTouch() {
    // The mat never drags, not even when held.
    if (eng::Node* picked = getClickTargetNode(); picked && WorkshopKit::isOneOf(picked->getName(), kFixedParts))
        return;
    touches.startLongPress(this, [this](float dt) { decodeTouchTimer(dt); });
}

void ShouSi::decodeTouchTimer(float) { touches.longPressFired(this); }

void ShouSi::decodeGameEffect(eng::Touch* touch) {
    // The choice follows the dragged node's name, and a node that is no tool and in no group does
    // nothing.
    eng::Node* dragged = getDropTargetNode();
    if (!dragged) return;
    if (dragged->getName() == kPaddle) {
        hint.remove();
        toolsShaoZi(touch);
    } else if (dragged->getName() == kKnife) {
        addQieShouSiAction(touch);
    } else if (const int group = groupIndexOf(dragged); group >= 0) {
        (this->*kPlaceOperations[group])(dragged, true, touch);
    }
}

void ShouSi::touchEnd(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    // Runs while the drop target is still set. The target is read again further down, so that test
    // sees what onDropEnd left of it.
    if (getDropTargetNode()) onDropEnd(touch);
    touches.lifted();
    eng::Node* picked = getClickTargetNode();
    if (!picked) return;
    // Done ahead of the returns below, so the paddle shrinks back whichever way the lift ends.
    if (picked == tablePart(kTub)) {
        if (eng::Node* paddle = tablePart(kPaddle)) paddle->setScale(paddle->getScale() - kPaddleGrowth);
    }
    if (getDropTargetNode() && !isCarriedTool(picked)) {
        // A carried ingredient lands, or its copy goes on flying home.
        onMove(touch);
        decodeGameEffect(touch);
        setClickTargetNode(nullptr);
        DrawImageManager::getInstance()->onEndTouch();
        return;
    }
    if (touches.isTap(at)) {
        hint.removeLater(0.5f);
        if (!WorkshopKit::isOneOf(picked->getName(), kNoTapSound)) onClickMove(picked);
        // decodePage was already called when the finger came down, so the belt's page is asked
        // after that turn.
        if (picked == belt.rightArrow() && !belt.beforeLastPage()) {
            // Past the last page: the fillings are rolled, or the toppings are done and Next shows.
            belt.removeDots();
            // The pieces tell the two page sets apart: they are still hidden after the fillings,
            // and showPieces has made them visible before the toppings can end.
            const bool toppingsDone = pieces() && pieces()->isVisible();
            if (!toppingsDone) ShouSiJuanQiAction();
            ShouSiUIAction(true);
            if (toppingsDone && MenuLayer::gameMenuLayer) MenuLayer::gameMenuLayer->Next(stage.promptBack());
            belt.setStripIdle(true);
        }
        setClickTargetNode(nullptr);
        return;
    }
    // Taps have returned above, so a paddle that is merely tapped does not end the rice step, even
    // with rice spread; it takes the lift of a real stroke. The same holds for the knife after the
    // last cut.
    if (picked->getName() == kPaddle && riceSpread) {
        endRiceStep();
    } else if (picked->getName() == kKnife && allLinesCut()) {
        // The pieces wait for the knife's one-second exit. If the knife is lifted again in that
        // time, showPieces is called twice, but it returns once the pieces are visible and does
        // not slide them in again.
        picked->runAction(eng::Sequence::create(eng::MoveBy::create(1.f, kKnifeLeaves),
                                                eng::CallFunc::create([this] { showPieces(); })));
    }
    setClickTargetNode(nullptr);
}

// --- rice -----------------------------------------------------------------------------------

void ShouSi::toolsShaoZi(eng::Touch* touch) {
    tools.paint(this, stage.workTable(), touch);
    // Tested at the finger, not at the paddle's head; no coverage is measured.
    eng::Node* paddle = tablePart(kPaddle);
    // The test square's side is a quarter of the paddle's width with the fraction dropped: a width
    // of 210 gives 52.5 and so 52.
    const int side = paddle ? static_cast<int>(0.25f * paddle->getContentSize().width) : 0;
    if (paddle && GameOther::getIsClickRectNode(tablePart(kRice), touch->getLocation(), side, false))
        riceSpread = true;
}

void ShouSi::endRiceStep() {
    // Once: a paddle caught again on its way out does not bring the belt a second time.
    if (belt.isIntroStarted()) return;
    // These three move by one shared distance and keep their spacing, whereas the mat and the rice
    // below move to one shared point.
    for (const char* name : {kTub, kTubFront, kPaddle})
        if (eng::Node* n = tablePart(name)) n->runAction(eng::MoveBy::create(0.5f, kTubLeaves));
    for (const char* name : {kMat, kRice})
        if (eng::Node* n = tablePart(name)) n->runAction(eng::MoveTo::create(0.5f, kMatRolling));
    ShouSiUIAction(false);
}

// --- rolling and cutting --------------------------------------------------------------------

void ShouSi::ShouSiJuanQiAction() {
    eng::Node* mat = tablePart(kMat);
    // The whole sequence runs on the mat, so the mat's action count doubles as the busy flag. A
    // second call during the rolling is dropped, and so is one made while the mat is still
    // sliding.
    if (!mat || mat->getNumberOfRunningActions() != 0) return;
    eng::Node* rolling = stage.at("2");
    auto picture = [rolling](std::size_t i) { return GameReaderManager::getNodeFromParent(rolling, kRolling[i]); };
    // Each step waits 0.5 s and then acts, so the five steps fall at 0.5, 1.0, 1.5, 2.0 and 2.5 s
    // after the start.
    auto step = [](std::function<void()> f) {
        return eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create(std::move(f)));
    };
    mat->runAction(eng::Sequence::create(
        step([this, rolling, picture] {
            setShown(tablePart(kMat), false);
            setShown(tablePart(kRice), false);
            // The holders are hidden but keep their pictures, because showFillingsInPieces reads
            // the file names after the cutting.
            for (const char* holder : kFillingHolders) setShown(GameReaderManager::getNodeFromParent(rolling, holder), false);
            setShown(picture(0), true);
        }),
        step([picture] {
            setShown(picture(0), false);
            setShown(picture(1), true);
        }),
        step([picture] {
            // The second picture slides off during the half second in which the third one shows,
            // and the next step hides the third and brings the board.
            if (eng::Node* rolled = picture(1)) rolled->runAction(eng::MoveBy::create(0.5f, {1000.f, 0.f}));
            setShown(picture(2), true);
        }),
        step([this, picture] {
            setShown(picture(2), false);
            setShown(stage.at(kBoard), true);
            // The knife is set to x 1000 first because the next step moves it by a distance: 1000
            // - 443.98 leaves it at 556.02.
            if (eng::Node* knife = boardPart(kKnife)) knife->setPositionX(kKnifeStartX);
        }),
        step([this] {
            if (eng::Node* knife = boardPart(kKnife)) knife->runAction(eng::MoveBy::create(0.5f, kKnifeSlide));
            hint.show(stage.stage(), kKnifeArrowFrom, kKnifeArrowTo,
                      [this](eng::Node* arrow) { onXuXianjiantouRepAction(arrow); }, true);
        })));
}

void ShouSi::addQieShouSiAction(eng::Touch* touch) {
    eng::Node* knife = boardPart(kKnife);
    if (!knife) return;
    const int side = static_cast<int>(knife->getContentSize().width);
    // The lines are tried in cutting order and the first one under the finger ends the call, so
    // one move cuts at most one line.
    for (std::size_t i = 0; i < kCutLines.size(); ++i) {
        eng::Node* line = boardPart(kCutLines[i]);
        if (!GameOther::getIsClickRectNode(line, touch->getLocation(), side, false)) continue;
        WorkshopKit::playEffect("tiedongxi.mp3");
        // Only the first line is forced. Crossing the third line at the start changes nothing, but
        // after the first cut the second and third may come in either order.
        if (i == 0) {
            hint.remove();
            firstCutDone = true;
        } else if (!firstCutDone) {
            return;  // the first line first: crossing another before it only sounds
        }
        // The parts move 37, 27 and 17 units, so once all are cut each gap between neighbouring
        // parts has widened by 10, whichever order was used.
        if (eng::Node* part = boardPart(kCutParts[i])) part->runAction(eng::MoveBy::create(0.5f, {kCutApart[i], 0.f}));
        // The hidden line is the record of its cut: allLinesCut reads this visibility.
        line->setVisible(false);
        return;
    }
}

// A line that is not found counts as cut, so a missing node cannot hold up the step.
bool ShouSi::allLinesCut() const {
    for (const char* name : kCutLines)
        if (eng::Node* line = boardPart(name); line && line->isVisible()) return false;
    return true;
}

void ShouSi::showPieces() {
    eng::Node* group = pieces();
    if (!group || group->isVisible()) return;
    group->setVisible(true);
    const float y = group->getPositionY();
    // The shift sets only the starting point; the move ends at x 0 whatever x the group had, and
    // keeps its y.
    group->setPositionX(group->getPositionX() - kPiecesFromLeft);
    group->runAction(eng::MoveTo::create(0.5f, {0.f, y}));
    setShown(stage.at(kBoard), false);
    showFillingsInPieces();
    eng::Node* strip = belt.strip();
    // The page sets are swapped before the belt comes up, so its opening scroll already shows the
    // toppings.
    for (const char* page : kFillingPages) setShown(GameReaderManager::getNodeFromParent(strip, page), false);
    for (const char* page : kToppingPages) setShown(GameReaderManager::getNodeFromParent(strip, page), true);
    ShouSiUIAction(false);
}

void ShouSi::showFillingsInPieces() {
    for (const PieceFilling& filling : kPieceFillings) {
        const auto* holder = dynamic_cast<const eng::Sprite*>(stage.at(filling.holder));
        // The name stays empty when the holder is missing or is no sprite; the filling then counts
        // as not rolled in, just like the empty-holder picture, and its square is hidden on every
        // piece.
        const std::string placed = holder ? holder->getFileName() : "";
        const bool rolledIn = !placed.empty() && placed != kEmptyFillingHolder;
        for (const char* piece : kPieceNames) {
            eng::Node* square = WorkshopKit::child(pieces(), {piece, filling.square});
            if (!square) continue;
            square->setVisible(rolledIn);
            if (rolledIn) WorkshopKit::setPicture(square, "kuai" + placed);
        }
    }
}

// --- ingredient variants --------------------------------------------------------------------

void ShouSi::onClickMove(eng::Node* node) {
    WorkshopKit::playEffect("liftbutton.mp3");
    if (const int group = groupIndexOf(node); group >= 0) (this->*kActionOperations[group])(node);
}

void ShouSi::placeGroup(int group, eng::Node* node, bool fromDrag, eng::Touch* touch) {
    std::vector<eng::Node*> holders;
    // Holders that are not found are left out and the others still take the ingredient; the call
    // gives up only when none is left.
    for (const std::string& path : kGroupHolders[group].paths)
        if (eng::Node* holder = stage.at(path)) holders.push_back(holder);
    if (holders.empty() || !node) return;
    // The tap route arrives from flyGroup with a null touch, so it must finish before the touch is
    // used. It fills every holder: one tapped seafood goes on all four pieces.
    if (!fromDrag) {
        for (eng::Node* holder : holders) toppings.place(holder, node, kToppings[group]);
        return;
    }
    eng::Node* dragged = getDropTargetNode();
    if (!dragged) return;
    // The landing square scales with the dragged item: at a width of 200 a vegetable gets a side
    // of 50, from its share of 0.25, and the other groups get 200.
    const int side = static_cast<int>(kGroupHolders[group].dropShare * dragged->getContentSize().width);
    toppings.drop(this, holders, node, kToppings[group], touch, side);
}

// The member pointer is copied into the callback, which calls the group's own place operation with
// fromDrag false and no touch.
void ShouSi::flyGroup(int group, eng::Node* node) {
    const PlaceOperation place = kPlaceOperations[group];
    toppings.fly(readerUINode, node, kToppings[group], [this, place](eng::Node* n) { (this->*place)(n, false, nullptr); });
}

// These pairs differ only in the group number, which indexes both kToppings and kGroupHolders.
// Their shared signatures are what lets the operation tables hold them.
void ShouSi::addShuCaiTiao(eng::Node* node, bool fromDrag, eng::Touch* touch) { placeGroup(0, node, fromDrag, touch); }
void ShouSi::addShuCaiTiaoAction(eng::Node* node) { flyGroup(0, node); }
void ShouSi::addRou(eng::Node* node, bool fromDrag, eng::Touch* touch) { placeGroup(1, node, fromDrag, touch); }
void ShouSi::addRouAction(eng::Node* node) { flyGroup(1, node); }
void ShouSi::addZaLei(eng::Node* node, bool fromDrag, eng::Touch* touch) { placeGroup(2, node, fromDrag, touch); }
void ShouSi::addZaLeiAction(eng::Node* node) { flyGroup(2, node); }
void ShouSi::addHaiXian(eng::Node* node, bool fromDrag, eng::Touch* touch) { placeGroup(3, node, fromDrag, touch); }
void ShouSi::addHaiXianAction(eng::Node* node) { flyGroup(3, node); }
void ShouSi::addJiang(eng::Node* node, bool fromDrag, eng::Touch* touch) { placeGroup(4, node, fromDrag, touch); }
void ShouSi::addJiangAction(eng::Node* node) { flyGroup(4, node); }
void ShouSi::addPeiLiao(eng::Node* node, bool fromDrag, eng::Touch* touch) { placeGroup(5, node, fromDrag, touch); }
void ShouSi::addPeiLiaoAction(eng::Node* node) { flyGroup(5, node); }

// --- capture --------------------------------------------------------------------------------

// One piece with its seafood and sauce, 30 units wider than the piece.
void ShouSi::decodePrintScreenShouSi() {
    // Static, and called from a menu callback that captures nothing, so the piece is found from
    // the game's UI node and not through this room's stage.
    eng::Node* ui = GameMain::gameMainInstance ? GameMain::gameMainInstance->getUINode() : nullptr;
    eng::Node* piece = GameReaderManager::getNodeFromParent(WorkshopKit::child(ui, {kDish, kPieces}), kCapturedPiece);
    const eng::Size s = piece ? piece->getContentSize() : eng::Size();
    // The whole-number size drops fractions while the float size keeps them: a piece 170.5 wide
    // gives 200 and 200.5.
    const DishFinish::Size size{static_cast<int>(s.width + 30.f), static_cast<int>(s.height), {s.width + 30.f, s.height}};
    DishFinish::capture(piece, ui, std::string(kDish) + "_bc", size, 3);
}
