#include "workshops/WorkshopKit.h"

#include <algorithm>
#include <cmath>

#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "framework/GameDropMediator.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "paint/DrawImageManager.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"

namespace {

constexpr const char* kLogTag = "workshop";
constexpr const char* kHintArrowPicture = "jiantou_zb.png";
constexpr const char* kDotPicture = "dotBlue.png";
constexpr const char* kPageTray = "panzi_gongjulan_zhizuo";
constexpr eng::Color3B kCurrentDot{128, 128, 128};
constexpr float kBob = 15.f;

std::string carriedPicture(const std::string& name) { return "_" + name + ".png"; }

}  // namespace

const std::vector<std::string>& WorkshopKit::dishNames() {
    static const std::vector<std::string> names = {"hanbao", "pizza", "dangao", "shousi", "sanmingzhi", "tiantianquan"};
    return names;
}

eng::Node* WorkshopKit::child(eng::Node* from, std::initializer_list<const char*> names) {
    eng::Node* node = from;
    for (const char* name : names) node = GameReaderManager::getNodeFromParent(node, name);
    return node;
}

eng::Sprite* WorkshopKit::childSprite(eng::Node* from, std::initializer_list<const char*> names) {
    return dynamic_cast<eng::Sprite*>(child(from, names));
}

eng::Node* WorkshopKit::showOnlyDish(eng::Node* parent, const std::string& dishName) {
    eng::Node* shown = nullptr;
    for (const std::string& name : dishNames()) {
        eng::Node* n = GameReaderManager::getNodeFromParent(parent, name);
        if (!n) continue;
        n->setVisible(name == dishName);
        if (name == dishName) shown = n;
    }
    return shown;
}

void WorkshopKit::reportMissing(eng::Node* root, std::initializer_list<const char*> paths, const std::string& who) {
    std::string missing;
    for (const char* path : paths) {
        eng::Node* node = root;
        const std::string p = path;
        for (std::size_t from = 0; node && from <= p.size();) {
            const std::size_t to = std::min(p.find('/', from), p.size());
            node = GameReaderManager::getNodeFromParent(node, p.substr(from, to - from));
            from = to + 1;
        }
        if (!node) missing += (missing.empty() ? "\"" : ", \"") + p + "\"";
    }
    if (!missing.empty()) eng::logError(kLogTag, who + " misses " + missing);
}

bool WorkshopKit::isTap(const eng::Vec2& down, const eng::Vec2& up) {
    return std::fabs(down.x - up.x) < kTapSlop && std::fabs(down.y - up.y) < kTapSlop;
}

// --- belt ---------------------------------------------------------------------------------

void WorkshopKit::slideBelt(eng::Node* belt, bool hide, std::function<void()> whenIn) {
    if (!belt) return;
    const eng::Vec2 p = belt->getPosition();
    if (!hide) {
        belt->setVisible(true);
        belt->setPosition(p.x, -p.y);
        belt->runAction(eng::Sequence::create(eng::MoveBy::create(0.5f, {0.f, 2.f * p.y}),
                                              eng::CallFunc::create(std::move(whenIn))));
        return;
    }
    // Two moves of one height each, started together: the belt ends as far below as it stood above.
    belt->runAction(eng::MoveBy::create(0.5f, {0.f, -p.y}));
    belt->runAction(eng::MoveBy::create(0.5f, {0.f, -p.y}));
}

void WorkshopKit::scrollStripIn(eng::Node* strip, int pageCount, std::function<void()> whenDone) {
    if (!strip) {
        // Nothing to scroll: the belt is ready at once rather than never.
        whenDone();
        return;
    }
    const float y = strip->getPositionY();
    strip->setPositionX(kPageWidth - kPageWidth * static_cast<float>(pageCount));
    strip->runAction(eng::Sequence::create(eng::MoveTo::create(3.f, {0.f, y}), eng::CallFunc::create(std::move(whenDone))));
}

