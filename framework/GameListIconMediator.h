// The game's icon strip entry: knows its index in its list and hands its taps and pull-outs to
// the lunch box arrangement room while that room is on screen.
#pragma once

#include <string>

#include "framework/ListIconMediator.h"

// What the arrangement room does with the strip's entries. The room registers itself with
// GameListIconMediator::setArrangementRoom while it is on screen.
class ListIconReceiver {
public:
    virtual ~ListIconReceiver() = default;
    virtual void onListClick(eng::Sprite* icon, int num) = 0;
    virtual void onBeginTouch(eng::Sprite* icon, eng::Touch* touch) = 0;
    virtual void onMoveTouch(eng::Touch* touch, eng::Sprite* icon) = 0;
    virtual void onEndTouch(eng::Touch* touch, eng::Sprite* icon) = 0;
};

class GameListIconMediator : public ListIconMediator {
public:
    static GameListIconMediator* create();
    // A laid-out entry for index num, with one reference taken for the strip that will list it.
    static GameListIconMediator* initSprite(int index, eng::Sprite* source, const std::string& badge,
                                            const std::string& top, const std::string& bottom);

    virtual int getnum() const { return num_; }
    virtual void setnum(int n) { num_ = n; }
    virtual eng::Node* getparentNode() const { return parentNode_; }
    virtual void setparentNode(eng::Node* n) { parentNode_ = n; }

    void onBeginTouch(eng::Touch* touch) override;
    void onMoveTouch(eng::Touch* touch) override;
    void onEndTouch(eng::Touch* touch) override;
    void onClick() override;

    // The room that takes entry events; none drops them.
    static void setArrangementRoom(ListIconReceiver* room) { arrangementRoom_ = room; }
    static ListIconReceiver* getArrangementRoom() { return arrangementRoom_; }
    // A new game: no arrangement room.
    static void resetStatics() { arrangementRoom_ = nullptr; }

private:
    static inline ListIconReceiver* arrangementRoom_ = nullptr;
    int num_ = 0;
    eng::Node* parentNode_ = nullptr;
};
