// The cake room (room 2): the player takes the tin of batter from the stand into the oven, turns
// the switch, takes the baked cake out onto the stand and decorates it from a five-page tool belt
// (cream, jam, nuts, sweets, fruit). The finished cake is captured as "dangao_bc". Its names and
// numbers are in DanGaoTable.h; what it does like the other dish rooms is in its components.
#pragma once

#include "framework/GameDropMediator.h"
#include "framework/IdleHint.h"
#include "workshops/DanGaoTable.h"
#include "workshops/DishFinish.h"
#include "workshops/HintArrow.h"
#include "workshops/Oven.h"
#include "workshops/PaintingTools.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"
#include "workshops/TouchTracker.h"
#include "workshops/WorkshopStage.h"

class DanGao : public GameDropMediator {
public:
    static DanGao* create();
    bool init() override;
    // Room start, then the base's entry (input wiring).
    void onEnter() override;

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
    void clear();
    void addUiAction(bool hide);
    void onInitPage();
    void decodePage(bool right);
    void decodePageFlag();
    void addJianTou();
    void jiantouRepAction(eng::Node* arrow);
    void decodeTouch();
    void decodeTouchTimer(float dt);
    void decodeGameEffect(eng::Touch* touch);
    void touchEnd(eng::Touch* touch);
    void toolsNaiYou(eng::Touch* touch);
    void toolsGuoJiang(eng::Touch* touch);
    void addTuMoShow(eng::Node* tool);
    void addGuoJiangShow(eng::Node* tool);
    void TuMoToolsMove();
    void RemoveDaubTools();
    void onClickMove(eng::Node* node);
    void addJianGuo(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addJianGuoAction(eng::Node* node);
    void addTangGuo(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addTangGuoAction(eng::Node* node);
    void addShuiGuo(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addShuiGuoAction(eng::Node* node);
    void addKaoXiangJiEffect();
    void ONorOffRotateAction();
    // --- the cake's own ---------------------------------------------------------------------
    // Landing test of a carried tin (baked false) or baked cake (baked true).
    void toolsDanGao(eng::Touch* touch, bool baked);
    // Baking, started by the switch.
    void onDanGaoAction();
    // From the work table to decorating: the oven leaves, the cake moves up, the belt comes.
    void addDanGaoScale();
    // Captures the dish group as "dangao_bc" into the game state.
    static void decodePrintScreenDanGao();

    // --- state, for tests -------------------------------------------------------------------
    eng::Node* getDishStage() const { return stage.stage(); }
    const ToolBelt& getBelt() const { return belt; }
    const HintArrow& getHint() const { return hint; }
    const PaintingTools& getTools() const { return tools; }
    const Toppings& getToppings() const { return toppings; }
    // What a child should do next: the tin into the oven, the switch, the baked cake onto its
    // stand, the belt, then the done button.
    HintStep nextHintStep() const;
    const Oven& getOven() const { return oven; }

private:
    eng::Node* stand() const;
    eng::Node* ovenInside() const;
    eng::Node* shadow() const;
    bool routeTouchDown(eng::Touch* touch);

    WorkshopStage stage;
    ToolBelt belt;
    HintArrow hint;
    PaintingTools tools{cake::kPaintingTools};
    Toppings toppings{cake::kToppings};
    Oven oven;
    DishFinish finish;
    TouchTracker touches;
    IdleHint idleHint;
    eng::Node* readerUINode = nullptr;
};
