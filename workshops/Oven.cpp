/*
 * Slides, opens, turns and steams an oven made of five separate pictures on the work table. attach
 * comes first, as it looks up the parts the other operations move. Whether the oven is open is no
 * field of its own: it is read from the visibility of the closed door, which open and close switch
 * together with the open one. The order of the baking steps is left to the room.
 */
#include "workshops/Oven.h"

#include "framework/GameReaderManager.h"
#include "platform/Actions.h"
#include "workshops/WorkshopKit.h"

namespace {

constexpr const char* kBody = "kaoxiang1_1_pizza_zhizuo";
constexpr const char* kInner = "kaoxiang1_2_pizza_zhizuo";
constexpr const char* kSwitch = "kaiguan_pizza_zhizuo";
constexpr const char* kDoorClosed = "close_pizza_zhizuo";
constexpr const char* kDoorOpen = "open_pizza_zhizuo";
constexpr float kFromLeft = -500.f;

}  // namespace

void Oven::attach(eng::Node* workTable) {
    body_ = GameReaderManager::getNodeFromParent(workTable, kBody);
    inner_ = GameReaderManager::getNodeFromParent(workTable, kInner);
    switch_ = GameReaderManager::getNodeFromParent(workTable, kSwitch);
    doorClosed_ = GameReaderManager::getNodeFromParent(workTable, kDoorClosed);
    doorOpen_ = GameReaderManager::getNodeFromParent(workTable, kDoorOpen);
    // Attach before the switch is first turned, or the turned angle becomes the one it runs back
    // to.
    if (switch_) switchRest_ = switch_->getRotation();
}

bool Oven::isClosed() const { return doorClosed_ && doorClosed_->isVisible(); }

bool Oven::isPart(const eng::Node* node) const {
    // The null test comes first, because a part that was not found is null too and would match a
    // null node.
    return node && (node == body_ || node == inner_ || node == switch_ || node == doorClosed_ || node == doorOpen_);
}

// Goes by name alone, so it works without attach.
bool Oven::isPartName(const std::string& name) {
    static const char* const kNames[] = {kBody, kInner, kSwitch, kDoorClosed, kDoorOpen};
    return WorkshopKit::isOneOf(name, kNames);
}

void Oven::slideIn(const eng::Vec2& bodyPlace, const eng::Vec2& doorPlace, const eng::Vec2& switchPlace,
                   bool keepOpenDoor, float delay) {
    if (doorOpen_ && !keepOpenDoor) doorOpen_->setVisible(false);
    WorkshopKit::slideIn(body_, kFromLeft, bodyPlace, 0.5f, delay);
    WorkshopKit::slideIn(inner_, kFromLeft, bodyPlace, 0.5f, delay);
    WorkshopKit::slideIn(doorClosed_, kFromLeft, doorPlace, 0.5f, delay);
    if (keepOpenDoor) {
        // A door kept open moves from where it stands, with the same delay and duration as the
        // other parts, so that all arrive together.
        if (doorOpen_)
            doorOpen_->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::MoveTo::create(0.5f, doorPlace)));
    } else {
        WorkshopKit::slideIn(doorOpen_, kFromLeft, doorPlace, 0.5f, delay);
    }
    WorkshopKit::slideIn(switch_, kFromLeft, switchPlace, 0.5f, delay);
}

void Oven::open() {
    if (doorClosed_) doorClosed_->setVisible(false);
    if (doorOpen_) doorOpen_->setVisible(true);
}

void Oven::close() {
    if (doorOpen_) doorOpen_->setVisible(false);
    if (doorClosed_) doorClosed_->setVisible(true);
}

void Oven::turnSwitch(float degrees, float seconds) {
    // The turn is relative and does not look at the armed flag, so the caller must: two calls with
    // 90 add up to 180.
    if (switch_) switch_->runAction(eng::RotateBy::create(seconds, degrees));
}

void Oven::runSwitchBack(float seconds) {
    // The target is absolute: with a rest angle of 10, a switch turned to 100 ends at 10 again.
    // Let a turn finish first, as both actions set the rotation.
    if (switch_) switch_->runAction(eng::RotateTo::create(seconds, switchRest_));
}

void Oven::steam(eng::Node* parent, const eng::Vec2& at, float seconds) {
    eng::Node* steam = WorkshopKit::steam(parent, at, seconds, [this](eng::Node* n) {
        // Only the newest steam clears the pointer; an older one ending later must not make the
        // oven forget its successor.
        if (steam_ == n) steam_ = nullptr;
    });
    if (steam) steam_ = steam;
}

void Oven::leave() {
    // A relative move keeps the parts' places to each other: a body at x = 249.5 ends at -250.5.
    // They stay on the work table.
    for (eng::Node* part : {body_, inner_, doorClosed_, doorOpen_, switch_})
        if (part) part->runAction(eng::MoveBy::create(0.5f, {-500.f, 0.f}));
}
