#include "app/MenuLayer.h"

#include "app/ADManager.h"
#include "app/GameScene.h"
#include "app/GameSoundManager.h"
#include "app/StartScene.h"
#include "contest/PrintScreen.h"
#include "framework/GameOther.h"
#include "platform/ActionComposite.h"
#include "platform/ActionEase.h"
#include "platform/Actions.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/Sprite.h"

eng::Sprite* MenuLayer::XMenuSprite = nullptr;
eng::Sprite* MenuLayer::_XMenuSprite = nullptr;
eng::Sprite* MenuLayer::homeMenuSprite = nullptr;
eng::Sprite* MenuLayer::soundMenuSprite = nullptr;
eng::Sprite* MenuLayer::refreshMenuSprite = nullptr;
eng::Sprite* MenuLayer::photoMenuSprite = nullptr;
eng::Sprite* MenuLayer::starMenuSprite = nullptr;
eng::Sprite* MenuLayer::backMenuSprite = nullptr;
eng::Sprite* MenuLayer::_backMenuSprite = nullptr;
MenuLayer* MenuLayer::gameMenuLayer = nullptr;
std::function<void()> MenuLayer::captureLunchBox;

namespace {
void click() { GameSoundManager::getInstance()->playEffect("buttonup.mp3"); }
float smallScale() { return GameOther::getWindowSmallScale(); }
}  // namespace

MenuLayer::~MenuLayer() {
    if (gameMenuLayer != this) return;
    gameMenuLayer = nullptr;
    XMenuSprite = _XMenuSprite = homeMenuSprite = soundMenuSprite = refreshMenuSprite = nullptr;
    photoMenuSprite = starMenuSprite = backMenuSprite = _backMenuSprite = nullptr;
}

MenuLayer* MenuLayer::create() { return eng::createAutoreleased<MenuLayer>(); }

bool MenuLayer::init() {
    if (!eng::Layer::init()) return false;
    win_ = eng::Director::getInstance()->getWinSize();
    XMenuSprite = _XMenuSprite = homeMenuSprite = soundMenuSprite = refreshMenuSprite = nullptr;
    photoMenuSprite = starMenuSprite = backMenuSprite = _backMenuSprite = nullptr;
    gameMenuLayer = this;
    return true;
}

eng::Sprite* MenuLayer::makeButton(const char* picture, const char* name) {
    eng::Sprite* s = eng::Sprite::create(picture);
    s->setName(name);
    addChild(s);
    return s;
}

eng::Vec2 MenuLayer::togglePlace() const {
    return XMenuSprite ? XMenuSprite->getPosition() : eng::Vec2();
}

eng::Vec2 MenuLayer::topRightPlace() const {
    const float s = smallScale();
    const float toggleWidth = XMenuSprite ? XMenuSprite->getContentSize().width : 0.f;
    return {win_.width - toggleWidth * 0.5f * s - 10.f, togglePlace().y};
}

