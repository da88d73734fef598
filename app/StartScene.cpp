/*
 * Builds the title screen and carries the player from it to the food choice. init() stacks the
 * layout files and the animated character, starts the music and the title's movements, and leaves
 * the stars to the next frame. A release on the play button then runs a chain of actions: the
 * button turns, the car drives off, the loading picture shows and the scene is replaced. pressed_
 * guards that chain against a second start and silences the idle hint while it runs.
 */
#include "app/StartScene.h"

#include "app/ADManager.h"
#include "app/GameScene.h"
#include "app/RoomPictures.h"
#include "app/GameSoundManager.h"
#include "framework/GameMediator.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/ActionComposite.h"
#include "platform/ActionEase.h"
#include "platform/Actions.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/Random.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"

bool StartScene::_isNoStart = false;
bool StartScene::isSound = true;

void StartScene::resetStatics() {
    isSound = true;
    _isNoStart = false;
}

eng::Scene* StartScene::createScene(bool noStart) {
    // Set before create(), because init() reads it to decide about the banner.
    _isNoStart = noStart;
    eng::Scene* scene = eng::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (StartScene* layer = create()) scene->addChild(layer);
    return scene;
}

StartScene* StartScene::create() { return eng::createAutoreleased<StartScene>(); }

bool StartScene::init() {
    if (!eng::Layer::init()) return false;
    // 1.
    pressed_ = false;
    eng::TextureCache::getInstance()->addImage("getfree.png");
    GameSoundManager::getInstance()->playBgSound("bg_start.mp3");
    // 2.
    wireTouchAndKeys(this);
    // 3.
    background_ = GameReaderManager::getNodeReaderFile("start_bj.csb", "center", 1);
    // The members are plain pointers; being children of this layer is what keeps the nodes alive.
    // The z values put the background and title at 0, the buttons and character at 2 and the
    // clouds at 3.
    addChild(background_, 0);
    buttons_ = GameReaderManager::getNodeReaderFile("begin.csb", "center", 2);
    addChild(buttons_, 2);
    if (eng::Node* n = GameReaderManager::getNodeFromParent(buttons_, "begin1_start")) n->setVisible(false);
    title_ = GameReaderManager::getNodeReaderFile("biaoti_corla.csb", "center", 2);
    addChild(title_, 0);
    clouds_ = GameReaderManager::getNodeReaderFile("yun_start.csb", "center", 1);
    addChild(clouds_, 3);
    // 4.
    const float widthScale = GameOther::getWindwoWidthScale();
    character_ = eng::SkeletonAnimation::createWithJsonFile("corlabiandan_renwu.json", "corlabiandan_renwu.atlas", 1.f);
    character_->setVisible(true);
    character_->setScale(GameOther::getWindowSmallScale() * 1.3f);
    // Both offsets use the width scale, y included, so the character keeps its place relative to
    // the screen's width.
    character_->setPosition(271.f * widthScale, -143.5f * widthScale);
    character_->addAnimation(0, "daiji", true, 0.f);
    addChild(character_, 2);
    // 5.
    startTitleAnimation();
    idleHint_.attach(this, [this] { return nextHintStep(); });
    // 6.
    for (const char* effect : {"fenpu.wav", "tiedongxi.mp3", "liftbutton.mp3", "penshui.mp3", "buttonclothes.mp3",
                               "buttonup.mp3", "takephotos.mp3", "jianzi.mp3"})
        eng::AudioEngine::getInstance()->preloadEffect(effect);
    // 7.
    if (_isNoStart) ADManager::hideBanner();
    // 8.
    scheduleOnce([this](float) { createFlower(); }, 0.f, "createFlower");
    return true;
}

void StartScene::startTitleAnimation() {
    if (eng::Node* title = GameReaderManager::getNodeFromParent(title_, "biaoti_start")) {
        const eng::Vec2 place = title->getPosition();
        // The title starts 100 above its place in the layout and drops in one second, overshooting
        // a little before it settles. It ends at the fixed height 861.5, whatever y the layout
        // gave; only x is taken from there.
        title->setPosition(place + eng::Vec2(0, 100));
        title->runAction(eng::Sequence::create(
            eng::EaseBackOut::create(eng::MoveTo::create(1.f, {place.x, 861.5f})),
            eng::CallFuncN::create([this](eng::Node* n) { onTitleRepAction(n); })));
    }
    // Looked up before the loop so that the loop can tell the play button from the other one and
    // hang the follow-up on it alone.
    eng::Node* play = GameReaderManager::getNodeFromParent(buttons_, "begin4_start");
    for (const char* name : {"begin2_start", "begin4_start"}) {
        eng::Node* n = GameReaderManager::getNodeFromParent(buttons_, name);
        if (!n) continue;
        // Both buttons start at nothing, wait 0.5 s and grow to 1.1 in 0.4 s, so they are full
        // size 0.9 s after the start.
        n->setScale(0.f);
        n->setVisible(true);
        eng::FiniteTimeAction* grow = eng::ScaleTo::create(0.4f, 1.1f);
        if (n == play) {
            // When the play button has grown, both start to pulse on the next frame.
            grow = eng::Sequence::create(grow, eng::CallFunc::create([this]() {
                scheduleOnce(
                    [this](float) {
                        for (const char* pulsing : {"begin2_start", "begin4_start"}) {
                            eng::Node* p = GameReaderManager::getNodeFromParent(buttons_, pulsing);
                            if (!p) continue;
                            // Read only after the growth: from 1.1 the pulse swings to 1.2 and
                            // back in two seconds. Read earlier, at scale 0, it would swing
                            // between 0 and 0.1.
                            const float s = p->getScale();
                            p->runAction(eng::RepeatForever::create(eng::Sequence::create(
                                eng::ScaleTo::create(1.f, s + 0.1f), eng::ScaleTo::create(1.f, s))));
                        }
                    },
                    0.f, "pulse");
            }));
        }
        n->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), grow));
    }
}

