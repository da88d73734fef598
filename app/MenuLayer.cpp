/*
 * Draws a room's menu bar and turns touches on it into actions. menuButton1 is the way in: its
 * first call builds the toggle and the optional top-right buttons, and later calls test the touch
 * against the unfolded buttons, then against the bar. unfold() creates five more buttons that
 * slide out of the toggle, and fold() brings them back and removes them when the move ends. Home
 * and refresh replace the scene at once, while the next and again buttons go through
 * GameOther::setLoading.
 */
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

MenuLayer* MenuLayer::gameMenuLayer = nullptr;
std::function<void()> MenuLayer::captureLunchBox;

namespace {
void click() { GameSoundManager::getInstance()->playEffect("buttonup.mp3"); }
float smallScale() { return GameOther::getWindowSmallScale(); }
bool hit(const eng::Node* button, const eng::Vec2& at) { return GameOther::getIsClickNode(button, at); }
}  // namespace

void MenuLayer::resetStatics() {
    gameMenuLayer = nullptr;
    captureLunchBox = nullptr;
}

MenuLayer::~MenuLayer() {
    if (gameMenuLayer == this) gameMenuLayer = nullptr;
}

MenuLayer* MenuLayer::create() { return eng::createAutoreleased<MenuLayer>(); }

bool MenuLayer::init() {
    if (!eng::Layer::init()) return false;
    win_ = eng::Director::getInstance()->getWinSize();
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
    // This is where the five unfolded buttons start and where they return to; it is the origin
    // until build() has run.
    return buttons_.XMenuSprite ? buttons_.XMenuSprite->getPosition() : eng::Vec2();
}

eng::Vec2 MenuLayer::topRightPlace() const {
    const float s = smallScale();
    const float toggleWidth = buttons_.XMenuSprite ? buttons_.XMenuSprite->getContentSize().width : 0.f;
    // Mirrors the toggle on the right edge, using the toggle's width and height position, so the
    // toggle must be placed first. With a window 768 wide, a toggle 100 wide and scale 1, x is 768
    // - 50 - 10 = 708.
    return {win_.width - toggleWidth * 0.5f * s - 10.f, togglePlace().y};
}

eng::Node* MenuLayer::menuButton1(eng::Touch* touch, bool closeIfOpen, bool withAgainButton, bool withNextButton) {
    setPositionY(GameScene::menuOffY);
    // The room host's first layout pass, or the first touch that reaches a bar not built yet.
    if (!isBuilt()) {
        // The two flags count only on this call. A touch that causes the build is used up by it
        // and presses nothing.
        build(withAgainButton, withNextButton);
        return this;
    }
    // A touch meant to close an open menu.
    if (closeIfOpen && isUnfolded()) {
        fold();
        return this;
    }
    if (!touch) return nullptr;
    const eng::Vec2 at = touch->getLocation();
    // An open menu does not block the bar: a touch that misses the unfolded buttons is still tried
    // on the toggle and the top-right buttons.
    if (isUnfolded())
        if (eng::Node* button = answerUnfolded(at)) return button;
    return answerFolded(at);
}

void MenuLayer::build(bool withAgainButton, bool withNextButton) {
    const float s = smallScale();
    Buttons& b = buttons_;
    b.XMenuSprite = makeButton("button4.png", "XMenuSprite");
    const eng::Size c = b.XMenuSprite->getContentSize();
    // The 30 scales with the picture but the 10 does not. A 100 x 100 toggle at scale 0.5 in a
    // window 960 high sits at x = 25 + 10 = 35 and y = 960 - 80 * 0.5 = 920.
    b.XMenuSprite->setPosition(c.width * 0.5f * s + 10.f, win_.height - (c.height * 0.5f + 30.f) * s);
    b.XMenuSprite->setScale(s);
    // The open-state picture waits hidden at the same height; unfold() and fold() swap which of
    // the two is visible.
    b._XMenuSprite = makeButton("button5.png", "_XMenuSprite");
    b._XMenuSprite->setPosition(b._XMenuSprite->getContentSize().width * 0.5f * s + 10.f,
                                b.XMenuSprite->getPositionY());
    b._XMenuSprite->setScale(s);
    b._XMenuSprite->setVisible(false);
    if (withNextButton) {
        b.backMenuSprite = makeButton("button1.png", "backMenuSprite");
        b.backMenuSprite->setPosition(topRightPlace());
        b.backMenuSprite->setScale(s);
    }
    if (withAgainButton) {
        b._backMenuSprite = makeButton("button11.png", "_backMenuSprite");
        b._backMenuSprite->setPosition(topRightPlace());
        b._backMenuSprite->setScale(s);
    }
}

