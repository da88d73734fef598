/*
 * Moves a row of tool pages under a window and tells callers which tool was touched or should be
 * hinted. load comes first, since the other methods work on the root, room and page count it
 * stores; a slide and the opening scroll follow. The strip's x is the real page position, and turn
 * computes its target from it, while currentPage_ only mirrors it for the dots and the caller.
 * stripIdle_ gates turning, picking and hinting alike. itemAt sets pageUsed_, hintStep reads it,
 * and a page change or a new opening scroll clears it.
 */
#include "workshops/ToolBelt.h"

#include "framework/GameDropMediator.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Sprite.h"
#include "workshops/WorkshopKit.h"

namespace {

constexpr const char* kDotPicture = "dotBlue.png";
constexpr eng::Color3B kCurrentDot{128, 128, 128};

}  // namespace

void ToolBelt::load(GameDropMediator* room, const std::string& dishName, int pageCount, BeltMotion motion) {
    room_ = room;
    dishName_ = dishName;
    pageCount_ = pageCount;
    motion_ = motion;
    root_ = GameReaderManager::getNodeReaderFile("zhizuo_UI1.csb", "bottom", 2);
    room->addChild(root_);
    root_->setVisible(false);
    WorkshopKit::showOnlyDish(root_, dishName);
    // Taken before anything has moved the strip. slidePanel later starts the strip from this
    // height minus the band, so a value read during a slide would shift where the pages come to
    // rest.
    if (eng::Node* s = strip()) stripRestY_ = s->getPositionY();
    WorkshopKit::reportMissing(root_, {dishName, "jiantou_zhizuo_Left", "jiantou_zhizuo_Right"},
                               "the " + dishName + " tool belt");
}

// The parts are looked up by name at each call instead of being kept, so a part the layout lacks
// shows up as null and the callers below test for it.
eng::Node* ToolBelt::strip() const { return GameReaderManager::getNodeFromParent(root_, dishName_); }
eng::Node* ToolBelt::leftArrow() const { return GameReaderManager::getNodeFromParent(root_, "jiantou_zhizuo_Left"); }
eng::Node* ToolBelt::rightArrow() const { return GameReaderManager::getNodeFromParent(root_, "jiantou_zhizuo_Right"); }
eng::Node* ToolBelt::panel() const { return GameReaderManager::getNodeFromParent(root_, "gongjulan_zhizuo"); }

float ToolBelt::stripX() const {
    eng::Node* s = strip();
    return s ? s->getPositionX() : 0.f;
}

bool ToolBelt::beforeLastPage() const {
    if (!strip()) return false;  // nothing to page through: the belt is done
    // The cast drops the fraction towards zero. With 5 pages the last place is -3072: a strip at
    // -3071.6 counts as -3071 and is still before the last page, while at -3072 this turns false.
    return static_cast<float>(static_cast<int>(stripX())) > -static_cast<float>(pageCount_ - 1) * kPageWidth;
}

// Truncation lets a strip at -0.6 count as 0, so it is on the first page already just before it
// arrives.
bool ToolBelt::onFirstPage() const { return static_cast<int>(stripX()) >= 0; }

// --- sliding and the opening scroll -----------------------------------------------------------

void ToolBelt::slide(bool hide, std::function<void()> whenIn) {
    if (!root_) return;
    const eng::Vec2 p = root_->getPosition();
    if (!hide) {
        // It rises from just below the window's lower edge, as the bands do: from as far below
        // as it stands above, it would pass out of sight for all but the last frames.
        const float rise = kBandHeight * root_->getScaleY();
        // The band height is in the layout's own units, so it is scaled to the root's: 309 at
        // scale 0.5 gives a rise of 154.5. The belt ends where it stood when called, so that must
        // be its resting place. whenIn runs only on this way in, never when hiding.
        root_->setVisible(true);
        root_->setPosition(p.x, p.y - rise);
        eng::FiniteTimeAction* up = eng::MoveBy::create(0.5f, {0.f, rise});
        root_->runAction(whenIn ? eng::Sequence::create(up, eng::CallFunc::create(std::move(whenIn))) : up);
        return;
    }
    if (motion_.hideAsItLeaves) root_->setVisible(false);
    // Two moves of one height each, started together: the belt ends as far below as it stood above.
    root_->runAction(eng::MoveBy::create(0.5f, {0.f, -p.y}));
    root_->runAction(eng::MoveBy::create(0.5f, {0.f, -p.y}));
}

