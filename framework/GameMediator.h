// The base of every room: a layer wired to touch and key input while it is on the stage.
#pragma once

#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Scene.h"

// Registers on the owner a swallowing one-by-one touch listener (scene-graph priority) and a key
// listener that call the owner's handlers; cancel and key-press handlers are optional.
template <class Owner>
void wireTouchAndKeys(Owner* owner) {
    auto& dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [owner](eng::Touch* t, eng::Event* e) { return owner->onTouchBegan(t, e); };
    touch->onTouchMoved = [owner](eng::Touch* t, eng::Event* e) { owner->onTouchMoved(t, e); };
    touch->onTouchEnded = [owner](eng::Touch* t, eng::Event* e) { owner->onTouchEnded(t, e); };
    if constexpr (requires(eng::Touch* t, eng::Event* e) { owner->onTouchCancelled(t, e); })
        touch->onTouchCancelled = [owner](eng::Touch* t, eng::Event* e) { owner->onTouchCancelled(t, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(touch, owner);
    auto* keys = eng::EventListenerKeyboard::create();
    if constexpr (requires(eng::KeyCode k, eng::Event* e) { owner->onKeyPressed(k, e); })
        keys->onKeyPressed = [owner](eng::KeyCode k, eng::Event* e) { owner->onKeyPressed(k, e); };
    keys->onKeyReleased = [owner](eng::KeyCode k, eng::Event* e) { owner->onKeyReleased(k, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, owner);
}

class GameMediator : public eng::Layer {
public:
    bool init() override;

    virtual eng::Node* getReaderNode() const { return readerNode_; }
    virtual void setReaderNode(eng::Node* n) { readerNode_ = n; }
    virtual eng::Node* getCallBackNode() const { return callBackNode_; }
    virtual void setCallBackNode(eng::Node* n) { callBackNode_ = n; }
    virtual eng::Node* getClickNode() const { return clickNode_; }
    virtual void setClickNode(eng::Node* n) { clickNode_ = n; }

    // Registers a swallowing one-by-one touch listener and a key listener on this room.
    void onEnter() override;
    void cleanup() override;

    // The room's own handlers; the base claims no touch.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    virtual void onKeyPressed(eng::KeyCode key, eng::Event* event);
    virtual void onKeyReleased(eng::KeyCode key, eng::Event* event);

protected:
    // Rooms that take no input (the logo, list entries) clear this before entering the stage.
    bool wiresInput_ = true;

private:
    void registerListeners();
    bool listenersRegistered_ = false;
    eng::Node* readerNode_ = nullptr;
    eng::Node* callBackNode_ = nullptr;
    eng::Node* clickNode_ = nullptr;
};