eng::Node* MenuLayer::answerUnfolded(const eng::Vec2& at) {
    Buttons& b = buttons_;
    if (hit(b.homeMenuSprite, at)) {
        eng::Node* button = b.homeMenuSprite;
        click();
        eng::Director::getInstance()->replaceScene(StartScene::createScene(true));
        GameSoundManager::getInstance()->stopAllEffect();
        return button;
    }
    if (hit(b.soundMenuSprite, at)) {
        click();
        toggleSound();
        // Read only after toggleSound(), which puts a new sprite in this field; a pointer taken
        // earlier would name the removed one.
        eng::Node* button = b.soundMenuSprite;
        fold();
        return button;
    }
    if (hit(b.refreshMenuSprite, at)) {
        eng::Node* button = b.refreshMenuSprite;
        // The contest records itself in _houseIndex like other rooms, so without this case refresh
        // would reopen the contest and not the arrangement.
        const int room = GameScene::_toolIndex == kRoomContest ? kRoomArrangement : GameScene::_houseIndex;
        eng::Director::getInstance()->replaceScene(GameScene::createScene(room, true));
        // This silences every effect, so it comes before the click, which would otherwise be cut
        // off. The later stopAllEffect() touches only the loop list.
        GameSoundManager::getInstance()->stopAllAllEffect();
        click();
        GameSoundManager::getInstance()->stopAllEffect();
        return button;
    }
    if (hit(b.photoMenuSprite, at)) {
        eng::Node* button = b.photoMenuSprite;
        GameSoundManager::getInstance()->playEffect("takephotos.mp3");
        // The photo screen hangs on the scene and not on this layer, so it does not shift with
        // menuOffY.
        if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
            scene->addChild(PrintScreen::create(), kPhotoScreenZ);
        fold();
        return button;
    }
    if (hit(b.backMenuSprite, at)) {
        eng::Node* button = b.backMenuSprite;
        backMenuFunc(b.backMenuSprite);
        fold();
        return button;
    }
    if (hit(b._backMenuSprite, at)) {
        eng::Node* button = b._backMenuSprite;
        _backMenuFunc(b.XMenuSprite);
        return button;
    }
    return nullptr;
}

void MenuLayer::toggleSound() {
    auto* audio = eng::AudioEngine::getInstance();
    // The volume is picked from the old state and the flag flipped afterwards: with sound on, both
    // volumes go to 0 and isSound becomes false. Nothing is stopped or paused here.
    const float volume = StartScene::isSound ? 0.f : 1.f;
    audio->setBackgroundMusicVolume(volume);
    audio->setEffectsVolume(volume);
    StartScene::isSound = !StartScene::isSound;
    // The button changes its picture: a new sprite in the old one's place.
    eng::Sprite*& sound = buttons_.soundMenuSprite;
    // sound refers to the field in buttons_, so the assignment below also updates what fold() and
    // the hit tests use. The position is read first because removal may destroy the sprite.
    const eng::Vec2 place = sound->getPosition();
    sound->removeFromParent();
    sound = makeButton(StartScene::isSound ? kSoundOnPicture : kSoundOffPicture, "soundMenuSprite");
    sound->setPosition(place);
    sound->setScale(smallScale());
}