void ToolBelt::slidePanel(bool in, std::function<void()> whenUp) {
    if (!root_) return;
    // Hidden at once only when leaving with hideAsItLeaves set; in every other case the belt is
    // shown, also while it sinks.
    root_->setVisible(!(motion_.hideAsItLeaves && !in));
    eng::Node* arrows[] = {leftArrow(), rightArrow()};
    if (in) {
        for (eng::Node* arrow : arrows)
            if (arrow) arrow->setPositionY(kArrowsOutY);
    }
    for (eng::Node* arrow : arrows)
        if (arrow) arrow->runAction(eng::MoveBy::create(0.5f, {0.f, in ? kArrowsRise : -kArrowsRise}));
    // The pages ride on their band: they start as far below their place as the band does.
    if (eng::Node* s = strip()) {
        // Only the way in sets a starting height; the way out is relative to where the strip
        // stands. Coming in, it goes from rest - 309 back to rest.
        if (in) s->setPositionY(stripRestY_ - kBandHeight);
        s->runAction(eng::MoveBy::create(0.5f, {0.f, in ? kBandHeight : -kBandHeight}));
    }
    eng::Node* p = panel();
    if (!p) {
        // Without a panel there is no move to wait for, so the callback runs at once and the
        // caller's next step is not lost.
        if (whenUp && in) whenUp();
        return;
    }
    if (in) p->setPosition(kPanelOut);
    eng::FiniteTimeAction* move = eng::MoveTo::create(0.5f, in ? kPanelIn : kPanelOut);
    p->runAction(in && whenUp ? eng::Sequence::create(move, eng::CallFunc::create(std::move(whenUp))) : move);
}

void ToolBelt::openingScroll() {
    if (room_) room_->setPageMaxNum(pageCount_);
    // A single page leaves introStarted_ false, so isScrollingIn stays false and the belt is not
    // held back by a scroll that never runs.
    if (pageCount_ == 1) return;
    if (root_) root_->setVisible(true);
    if (eng::Node* s = strip()) {
        // To x = 0; a move by, so that the pages still rising with their band go on rising.
        const float from = kPageWidth - kPageWidth * static_cast<float>(pageCount_);
        // With 5 pages from is 768 - 3840 = -3072, the last page's place, and the move adds 3072
        // to reach 0.
        s->setPositionX(from);
        s->runAction(eng::Sequence::create(eng::MoveBy::create(motion_.introSeconds, {-from, 0.f}),
                                           eng::CallFunc::create([this] { introDone_ = true; })));
    } else {
        // Nothing to scroll: the belt is ready at once rather than never.
        introDone_ = true;
    }
    currentPage_ = 0;
    pageUsed_ = false;  // a new set of pages (the sushi's toppings after its fillings)
    // Only the pointer is dropped, so that refreshDots builds a row for the present page count. A
    // row still on the room stays there unless removeDots was called before.
    pageDots_ = nullptr;
    refreshDots();
    introStarted_ = true;
}

// --- pages ----------------------------------------------------------------------------------

bool ToolBelt::turn(bool right) {
    if (!stripIdle_) return false;
    // Taken before any move starts, so a second tap cannot start a turn from a half-way x. Each
    // path that starts no move has to give it back, or the belt would stay locked.
    stripIdle_ = false;
    eng::Node* s = strip();
    if (!s) {
        stripIdle_ = true;
        return false;
    }
    const float x = s->getPositionX();
    const float y = s->getPositionY();
    // At x = -1536 this is -2: a right turn goes to -3 * 768 = -2304, a left turn to -768. The
    // targets are absolute multiples of the page width, so small errors in x do not add up.
    const int a = static_cast<int>(x) / static_cast<int>(kPageWidth);  // minus the page shown
    auto thenIdle = [this](eng::FiniteTimeAction* move) {
        return eng::Sequence::create(move, eng::CallFunc::create([this] { stripIdle_ = true; }));
    };
    int page = 0;
    if (right) {
        const float last = -(kPageWidth * static_cast<float>(pageCount_) - kPageWidth);
        if (motion_.lenientEnds ? x <= last : x == last) {
            stripIdle_ = true;
            return false;
        }
        s->runAction(thenIdle(eng::MoveTo::create(motion_.turnSeconds, {static_cast<float>(a - 1) * kPageWidth, y})));
        page = a - 1;
    } else if (motion_.lenientEnds ? x >= 0.f : x == 0.f) {
        const float out = motion_.bounceLegSeconds;
        const float back = motion_.bounceBackSeconds > 0.f ? motion_.bounceBackSeconds : out;
        eng::FiniteTimeAction* bounce = eng::Sequence::create(
            eng::MoveTo::create(out, {10.f, y}), eng::DelayTime::create(0.1f), eng::MoveTo::create(back, {0.f, y}));
        // Idle at once means another left tap may come at, say, x = 6. The lenient test then
        // bounces again; the exact one would take it for a turn and send the strip to x = 768,
        // beyond the first page. Otherwise the strip stays busy for both legs and the 0.1 s pause,
        // 1.1 s with the defaults.
        if (motion_.idleDuringBounce) {
            s->runAction(bounce);
            stripIdle_ = true;
        } else {
            s->runAction(thenIdle(bounce));
        }
        return false;
    } else {
        s->runAction(thenIdle(eng::MoveTo::create(motion_.turnSeconds, {static_cast<float>(a + 1) * kPageWidth, y})));
        page = a + 1;
    }
    if (page == currentPage_) return false;
    // The page changes as the move starts, not when it ends, so the dots and the caller are ahead
    // of the strip. The new page has had nothing picked yet.
    currentPage_ = page;
    pageUsed_ = false;
    refreshDots();
    return true;
}

