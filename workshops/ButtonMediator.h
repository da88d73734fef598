// The hamburger room (room 0): the player drags the two raw bun halves into the toaster, presses
// its switch, drags the toasted halves onto the plate, adds a patty, cheese, bacon and vegetables
// from a five-page tool belt and sauce from three squeeze bottles, and the top half closes the
// burger. The finished burger is captured as "hanbao_bc". Its names and numbers are in
// ButtonMediatorTable.h; what it does like the other dish rooms is in its components.
//
// Phases (no phase variable: they follow from the flags and from which halves show): slide-in ->
// raw halves to the toaster -> toasting (switch pressed) -> plating -> belt arriving -> topping ->
// closing.
#pragma once

#include <string>

#include "framework/GameDropMediator.h"
#include "framework/IdleHint.h"
#include "workshops/ButtonMediatorTable.h"
#include "workshops/DishFinish.h"
#include "workshops/HintArrow.h"
#include "workshops/PaintingTools.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"
#include "workshops/TouchTracker.h"
#include "workshops/WorkshopStage.h"

class ButtonMediator : public GameDropMediator {
public:
    // The live room, set when it enters the stage, and its dish stage.
    static ButtonMediator* buttonMediatorInstance;
    static eng::Node* _node;
    // A new game: the statics above as at start.
    static void resetStatics();

    static ButtonMediator* create();
    bool init() override;
    // Room start, then the base's entry (input wiring).
    void onEnter() override;
    // The sauce layer is wiped, then the base's exit.
    void onExit() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    // A bun half dropped where it does not land takes the hint arrow with it.
    void onVirtualDropEnd(eng::Touch* touch) override;

    virtual eng::Node* getReaderUINode() const { return readerUINode; }
    virtual void setReaderUINode(eng::Node* node) { readerUINode = node; }

    // --- the workshop operations ------------------------------------------------------------
    void onRun();
    void onInitAction();
    void addJianTou();
    void onKaoXiangjiantouRepAction(eng::Node* arrow);
    void decodeTouch();
    void decodeTouchTimer(float dt);
    void decodeGameEffect(eng::Touch* touch);
    void touchEnd(eng::Touch* touch);
    void onInitPage();
    void decodePage(bool right);
    void decodePageFlag();
    void onClickMove(eng::Node* node);
    void addZhaRou(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addZhaRouAction(eng::Node* node);
    void addNaiLao(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void AddNaiLaoAction(eng::Node* node);
    void addPeiGen(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void AddPeiGenAction(eng::Node* node);
    void addShuCai(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void AddShuCaiAction(eng::Node* node);
    void addKaoXiangJiEffect();
    // --- the hamburger's own ----------------------------------------------------------------
    // Landing test of a carried bun half: raw into the toaster, toasted onto the plate.
    void toolsHanBao(eng::Touch* touch, bool toasted);
    // The lift off the toaster switch starts the toasting (the other names do nothing here).
    void touchEndFunc(const std::string& name, int index);
    // The switch comes back up as the toast is done.
    void ONorOffRotate();
    // A toasted half pops up in the toaster.
    void onClickToJump(eng::Node* node);
    void onClickToJumpCallBack(eng::Node* node);
    // Both halves on the plate: the toaster leaves, plate and halves settle for the toppings.
    void onHanBaoScaleAction();
    // Per frame from plating on: the belt comes once the halves have settled.
    void scheduleUpdate(float dt);
    // The belt's panel and arrows come in (true) or the whole belt goes (false).
    void onHanBaoUiAction(bool show);
    // The picture a belt item puts on the burger ("" for other names); plays "liftbutton.mp3".
    std::string setHanBaoPng(const std::string& name);
    // Painting sauce with a carried bottle, at its nozzle.
    void toolsJiang(eng::Touch* touch);
    // A tapped bottle: the sauce layer shows its whole sauce, faded in.
    void DaubShow(eng::Node* bottle);
    void DaubToolsMove();
    void RemoveDaubTools();
    // Closing: the top half onto the stack, then the burger to the middle and the Next button.
    void onHanBaoUpMove();
    void onHanBaoAllMove();
    // Captures the dish group as "hanbao_bc" (460 x 522) into the game state.
    static void decodePrintScreenHanBao();

    // --- state, for tests -------------------------------------------------------------------
    eng::Node* getDishStage() const { return stage.stage(); }
    const ToolBelt& getBelt() const { return belt; }
    const HintArrow& getHint() const { return hint; }
    const PaintingTools& getTools() const { return tools; }
    const Toppings& getToppings() const { return toppings; }
    bool isSwitchArmed() const { return switchArmed; }
    bool isDishReady() const { return dishReady; }
    bool isPageChanged() const { return pageChanged; }
    // What a child should do next: the raw halves into the toaster, the lever, the toasted halves
    // onto the plate, the belt, then the done button.
    HintStep nextHintStep() const;

private:
    eng::Node* toaster() const;
    eng::Node* ovenSwitch() const;
    eng::Node* dishGroup() const { return stage.dishGroup(); }
    bool routeTouchDown(eng::Touch* touch);
    bool bothRawHalvesInToaster() const;
    // Toasting, started by the lift off the pressed switch.
    void toast();
    void placeTopping(const ToppingGroup& group, eng::Node* node);
    // The top of the bottom half and the fillings on it, in the dish group's space.
    float stackTop() const;
    void fitSauceToStack();
    void flyTopping(const ToppingGroup& group, eng::Node* node,
                    void (ButtonMediator::*place)(eng::Node*, bool, eng::Touch*));

    WorkshopStage stage;
    ToolBelt belt;
    HintArrow hint;
    PaintingTools tools{hamburger::kSauceBottles};
    Toppings toppings{hamburger::kToppings};
    DishFinish finish;
    TouchTracker touches;
    IdleHint idleHint;
    eng::Node* readerUINode = nullptr;
    bool pageChanged = false;
    bool switchArmed = true;
    bool dishReady = false;
    bool closing = false;  // past the last page: the belt has gone and the burger is closing
    float switchRest = 0.f;  // the switch's angle before it is pressed
};