eng::Node* MenuLayer::answerFolded(const eng::Vec2& at) {
    Buttons& b = buttons_;
    // The menu button folds or unfolds.
    if (hit(b.XMenuSprite, at) || hit(b._XMenuSprite, at)) {
        click();
        if (isUnfolded())
            fold();
        else
            unfold();
        return this;
    }
    // Next or done.
    if (hit(b.backMenuSprite, at)) {
        eng::Node* button = b.backMenuSprite;
        if (decorationPhase_) {
            // The hook may be empty. It runs before setLoading() lays the loading picture over the
            // room, so that picture cannot get into the capture.
            if (captureLunchBox) captureLunchBox();
            ADManager::hideBanner();
            GameOther::setLoading(GameScene::gameScene, kRoomInterlude);
        } else {
            // Outside the decoration phase the button only leaves this flag; no room is changed
            // here.
            foodPhaseNext_ = true;
        }
        // The result depends on the room: the arrangement gets the layer itself back, any other
        // room gets the button and has nextPressed_ set.
        if (GameScene::_toolIndex != kRoomArrangement) {
            nextPressed_ = true;
            return button;
        }
        return this;
    }
    // Again.
    if (hit(b._backMenuSprite, at)) {
        eng::Sprite* button = b._backMenuSprite;
        _backMenuFunc(button);
        button->runAction(eng::ScaleTo::create(0.2f, 0.9f * smallScale()));
        click();
        return button;
    }
    return nullptr;
}

void MenuLayer::unfold() {
    Buttons& b = buttons_;
    // Unfolding twice would overwrite the five pointers and leave the first set of sprites on the
    // layer with nothing to remove them.
    if (!b.XMenuSprite || isUnfolded()) return;
    const float s = smallScale();
    b.XMenuSprite->setVisible(false);
    if (b._XMenuSprite) b._XMenuSprite->setVisible(true);
    // This plays on the toggle just hidden. What matters is the last step, which leaves it at
    // scale s for when fold() shows it again.
    b.XMenuSprite->runAction(eng::Sequence::create(eng::ScaleBy::create(0.2f, 0.1f), eng::ScaleTo::create(0.2f, -0.1f),
                                                   eng::ScaleTo::create(0.2f, s)));
    const eng::Vec2 place = togglePlace();
    // The five buttons follow the window width alone, not smallScale(): 1 at a width of 768, 2 at
    // 1536.
    const float buttonScale = win_.width / 768.f;
    auto make = [&](const char* picture, const char* name) {
        eng::Sprite* button = makeButton(picture, name);
        button->setPosition(place);
        button->setScale(buttonScale);
        return button;
    };
    b.homeMenuSprite = make("button3.png", "homeMenuSprite");
    b.soundMenuSprite = make(StartScene::isSound ? kSoundOnPicture : kSoundOffPicture, "soundMenuSprite");
    b.refreshMenuSprite = make("button2.png", "refreshMenuSprite");
    b.photoMenuSprite = make("button9.png", "photoMenuSprite");
    b.starMenuSprite = make("button10.png", "starMenuSprite");
    // The star stays hidden but is still needed, since fold() ties the removal of all five buttons
    // to the end of its move.
    b.starMenuSprite->setVisible(false);

    const eng::Size toggle = b.XMenuSprite->getContentSize();
    // A toggle 100 high at scale 1 gives a step of 110, so sound, refresh, photo and star come to
    // rest 110, 220, 330 and 440 below the toggle.
    const float step = toggle.height * s + 10.f;
    auto slide = [](eng::Node* n, eng::Vec2 by) {
        n->runAction(eng::EaseElasticOut::create(eng::MoveBy::create(1.0f, by), 0.2f));
    };
    slide(b.homeMenuSprite, {toggle.width * s + 10.f, 0.f});
    slide(b.soundMenuSprite, {0.f, -step});
    slide(b.refreshMenuSprite, {0.f, -2.f * step});
    slide(b.photoMenuSprite, {0.f, -3.f * step});
    slide(b.starMenuSprite, {0.f, -4.f * step});
}

