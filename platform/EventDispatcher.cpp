/*
 * Delivers touches and keys to listeners, starting with the node drawn last. Each event works on a
 * sorted copy of the listener list, which holds references, so handlers may add or remove
 * listeners during delivery. The registered_ flag makes a removal take effect at once, while an
 * added listener waits for the next event. A touch is offered to listeners when it begins; each
 * one that accepts records the id in claimed_, and that record alone decides who hears the moves
 * and the end.
 */
#include "platform/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Director.h"
#include "platform/Scene.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createAutoreleased<EventListenerKeyboard>(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener serves one node at a time; adding it again is ignored until it has been removed.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->registered_ = true;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // Set before the erase, which may drop the last reference to the listener. The flag also
    // silences it in a delivery already under way.
    listener->registered_ = false;
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& l) {
        if (l->node_ != node) return false;
        l->registered_ = false;
        return true;
    });
}

void EventDispatcher::clear() {
    for (auto& l : listeners_) l->registered_ = false;
    listeners_.clear();
    touches_.clear();
}

std::size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

std::vector<RefPtr<EventListener>> EventDispatcher::ordered() const {
    std::vector<RefPtr<EventListener>> result;
    Node* scene = Director::getInstance()->getRunningScene();
    if (!scene) return result;
    // Maps each visited node to its place in the draw order, where a higher number means drawn
    // later and so nearer the top.
    std::unordered_map<const Node*, int> drawIndex;
    int index = 0;
    scene->visitInDrawOrder([&](Node* n) { drawIndex[n] = index++; });
    std::vector<std::pair<int, RefPtr<EventListener>>> ranked;
    for (const auto& l : listeners_) {
        auto it = drawIndex.find(l->node_);
        // A node outside the running scene has no place in the map, so its listeners stay
        // registered but hear nothing.
        if (it == drawIndex.end() || !l->node_->isRunning()) continue;
        ranked.emplace_back(it->second, l);
    }
    // Top-most node first; listeners of one node in the order they were added.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& r : ranked) result.push_back(std::move(r.second));
    return result;
}

Touch* EventDispatcher::touchFor(int id) {
    auto& t = touches_[id];
    if (!t) {
        Touch* touch = new Touch();
        t = RefPtr<Touch>(touch);
        // The RefPtr holds its own reference; this gives up the one from new and leaves the map as
        // the owner.
        touch->release();
    }
    return t.get();
}

void EventDispatcher::touchBegan(int id, const Vec2& location) {
    Touch* touch = touchFor(id);
    touch->setTouchInfo(id, location, true);
    // Keeps the touch alive if a handler calls clear() or ends this touch, either of which removes
    // it from the map.
    RefPtr<Touch> keep(touch);
    for (auto& l : ordered()) {
        auto* tl = dynamic_cast<EventListenerTouchOneByOne*>(l.get());
        if (!tl || !tl->enabled_ || !tl->registered_ || !tl->onTouchBegan) continue;
        Event event(Event::Type::Touch);
        if (tl->onTouchBegan(touch, &event)) {
            // If an id begins again without having ended, the listener may already hold it; a
            // claim is stored once.
            if (std::find(tl->claimed_.begin(), tl->claimed_.end(), id) == tl->claimed_.end())
                tl->claimed_.push_back(id);
            if (tl->swallow_) break;
        }
        // A stopped event goes no further even when this listener refused the touch. A claim
        // without swallowing lets the listeners below claim it as well.
        if (event.isStopped()) break;
    }
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    RefPtr<Touch> touch = it->second;
    touch->setTouchInfo(id, location, false);
    for (auto& l : ordered()) {
        auto* tl = dynamic_cast<EventListenerTouchOneByOne*>(l.get());
        // enabled_ is not tested here or at the end, so a listener disabled in the middle of a
        // touch still hears the rest of it.
        if (!tl || !tl->registered_) continue;
        if (std::find(tl->claimed_.begin(), tl->claimed_.end(), id) == tl->claimed_.end()) continue;
        Event event(Event::Type::Touch);
        if (tl->onTouchMoved) tl->onTouchMoved(touch.get(), &event);
    }
}

void EventDispatcher::finishTouch(int id, const Vec2& location, bool cancelled) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    RefPtr<Touch> touch = it->second;
    // Removed before the handlers run, so hasTouches() no longer counts this finger when they ask.
    // The local reference keeps the touch alive for them.
    touches_.erase(it);
    touch->setTouchInfo(id, location, false);
    // Claimers on the stage hear the lift; every claim of this touch is forgotten either way.
    for (auto& l : ordered()) {
        auto* tl = dynamic_cast<EventListenerTouchOneByOne*>(l.get());
        if (!tl || !tl->registered_) continue;
        if (std::find(tl->claimed_.begin(), tl->claimed_.end(), id) == tl->claimed_.end()) continue;
        // The claim goes before the handler is called, so a listener without a handler for this
        // ending gives it up too.
        std::erase(tl->claimed_, id);
        Event event(Event::Type::Touch);
        auto& handler = cancelled ? tl->onTouchCancelled : tl->onTouchEnded;
        if (handler) handler(touch.get(), &event);
    }
    // Claimers that have left the stage are not in ordered(). A claim left on them would match a
    // later touch with the same id.
    for (auto& l : listeners_)
        if (auto* tl = dynamic_cast<EventListenerTouchOneByOne*>(l.get())) std::erase(tl->claimed_, id);
}

void EventDispatcher::touchEnded(int id, const Vec2& location) { finishTouch(id, location, false); }
void EventDispatcher::touchCancelled(int id, const Vec2& location) { finishTouch(id, location, true); }

void EventDispatcher::keyPressed(KeyCode key) {
    for (auto& l : ordered()) {
        auto* kl = dynamic_cast<EventListenerKeyboard*>(l.get());
        // Keys have no claims: every enabled listener on the stage that has a handler hears the
        // key until one stops the event.
        if (!kl || !kl->enabled_ || !kl->registered_ || !kl->onKeyPressed) continue;
        Event event(Event::Type::Keyboard);
        kl->onKeyPressed(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::keyReleased(KeyCode key) {
    for (auto& l : ordered()) {
        auto* kl = dynamic_cast<EventListenerKeyboard*>(l.get());
        // Release is delivered independently of the press, so a listener can hear it without
        // having heard the key go down.
        if (!kl || !kl->enabled_ || !kl->registered_ || !kl->onKeyReleased) continue;
        Event event(Event::Type::Keyboard);
        kl->onKeyReleased(key, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace eng
