// The donut room (room 5): the player puts the raw donut into the oven, turns the switch, takes
// the baked donut out onto the plate and ices and tops it from a five-page tool belt (icing, jam,
// nuts, sprinkles, fruit). The finished donut is captured as "tiantianquan_bc", always 490 x 403.
// Its names and numbers are in TianTianQuanTable.h; what it does like the other dish rooms is in
// its components.
#pragma once

#include "framework/GameDropMediator.h"
#include "framework/IdleHint.h"
#include "workshops/DishFinish.h"
#include "workshops/HintArrow.h"
#include "workshops/Oven.h"
#include "workshops/PaintingTools.h"
#include "workshops/TianTianQuanTable.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"
#include "workshops/TouchTracker.h"
#include "workshops/WorkshopStage.h"

class TianTianQuan : public GameDropMediator {
public:
    static TianTianQuan* create();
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
    void JiantouRepAction(eng::Node* arrow);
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
    void addTangLi(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addTangLiAction(eng::Node* node);
    void addShuiGuo(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addShuiGuoAction(eng::Node* node);
    void addKaoXiangJiEffect();
    // --- the donut's own --------------------------------------------------------------------
    // Landing test of a carried raw donut (baked false) or baked donut (baked true).
    void toolsTianTianQuan(eng::Touch* touch, bool baked);
    // Baking, started by the switch.
    void onTianTianQuanAction();
    // The switch turns on and runs back.
    void KaiguanRotate();
    // From the work table to decorating: the oven leaves, the donut moves up, the belt comes.
    void addTianTianQuanScale();
    // Captures the dish group as "tiantianquan_bc" (490 x 403) into the game state.
    void decodePrintScreenTianTianQuan();

    // --- state, for tests -------------------------------------------------------------------
    eng::Node* getDishStage() const { return stage.stage(); }
    const ToolBelt& getBelt() const { return belt; }
    const HintArrow& getHint() const { return hint; }
    const PaintingTools& getTools() const { return tools; }
    const Toppings& getToppings() const { return toppings; }
    // What a child should do next: the raw donut into the oven, the switch, the baked donut onto
    // the plate, the belt, then the done button.
    HintStep nextHintStep() const;
    const Oven& getOven() const { return oven; }

private:
    eng::Node* table(const char* name) const;
    bool routeTouchDown(eng::Touch* touch);
    eng::Node* workTablePartAt(const eng::Vec2& at) const;

    WorkshopStage stage;
    ToolBelt belt;
    HintArrow hint;
    PaintingTools tools{donut::kPaintingTools};
    Toppings toppings{donut::kToppings};
    Oven oven;
    DishFinish finish;
    TouchTracker touches;
    IdleHint idleHint;
    eng::Node* readerUINode = nullptr;
    // The change to decorating has begun; a second lift before it is over does not run it again.
    bool decorating = false;
};
