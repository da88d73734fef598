// The story interlude (room 9), between the bento arrangement and the judging contest: a picture
// story in four panels that plays on timed actions alone. The cook walks in with the lunch box,
// friends come along, two speech bubbles pop up, the contest is announced; then a white flash
// leads into the contest room. Touches change nothing and there is no way to skip it.
#pragma once

#include "framework/GameDropMediator.h"

class ChaHua : public GameDropMediator {
public:
    static ChaHua* create();
    bool init() override;
    // Run, then the base's entry (input wiring).
    void onEnter() override;
    void onExit() override;

    // The story takes no touch.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

    virtual eng::Node* getReaderUINode() const { return readerUINode; }
    virtual void setReaderUINode(eng::Node* node) { readerUINode = node; }

    // Loads the panels, starts the story and shows the banner.
    void Run();
    // Starts the timeline: ten steps, each when the one before has ended.
    void onInitJumpAction();

    // The cook carries the lunch box the child has just made (the newest bento picture), scaled
    // into the place of the box the layout gives ("hezi" under each "chushi"); without one the
    // layout's own box stays.
    void carryLunchBox();
    static constexpr const char* kCarriedBoxName = "biandang";

    eng::Node* getLayoutRoot() const { return layoutRoot; }
    // A panel ("1" to "4") or a node of a panel; null when the layout lacks it.
    eng::Node* panel(const char* name) const;
    eng::Node* panelNode(const char* panelName, const char* name) const;

    static constexpr const char* kLayoutFile = "chahua.csb";
    static constexpr const char* kFlashName = "noclick";
    // From the room's start to the switch to the contest.
    static constexpr float kStorySeconds = 14.1f;
    static constexpr float kFlashOutSeconds = 1.f;
    static constexpr int kFlashZ = 1000;

private:
    // The steps of the timeline; each starts its actions and returns how long the step lasts.
    // A node the layout lacks is skipped, so the story always reaches the contest.
    float walkIn();
    float secondPanelIn();
    float friendsIn();
    float thirdPanelIn();
    float thirdCharacterIn();
    float firstBubblePops();
    float secondBubblePops();
    float fourthPanelIn();
    float announcement();
    float flashIntoContest();
    // Runs step `index` and, when it has ended, the next one.
    void runStep(std::size_t index);
    // Starts the contest scene and carries the flash over it, where it fades out.
    void switchToContest(eng::Node* flash);

    eng::Node* layoutRoot = nullptr;
    eng::Node* readerUINode = nullptr;
};