void ToolBelt::refreshDots() {
    if (pageCount_ == 1 || !room_) return;
    if (!pageDots_) {
        pageDots_ = eng::Node::create();
        room_->addChild(pageDots_);
        const float s = GameOther::getWindowSmallScale();
        // Grows with the window scale: at s = 1 it is 0.5 + 0.4 + 0.067, about 0.97.
        const float scale = 0.5f + s / 2.5f + s / 15.f;
        float width = 0.f;
        for (int i = 0; i < pageCount_; ++i) {
            eng::Sprite* dot = eng::Sprite::create(kDotPicture);
            dot->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
            dot->setScale(scale);
            const eng::Size size = dot->getContentSize();
            // Anchored at its middle, a dot raised by half its scaled height touches the row's y =
            // 0, the room's lower edge, without being cut off.
            dot->setPosition(static_cast<float>(i) * size.width * scale, size.height * scale * 0.5f);
            pageDots_->addChild(dot);
            width = static_cast<float>(pageCount_) * size.width * scale;
        }
        pageDots_->setContentSize({width, 0.f});
        const float winWidth = eng::Director::getInstance()->getWinSize().width;
        pageDots_->setPosition((winWidth - width) * 0.5f, 0.f);
    }
    // The dots were added from left to right, so child i stands for page i; currentPage_ is
    // negated to match, -2 greying the dot at index 2.
    const auto& dots = pageDots_->getChildren();
    for (std::size_t i = 0; i < dots.size(); ++i)
        dots[i]->setColor(static_cast<int>(i) == -currentPage_ ? kCurrentDot : eng::Color3B::WHITE);
}

void ToolBelt::removeDots() {
    if (!pageDots_) return;
    pageDots_->removeFromParent();
    // Cleared so that the next refreshDots builds a new row instead of colouring one that has been
    // removed.
    pageDots_ = nullptr;
}

// --- hit tests ------------------------------------------------------------------------------

bool ToolBelt::hitsLeftArrow(const eng::Vec2& at) const { return GameOther::getIsClickNode(leftArrow(), at); }
bool ToolBelt::hitsRightArrow(const eng::Vec2& at) const { return GameOther::getIsClickNode(rightArrow(), at); }

// The outer optional tells "nothing hit" from a hit, and a null inside it means a touch that is
// taken without a pick. Unlike hintStep, this does not pass over kTray by itself: a caller that
// does not want the tray returned has to name it in passedOver.
std::optional<eng::Node*> ToolBelt::itemAt(const eng::Vec2& at, std::initializer_list<const char*> passedOver,
                                           const char* claimedOnly) const {
    eng::Node* s = strip();
    if (!s || !root_ || !stripIdle_ || !root_->isVisible()) return std::nullopt;
    const auto& pages = s->getChildren();
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        const auto& items = (*page)->getChildren();
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            const std::string& name = (*item)->getName();
            bool skipped = false;
            for (const char* n : passedOver) skipped = skipped || name == n;
            if (skipped || !GameOther::getIsClickNode(*item, at)) continue;
            // Returns before pageUsed_ is set, so a claimed touch does not count as a pick and the
            // hint keeps pointing at an item.
            if (claimedOnly && name == claimedOnly) return nullptr;
            pageUsed_ = true;
            return *item;
        }
    }
    return std::nullopt;
}

HintStep ToolBelt::hintStep(std::initializer_list<const char*> passedOver) const {
    eng::Node* s = strip();
    if (!s || !stripIdle_ || isScrollingIn() || !IdleHint::isOnScreen(s)) return HintStep::none();
    if (pageUsed_) return HintStep::tap(rightArrow());
    // The leftmost item standing in the window.
    const float width = eng::Director::getInstance()->getWinSize().width;
    eng::Node* first = nullptr;
    // Starting at the window's width also rules out items centred at or beyond the right edge. In
    // a window 768 wide, centres at 900, 400 and 200 give the item at 200.
    float firstX = width;
    for (eng::Node* page : s->getChildren())
        for (eng::Node* item : page->getChildren()) {
            const std::string& name = item->getName();
            bool skipped = name == kTray;
            for (const char* n : passedOver) skipped = skipped || name == n;
            if (skipped || !IdleHint::isOnScreen(item)) continue;
            const float x = IdleHint::windowBox(item).getMidX();
            if (x >= 0.f && x < firstX) {
                first = item;
                firstX = x;
            }
        }
    // With no item left to point at, the hint leads on to the next page.
    return HintStep::tap(first ? first : rightArrow());
}