void MenuLayer::fold() {
    if (!isUnfolded()) return;
    Buttons& b = buttons_;
    if (b.XMenuSprite) b.XMenuSprite->setVisible(true);
    if (b._XMenuSprite) b._XMenuSprite->setVisible(false);
    const eng::Vec2 place = togglePlace();
    // The five buttons fly home together; the menu counts as open until the star is there.
    for (eng::Sprite* button : {b.homeMenuSprite, b.soundMenuSprite, b.refreshMenuSprite, b.photoMenuSprite}) {
        if (!button) continue;
        // The slide out lasts a full second. If the player folds sooner, it has to be stopped, or
        // it would go on moving the button against the way home.
        button->stopAllActions();
        button->runAction(eng::MoveTo::create(0.2f, place));
    }
    // With no star there is no move to wait for, so the buttons go at once.
    if (!b.starMenuSprite) {
        removeFoldedButtons();
        return;
    }
    // Folding again during the flight also drops the pending removal here, and the new sequence
    // below takes its place.
    b.starMenuSprite->stopAllActions();
    b.starMenuSprite->runAction(eng::Sequence::create(eng::MoveTo::create(0.2f, place),
                                                      eng::CallFunc::create([this]() { removeFoldedButtons(); })));
}

void MenuLayer::removeFoldedButtons() {
    Buttons& b = buttons_;
    // The loop goes over the addresses of the fields, so the nulls land in buttons_ itself. Plain
    // copies would leave the fields pointing at removed sprites.
    for (eng::Sprite** button :
         {&b.homeMenuSprite, &b.soundMenuSprite, &b.refreshMenuSprite, &b.photoMenuSprite, &b.starMenuSprite}) {
        if (*button) (*button)->removeFromParent();
        *button = nullptr;
    }
}

void MenuLayer::closeMenu() { fold(); }

bool MenuLayer::hasButtonAt(const eng::Vec2& at) const {
    const Buttons& b = buttons_;
    // The star is left out of the list because it is hidden, so a touch on its place does not
    // count as one on the menu.
    for (const eng::Sprite* button : {b.XMenuSprite, b._XMenuSprite, b.homeMenuSprite, b.soundMenuSprite,
                                      b.refreshMenuSprite, b.photoMenuSprite, b.backMenuSprite, b._backMenuSprite})
        if (button && GameOther::getIsClickNode(button, at)) return true;
    return false;
}

void MenuLayer::Next(eng::Node*) {
    const float s = smallScale();
    eng::Sprite*& done = buttons_.backMenuSprite;
    // Takes the place of the top-right button or creates one where the bar had none. Keeping the
    // same field and name lets the touch handling treat it like the old one.
    if (done) done->removeFromParent();
    done = makeButton("anniu2.png", "backMenuSprite");
    done->setPosition(topRightPlace());
    // It starts at nothing, waits half a second and grows for another half, so it has its full
    // size after one second.
    done->setScale(0.f);
    done->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::ScaleTo::create(0.5f, s)));
}

void MenuLayer::backMenuFunc(eng::Node* node) {
    // The shrink takes 0.2 s, the same time setLoading() waits before it replaces the scene.
    if (node) node->runAction(eng::ScaleTo::create(0.2f, 0.9f * smallScale()));
    click();
    ADManager::hideBanner();
    GameOther::setLoading(GameScene::gameScene, kRoomBoxChoice);
}

void MenuLayer::_backMenuFunc(eng::Node* node) {
    // Only a node of this name shrinks here, by 0.1 from its own scale, such as from 1 to 0.9. The
    // bar's buttons have other names, so answerFolded() shrinks the again button itself.
    if (node && node->getName() == "tishikuang2_xuanze")
        node->runAction(eng::ScaleTo::create(0.2f, node->getScale() - 0.1f));
    click();
    ADManager::hideBanner();
    GameOther::setLoading(GameScene::gameScene, kRoomFoodChoice);
}