std::optional<int> WorkshopKit::turnPage(eng::Node* strip, int pageCount, bool right, std::function<void()> whenIdle) {
    if (!strip) {
        whenIdle();
        return std::nullopt;
    }
    const float x = strip->getPositionX();
    const float y = strip->getPositionY();
    const int a = static_cast<int>(x) / static_cast<int>(kPageWidth);  // minus the page shown
    auto moveThenIdle = [&](eng::FiniteTimeAction* move) {
        strip->runAction(eng::Sequence::create(move, eng::CallFunc::create(whenIdle)));
    };
    if (right) {
        if (x == -(kPageWidth * static_cast<float>(pageCount) - kPageWidth)) {
            whenIdle();
            return std::nullopt;
        }
        moveThenIdle(eng::MoveTo::create(1.f, {static_cast<float>(a - 1) * kPageWidth, y}));
        return a - 1;
    }
    if (x == 0.f) {
        // The first page only bounces.
        strip->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, {10.f, y}), eng::DelayTime::create(0.1f),
                                               eng::MoveTo::create(0.5f, {0.f, y}), eng::CallFunc::create(whenIdle)));
        return std::nullopt;
    }
    moveThenIdle(eng::MoveTo::create(1.f, {static_cast<float>(a + 1) * kPageWidth, y}));
    return a + 1;
}

eng::Node* WorkshopKit::makePageDots(eng::Node* parent, int pageCount) {
    eng::Node* dots = eng::Node::create();
    if (parent) parent->addChild(dots);
    const float s = GameOther::getWindowSmallScale();
    const float scale = 0.5f + s / 2.5f + s / 15.f;
    float width = 0.f;
    for (int i = 0; i < pageCount; ++i) {
        eng::Sprite* dot = eng::Sprite::create(kDotPicture);
        dot->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        dot->setScale(scale);
        const eng::Size size = dot->getContentSize();
        dot->setPosition(static_cast<float>(i) * size.width * scale, size.height * scale * 0.5f);
        dots->addChild(dot);
        width = static_cast<float>(pageCount) * size.width * scale;
    }
    dots->setContentSize({width, 0.f});
    const float winWidth = eng::Director::getInstance()->getWinSize().width;
    dots->setPosition((winWidth - width) * 0.5f, 0.f);
    return dots;
}

void WorkshopKit::colourPageDots(eng::Node* dots, int currentPage) {
    if (!dots) return;
    const auto& children = dots->getChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->setColor(static_cast<int>(i) == -currentPage ? kCurrentDot : eng::Color3B::WHITE);
}

// --- touch-down ---------------------------------------------------------------------------

void WorkshopKit::giveToMenu(GameDropMediator* room, eng::Touch* touch) {
    if (room && MenuLayer::gameMenuLayer) room->setMenuLayerTouch(MenuLayer::gameMenuLayer, touch);
}

std::optional<bool> WorkshopKit::menuTouchDown(GameDropMediator* room, eng::Touch* touch, bool beltScrolling,
                                               eng::Node* promptPanel, bool& dishFinished,
                                               const std::function<void()>& finishDish) {
    if (beltScrolling) {
        giveToMenu(room, touch);
        return false;
    }
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    const bool again = GameScene::gameScene && GameScene::gameScene->getMenuFlagAgain();
    const bool next = GameScene::gameScene && GameScene::gameScene->getMenuFlagNext();
    eng::Node* back = GameReaderManager::getNodeFromParent(promptPanel, "tishikuang2_zhizuo");
    if (menu && menu->menuButton1(touch, false, again, next)) {
        if (!menu->getNextPressed()) return true;
        // The Next button: the dish is counted and captured once, however often it is touched
        // before the room has gone.
        if (!dishFinished) {
            dishFinished = true;
            finishDish();
            menu->backMenuFunc(back);
        }
        return false;
    }
    const eng::Vec2 at = touch->getLocation();
    if (GameOther::getIsClickNode(back, at) && menu) menu->_backMenuFunc(back);
    if (GameOther::getIsClickNode(GameReaderManager::getNodeFromParent(promptPanel, "tishikuang3_zhizuo"), at)) {
        promptPanel->setVisible(false);
        giveToMenu(room, touch);
        return false;
    }
    return std::nullopt;
}

std::optional<bool> WorkshopKit::arrowTouchDown(eng::Node* belt, eng::Node* strip, int pageCount, const eng::Vec2& at,
                                                const std::function<void(bool)>& turnPage,
                                                const std::function<void()>& pastLastPage) {
    if (GameOther::getIsClickNode(GameReaderManager::getNodeFromParent(belt, "jiantou_zhizuo_Left"), at)) {
        turnPage(false);
        return true;
    }
    if (!GameOther::getIsClickNode(GameReaderManager::getNodeFromParent(belt, "jiantou_zhizuo_Right"), at))
        return std::nullopt;
    const float lastPageX = -static_cast<float>(pageCount - 1) * kPageWidth;
    if (strip && static_cast<int>(strip->getPositionX()) > lastPageX) {
        turnPage(true);
        return true;
    }
    pastLastPage();
    return false;
}

