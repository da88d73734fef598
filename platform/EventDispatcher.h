// Touch and keyboard listeners with scene-graph priority: the node drawn on top is asked first.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/Node.h"
#include "platform/Touch.h"

namespace eng {

class EventListener : public Ref {
public:
    Node* getNode() const { return node_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

protected:
    friend class EventDispatcher;
    EventListener() = default;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool registered_ = false;
};

// One touch at a time: onTouchBegan claims (true) or refuses (false) a touch; the moves, the
// lift and the cancel of a claimed touch go to the claimer alone. A swallowing listener that
// claims a touch hides it from the listeners below.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;  // touch ids this listener owns
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

class EventDispatcher {
public:
    // The listener lives while its node does, and hears events while the node is on the stage.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void clear();
    std::size_t listenerCount() const;

    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    // A finger is down (a touch began and has not ended or been cancelled).
    bool hasTouches() const { return !touches_.empty(); }

private:
    // Listeners of running nodes, highest priority (drawn last) first.
    std::vector<RefPtr<EventListener>> ordered() const;
    Touch* touchFor(int id);
    void finishTouch(int id, const Vec2& location, bool cancelled);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, RefPtr<Touch>> touches_;
};

}  // namespace eng
