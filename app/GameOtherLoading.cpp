// The room switch of GameOther lives with the room host it builds.
#include "app/GameScene.h"
#include "app/RoomPictures.h"
#include "framework/GameOther.h"
#include "platform/ActionComposite.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Sprite.h"

void GameOther::setLoading(eng::Node* node, int toolIndex) {
    if (!node) return;
    // The room's pictures are decoded while the loading picture shows.
    prefetchRoomPictures(toolIndex);
    eng::Sprite* loading = eng::Sprite::create("loading.png");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    loading->setPosition(win.width * 0.5f, win.height * 0.5f);
    node->addChild(loading);
    loading->setScale(getWindowBigScale());
    // The picture goes away with the old scene.
    loading->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([toolIndex]() {
        eng::Director::getInstance()->replaceScene(GameScene::createScene(toolIndex, false));
    })));
}