std::optional<eng::Node*> WorkshopKit::beltItemAt(eng::Node* belt, eng::Node* strip, bool stripIdle,
                                                  const eng::Vec2& at) {
    if (!strip || !belt || !stripIdle || !belt->isVisible()) return std::nullopt;
    const auto& pages = strip->getChildren();
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        const auto& items = (*page)->getChildren();
        for (auto item = items.rbegin(); item != items.rend(); ++item)
            if (GameOther::getIsClickNode(*item, at)) return (*item)->getName() == kPageTray ? nullptr : *item;
    }
    return std::nullopt;
}

// --- hint arrow ---------------------------------------------------------------------------

eng::Sprite* WorkshopKit::addHintArrow(eng::Node* parent, const eng::Vec2& spot, const eng::Vec2& rise) {
    if (!parent) return nullptr;
    eng::Sprite* arrow = eng::Sprite::create(kHintArrowPicture);
    arrow->setAnchorPoint({0.f, 1.f});
    arrow->setRotation(-90.f);
    arrow->setPosition(spot);
    parent->addChild(arrow);
    arrow->runAction(eng::Sequence::create(eng::EaseBackOut::create(eng::MoveTo::create(1.f, spot + rise)),
                                           eng::CallFuncN::create([](eng::Node* n) { bobArrow(n); })));
    return arrow;
}

void WorkshopKit::bobArrow(eng::Node* arrow) {
    if (!arrow) return;
    const eng::Vec2 p = arrow->getPosition();
    arrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveTo::create(1.f, p), eng::MoveTo::create(1.f, p + eng::Vec2(0.f, kBob)))));
}

// --- painting tools -----------------------------------------------------------------------

eng::Sprite* WorkshopKit::flyTappedTool(eng::Node* stage, const std::string& toolName, const eng::Vec2& from,
                                        const std::vector<eng::Vec2>& path, std::function<void()> atFirstPoint,
                                        std::function<void()> atLastPoint) {
    if (!stage || path.empty()) return nullptr;
    eng::Sprite* tool = eng::Sprite::create(carriedPicture(toolName));
    tool->setPosition(from);
    tool->setRotation(45.f);
    stage->addChild(tool);
    std::vector<eng::FiniteTimeAction*> steps;
    steps.push_back(eng::MoveTo::create(0.5f, path.front()));
    steps.push_back(eng::CallFunc::create(std::move(atFirstPoint)));
    for (std::size_t i = 1; i < path.size(); ++i) steps.push_back(eng::MoveTo::create(0.5f, path[i]));
    steps.push_back(eng::CallFunc::create(std::move(atLastPoint)));
    tool->runAction(eng::Sequence::createWithVector(steps));
    return tool;
}

void WorkshopKit::sendToolAway(eng::Node* tool, std::function<void()> done) {
    if (!tool) return;
    tool->runAction(eng::Sequence::create(eng::RotateTo::create(0.5f, 180.f), eng::MoveBy::create(0.5f, {500.f, 0.f}),
                                          eng::CallFunc::create(std::move(done))));
}

void WorkshopKit::popBack(eng::Node* item) {
    if (!item) return;
    item->setScale(0.f);
    item->setVisible(true);
    item->runAction(eng::ScaleTo::create(0.2f, 1.f));
}

eng::Vec2 WorkshopKit::nozzlePoint(const eng::Vec2& touchLocation, const eng::Sprite* icon) {
    if (!icon) return touchLocation;
    const float k = icon->getContentSize().height * 0.5f * 0.70710677f;
    const auto [sx, sy] = GameOther::getNodeToParentScale(icon);
    return touchLocation - eng::Vec2(k * sx, k * sy);
}

void WorkshopKit::squeeze(eng::Sprite* icon, const std::string& carried, const std::string& squeezed) {
    if (!icon || icon->getNumberOfRunningActions() != 0) return;
    auto show = [](std::string picture) {
        return eng::CallFuncN::create([picture](eng::Node* n) {
            if (auto* s = dynamic_cast<eng::Sprite*>(n)) s->setTexture(picture);
        });
    };
    icon->runAction(eng::Sequence::create(eng::DelayTime::create(1.f), show(carried), eng::DelayTime::create(0.5f),
                                          show(squeezed)));
}

void WorkshopKit::resetLayer(eng::Sprite* layer, const std::string& canvas) {
    if (!layer) return;
    layer->setTexture(canvas);
    DrawImageManager::getInstance()->initDrawImage(canvas);
}