// Floats the title between 861.5 and 846.5, two seconds a round. The upper height is where the
// drop in startTitleAnimation() ends, so the two movements join without a jump; change them
// together.
void StartScene::onTitleRepAction(eng::Node* title) {
    const float x = title->getPositionX();
    title->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveTo::create(1.f, {x, 846.5f}), eng::MoveTo::create(1.f, {x, 861.5f}))));
}

HintStep StartScene::nextHintStep() const {
    // After the press the way on is already running, so there is nothing left to point at.
    if (pressed_) return HintStep::none();
    return HintStep::tap(GameReaderManager::getNodeFromParent(buttons_, "begin4_start"));
}

void StartScene::createFlower() {
    const float s = GameOther::getWindowSmallScale();
    for (int i = 0; i < 30; ++i) {
        eng::Sprite* star = eng::Sprite::create("star.png");
        star->setName("star");
        addChild(star);
        // A second reference beside the parent's, so getStars() stays valid even for a star taken
        // off the layer.
        stars_.emplace_back(star);
        star->setScale(s);
        const float y = eng::random01() * 1024.f * s;  // one draw a statement: the same order everywhere
        star->setPosition(eng::random01() * 768.f * s, y);
        star->setRotation(static_cast<float>(eng::random(0, 359)));
        // The scales are absolute, so a star shows at full s only at first and then swings between
        // 0.3 and 0.05 of it. The turns of -30 and 30 degrees cancel out, so the angle does not
        // drift over the rounds.
        auto* twinkleOut = eng::Spawn::create(eng::RotateBy::create(0.5f, -30.f), eng::ScaleTo::create(0.5f, s * 0.3f));
        auto* twinkleIn = eng::Spawn::create(eng::RotateBy::create(0.5f, 30.f), eng::ScaleTo::create(0.5f, s * 0.05f));
        // Stars 0 to 15 begin with one half and the other 14 with the opposite one, so the sky
        // does not twinkle in step.
        eng::Sequence* cycle = i < 16 ? eng::Sequence::create(twinkleOut, twinkleIn)
                                      : eng::Sequence::create(twinkleIn, twinkleOut);
        star->runAction(eng::RepeatForever::create(cycle));
    }
}

// Claims every touch, because the release in onTouchEnded() is what counts.
bool StartScene::onTouchBegan(eng::Touch*, eng::Event*) { return true; }
void StartScene::onTouchMoved(eng::Touch*, eng::Event*) {}

void StartScene::onTouchEnded(eng::Touch* touch, eng::Event*) {
    eng::Node* play = GameReaderManager::getNodeFromParent(buttons_, "begin4_start");
    // Only the place of the release is tested, so a finger that went down elsewhere and slid onto
    // the button presses it too. pressed_ is not cleared here again, so one screen starts one
    // switch.
    if (GameOther::getIsClickNode(play, touch->getLocation()) && !pressed_) {
        GameSoundManager::getInstance()->playEffect("buttonup.mp3");
        pressed_ = true;
        // The button turns and the car drives off for a second before the loading switch: time
        // to decode the loading picture (else decoded in the switch's first frame) and the food
        // choice's pictures.
        prefetchLoadingSwitch(kRoomFoodChoice);
        const float big = GameOther::getWindowBigScale();
        // From release to new scene takes about 1.2 s: 0.5 s for the turn, 0.51 s for the car and
        // its short pause, and 0.2 s for the loading picture.
        play->runAction(eng::Sequence::create(
            eng::RotateBy::create(0.5f, 360.f), eng::CallFunc::create([this, big]() {
                eng::Node* car = GameReaderManager::getNodeFromParent(buttons_, "begin3_start");
                // Without the car the switch follows the turn directly, so the player is not left
                // on a screen that ignores further presses.
                if (!car) {
                    StartScene::setLoading(this, kRoomFoodChoice);
                    return;
                }
                car->setVisible(true);
                car->runAction(eng::Sequence::create(
                    eng::MoveBy::create(0.5f, {500.f * big, 100.f * big}), eng::DelayTime::create(0.01f),
                    eng::CallFunc::create([this]() { StartScene::setLoading(this, kRoomFoodChoice); })));
            })));
    } else if (play) {
        play->setOpacity(255);
    }
}

void StartScene::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::BACK) ADManager::showAlert();
}

void StartScene::setLoading(eng::Node* node, int toolType) {
    if (!node) return;
    // For the play button this repeats the request made at the press; for another caller it is the
    // first one.
    prefetchRoomPictures(toolType);
    eng::Sprite* loading = eng::Sprite::create("loading.png");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    loading->setPosition(win.width * 0.5f, win.height * 0.5f);
    loading->setScale(GameOther::getWindowBigScale());
    node->addChild(loading, 3);
    // The 0.2 s lets the loading picture be drawn before the work of creating the next scene. The
    // callback holds only the room index, so it needs nothing from the node, which belongs to the
    // scene being replaced.
    loading->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::CallFunc::create([toolType]() {
        eng::Director::getInstance()->replaceScene(GameScene::createScene(toolType, false));
        GameSoundManager::getInstance()->playBgSound("bg_makeup.mp3");
    })));
}
