/*
 * Stateless node helpers that the other workshop classes build on: lookups by name, showing one
 * dish stage out of six, and short canned animations. Lookups report a missing node as null, and
 * the animation helpers return without doing anything when given null, so a result can be passed
 * straight on. In that case a completion callback does not run either, so nothing essential should
 * wait on it without a check.
 */
#include "workshops/WorkshopKit.h"

#include <algorithm>

#include "app/GameSoundManager.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/Actions.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"

namespace {
constexpr const char* kLogTag = "workshop";
}  // namespace

const std::vector<std::string>& WorkshopKit::dishNames() {
    static const std::vector<std::string> names = {"hanbao", "pizza", "dangao", "shousi", "sanmingzhi", "tiantianquan"};
    return names;
}

eng::Node* WorkshopKit::child(eng::Node* from, std::initializer_list<const char*> names) {
    eng::Node* node = from;
    // A missing step does not end this loop, unlike the one in childAt(): the remaining lookups
    // are made with a null parent.
    for (const char* name : names) node = GameReaderManager::getNodeFromParent(node, name);
    return node;
}

eng::Sprite* WorkshopKit::childSprite(eng::Node* from, std::initializer_list<const char*> names) {
    return dynamic_cast<eng::Sprite*>(child(from, names));
}

eng::Node* WorkshopKit::childAt(eng::Node* from, const std::string& path) {
    eng::Node* node = from;
    // For "1/dangao2" the first round looks up "1" and sets start to 2; the second finds no slash,
    // takes "dangao2" up to the size 9 and sets start to 10, which ends the loop. An empty path,
    // or a trailing slash, still causes one lookup of an empty name.
    for (std::size_t start = 0; node && start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        node = GameReaderManager::getNodeFromParent(node, path.substr(start, end - start));
        start = end + 1;
    }
    return node;
}

eng::Node* WorkshopKit::showOnlyDish(eng::Node* parent, const std::string& dishName) {
    eng::Node* shown = nullptr;
    for (const std::string& name : dishNames()) {
        eng::Node* n = GameReaderManager::getNodeFromParent(parent, name);
        // A dish the layout lacks is skipped. With a name outside the list, every dish child found
        // is hidden and the result is null.
        if (!n) continue;
        n->setVisible(name == dishName);
        if (name == dishName) shown = n;
    }
    return shown;
}

void WorkshopKit::reportMissing(eng::Node* root, const std::vector<std::string>& paths, const std::string& who) {
    std::string missing;
    for (const std::string& path : paths)
        if (!childAt(root, path)) missing += (missing.empty() ? "\"" : ", \"") + path + "\"";
    if (!missing.empty()) eng::logError(kLogTag, who + " misses " + missing);
}

void WorkshopKit::slideIn(eng::Node* node, float fromX, const eng::Vec2& place, float seconds, float delay) {
    if (!node) return;
    // Only x jumps; y stays where it is and travels to place.y during the move. This happens
    // before the delay, so the node waits at fromX.
    node->setPositionX(fromX);
    eng::FiniteTimeAction* move = eng::MoveTo::create(seconds, place);
    node->runAction(delay > 0.f ? eng::Sequence::create(eng::DelayTime::create(delay), move) : move);
}

void WorkshopKit::moveAndScale(eng::Node* node, float scale, const eng::Vec2& place, float seconds,
                               std::function<void()> then) {
    if (!node) return;
    eng::FiniteTimeAction* both = eng::Spawn::create(eng::ScaleTo::create(seconds, scale), eng::MoveTo::create(seconds, place));
    if (then)
        node->runAction(eng::Sequence::create(both, eng::CallFunc::create(std::move(then))));
    else
        node->runAction(both);
}

void WorkshopKit::popBack(eng::Node* item, float scale, float seconds, std::function<void()> then) {
    if (!item) return;
    // Scale 0 comes before showing the node, so a hidden item does not appear at its old size
    // first.
    item->setScale(0.f);
    item->setVisible(true);
    eng::FiniteTimeAction* grow = eng::ScaleTo::create(seconds, scale);
    item->runAction(then ? eng::Sequence::create(grow, eng::CallFunc::create(std::move(then))) : grow);
}

eng::Node* WorkshopKit::steam(eng::Node* parent, const eng::Vec2& at, float seconds,
                              std::function<void(eng::Node*)> gone) {
    if (!parent) return nullptr;
    eng::ParticleSystem* steam = eng::ParticleSystem::create(GameOther::getPlatformPlist("zhenglianqi"));
    if (!steam) return nullptr;
    parent->addChild(steam);
    // Multiplies the scale the effect already has, so 0.8 becomes 1.2.
    steam->setScale(steam->getScale() * 1.5f);
    steam->setPosition(at);
    // The callback stands before RemoveSelf, so it receives a node that is still attached to its
    // parent.
    steam->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFuncN::create([gone](eng::Node* n) {
                                               if (gone) gone(n);
                                           }),
                                           eng::RemoveSelf::create()));
    return steam;
}

void WorkshopKit::setPicture(eng::Node* node, const std::string& picture) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) sprite->setTexture(picture);
}

void WorkshopKit::playEffect(const char* file) { GameSoundManager::getInstance()->playEffect(file); }
