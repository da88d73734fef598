#include "contest/ChaHua.h"

#include <algorithm>
#include <array>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/RoomPictures.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/ActionComposite.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/RenderTarget.h"

namespace {

// Panels come in from the right by this much; the layout puts each one at x = 0.
constexpr float kPanelStep = 770.f;
// Characters wait off the panel, at this x, until they come in.
constexpr float kOffPanelX = 1000.f;

// Runs the action on the node when there is one; the step lasts as long as the action either way.
float play(eng::Node* node, eng::FiniteTimeAction* action) {
    const float seconds = action->getDuration();
    if (node) node->runAction(action);
    return seconds;
}

void place(eng::Node* node, float x, bool visible) {
    if (!node) return;
    node->setPositionX(x);
    node->setVisible(visible);
}

eng::FiniteTimeAction* slideLeft(float seconds) { return eng::MoveBy::create(seconds, {-kPanelStep, 0.f}); }

}  // namespace

ChaHua* ChaHua::create() { return eng::createAutoreleased<ChaHua>(); }

bool ChaHua::init() { return GameDropMediator::init(); }

void ChaHua::onEnter() {
    Run();
    GameDropMediator::onEnter();
}

void ChaHua::onExit() { GameDropMediator::onExit(); }

bool ChaHua::onTouchBegan(eng::Touch*, eng::Event*) { return false; }
void ChaHua::onTouchMoved(eng::Touch*, eng::Event*) {}
void ChaHua::onTouchEnded(eng::Touch*, eng::Event*) {}
void ChaHua::onTouchCancelled(eng::Touch*, eng::Event*) {}

eng::Node* ChaHua::panel(const char* name) const { return GameReaderManager::getNodeFromParent(layoutRoot, name); }

eng::Node* ChaHua::panelNode(const char* panelName, const char* name) const {
    return GameReaderManager::getNodeFromParent(panel(panelName), name);
}

void ChaHua::Run() {
    // The story covers the kitchen of the shared layout, which need not be drawn behind it.
    if (readerUINode) readerUINode->setVisible(false);
    layoutRoot = GameReaderManager::getNodeReaderFile(kLayoutFile, "center", 2);
    addChild(layoutRoot);
    if (eng::Node* cook = panelNode("1", "renwu_chahua1")) cook->setPositionX(kOffPanelX);
    carryLunchBox();
    onInitJumpAction();
    ADManager::showBanner();
}

void ChaHua::carryLunchBox() {
    const auto& pictures = GameData::getInstance()->bentoPictures;
    eng::RenderTarget* lunchBox = pictures.empty() ? nullptr : pictures.back().get();
    if (!lunchBox) return;
    eng::Node* cooks[] = {GameReaderManager::getNodeFromParent(panelNode("1", "renwu_chahua1"), "chushi"),
                          panelNode("2", "chushi"), panelNode("3", "chushi"), panelNode("4", "chushi")};
    for (eng::Node* cook : cooks) {
        eng::Node* fixedBox = GameReaderManager::getNodeFromParent(cook, "hezi");
        if (!fixedBox) continue;
        eng::Sprite* box = GameOther::fitCapture(lunchBox->getTexture(), fixedBox->getContentSize());
        box->setName(kCarriedBoxName);
        box->setPosition(fixedBox->getPosition());
        cook->addChild(box, fixedBox->getLocalZOrder());
        fixedBox->setVisible(false);
        // The hands stay in front of the box they hold.
        if (eng::Node* hands = GameReaderManager::getNodeFromParent(cook, "shou"))
            hands->setLocalZOrder(fixedBox->getLocalZOrder() + 1);
    }
}

void ChaHua::onInitJumpAction() { runStep(0); }

void ChaHua::runStep(std::size_t index) {
    static constexpr std::array kSteps = {
        &ChaHua::walkIn,          &ChaHua::secondPanelIn,    &ChaHua::friendsIn,
        &ChaHua::thirdPanelIn,    &ChaHua::thirdCharacterIn, &ChaHua::firstBubblePops,
        &ChaHua::secondBubblePops, &ChaHua::fourthPanelIn,   &ChaHua::announcement,
        &ChaHua::flashIntoContest,
    };
    if (index >= kSteps.size()) return;
    const float seconds = (this->*kSteps[index])();
    if (index + 1 < kSteps.size())
        runAction(eng::Sequence::create(eng::DelayTime::create(seconds),
                                        eng::CallFunc::create([this, index] { runStep(index + 1); })));
}