eng::Node* MenuLayer::menuButton1(eng::Touch* touch, bool closeIfOpen, bool withAgainButton, bool withNextButton) {
    setPositionY(GameScene::menuOffY);
    const float s = smallScale();
    const eng::Vec2 at = touch ? touch->getLocation() : eng::Vec2();
    auto hit = [&](eng::Node* n) { return touch && GameOther::getIsClickNode(n, at); };

    // 1. A touch meant to close an open menu.
    if (closeIfOpen && isUnfolded()) {
        fold();
        return this;
    }
    // 2. The unfolded buttons.
    if (isUnfolded() && touch) {
        if (hit(homeMenuSprite)) {
            eng::Node* button = homeMenuSprite;
            click();
            eng::Director::getInstance()->replaceScene(StartScene::createScene(true));
            GameSoundManager::getInstance()->stopAllEffect();
            return button;
        }
        if (hit(soundMenuSprite)) {
            click();
            auto* audio = eng::AudioEngine::getInstance();
            const float volume = StartScene::isSound ? 0.f : 1.f;
            audio->setBackgroundMusicVolume(volume);
            audio->setEffectsVolume(volume);
            StartScene::isSound = !StartScene::isSound;
            const eng::Vec2 place = soundMenuSprite->getPosition();
            soundMenuSprite->removeFromParent();
            soundMenuSprite = makeButton(StartScene::isSound ? kSoundOnPicture : kSoundOffPicture, "soundMenuSprite");
            soundMenuSprite->setPosition(place);
            soundMenuSprite->setScale(s);
            eng::Node* button = soundMenuSprite;
            fold();
            return button;
        }
        if (hit(refreshMenuSprite)) {
            eng::Node* button = refreshMenuSprite;
            const int room = GameScene::_toolIndex == kRoomContest ? kRoomArrangement : GameScene::_houseIndex;
            eng::Director::getInstance()->replaceScene(GameScene::createScene(room, true));
            GameSoundManager::getInstance()->stopAllAllEffect();
            click();
            GameSoundManager::getInstance()->stopAllEffect();
            return button;
        }
        if (hit(photoMenuSprite)) {
            eng::Node* button = photoMenuSprite;
            GameSoundManager::getInstance()->playEffect("takephotos.mp3");
            if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
                scene->addChild(PrintScreen::create(), kPhotoScreenZ);
            fold();
            return button;
        }
        if (hit(backMenuSprite)) {
            eng::Node* button = backMenuSprite;
            backMenuFunc(backMenuSprite);
            fold();
            return button;
        }
        if (hit(_backMenuSprite)) {
            eng::Node* button = _backMenuSprite;
            _backMenuFunc(XMenuSprite);
            return button;
        }
    }
    // 3. First layout pass.
    if (!XMenuSprite) {
        XMenuSprite = makeButton("button4.png", "XMenuSprite");
        const eng::Size c = XMenuSprite->getContentSize();
        XMenuSprite->setPosition(c.width * 0.5f * s + 10.f, win_.height - (c.height * 0.5f + 30.f) * s);
        XMenuSprite->setScale(s);
        _XMenuSprite = makeButton("button5.png", "_XMenuSprite");
        _XMenuSprite->setPosition(_XMenuSprite->getContentSize().width * 0.5f * s + 10.f, XMenuSprite->getPositionY());
        _XMenuSprite->setScale(s);
        _XMenuSprite->setVisible(false);
        if (withNextButton) {
            backMenuSprite = makeButton("button1.png", "backMenuSprite");
            backMenuSprite->setPosition(topRightPlace());
            backMenuSprite->setScale(s);
        }
        if (withAgainButton) {
            _backMenuSprite = makeButton("button11.png", "_backMenuSprite");
            _backMenuSprite->setPosition(topRightPlace());
            _backMenuSprite->setScale(s);
        }
        return this;
    }
    if (!touch) return nullptr;
    // 4. The menu button folds or unfolds.
    if (hit(XMenuSprite) || hit(_XMenuSprite)) {
        click();
        if (isUnfolded())
            fold();
        else
            unfold();
        return this;
    }
    // 5. Next or done.
    if (hit(backMenuSprite)) {
        eng::Node* button = backMenuSprite;
        if (decorationPhase_) {
            if (captureLunchBox) captureLunchBox();
            ADManager::hideBanner();
            GameOther::setLoading(GameScene::gameScene, kRoomInterlude);
        } else {
            foodPhaseNext_ = true;
        }
        if (GameScene::_toolIndex != kRoomArrangement) {
            nextPressed_ = true;
            return button;
        }
        return this;
    }
    // 6. Again.
    if (hit(_backMenuSprite)) {
        eng::Sprite* button = _backMenuSprite;
        _backMenuFunc(button);
        button->runAction(eng::ScaleTo::create(0.2f, 0.9f * s));
        click();
        return button;
    }
    return nullptr;
}

