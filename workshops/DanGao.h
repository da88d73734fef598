// The cake room (room 2): the player takes the tin of batter from the stand into the oven, turns
// the switch, takes the baked cake out onto the stand and decorates it from a five-page tool belt
// (cream, jam, nuts, sweets, fruit). The finished cake is captured as "dangao_bc".
#pragma once

#include <string>

#include "framework/GameDropMediator.h"
#include "workshops/WorkshopKit.h"

namespace eng {
class Sprite;
}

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

    // --- state, for the room's own checks and for tests -------------------------------------
    eng::Node* getDishStage() const { return dishStage; }
    eng::Node* getToolBelt() const { return toolBelt; }
    eng::Node* getBeltStrip() const;
    eng::Node* getPageDots() const { return pageDots; }
    eng::Sprite* getHintArrow() const { return hintArrow; }
    eng::Sprite* getFlyingTool() const { return flyingTool; }
    eng::Node* getSteamEffect() const { return steamEffect; }
    int getCurrentPage() const { return currentPage; }
    bool isBeltIntroStarted() const { return beltIntroStarted; }
    bool isBeltIntroDone() const { return beltIntroDone; }
    bool isSwitchArmed() const { return switchArmed; }
    bool isStripIdle() const { return stripIdle; }
    bool isIngredientTapReady() const { return ingredientTapReady; }

    static constexpr const char* kDishName = "dangao";
    static constexpr int kPageCount = 5;

private:
    eng::Node* workTable() const;
    eng::Node* dishGroup() const;
    eng::Node* ovenInside() const;
    eng::Node* stand() const;
    eng::Node* shadow() const;
    eng::Node* plate() const;
    void removeHintArrow();
    // The place and action operations shared by the three topping groups.
    void placeTopping(const char* holderName, eng::Node* node, bool fromDrag, eng::Touch* touch);
    using PlaceOperation = void (DanGao::*)(eng::Node*, bool, eng::Touch*);
    void flyTopping(const WorkshopKit::IngredientGroup& group, eng::Node* node, PlaceOperation place);
    bool routeTouchDown(eng::Touch* touch);

    eng::Node* dishStage = nullptr;
    eng::Node* toolBelt = nullptr;
    eng::Node* promptPanel = nullptr;
    eng::Node* ovenSwitch = nullptr;
    eng::Node* pageDots = nullptr;
    eng::Sprite* hintArrow = nullptr;
    int pageCount = 0;
    eng::Touch* currentTouch = nullptr;
    eng::Event* currentEvent = nullptr;
    eng::Vec2 touchDownPoint;
    bool touchMoved = false;
    bool beltIntroDone = false;
    int currentPage = 0;
    eng::Node* steamEffect = nullptr;
    eng::Node* ovenBody = nullptr;
    eng::Node* ovenInner = nullptr;
    eng::Node* doorClosed = nullptr;
    eng::Node* doorOpen = nullptr;
    bool beltIntroStarted = false;
    bool switchArmed = true;
    bool stripIdle = true;
    bool ingredientTapReady = true;
    eng::Sprite* flyingTool = nullptr;
    eng::Node* readerUINode = nullptr;
    // The switch's resting angle, where the kitchen timer runs back to.
    float switchRestRotation = 0.f;
    // The dish has been counted and captured; a second touch on Next does nothing.
    bool dishFinished = false;
};