// 1. The cook walks in with the lunch box, hopping a little with every step.
float ChaHua::walkIn() {
    return play(panelNode("1", "renwu_chahua1"),
                eng::Sequence::create(eng::DelayTime::create(0.5f),
                                      eng::JumpBy::create(3.f, {-kOffPanelX, 0.f}, 25.f, 6)));
}

// 2. The second panel pushes the first one out.
float ChaHua::secondPanelIn() {
    place(panel("2"), kPanelStep, true);
    const float out = play(panel("1"), slideLeft(0.5f));
    if (eng::Node* friends = panelNode("2", "renwu_chahua2")) friends->setPositionX(kOffPanelX);
    return std::max(out, play(panel("2"), slideLeft(0.5f)));
}

// 3. The friends come in.
float ChaHua::friendsIn() {
    eng::Node* friends = panelNode("2", "renwu_chahua2");
    if (friends) friends->setVisible(true);
    return play(friends, eng::MoveBy::create(0.5f, {-572.f, 0.f}));
}

// 4. After a moment the third panel comes in over the second.
float ChaHua::thirdPanelIn() {
    place(panel("3"), kPanelStep, true);
    if (eng::Node* character = panelNode("3", "renwu_chahua3")) character->setPositionX(kOffPanelX);
    return play(panel("3"), eng::Sequence::create(eng::DelayTime::create(1.5f), slideLeft(0.5f)));
}

// 5.
float ChaHua::thirdCharacterIn() {
    return play(panelNode("3", "renwu_chahua3"),
                eng::Sequence::create(eng::MoveBy::create(1.f, {-438.f, 0.f}), eng::DelayTime::create(0.2f)));
}

// 6. Both bubbles appear from nothing; the second one pops first.
float ChaHua::firstBubblePops() {
    for (const char* name : {"duihua2_chahua3", "duihua1_chahua3"}) {
        if (eng::Node* bubble = panelNode("3", name)) {
            bubble->setVisible(true);
            bubble->setScale(0.f);
        }
    }
    return play(panelNode("3", "duihua2_chahua3"), eng::ScaleTo::create(0.2f, 1.f));
}

// 7. The answer, then time to look at both.
float ChaHua::secondBubblePops() {
    return play(panelNode("3", "duihua1_chahua3"),
                eng::Sequence::create(eng::DelayTime::create(0.2f), eng::ScaleTo::create(0.2f, 1.f),
                                      eng::DelayTime::create(2.5f)));
}

// 8. The fourth panel moves into place unseen.
float ChaHua::fourthPanelIn() {
    place(panel("4"), kPanelStep, false);
    return play(panel("4"), eng::Sequence::create(eng::DelayTime::create(0.2f), slideLeft(0.2f)));
}

// 9. It appears, and the announcement sweeps in from the left.
float ChaHua::announcement() {
    if (eng::Node* last = panel("4")) last->setVisible(true);
    eng::Node* bubble = panelNode("4", "duihua_chahua4");
    if (bubble) bubble->setPositionX(-kPanelStep);
    return play(bubble, eng::Sequence::create(eng::MoveBy::create(0.5f, {1154.f, 0.f}), eng::DelayTime::create(2.f)));
}

// 10. A white flash over the whole scene, and the contest behind it.
float ChaHua::flashIntoContest() {
    // The contest's pictures are decoded while the flash comes up.
    prefetchRoomPictures(kRoomContest);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::LayerColor* flash = eng::LayerColor::create({255, 255, 255, 255}, win.width, win.height);
    flash->setName(kFlashName);
    flash->setOpacity(0);
    // The scene holding the room host layer; a room outside a room scene flashes over itself.
    eng::Node* roomHost = getParent();
    eng::Node* scene = roomHost && roomHost->getParent() ? roomHost->getParent() : this;
    scene->addChild(flash, kFlashZ);
    return play(flash, eng::Sequence::create(eng::FadeTo::create(0.2f, 255), eng::DelayTime::create(0.2f),
                                             eng::CallFunc::create([this, flash] { switchToContest(flash); })));
}

void ChaHua::switchToContest(eng::Node* flash) {
    eng::Scene* contest = GameScene::createScene(kRoomContest, false);
    eng::Director::getInstance()->replaceScene(contest);
    // The flash leaves this scene, which goes, and fades out over the contest.
    eng::RefPtr<eng::Node> keep(flash);
    flash->removeFromParent();
    contest->addChild(flash, kFlashZ);
    flash->runAction(eng::Sequence::create(eng::FadeOut::create(kFlashOutSeconds), eng::RemoveSelf::create()));
}
