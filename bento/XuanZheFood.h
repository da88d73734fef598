// The food choice room (room 6): six glass-covered dishes on a counter strip that scrolls
// sideways with two arrows, and a character beside it that keeps reacting. Tapping a cover lifts
// the glass and opens that dish's workshop. The pizza, sushi and donut covers carry a reward
// badge while the host has a rewarded video ready; tapping a badged cover unlocks it and plays
// the video instead.
#pragma once

#include "framework/GameDropMediator.h"
#include "framework/IdleHint.h"
#include "platform/Types.h"

namespace eng {
class SkeletonAnimation;
}

class XuanZheFood : public GameDropMediator {
public:
    static XuanZheFood* create();
    bool init() override;
    // The base's entry (input wiring), then Run.
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

    virtual eng::Node* getReaderUINode() const { return readerUINode; }
    virtual void setReaderUINode(eng::Node* node) { readerUINode = node; }

    void Run();
    // The strip slides in from the left.
    void onInitPage();
    // One arrow step of the strip, or a bounce at either end.
    void decodePage(bool right);
    // Plays one random reaction of the character; its end plays the next.
    void AddcharacterAction();
    // Rebuilds the lockable covers (pizza, sushi, donut) and empties the badge list.
    void initRewardNode();
    // Badges the lockable covers not yet unlocked (only while a video is cached).
    static void addRewardIcon();

    eng::Node* getLayoutRoot() const { return layoutRoot; }
    eng::Node* getFoodPage() const;
    eng::SkeletonAnimation* getCharacter() const { return character; }
    bool getPageTurnAllowed() const { return pageTurnAllowed; }

    // Puts a tick on the cover of every dish finished in this game.
    void markFinishedDishes();
    // What a child should do next: open a dish not made yet (its cover, or the arrow that
    // scrolls one into view).
    HintStep nextHintStep() const;
    static constexpr const char* kFinishedMark = "wancheng_shiwu_xuanze.png";
    static constexpr const char* kFinishedMarkName = "wancheng";

    // The room of the cover of that name, or -1 for a node that is no cover.
    static int roomForCover(const std::string& name);

    // The live food choice room; the host's reward callback reaches it only through this.
    static XuanZheFood* instance;
    // A new game: the statics above as at start.
    static void resetStatics();

    static constexpr const char* kLayoutFile = "xuanze_shiwu.csb";
    static constexpr const char* kPage = "page";
    static constexpr const char* kArrowLeft = "jiantou_shiwu_xuanze_left";
    static constexpr const char* kBanner = "biaoti_shiwu_xuanze";
    static constexpr const char* kArrowRight = "jiantou_shiwu_xuanze_right";
    static constexpr float kPageStep = 298.f;
    static constexpr float kRightEnd = -1150.f;  // a right tap at or beyond this bounces

private:
    eng::Touch* currentTouch = nullptr;  // of the last touch-down; never read after the gesture
    eng::Event* currentEvent = nullptr;
    eng::Vec2 touchDownPoint;
    eng::Node* layoutRoot = nullptr;
    eng::SkeletonAnimation* character = nullptr;
    bool pageTurnAllowed = true;
    eng::Node* readerUINode = nullptr;
    IdleHint idleHint;
};
