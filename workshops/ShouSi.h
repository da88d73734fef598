// The sushi room (room 3): the player spreads rice on a bamboo mat with the paddle from the rice
// tub, lays fillings on it from a first set of three belt pages, watches the mat roll the sushi,
// cuts the roll along three dotted lines with the knife, and tops the four pieces from a second set
// of three pages. One piece is captured as "shousi_bc". Its names and numbers are in
// ShouSiTable.h; what it does like the other dish rooms is in its components.
//
// There is no step counter: the step follows from riceSpread, firstCutDone, the hidden lines and
// which of the cutting board "3", the pieces "4" and the two page sets are shown.
#pragma once

#include "framework/GameDropMediator.h"
#include "framework/IdleHint.h"
#include "workshops/DishFinish.h"
#include "workshops/HintArrow.h"
#include "workshops/PaintingTools.h"
#include "workshops/ShouSiTable.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"
#include "workshops/TouchTracker.h"
#include "workshops/WorkshopStage.h"

class ShouSi : public GameDropMediator {
public:
    static ShouSi* create();
    bool init() override;
    // Room start, then the base's entry (input wiring).
    void onEnter() override;
    // The rice canvas is wiped as the room leaves.
    void onExit() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    // A drag that did not land removes the hint arrow.
    void onVirtualDropEnd(eng::Touch* touch) override;

    virtual eng::Node* getReaderUINode() const { return readerUINode; }
    virtual void setReaderUINode(eng::Node* node) { readerUINode = node; }

    // --- the workshop operations ------------------------------------------------------------
    void onRun();
    void onInitAction();
    void onInitPage();
    void decodePage(bool right);
    void decodePageFlag();
    void addJianTou();
    void JiantouRepAction(eng::Node* arrow);
    void onXuXianjiantouRepAction(eng::Node* arrow);
    void decodeTouch();
    void decodeTouchTimer(float dt);
    void decodeGameEffect(eng::Touch* touch);
    void touchEnd(eng::Touch* touch);
    void onClickMove(eng::Node* node);
    void addShuCaiTiao(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addShuCaiTiaoAction(eng::Node* node);
    void addRou(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addRouAction(eng::Node* node);
    void addZaLei(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addZaLeiAction(eng::Node* node);
    void addHaiXian(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addHaiXianAction(eng::Node* node);
    void addJiang(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addJiangAction(eng::Node* node);
    void addPeiLiao(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addPeiLiaoAction(eng::Node* node);
    // --- the sushi's own --------------------------------------------------------------------
    // The paddle spreads rice where its head is; the first touch of the rice ends the rice step at
    // the lift.
    void toolsShaoZi(eng::Touch* touch);
    // The belt's band and arrows rise (false) with the page set now shown, or sink (true).
    void ShouSiUIAction(bool hide);
    // The mat rolls the sushi and the cutting board comes, one step every 0.5 s.
    void ShouSiJuanQiAction();
    // The knife cuts the first dotted line under it, the first line before the others.
    void addQieShouSiAction(eng::Touch* touch);
    // Captures the last piece as "shousi_bc" into the game state.
    static void decodePrintScreenShouSi();

    // --- state, for tests -------------------------------------------------------------------
    eng::Node* getDishStage() const { return stage.stage(); }
    const ToolBelt& getBelt() const { return belt; }
    const HintArrow& getHint() const { return hint; }
    const Toppings& getToppings() const { return toppings; }
    // What a child should do next: spread the rice with the paddle, the belt, the knife across
    // the next dotted line, the second belt, then the done button.
    HintStep nextHintStep() const;
    bool isRiceSpread() const { return riceSpread; }
    bool isFirstCutDone() const { return firstCutDone; }

private:
    using PlaceOperation = void (ShouSi::*)(eng::Node*, bool, eng::Touch*);
    using ActionOperation = void (ShouSi::*)(eng::Node*);
    static const PlaceOperation kPlaceOperations[];
    static const ActionOperation kActionOperations[];

    eng::Node* tablePart(const char* name) const;
    eng::Node* boardPart(const char* name) const;
    eng::Node* pieces() const;
    // The group's index in the table, or -1 for a node of none.
    int groupIndexOf(const eng::Node* node) const;
    bool routeTouchDown(eng::Touch* touch);
    void placeGroup(int group, eng::Node* node, bool fromDrag, eng::Touch* touch);
    void flyGroup(int group, eng::Node* node);
    // The finger left the rice after spreading it: the tub and paddle leave, the mat moves up.
    void endRiceStep();
    bool allLinesCut() const;
    // After the last cut: the pieces slide in and the toppings' belt comes.
    void showPieces();
    // Every piece shows the cross-section of each filling rolled in, and none of the others.
    void showFillingsInPieces();

    WorkshopStage stage;
    ToolBelt belt;
    HintArrow hint;
    PaintingTools tools{sushi::kPaintingTools};
    Toppings toppings{sushi::kToppings};
    DishFinish finish;
    TouchTracker touches;
    IdleHint idleHint;
    eng::Node* readerUINode = nullptr;
    bool riceSpread = false;    // the paddle has touched the rice; never cleared
    bool firstCutDone = false;  // the first dotted line is cut
};
