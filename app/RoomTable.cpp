#include "app/RoomTable.h"

#include "platform/Node.h"

namespace {

// Each room class has a static create() and takes the shared UI node through setReaderUINode.
template <class Room>
eng::Node* make(eng::Node* uiNode) {
    Room* room = Room::create();
    if (room) room->setReaderUINode(uiNode);
    return room;
}

}  // namespace

eng::Node* createRoomForIndex(int toolIndex, eng::Node* uiNode) {
    (void)uiNode;
    switch (toolIndex) {
        default: return nullptr;
    }
}
