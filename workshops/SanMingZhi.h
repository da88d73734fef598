// The sandwich room (room 4): the player presses the toaster's lever, the two slices brown and
// come up as toast, the player drags both onto the plate (the first slice becomes the bottom, the
// second the top, in whichever order) and fills the sandwich from a five-page belt (vegetables,
// meat, seafood, fillings, extras); leaving the last page closes it with the top slice. There is
// no painting here. The finished sandwich is captured as "sanmingzhi_bc", always 462 x 418. Its
// names and numbers are in SanMingZhiTable.h; what it does like the other dish rooms is in its
// components.
#pragma once

#include "framework/GameDropMediator.h"
#include "framework/IdleHint.h"
#include "workshops/DishFinish.h"
#include "workshops/HintArrow.h"
#include "workshops/SanMingZhiTable.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"
#include "workshops/TouchTracker.h"
#include "workshops/WorkshopStage.h"

class SanMingZhi : public GameDropMediator {
public:
    static SanMingZhi* create();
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
    void onClickMove(eng::Node* node);
    void addShuCai(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addShuCaiAction(eng::Node* node);
    void addRou(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addRouAction(eng::Node* node);
    void addHaiXian(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addHaiXianAction(eng::Node* node);
    void addJiaXian(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addJiaXianAction(eng::Node* node);
    void addZaLei(eng::Node* node, bool fromDrag, eng::Touch* touch);
    void addZaLeiAction(eng::Node* node);
    void addKaoXiangJiEffect();
    // --- the sandwich's own -----------------------------------------------------------------
    // Landing test of a carried toast slice (the flag is not used).
    void toolsMianBaoPian(eng::Touch* touch, bool baked);
    // Toasting, started by the armed lever.
    void onMianBaoJiAction();
    // From the toaster to decorating: the toaster leaves, plate and slices come up, the belt comes.
    void addMianBaoPianScale();
    // Past the last page: the top slice closes the sandwich, the belt leaves, Next is shown.
    void closeSandwich();
    // Captures the dish group as "sanmingzhi_bc" (462 x 418) into the game state.
    void decodePrintScreenSanMingZhi();

    // --- state, for tests -------------------------------------------------------------------
    eng::Node* getDishStage() const { return stage.stage(); }
    const ToolBelt& getBelt() const { return belt; }
    const HintArrow& getHint() const { return hint; }
    const Toppings& getToppings() const { return toppings; }
    // What a child should do next: press the lever, the toast onto the plate, the belt, then the
    // done button.
    HintStep nextHintStep() const;
    bool isSwitchArmed() const { return switchArmed; }

private:
    eng::Node* table(const char* name) const;
    eng::Node* dish(const char* name) const;
    static bool isToast(const eng::Node* node);
    bool routeTouchDown(eng::Touch* touch);
    eng::Node* workTablePartAt(const eng::Vec2& at) const;
    void toastComesUp(const sandwich::ToasterSlice& slice);
    void flyFilling(const ToppingGroup& group, eng::Node* node);

    WorkshopStage stage;
    ToolBelt belt;
    HintArrow hint;
    Toppings toppings{sandwich::kToppings};
    DishFinish finish;
    TouchTracker touches;
    IdleHint idleHint;
    eng::Node* readerUINode = nullptr;
    // The lever can be pressed: the toaster toasts once.
    bool switchArmed = true;
    // The change to decorating has begun; a lift before it is over does not run it again.
    bool decorating = false;
};
