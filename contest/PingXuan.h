// The judging contest (room 10): four voting rounds and an award ceremony. In rounds 1 to 3 two
// freshly made versions of a random dish stand one above the other (assembled and captured in
// the dish stages of the workshop layout); round 4 shows two lunch boxes of other contestants.
// The player likes one entry, the audience's shares appear, and the player scores when the liked
// entry got more. Then a countdown, and the player's own lunch box goes on the podium: first for
// four points, second for three, third otherwise. Every draw comes from the shared generator, so
// the same seed and the same touches play the same contest.
#pragma once

#include "contest/PingXuanTable.h"
#include "framework/GameDropMediator.h"
#include "framework/IdleHint.h"
#include "platform/Ref.h"

namespace eng {
class Sprite;
}  // namespace eng

class PingXuan : public GameDropMediator {
public:
    static PingXuan* create();
    bool init() override;
    // The base's entry, then Run.
    void onEnter() override;
    // The contest score starts again from 0 next time.
    void onExit() override;

    // A touch votes while voting is open, then goes to the menu bar; only the bar's touches are
    // claimed. Moves, lifts and cancels do nothing.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

    virtual eng::Node* getReaderUINode() const { return readerUINode; }
    virtual void setReaderUINode(eng::Node* node) { readerUINode = node; }
    // The likes of the upper and lower contestant box of round 4.
    virtual int getNIndexPingXuanJieGuo2() const { return upperLikes; }
    virtual void setNIndexPingXuanJieGuo2(int n) { upperLikes = n; }
    virtual int getNIndexPingXuanJieGuo3() const { return lowerLikes; }
    virtual void setNIndexPingXuanJieGuo3(int n) { lowerLikes = n; }

    // Room start: the panels and the ceremony loaded, the first round, the banner; the menu bar
    // hidden until the ceremony ends.
    void Run();
    // Starts the next round; `type` picks the dish of a dish round (1 pizza .. 5 donut).
    void RandShiwuType(int type);
    // The entry builders: the dish assembled with fresh variants, captured and shown in the upper
    // or lower panel.
    void pizza(bool upper);
    void dangao(bool upper);
    void shousi(bool upper);
    void sanmingzhi(bool upper);
    void tiantianquan(bool upper);
    // Shows both shares (the upper's is tens and units; the lower gets the rest) and judges the
    // player's vote.
    void addBaiFenBi(bool upperVoted, int tens, int units);
    // Puts the player's captured lunch box on a podium place.
    void addBianDangHe(eng::Node* place);

    static PingXuan* gamePingXuan;
    // A new game: the statics above as at start.
    static void resetStatics();

    // --- state, for tests -------------------------------------------------------------------
    eng::Node* getStageRoot() const { return stageRoot; }
    eng::Node* getCeremonyRoot() const { return ceremonyRoot; }
    eng::Node* panel(bool upper) const;
    eng::Node* panelNode(bool upper, const char* path) const;
    eng::Node* ceremonyNode(const char* path) const;
    bool isVotingOpen() const { return votingOpen; }
    int getRound() const { return round; }
    int getUpperVariant() const { return upperVariant; }
    int getLowerVariant() const { return lowerVariant; }
    bool isFinished() const { return finished; }
    // What a child should do next: like one of the two entries (the upper heart) while voting.
    HintStep nextHintStep() const;

private:
    void buildEntry(const contest::EntryRecipe& recipe, bool upper);
    void vote(bool upper);
    void ceremony();
    void podium();
    void finale();
    // Moves a contestant box into a podium place, in the middle of the place's rays.
    static void moveInto(eng::Sprite* box, eng::Node* place, const eng::Node* rays);
    // The rays behind a podium place.
    eng::Node* raysOf(const eng::Node* place) const;
    static void pop(eng::Node* node, float seconds);
    void showMenuBar(bool shown);

    eng::Node* stageRoot = nullptr;
    bool votingOpen = true;
    int round = 0;
    eng::Node* ceremonyRoot = nullptr;
    eng::Vec2 touchPoint;
    eng::RefPtr<eng::Sprite> upperBox;
    eng::RefPtr<eng::Sprite> lowerBox;
    int upperVariant = 0;
    int lowerVariant = 0;
    int entriesBuilt = 0;
    eng::Node* readerUINode = nullptr;
    int upperLikes = 0;
    int lowerLikes = 0;
    bool finished = false;
    IdleHint idleHint;
};
