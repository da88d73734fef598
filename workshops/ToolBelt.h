// The tool belt of a dish room: the belt layout "zhizuo_UI1.csb" with one strip of pages per
// dish (only the room's own is shown), its two page arrows and the page dots. It slides in from
// below, runs its opening scroll from the last page back to the first, turns pages one at a time
// and knows which belt item lies under a finger.
//
// Pages lie side by side 768 units apart: page p shows when the strip is at x = -768 p. The
// current page is kept as minus its index (0, -1, -2, ...).
//
// States: hidden -> sliding in -> opening scroll (introStarted, not introDone) -> at rest
// (stripIdle) <-> turning (not stripIdle); slide out hides it below the window again.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "framework/IdleHint.h"
#include "platform/Types.h"

namespace eng {
class Node;
}  // namespace eng

class GameDropMediator;

// How a room's belt moves; the defaults are the cake's.
struct BeltMotion {
    float turnSeconds = 1.f;        // one page to the left or right
    float bounceLegSeconds = 0.5f;  // the left arrow on the first page: out to x = 10 and back
    float bounceBackSeconds = 0.f;  // the way back from x = 10, when it differs (0: as the way out)
    bool idleDuringBounce = false;  // the strip takes touches again as the bounce starts
    // The first page bounces when x >= 0 (not only at exactly 0), and the last page stops a
    // right turn when x <= its place (not only exactly there).
    bool lenientEnds = false;
    bool hideAsItLeaves = false;    // hidden at once as it starts sliding out
    float introSeconds = 3.f;       // the opening scroll
};

class ToolBelt {
public:
    static constexpr float kPageWidth = 768.f;
    // The tray a page's items lie on: part of the belt, never an item to pick.
    static constexpr const char* kTray = "panzi_gongjulan_zhizuo";


    // Loads the belt, adds it hidden to the room and shows only the dish's strip. Names in one log
    // line what the belt layout misses.
    void load(GameDropMediator* room, const std::string& dishName, int pageCount, BeltMotion motion = {});

    eng::Node* root() const { return root_; }
    eng::Node* strip() const;
    eng::Node* leftArrow() const;
    eng::Node* rightArrow() const;
    // The belt's panel "gongjulan_zhizuo", behind the strips (the rooms that slide it in).
    eng::Node* panel() const;
    eng::Node* pageDots() const { return pageDots_; }
    int pageCount() const { return pageCount_; }
    void setPageCount(int n) { pageCount_ = n; }
    int currentPage() const { return currentPage_; }
    bool isStripIdle() const { return stripIdle_; }
    void setStripIdle(bool idle) { stripIdle_ = idle; }
    bool isIntroStarted() const { return introStarted_; }
    bool isIntroDone() const { return introDone_; }
    // The opening scroll is running: only the menu bar listens.
    bool isScrollingIn() const { return introStarted_ && !introDone_; }

    // hide false: the belt rises into its place from the band's height below it, in 0.5 s, then
    // whenIn runs. hide true: it sinks out of sight below the window in 0.5 s.
    void slide(bool hide, std::function<void()> whenIn = {});
    // The belt stays and its panel and both arrows move instead, in 0.5 s, the belt shown first.
    // in: from out of sight below the window (panel at y = -154.5, arrows at y = -149) up to the
    // panel's place at y = 154.5, the arrows 298 higher, the strip's pages riding with the panel;
    // whenUp runs when the panel is up. out: down out of sight again (hidden at once when the
    // motion says so).
    void slidePanel(bool in, std::function<void()> whenUp = {});
    static constexpr eng::Vec2 kPanelIn{384.f, 154.5f};
    static constexpr eng::Vec2 kPanelOut{384.f, -154.5f};
    static constexpr float kArrowsOutY = -149.f;
    static constexpr float kArrowsRise = 298.f;
    // The band's height: how far the band, and the pages on it, rise from out of sight.
    static constexpr float kBandHeight = kPanelIn.y - kPanelOut.y;
    // The opening scroll: the room's page count, the strip from its last page back to the first,
    // new page dots. A belt of one page has none of it. Without a strip it is done at once.
    void openingScroll();
    // One page to the right or left (the first page bounces, the last does not turn). Nothing
    // while the strip moves. Returns whether the current page changed.
    bool turn(bool right);
    // Builds the dots once (on the room) and colours them: the current page grey, others white.
    void refreshDots();
    // Removes the dots from the room.
    void removeDots();

    float stripX() const;
    // The strip, its x truncated to whole units, stands right of its last page's place (false
    // without a strip).
    bool beforeLastPage() const;
    bool onFirstPage() const;

    bool hitsLeftArrow(const eng::Vec2& at) const;
    bool hitsRightArrow(const eng::Vec2& at) const;
    // The belt item under the point, pages and items last first, only while the strip rests and
    // the belt shows. Items named in passedOver are skipped; an item named claimedOnly gives null
    // (the touch is taken, nothing is picked). Nothing when no item is hit.
    std::optional<eng::Node*> itemAt(const eng::Vec2& at, std::initializer_list<const char*> passedOver = {},
                                     const char* claimedOnly = nullptr) const;

    // The idle hint's step on the belt while it rests on screen: an item of the page shown (not
    // its tray nor one named in passedOver) until one of its items has been picked, then the right
    // arrow. Nothing while it moves or is away.
    HintStep hintStep(std::initializer_list<const char*> passedOver = {}) const;
    bool isPageUsed() const { return pageUsed_; }

private:
    GameDropMediator* room_ = nullptr;
    eng::Node* root_ = nullptr;  // a child of the room
    std::string dishName_;
    BeltMotion motion_;
    int pageCount_ = 0;
    int currentPage_ = 0;
    float stripRestY_ = 0.f;  // the strip's y in the layout, where its pages rest
    eng::Node* pageDots_ = nullptr;  // a child of the room while shown
    bool stripIdle_ = true;
    bool introStarted_ = false;
    bool introDone_ = false;
    // An item of the current page has been picked since the page was turned to.
    mutable bool pageUsed_ = false;
};
