/*
 * Keeps a tree of nodes and works out their transforms, opacity and colour on demand by walking up
 * the parents. A parent holds one reference to each child in children_, sorted by local z, while
 * parent_ is a plain back pointer. Children come in through insertChild and leave through
 * detachChild, which keep that order and the reference count right. Actions, schedules and
 * listeners live in the Director's managers under the node's pointer, so cleanup and the
 * destructor have them removed there.
 */
#include "platform/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Action.h"
#include "platform/FloatMath.h"
#include "platform/Director.h"

namespace eng {

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    Director* director = Director::getInstance();
    director->getActionManager().removeAllActionsFromTarget(this);
    director->getScheduler().unscheduleAll(this);
    director->getEventDispatcher().removeEventListenersForTarget(this);
    for (Node* child : children_) {
        // A child that someone else still holds outlives this node, so its back pointer is cleared
        // before the reference is given up.
        child->parent_ = nullptr;
        child->release();
    }
}

// --- transform -------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    // At 90 degrees and scale 1, c is 0 and s is 1, so the point (1, 0) maps to (0, -1): a
    // clockwise turn with y up.
    const float radians = rotation_ * std::numbers::pi_v<float> / 180.f;
    const float c = fmath::cos(radians), s = fmath::sin(radians);
    AffineTransform t;
    // Scale, then turn clockwise (y up), about the anchor.
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Shifts the pivot so that, without rotation, the box's corner lands on position_ at any
    // scale. For a 100 x 50 box with a centred anchor, scale 2 and position (0, 0), pos becomes
    // (100, 50) and tx is 100 - 2 * 50 = 0.
    if (ignoreAnchorForPosition_) pos += Vec2(anchor.x * scaleX_, anchor.y * scaleY_);
    // The translation is whatever remains after the anchor has been scaled and turned, so the
    // anchor point itself maps exactly to pos.
    t.tx = pos.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pos.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The parent's transform goes on the left: a point passes through the node's own transform
    // first, then through each ancestor's up to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    // All four corners are needed because a turn or a negative scale can make any of them the
    // extreme one. A 100 x 50 box turned by 90 degrees gives bounds of 50 x 100.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                             t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- appearance ------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    // Held as unsigned because a product reaches 255 * 255 = 65025. Each level rounds down: 128
    // under a parent of 128 gives 16384 / 255 = 64.
    unsigned o = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) o = o * p->opacity_ / 255;
    return static_cast<uint8_t>(o);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    // The same product for each channel. A white ancestor changes nothing, since x * 255 / 255 is
    // x.
    for (const Node* p = parent_; p; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// --- hierarchy -------------------------------------------------------------------------

void Node::insertChild(Node* child, int localZOrder) {
    child->localZ_ = localZOrder;
    // upper_bound finds the place after the siblings of equal z: adding z 0 to 0, 0, 1 puts the
    // child at index 2. It relies on children_ being sorted already, so localZ_ of a child in the
    // tree must not be changed without reinserting it.
    auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->localZ_; });
    children_.insert(at, child);
}

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZ_);
}

void Node::addChild(Node* child, int localZOrder) {
    // A child that already has a parent is ignored, not moved; it has to be removed from the old
    // parent first.
    if (!child || child == this || child->parent_) return;
    child->retain();
    child->parent_ = this;
    insertChild(child, localZOrder);
    // Comes last so that an onEnter handler finds the node linked and in its place. In a tree that
    // is not running, the child enters later through the parent's onEnter.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the child is added, so its onEnter can already read the tag.
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

// The order matters. The child leaves children_ first, so a handler that removes it again finds
// nothing to do; parent_ stays set through onExit and cleanup so handlers can still reach the
// parent; release comes last because it may destroy the child. Without cleanup, actions, schedules
// and listeners stay registered.
void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) detachChild(static_cast<std::size_t>(it - children_.begin()), cleanup);
}

// The parent may hold the last reference, so the node can be gone when this returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Goes from the back, where erasing shifts no siblings, and looks at children_ afresh each round
// because exit handlers may change it.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

// Looks at direct children only and returns the first match in drawing order. Tags start at -1, so
// asking for -1 finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (!parent_) {
        localZ_ = z;
        return;
    }
    // Reinserting puts the node after its siblings of equal z even when z is unchanged: with A and
    // B both at 0, setting A to 0 again gives B, A. The parent's reference simply carries over.
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_->insertChild(this, z);
}

// --- life on the stage -----------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are visited, so a child added by a handler is entered by addChild at
    // once; the running_ test below then keeps it from entering twice. Overrides must call this
    // base version, or the node never counts as running.
    running_ = true;
    // Copy: a handler may change the children.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& child : kids)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    running_ = false;
    // The copy holds references, so a child removed by a sibling's handler stays alive until the
    // loop has passed it; the parent_ test then skips it.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& child : kids)
        if (child->parent_ == this && child->running_) child->onExit();
}

// Works on the whole subtree whether or not it is running, and leaves the nodes linked to each
// other.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher().removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& child : kids) child->cleanup();
}

// --- actions ---------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    Director::getInstance()->getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager().removeAction(action); }
// Unlike stopAction, this passes the node as well, because actions on different nodes may share a
// tag.
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager().getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager().numberOfRunningActionsInTarget(this);
}

// --- schedules -------------------------------------------------------------------------

void Node::scheduleUpdate() { Director::getInstance()->getScheduler().scheduleUpdate(this); }
void Node::unscheduleUpdate() { Director::getInstance()->getScheduler().unscheduleUpdate(this); }

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    Director::getInstance()->getScheduler().schedule(this, std::move(callback), interval, repeat, delay, key);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    // With no delay, the first call comes after one full interval.
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    // Zero repeats means a single call.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler().isScheduled(this, key);
}
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler().unscheduleAll(this); }

// --- drawing ---------------------------------------------------------------------------

void Node::visitInDrawOrder(const std::function<void(Node*)>& visitor) {
    // Both loops share i: the first stops at the first child with z 0 or above and the second goes
    // on from there. With z values -2, -1, 0, 3, two children come before the node and two after.
    // Hidden nodes are visited too. The loops index the live children_, so the visitor must not
    // add or remove children.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visitInDrawOrder(visitor);
    visitor(this);
    for (; i < children_.size(); ++i) children_[i]->visitInDrawOrder(visitor);
}

}  // namespace eng