void WorkshopKit::fillLayer(eng::Sprite* layer, const std::string& canvas, const std::string& picture) {
    if (!layer) return;
    resetLayer(layer, canvas);
    // The canvas holds the whole picture too: a later stroke then paints over it, rather than
    // bringing back the bare canvas with only that stroke on it.
    eng::Image* pixels = DrawImageManager::getInstance()->getInitImageIcon(canvas);
    const eng::RefPtr<eng::Image> whole(eng::Image::createFromFile(eng::assetPath(picture)));
    if (pixels && !whole->empty() && whole->getWidth() == pixels->getWidth() &&
        whole->getHeight() == pixels->getHeight())
        pixels->pixels() = whole->pixels();
    else
        eng::logError(kLogTag, "\"" + picture + "\" does not fit the canvas \"" + canvas + "\"");
    layer->setTexture(picture);
    layer->setVisible(true);
    layer->setOpacity(0);
    layer->runAction(eng::FadeTo::create(3.f, 255));
}

// --- ingredient variants ------------------------------------------------------------------

void WorkshopKit::flyIngredient(eng::Node* uiNode, eng::Node* item, const eng::Vec2& toppingPoint, bool& ready,
                                std::function<void()> place) {
    if (!uiNode || !item) return;
    eng::Sprite* piece = eng::Sprite::create(carriedPicture(item->getName()));
    piece->setPosition(item->getPosition());
    piece->setScale(0.f);
    uiNode->addChild(piece);
    if (!ready) return;  // another piece is on its way; this one stays unseen
    ready = false;
    bool* readyFlag = &ready;
    piece->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(0.5f, 1.f), eng::MoveTo::create(0.5f, toppingPoint)),
        eng::CallFuncN::create([place = std::move(place), readyFlag](eng::Node* n) {
            place();
            n->removeFromParent();
            *readyFlag = true;
        })));
}

void WorkshopKit::placeVariant(eng::Node* holder, const std::string& itemName) {
    if (!holder) return;
    holder->removeAllChildren();
    eng::Sprite* piece = eng::Sprite::create(carriedPicture(itemName));
    piece->setPosition(0.f, 0.f);
    holder->addChild(piece);
}

// --- oven -------------------------------------------------------------------------------

eng::Node* WorkshopKit::addSteam(eng::Node* door, const eng::Node* bakingDish, std::function<void()> whenGone) {
    if (!door) return nullptr;
    eng::ParticleSystem* steam = eng::ParticleSystem::create(GameOther::getPlatformPlist("zhenglianqi"));
    if (!steam) return nullptr;
    door->addChild(steam);
    steam->setScale(steam->getScale() * 1.5f);
    if (bakingDish) {
        const eng::Size size = bakingDish->getContentSize();
        steam->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
    steam->runAction(eng::Sequence::create(eng::DelayTime::create(4.f), eng::CallFunc::create(std::move(whenGone)),
                                           eng::RemoveSelf::create()));
    return steam;
}

// --- capture ------------------------------------------------------------------------------

eng::RenderTarget* WorkshopKit::captureDish(eng::Node* uiNode, const std::string& dishName) {
    eng::Sprite* dish = dynamic_cast<eng::Sprite*>(
        GameReaderManager::getNodeFromParent(child(uiNode, {dishName.c_str(), "2"}), dishName));
    if (!dish) {
        eng::logError(kLogTag, "no dish group \"" + dishName + "/2/" + dishName + "\" to capture");
        return nullptr;
    }
    // A flat copy takes the dish's place on screen while the dish itself is drawn at the origin.
    if (eng::Sprite* copy = GameOther::cloneSprite(dish, 1)) {
        const eng::Vec2 world = dish->getParent()->convertToWorldSpace(dish->getPosition());
        copy->setPosition(uiNode->convertToNodeSpace(world));
        copy->setVisible(true);
        uiNode->addChild(copy);
    }
    const eng::Size size = dish->getContentSize();
    eng::RenderTarget* target =
        eng::RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height + 100.f));
    target->setContentSize(size);
    dish->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    dish->setPosition(0.f, 0.f);
    target->beginWithClear(0.f, 0.f, 0.f, 0.f);
    target->visit(dish);
    target->end();
    dish->setVisible(false);
    target->setName(dishName + "_bc");
    GameData::getInstance()->dishPictures.push_back(target);
    return target;
}
