// The pizza room (room 1): the pizza is made on the work table itself. A seven-page belt brings
// tomato sauces (brushes), cheese, ham, bacon, vegetable slices, diced vegetables and dressings
// (bottles); past its last page the oven comes in and the pizza and its board shrink beside it.
// The player drops the raw pizza into the oven, turns the switch, takes the baked pizza out onto
// the board and presses Next; the pizza is captured as "pizza_bc". Its names and numbers are in
// PizzaTable.h; what it does like the other dish rooms is in its components.
#pragma once

#include "framework/GameDropMediator.h"
#include "framework/IdleHint.h"
#include "workshops/DishFinish.h"
#include "workshops/HintArrow.h"
#include "workshops/Oven.h"
#include "workshops/PaintingTools.h"
#include "workshops/PizzaTable.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"
#include "workshops/TouchTracker.h"
#include "workshops/WorkshopStage.h"

class Pizza : public GameDropMediator {
public:
    // The live room, while it is on the stage.
    static Pizza* gamePizza;
    // A new game: the statics above as at start.
    static void resetStatics();

    static Pizza* create();
    ~Pizza() override;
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
    // Board and pizza slide back from their mirrored places; then the belt comes.
    void onInitAction();
    void clear();
    // show: the belt shows, its panel and arrows rise; else it is hidden and they sink.
    void UiAction(bool show);
    void onInitPage();
    void decodePage(bool right);
    void decodePageFlag();
    void decodeTouch();
    void decodeTouchTimer(float dt);
    // The arrow to where the picked pizza belongs: the oven slot (and the oven opens) while it is
    // raw, the take-out spot once baked.
    void addJianTou();
    void onKaoXiangjiantouRepAction(eng::Node* arrow);
    void decodeGameEffect(eng::Touch* touch);
    void touchEnd(eng::Touch* touch);
    // Landing test of the carried pizza: raw into the oven slot, baked onto the take-out spot.
    void addPizza(eng::Touch* touch);
    // A carried brush paints tomato sauce, a carried bottle dressing (and squeezes).
    void addJiANGLiao(eng::Touch* touch);
    void addShaLaJiang(eng::Touch* touch);
    void addTuMoShow(eng::Node* tool);
    void TuMoToolsMove();
    void RemoveDaubTools();
    void onClickMove(eng::Node* node);
    void addZhiShi(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addZhiShiAction(eng::Node* node);
    void addYanRou(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addYanRouAction(eng::Node* node);
    void addPeiGen(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addPeiGenAction(eng::Node* node);
    void addShuCaiPian(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addShuCaiPianAction(eng::Node* node);
    void addShuCaiDing(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addShuCaiDingAction(eng::Node* node);
    // The oven comes in; board and pizza shrink beside it.
    void onPizzaScaleAction();
    void KaiguanRotate();
    // Baking, started by the switch.
    void onKaoPizzaAction();
    void addPizzaJiEffect();
    // Every frame once the pizza has been dropped somewhere: when the baked pizza is out, the oven
    // leaves, pizza and board return to the middle and the Next button shows.
    void scheduleUpdatePizza(float dt);
    // Captures the work-table pizza as "pizza_bc" into the game state, of its own content size.
    static void decodePrintScreenPizza();

    // --- state, for tests -------------------------------------------------------------------
    eng::Node* getDishStage() const { return stage.stage(); }
    eng::Node* getPizza() const;
    const ToolBelt& getBelt() const { return belt; }
    const HintArrow& getHint() const { return hint; }
    const PaintingTools& getTools() const { return tools; }
    const Toppings& getToppings() const { return toppings; }
    // What a child should do next: the belt, then the pizza into the oven, the switch, the baked
    // pizza out, then the done button.
    HintStep nextHintStep() const;
    const Oven& getOven() const { return oven; }
    bool isPizzaSelectable() const { return pizzaSelectable; }

private:
    eng::Node* plate() const;
    eng::Node* ovenGroup() const;
    eng::Node* rawPizza() const;
    eng::Node* bakedPizza() const;
    bool isBaked() const;
    bool routeTouchDown(eng::Touch* touch);
    void bake();
    void flyTappedTool(eng::Node* tool);

    WorkshopStage stage;
    ToolBelt belt;
    HintArrow hint;
    PaintingTools tools{pizza::kPaintingTools};
    Toppings toppings{pizza::kToppings};
    Oven oven;
    DishFinish finish;
    TouchTracker touches;
    IdleHint idleHint;
    bool pizzaSelectable = true;  // the work-table pizza may be picked
    bool pizzaOut = false;        // the baked pizza has landed on the take-out spot
    eng::Node* readerUINode = nullptr;
};