void MenuLayer::unfold() {
    if (!XMenuSprite || isUnfolded()) return;
    const float s = smallScale();
    XMenuSprite->setVisible(false);
    if (_XMenuSprite) _XMenuSprite->setVisible(true);
    XMenuSprite->runAction(eng::Sequence::create(eng::ScaleBy::create(0.2f, 0.1f), eng::ScaleTo::create(0.2f, -0.1f),
                                                 eng::ScaleTo::create(0.2f, s)));
    const eng::Vec2 place = togglePlace();
    const float buttonScale = win_.width / 768.f;
    auto make = [&](const char* picture, const char* name) {
        eng::Sprite* b = makeButton(picture, name);
        b->setPosition(place);
        b->setScale(buttonScale);
        return b;
    };
    homeMenuSprite = make("button3.png", "homeMenuSprite");
    soundMenuSprite = make(StartScene::isSound ? kSoundOnPicture : kSoundOffPicture, "soundMenuSprite");
    refreshMenuSprite = make("button2.png", "refreshMenuSprite");
    photoMenuSprite = make("button9.png", "photoMenuSprite");
    starMenuSprite = make("button10.png", "starMenuSprite");
    starMenuSprite->setVisible(false);

    const eng::Size toggle = XMenuSprite->getContentSize();
    const float step = toggle.height * s + 10.f;
    auto slide = [](eng::Node* n, eng::Vec2 by) {
        n->runAction(eng::EaseElasticOut::create(eng::MoveBy::create(1.0f, by), 0.2f));
    };
    slide(homeMenuSprite, {toggle.width * s + 10.f, 0.f});
    slide(soundMenuSprite, {0.f, -step});
    slide(refreshMenuSprite, {0.f, -2.f * step});
    slide(photoMenuSprite, {0.f, -3.f * step});
    slide(starMenuSprite, {0.f, -4.f * step});
}

void MenuLayer::fold() {
    if (!isUnfolded()) return;
    if (XMenuSprite) XMenuSprite->setVisible(true);
    if (_XMenuSprite) _XMenuSprite->setVisible(false);
    const eng::Vec2 place = togglePlace();
    // The five buttons fly home together; the menu counts as open until the star is there.
    for (eng::Sprite* b : {homeMenuSprite, soundMenuSprite, refreshMenuSprite, photoMenuSprite}) {
        if (!b) continue;
        b->stopAllActions();
        b->runAction(eng::MoveTo::create(0.2f, place));
    }
    if (!starMenuSprite) {
        removeFoldedButtons();
        return;
    }
    starMenuSprite->stopAllActions();
    starMenuSprite->runAction(eng::Sequence::create(eng::MoveTo::create(0.2f, place),
                                                    eng::CallFunc::create([this]() { removeFoldedButtons(); })));
}

void MenuLayer::removeFoldedButtons() {
    if (gameMenuLayer != this) return;  // a newer bar owns the buttons now
    for (eng::Sprite** b : {&homeMenuSprite, &soundMenuSprite, &refreshMenuSprite, &photoMenuSprite, &starMenuSprite}) {
        if (*b) (*b)->removeFromParent();
        *b = nullptr;
    }
}

void MenuLayer::closeMenu() { fold(); }

bool MenuLayer::hasButtonAt(const eng::Vec2& at) const {
    for (const eng::Sprite* b : {XMenuSprite, _XMenuSprite, homeMenuSprite, soundMenuSprite, refreshMenuSprite,
                                 photoMenuSprite, backMenuSprite, _backMenuSprite})
        if (b && GameOther::getIsClickNode(b, at)) return true;
    return false;
}

void MenuLayer::Next(eng::Node*) {
    const float s = smallScale();
    if (backMenuSprite) backMenuSprite->removeFromParent();
    backMenuSprite = makeButton("anniu2.png", "backMenuSprite");
    backMenuSprite->setPosition(topRightPlace());
    backMenuSprite->setScale(0.f);
    backMenuSprite->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.5f), eng::ScaleTo::create(0.5f, s)));
}

void MenuLayer::backMenuFunc(eng::Node* node) {
    if (node) node->runAction(eng::ScaleTo::create(0.2f, 0.9f * smallScale()));
    click();
    ADManager::hideBanner();
    GameOther::setLoading(GameScene::gameScene, kRoomBoxChoice);
}

void MenuLayer::_backMenuFunc(eng::Node* node) {
    if (node && node->getName() == "tishikuang2_xuanze")
        node->runAction(eng::ScaleTo::create(0.2f, node->getScale() - 0.1f));
    click();
    ADManager::hideBanner();
    GameOther::setLoading(GameScene::gameScene, kRoomFoodChoice);
}
