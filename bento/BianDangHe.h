// The box choice room (room 7): ten lunch boxes on a strip that scrolls sideways with two arrows;
// a tapped box is stored in the game state and opens the arrangement room. With fewer than two
// finished dishes a dark hint overlay with a lock covers the room, and its one button leads back
// to the food choice. Boxes 2, 4, 6, 8 and 10 carry a reward badge while the host has a rewarded
// video ready.
#pragma once

#include "framework/GameDropMediator.h"
#include "framework/IdleHint.h"
#include "platform/Types.h"

class BianDangHe : public GameDropMediator {
public:
    static BianDangHe* create();
    bool init() override;
    // Sets the live room, the base's entry (input wiring), then Run.
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

    virtual eng::Node* getReaderUINode() const { return readerUINode; }
    virtual void setReaderUINode(eng::Node* node) { readerUINode = node; }

    void Run();
    // The strip slides in from the left.
    void onInitPage();
    // One page step of the strip (the caller decides whether the tap is accepted).
    void decodePage(bool right);
    // Rebuilds the lockable boxes (tags 2, 4, 6, 8, 10) and empties the badge list.
    void initRewardNode();
    // Badges the lockable boxes not yet unlocked (only while a video is cached).
    static void addRewardIcon();

    // What a child should do next: with too few dishes, the button back to the food choice;
    // else a box that needs no video (or the arrow that scrolls to one).
    HintStep nextHintStep() const;

    eng::Node* getLayoutRoot() const { return layoutRoot; }
    eng::Node* getBoxPage() const;
    eng::Node* getHintOverlay() const { return hintOverlay; }
    bool getPageTurnAllowed() const { return pageTurnAllowed; }
    bool getBoxesActive() const { return boxesActive; }

    // The live box choice room; the host's reward callback reaches it only through this.
    static BianDangHe* biandangheInstance;
    // A new game: the statics above as at start.
    static void resetStatics();

    static constexpr const char* kLayoutFile = "xuanze_biandanghe.csb";
    static constexpr const char* kOverlayFile = "xuanze_UI.csb";
    static constexpr const char* kPage = "page";
    static constexpr const char* kArrowLeft = "jiantou_shiwu_xuanzeLeft";
    static constexpr const char* kBanner = "biaoti_biandanghe_xuanze";
    static constexpr const char* kArrowRight = "jiantou_shiwu_xuanzeRight";
    static constexpr const char* kTableTop = "zhuomian_xuanze";
    static constexpr const char* kBackButton = "tishikuang2_xuanze";
    static constexpr const char* kMessage = "tishikuang1_xuanze";
    static constexpr float kPageStep = 298.f;
    static constexpr float kRightEnd = -2330.f;  // no right step at or beyond this
    static constexpr int kBoxCount = 10;

private:
    void buildHintOverlay();

    eng::Node* layoutRoot = nullptr;
    eng::Node* hintOverlay = nullptr;
    eng::Touch* currentTouch = nullptr;  // of the last touch-down; never read after the gesture
    eng::Event* currentEvent = nullptr;
    eng::Vec2 touchDownPoint;
    bool pageTurnAllowed = false;
    bool boxesActive = false;
    eng::Node* readerUINode = nullptr;
    IdleHint idleHint;
};
