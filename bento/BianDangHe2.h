// The bento arrangement room (room 8): the lunch box chosen in the box choice, filled in two
// phases. First the finished dishes are dragged from a list at the bottom into the box; the menu
// bar's next button then swaps the list for twenty decorations (five behind a rewarded video while
// one is cached). Every placed item can be tapped to select it, dragged to move it (a moved item
// is placed anew; the one it came from stays hidden in its layer), turned, made bigger or smaller
// and deleted with the buttons of the adjust frame that slides in on the right. The second press
// of next captures the box for the contest and leads to the interlude.
#pragma once

#include <string>

#include "framework/GameDropMediator.h"
#include "framework/IdleHint.h"
#include "framework/GameListIconMediator.h"
#include "platform/Ref.h"
#include "platform/Types.h"

class ListMediator;

namespace eng {
class Sprite;
}  // namespace eng

class BianDangHe2 : public GameDropMediator, public ListIconReceiver {
public:
    static BianDangHe2* create();
    bool init() override;
    // The base's entry (input wiring), then Run.
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

    virtual eng::Node* getReaderUINode() const { return readerUINode; }
    virtual void setReaderUINode(eng::Node* node) { readerUINode = node; }

    void Run();
    // The food list: one icon per finished dish, newest first.
    void addSanMingZhi();
    // The decoration list, which takes the food list's place at the switch to the decoration phase.
    void addZhuangShi();
    // Fits a dish picture into the adjust frame's preview slot (scales and place by dish).
    void FoodScale(const std::string& name, eng::Sprite* preview);
    // Captures the box with its contents into the game state's bento picture (once per room).
    void decodePrintScreenBianDangHe();
    // Badges the rewarded decoration cells again (the host has a video cached).
    static void listRewardIconRefresh();

    // --- what the list cells hand over (the icon is the cell's picture) -------------------
    void onListClick(eng::Sprite* icon, int cellNumber) override;
    void onBeginTouch(eng::Sprite* icon, eng::Touch* touch) override;
    void onMoveTouch(eng::Touch* touch, eng::Sprite* icon) override;
    void onEndTouch(eng::Touch* touch, eng::Sprite* icon) override;

    // What a child should do next: drag a dish (then a decoration) from the list into the box;
    // once every dish (or a decoration) is in, press next.
    HintStep nextHintStep() const;

    eng::Node* getBox() const { return box; }
    eng::Node* getLayoutRoot() const { return layoutRoot; }
    eng::Node* getAdjustFrame() const { return adjustFrame; }
    eng::Sprite* getFoodPreview() const { return foodPreview; }
    eng::Node* getFoodLayer() const { return foodLayer; }
    eng::Node* getDecorationLayer() const { return decorationLayer; }
    ListMediator* getDecorationList() const { return decorationList; }
    int getSelectedTag() const { return selectedTag; }
    bool getSelectionFlag() const { return selectionFlag; }
    bool getFoodMode() const { return foodMode; }
    bool getListUsed() const { return listUsed; }
    int getItemCounter() const { return itemCounter; }

    // The live arrangement room; the list cells, the menu bar and the host's callback reach it
    // only through this.
    static BianDangHe2* gameBianDangHe2;
    // The food list of the live room.
    static ListMediator* _list;
    // A new game: the statics above as at start.
    static void resetStatics();

    static constexpr const char* kLayoutFile = "biandanghe_UI1.csb";
    static constexpr const char* kFrameFile = "biandanghe_UI2.csb";
    static constexpr const char* kFoodLayer = "shiwu";
    static constexpr const char* kDecorationLayer = "zhuangshi";
    static constexpr const char* kCollisionArea = "biandanghepengzhuang";
    static constexpr const char* kFoodArea = "quyu";
    static constexpr const char* kDecorationArea = "quyu2";
    static constexpr const char* kExtraItems = "shiwu";
    static constexpr const char* kFrame = "tiaozhengkuang";
    static constexpr const char* kDelete = "shanchu_tiaozhengkuang";
    static constexpr const char* kTurnLeft = "zuozhuan_tiaozhengkuang";
    static constexpr const char* kTurnRight = "youzhuan_tiaozhengkuang";
    static constexpr const char* kBigger = "jia_tiaozhengkuang";
    static constexpr const char* kSmaller = "jian_tiaozhengkuang";
    static constexpr const char* kDecorationPreview = "touming";
    static constexpr const char* kFoodPreview = "shiwu_";
    static constexpr int kListTag = 100;
    static constexpr int kDecorationCount = 20;
    // Where the adjust frame works, and where it waits at the start.
    static constexpr eng::Vec2 kFramePlace{704.f, 537.5f};
    static constexpr float kFrameHiddenX = 1000.f;
    static constexpr float kTurnStep = 5.f;
    static constexpr float kScaleStep = 0.1f;
    // The food list slides this far down out of view at the switch to the decoration phase.
    static constexpr float kPhaseSlide = 500.f;
    // The bento picture: pixels, and the box's share of them.
    static constexpr int kCaptureWidth = 689;
    static constexpr int kCaptureHeight = 613;
    static constexpr float kCaptureScale = 0.62f;

    // The decoration picture of number n (1..20), and the cells that can carry a reward badge.
    static std::string decorationFile(int n);
    static bool isRewardedDecoration(int cellNumber);

private:
    // Touch-down parts: the item under the finger is selected and shown in the adjust frame.
    void selectDecoration(eng::Node* item);
    void selectFood(eng::Node* item);
    bool pressListIcon(const eng::Vec2& at);
    void restPressedIcon();
    // The switch to the decoration phase, once next has been pressed and the list used.
    void checkPhaseSwitch();
    // The lift of a touch the room took: a carried item lands or leaves the box; the targets go.
    void letGo(eng::Touch* touch);
    // Places the floating copy's item in the box; true when an item was placed.
    bool drop(eng::Touch* touch, eng::Sprite* sprite);
    void pressAdjustButton(const std::string& name);
    // The item the adjust buttons act on, or null.
    eng::Node* adjustTarget() const;
    void showAdjustFrame();
    void putAwayAdjustFrame();
    void showDecorationPreview(const std::string& previewPicture);
    void removeFloatingCopy();
    eng::Node* collisionArea() const;
    // Takes this room's icons, badges and cells out of the game state's lists.
    void forgetListItems();

    eng::Node* layoutRoot = nullptr;
    eng::Node* frameRoot = nullptr;
    eng::Touch* currentTouch = nullptr;  // of the last touch-down; never read after the gesture
    eng::Event* currentEvent = nullptr;
    eng::Vec2 touchDownPoint;
    eng::Node* box = nullptr;
    int selectedTag = -1;
    eng::Sprite* foodPreview = nullptr;
    int boxNumber = 0;
    std::string itemName;     // the placed item under test during a touch-down
    std::string previewName;  // "_" + that name: the preview picture of a decoration
    eng::RefPtr<eng::Sprite> pressedIcon;
    eng::Node* decorationLayer = nullptr;
    eng::Node* foodLayer = nullptr;
    int itemCounter = 0;
    bool selectionFlag = false;
    bool foodMode = false;
    bool listUsed = false;

    eng::Node* readerUINode = nullptr;
    eng::Node* adjustFrame = nullptr;
    eng::Node* decorationPreview = nullptr;
    ListMediator* foodList = nullptr;
    ListMediator* decorationList = nullptr;
    bool touchMoved = false;
    bool phaseSwitchStarted = false;
    IdleHint idleHint;
    bool captured = false;
};
