/*
 * Turns a room index into a new room object. createRoomForIndex picks the class in a switch, and
 * the make template does what the rooms have in common: it creates the object, hands it the UI
 * node and returns it as a plain node.
 */
#include "app/RoomTable.h"

#include "platform/Node.h"
#include "app/GameScene.h"
#include "bento/BianDangHe.h"
#include "bento/BianDangHe2.h"
#include "bento/XuanZheFood.h"
#include "contest/ChaHua.h"
#include "contest/PingXuan.h"
#include "workshops/ButtonMediator.h"
#include "workshops/DanGao.h"
#include "workshops/Pizza.h"
#include "workshops/SanMingZhi.h"
#include "workshops/ShouSi.h"
#include "workshops/TianTianQuan.h"

namespace {

// Each room class has a static create() and takes the shared UI node through setReaderUINode.
template <class Room>
eng::Node* make(eng::Node* uiNode) {
    Room* room = Room::create();
    // A failed create skips the handover, so the caller gets the same null as for an unknown
    // index.
    if (room) room->setReaderUINode(uiNode);
    return room;
}

}  // namespace

eng::Node* createRoomForIndex(int toolIndex, eng::Node* uiNode) {
    // A further room needs a case here and a class derived from eng::Node, or the return in make
    // does not compile.
    switch (toolIndex) {
        case kRoomHamburger: return make<ButtonMediator>(uiNode);
        case kRoomPizza: return make<Pizza>(uiNode);
        case kRoomCake: return make<DanGao>(uiNode);
        case kRoomSushi: return make<ShouSi>(uiNode);
        case kRoomSandwich: return make<SanMingZhi>(uiNode);
        case kRoomDonut: return make<TianTianQuan>(uiNode);
        case kRoomFoodChoice: return make<XuanZheFood>(uiNode);
        case kRoomBoxChoice: return make<BianDangHe>(uiNode);
        case kRoomArrangement: return make<BianDangHe2>(uiNode);
        case kRoomInterlude: return make<ChaHua>(uiNode);
        case kRoomContest: return make<PingXuan>(uiNode);
        default: return nullptr;
    }
}
