/*
 * Turns a belt item into a picture on the dish. The item's name is matched to a group by prefix,
 * and the group decides the picture's file name, the flight and how the holder shows it. A tap
 * goes through fly(), which animates a piece on the UI node and calls its callback on arrival; a
 * drag goes through drop(), and both placeOn() and drop() end in place(). The one state kept
 * between calls is tapReady_, shared by the groups that fly one piece at a time, so a flight of
 * one also holds back taps on the others.
 */
#include "workshops/Toppings.h"

#include "framework/GameDropMediator.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/Actions.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"
#include "workshops/WorkshopKit.h"

const ToppingGroup* Toppings::groupOf(const std::string& itemName) const {
    // The first match in table order wins, so a prefix that begins another one must stand after
    // it. The result points into the array given to the constructor, which has to outlive this
    // object.
    for (const ToppingGroup& g : groups_)
        if (WorkshopKit::startsWith(itemName, g.prefix)) return &g;
    return nullptr;
}

std::string Toppings::pictureOf(const ToppingGroup& group, const std::string& itemName) const {
    return (group.underscored ? "_" : "") + itemName + ".png";
}

void Toppings::fly(eng::Node* uiNode, eng::Node* item, const ToppingGroup& group, std::function<void()> place) {
    if (!uiNode || !item) return;
    // Another piece is on its way: this tap adds nothing (not even an unseen piece).
    if (group.oneAtATime && !tapReady_) return;
    eng::Sprite* piece = eng::Sprite::create(pictureOf(group, item->getName()));
    piece->setPosition(item->getPosition());
    piece->setScale(0.f);
    uiNode->addChild(piece, group.flightZ);
    const bool holdsTaps = group.oneAtATime;
    if (holdsTaps) tapReady_ = false;
    // The callback captures this, so this object has to outlive the flight. The topping is placed
    // before the piece goes, which leaves no gap on the dish.
    piece->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(0.5f, 1.f), eng::MoveTo::create(0.5f, group.point)),
        eng::CallFuncN::create([this, place = std::move(place), holdsTaps](eng::Node* n) {
            place();
            n->removeFromParent();
            if (holdsTaps) tapReady_ = true;
        })));
}

void Toppings::fly(eng::Node* uiNode, eng::Node* item, const ToppingGroup& group,
                   std::function<void(eng::Node*)> place) {
    // The callback owns this reference, so the item stays valid until arrival even if its page
    // releases it meanwhile.
    eng::RefPtr<eng::Node> keep(item);
    fly(uiNode, item, group, [keep, place = std::move(place)] { place(keep.get()); });
}

void Toppings::placeOn(GameDropMediator* room, eng::Node* dishGroup, const ToppingGroup& group, eng::Node* item,
                       bool fromDrag, eng::Touch* touch) const {
    eng::Node* holder = GameReaderManager::getNodeFromParent(dishGroup, group.holder);
    if (!holder || !item) return;
    if (!fromDrag) {
        place(holder, item, group);
        return;
    }
    if (eng::Node* dragged = room ? room->getDropTargetNode() : nullptr)
        drop(room, {holder}, item, group, touch, static_cast<int>(dragged->getContentSize().width));
}

void Toppings::place(eng::Node* holder, const eng::Node* item, const ToppingGroup& group) const {
    if (!holder || !item) return;
    const std::string picture = pictureOf(group, item->getName());
    if (group.place != ToppingGroup::Place::HolderPictureKeepingChildren) holder->removeAllChildren();
    if (group.place == ToppingGroup::Place::ChildSprite) {
        eng::Sprite* piece = eng::Sprite::create(picture);
        piece->setPosition(0.f, 0.f);
        holder->addChild(piece);
    } else {
        WorkshopKit::setPicture(holder, picture);
    }
}

bool Toppings::drop(GameDropMediator* room, const std::vector<eng::Node*>& holders, eng::Node* item,
                    const ToppingGroup& group, eng::Touch* touch, int side) const {
    if (!room || !item || !touch || !room->getDropTargetNode()) return false;
    bool hit = false;
    // One holder under the finger is enough: testing stops at the first hit, and the loop below
    // then fills them all.
    for (eng::Node* holder : holders) hit = hit || GameOther::getIsClickRectNode(holder, touch->getLocation(), side, false);
    if (!hit) return false;
    for (eng::Node* holder : holders) place(holder, item, group);
    room->onEndCallBackManural();
    WorkshopKit::popBack(item, group.popScale);
    return true;
}
