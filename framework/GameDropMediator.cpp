/*
 * Carries an item under the finger and brings it home again. A pick-up hides the item held in
 * dropTargetNode_ and puts a stand-alone icon, dropIcon_, on this layer in its place; moves shift
 * the icon, and a lift sends it back to where the item sits, after which the item is shown again.
 * The item's name decides the icon's picture, its size and whether a paint stroke starts with the
 * drag. dropTargetNode_ must be set before onBegin, and returnSource_ holds the item while its
 * icon is on the way home.
 */
#include "framework/GameDropMediator.h"

#include <array>
#include <string_view>

#include "app/GameData.h"
#include "app/GameMain.h"
#include "app/GameSoundManager.h"
#include "app/MenuLayer.h"
#include "framework/GameOther.h"
#include "paint/StrokeStartTable.h"
#include "platform/ActionComposite.h"
#include "platform/Actions.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"

namespace {

// --- the drag icon's picture, by the drop target's name ------------------------------------
// A row covers the names made by putting first..last in place of "%d"; its picture is named the
// same way (a picture without "%d" serves every name of the row). turnSeconds > 0: the icon tilts
// to 45 degrees in that time (bottles and bags held ready to pour).
struct IconPictureRow {
    std::string_view names;
    // Both ends are included: 1, 3 covers the variants 1, 2 and 3. A row for one fixed name uses
    // 1, 1, so that it is compared once.
    int first, last;
    std::string_view picture;
    float turnSeconds;
};

// The array size has to equal the number of rows. More rows do not compile, and a spare slot would
// be zero-filled, with an empty pattern that matches an empty name.
constexpr std::array<IconPictureRow, 31> kIconPictures{{
    // Hamburger fillings are carried as their own picture.
    {"zharoubing%d_hanbao_zhizuo", 1, 3, "zharoubing%d_hanbao_zhizuo.png", 0.f},  // asset-range: 1-3
    {"nailao%d_hanbao_zhizuo", 1, 3, "nailao%d_hanbao_zhizuo.png", 0.f},          // asset-range: 1-3
    {"pengen%d_hanbao_zhizuo", 1, 3, "pengen%d_hanbao_zhizuo.png", 0.f},          // asset-range: 1-3
    {"shucai%d_hanbao_zhizuo", 1, 3, "shucai%d_hanbao_zhizuo.png", 0.f},          // asset-range: 1-3
    {"jiangpingzi%d_hanbao_zhizuo", 1, 3, "_jiangpingzi%d_hanbao_zhizuo.png", 0.2f},  // asset-range: 1-3
    // Cake.
    {"naiyoudai%d_dangao_zhizuo", 1, 3, "_naiyoudai%d_dangao_zhizuo.png", 0.5f},        // asset-range: 1-3
    {"guojiangping%d_dangao_zhizuo", 1, 3, "_guojiangping%d_dangao_zhizuo.png", 0.5f},  // asset-range: 1-3
    {"jianguo%d_dangao_zhizuo", 1, 3, "_jianguo%d_dangao_zhizuo.png", 0.f},             // asset-range: 1-3
    {"tangguo%d_dangao_zhizuo", 1, 3, "_tangguo%d_dangao_zhizuo.png", 0.f},             // asset-range: 1-3
    {"shuiguo%d_dangao_zhizuo", 1, 3, "_shuiguo%d_dangao_zhizuo.png", 0.f},             // asset-range: 1-3
    // Pizza; its dressing bottles are the hamburger's sauce bottles.
    {"pengen%d_pizza_zhizuo", 1, 3, "_pengen%d_pizza_zhizuo.png", 0.f},                 // asset-range: 1-3
    {"zhishi%d_pizza_zhizuo", 1, 3, "_zhishi%d_pizza_zhizuo.png", 0.f},                 // asset-range: 1-3
    {"yanrou%d_pizza_zhizuo", 1, 3, "_yanrou%d_pizza_zhizuo.png", 0.f},                 // asset-range: 1-3
    {"shucaipian%d_pizza_zhizuo", 1, 3, "_shucaipian%d_pizza_zhizuo.png", 0.f},         // asset-range: 1-3
    {"shucaiding%d_pizza_zhizuo", 1, 3, "_shucaiding%d_pizza_zhizuo.png", 0.f},         // asset-range: 1-3
    {"jiangpingzi%d_pizza_zhizuo", 1, 3, "_jiangpingzi%d_hanbao_zhizuo.png", 0.2f},     // asset-range: 1-3
    // Sushi.
    {"shucaitiao%d_shousi_zhizuo", 1, 3, "_shucaitiao%d_shousi_zhizuo.png", 0.f},       // asset-range: 1-3
    {"rou%d_shousi_zhizuo", 1, 3, "_rou%d_shousi_zhizuo.png", 0.f},                     // asset-range: 1-3
    {"zalei%d_shousi_zhizuo", 1, 3, "_zalei%d_shousi_zhizuo.png", 0.f},                 // asset-range: 1-3
    {"shaozi1_shousi_zhizuo", 1, 1, "shaozi1_shousi_zhizuo.png", 0.f},
    // Sandwich; both bread slices are carried as the same slice.
    {"mianbaopian%d_2_sanmingzhi_zhizuo", 1, 2, "mianbaopian2_3_sanmingzhi_zhizuo.png", 0.f},
    {"shucai%d_sanmingzhi_zhizuo", 1, 3, "_shucai%d_sanmingzhi_zhizuo.png", 0.f},       // asset-range: 1-3
    {"rou%d_sanmingzhi_zhizuo", 1, 3, "_rou%d_sanmingzhi_zhizuo.png", 0.f},             // asset-range: 1-3
    {"haixian%d_sanmingzhi_zhizuo", 1, 3, "_haixian%d_sanmingzhi_zhizuo.png", 0.f},     // asset-range: 1-3
    {"jiaxian%d_sanmingzhi_zhizuo", 1, 3, "_jiaxian%d_sanmingzhi_zhizuo.png", 0.f},     // asset-range: 1-3
    {"zalei%d_sanmingzhi_zhizuo", 1, 3, "_zalei%d_sanmingzhi_zhizuo.png", 0.f},         // asset-range: 1-3
    // Donut.
    {"naiyoudai%d_tiantianquan_zhizuo", 1, 3, "_naiyoudai%d_tiantianquan_zhizuo.png", 0.5f},  // asset-range: 1-3
    {"guojiangping%d_tiantianquan_zhizuo", 1, 3, "_guojiangping%d_tiantianquan_zhizuo.png",   // asset-range: 1-3
     0.5f},
    {"jianguo%d_tiantianquan_zhizuo", 1, 3, "_jianguo%d_tiantianquan_zhizuo.png", 0.f},  // asset-range: 1-3
    {"tangli%d_tiantianquan_zhizuo", 1, 3, "_tangli%d_tiantianquan_zhizuo.png", 0.f},    // asset-range: 1-3
    {"shuiguo%d_tiantianquan_zhizuo", 1, 3, "_shuiguo%d_tiantianquan_zhizuo.png", 0.f},  // asset-range: 1-3
}};

// Replaces the first "%d" by the number; a pattern without it comes back unchanged. So
// "_rou%d_shousi_zhizuo.png" with 2 gives "_rou2_shousi_zhizuo.png", while
// "shaozi1_shousi_zhizuo.png" stays as it is.
std::string withVariant(std::string_view pattern, int variant) {
    std::string out(pattern);
    std::size_t at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(variant));
    return out;
}

// Finds the row by writing out each name it covers and comparing whole names.
// "jiangpingzi2_pizza_zhizuo" matches the pizza bottle row with variant 2, whose picture is then
// "_jiangpingzi2_hanbao_zhizuo.png". `variant` is written only on a match, so callers must check
// the returned row before using it. The pointer refers to the constant table and stays valid.
const IconPictureRow* findIconRow(const std::string& name, int& variant) {
    auto matches = [&](const IconPictureRow& row) {
        for (int v = row.first; v <= row.last; ++v)
            if (withVariant(row.names, v) == name) {
                variant = v;
                return true;
            }
        return false;
    };
    for (const IconPictureRow& row : kIconPictures)
        if (matches(row)) return &row;
    return nullptr;
}

// --- the drag icon's size, by the drop target's name ---------------------------------------
constexpr std::array<std::string_view, 2> kCarriedCakes{"dangao1_1_zhizuo", "dangao1_2_zhizuo"};
// Compared as whole names. "pizza" here must not catch "pizza_bc", a finished food, or
// "pengen1_pizza_zhizuo", a topping; a search for a part of the name would take both.
constexpr std::array<std::string_view, 7> kCarriedBases{"hanbao1_1_zhizuo", "hanbao2_1_zhizuo", "hanbao1_3_zhizuo",
                                                        "hanbao2_3_zhizuo", "pizza", "tiantianquan1_1_zhizuo",
                                                        "tiantianquan2"};
// Searched for inside the name, so a name with something before or after these parts still counts
// as a finished food.
constexpr std::array<std::string_view, 6> kFinishedFoods{"hanbao_bc",     "dangao_bc", "pizza_bc",
                                                         "sanmingzhi_bc", "shousi_bc", "tiantianquan_bc"};
constexpr std::string_view kDecoration = "zhuangshi";
// These carry the turn of their place on the belt, which the icon drops.
constexpr std::array<std::string_view, 2> kUprightTools{"shaozi1shousi_zhizuo", "dao1_shousi_zhizuo"};

template <std::size_t N>
bool isOneOf(const std::string& name, const std::array<std::string_view, N>& names) {
    for (std::string_view n : names)
        if (name == n) return true;
    return false;
}

template <std::size_t N>
bool containsAny(const std::string& name, const std::array<std::string_view, N>& parts) {
    for (std::string_view p : parts)
        if (name.find(p) != std::string::npos) return true;
    return false;
}

// A finished food or a decoration keeps its own scale ratio; the room that places it reads the
// ratio back from the game state.
void scaleKeepingRatio(eng::Sprite* icon) {
    // The ratio is stored before the window scale goes in, so the reader gets the item's own
    // proportions. With scales 0.8 and 1.2 and a window scale of 0.5, the game state holds 0.8 and
    // 1.2 while the icon is drawn at 0.4 by 0.6.
    GameData* data = GameData::getInstance();
    data->setScaX(icon->getScaleX());
    data->setScaY(icon->getScaleY());
    const float s = GameOther::getWindowSmallScale();
    icon->setScale(icon->getScaleX() * s, icon->getScaleY() * s);
    // Tells that a ratio was stored for this drag; addDropIconSprite, which stores none, sets the
    // flag to false.
    data->setisScale(true);
}

}  // namespace

bool GameDropMediator::init() { return GameMediator::init(); }

// Empty hook for rooms: onDropEnd calls it at the lift, with the icon still where the finger left
// it.
void GameDropMediator::onVirtualDropEnd(eng::Touch*) {}

// --- drag protocol ---------------------------------------------------------------------------

void GameDropMediator::onBegin(eng::Touch* touch) {
    // Without a target there is nothing to carry, and startPaintStroke below reads the target's
    // name without a check of its own.
    if (!dropTargetNode_ || !touch) return;
    dropTargetNode_->setVisible(false);
    auto* source = dynamic_cast<eng::Sprite*>(dropTargetNode_.get());
    addDropIcon(source ? source->getTexture() : nullptr, touch->getLocation());
    startPaintStroke(touch);
}

void GameDropMediator::onMove(eng::Touch* touch) {
    if (!dropTargetNode_ || !dropIcon_ || !touch) return;
    // Touches come in world coordinates while the icon is a child of this layer, so the point is
    // converted first.
    dropIcon_->setPosition(convertToNodeSpace(touch->getLocation()));
}

void GameDropMediator::onDropEnd(eng::Touch* touch) {
    // A second lift while the icon is already on its way home is not a new drop.
    if (!dropTargetNode_ || !dropIcon_ || isDropIconReturning()) return;
    onVirtualDropEnd(touch);
    flyBack();
}

void GameDropMediator::onEndCallBackManural() {
    // The icon goes before the target is cleared. removeDropIcon compares the returning item with
    // the target and leaves it hidden when they are the same; with the target already cleared, an
    // item used up during its flight home would appear again.
    removeDropIcon();
    dropTargetNode_.reset();
}

void GameDropMediator::onEnd(eng::Touch*) {
    // The lift without the room's hook: the icon goes straight home. The guard keeps a second lift
    // from starting another flight.
    if (!dropTargetNode_ || !dropIcon_ || isDropIconReturning()) return;
    flyBack();
}

eng::Node* GameDropMediator::setMenuLayerTouch(MenuLayer* menuLayer, eng::Touch* touch) {
    if (!menuLayer) return nullptr;
    return menuLayer->menuButton1(touch, true, true, true);
}

void GameDropMediator::onListBegin(eng::Sprite*, int, eng::Touch*) {}

void GameDropMediator::flyBack() {
    // The item's position is in its parent's space, so it goes to world space here and into this
    // layer's space for the move. Under an unscaled, unturned parent whose origin is at (100, 0),
    // an item at (20, 30) has its home at (120, 30) in the world. An item without a parent has its
    // position taken as a world point.
    eng::Vec2 home = dropTargetNode_->getPosition();
    if (eng::Node* parent = dropTargetNode_->getParent()) home = parent->convertToWorldSpace(home);
    // Kept apart from dropTargetNode_, because a new pick-up may change the target before the icon
    // has arrived; the item to show again must still be known then.
    returnSource_ = dropTargetNode_;
    dropIcon_->runAction(eng::Sequence::create(eng::MoveTo::create(kFlyBackSeconds, convertToNodeSpace(home)),
                                               eng::CallFunc::create([this] { finishReturn(); })));
}

void GameDropMediator::finishReturn() {
    // Taken out of the member first, so the flight counts as over and a later removeDropIcon does
    // not show the item a second time.
    eng::RefPtr<eng::Node> source = std::move(returnSource_);
    if (dropIcon_) {
        dropIcon_->removeFromParent();
        dropIcon_ = nullptr;
    }
    if (!source) return;
    source->setVisible(true);
    // Clears the target only if it is still the item that came home; an item picked up in the
    // meantime stays the target.
    if (dropTargetNode_ == source.get()) dropTargetNode_.reset();
}

void GameDropMediator::removeDropIcon() {
    // An icon cut short on its way home still gives its item back, unless that item is the one
    // being picked up now.
    if (eng::RefPtr<eng::Node> source = std::move(returnSource_); source && source.get() != dropTargetNode_.get())
        source->setVisible(true);
    if (dropIcon_) {
        dropIcon_->removeFromParent();
        dropIcon_ = nullptr;
    }
}

// --- drag icons ------------------------------------------------------------------------------

std::string GameDropMediator::getDropIconPicture(const std::string& name) {
    // Returns an empty string for a name outside the table; addDropIcon copies the item's own
    // sprite in that case.
    int variant = 0;
    const IconPictureRow* row = findIconRow(name, variant);
    return row ? withVariant(row->picture, variant) : std::string();
}

void GameDropMediator::addDropIcon(eng::Texture* texture, const eng::Vec2& location) {
    // Both icon builders clear the earlier icon first, so at most one icon is carried at a time.
    // The call does nothing when no icon and no return are pending.
    removeDropIcon();
    if (!dropTargetNode_) return;
    const std::string name = dropTargetNode_->getName();
    if (name.empty()) return;

    // The picture is chosen in order: the table's, then a copy of the item if it is a sprite, then
    // the given texture. onBegin does not get as far as the texture, since it passes one only for
    // a sprite; that way serves callers whose item is another kind of node.
    eng::Sprite* icon = nullptr;
    int variant = 0;
    if (const IconPictureRow* row = findIconRow(name, variant)) {
        icon = eng::Sprite::create(withVariant(row->picture, variant));
        // Runs as an action on the icon itself, so the tilt goes on while onMove changes the
        // position.
        if (row->turnSeconds > 0.f) icon->runAction(eng::RotateTo::create(row->turnSeconds, 45.f));
    } else if (auto* sprite = dynamic_cast<eng::Sprite*>(dropTargetNode_.get())) {
        icon = cloneSprite(sprite);
    } else if (texture) {
        icon = eng::Sprite::createWithTexture(texture);
    }
    if (!icon) {
        eng::logWarning("drag", "no drag icon for \"" + name + "\": it is no sprite");
        return;
    }

    const float small = GameOther::getWindowSmallScale();
    if (isOneOf(name, kCarriedCakes)) {
        // The item's own scale counts here: at scale 1 with a small window scale of 0.5, a cake is
        // carried at 0.3.
        icon->setScale(small * (icon->getScale() * 0.6f));
    } else if (isOneOf(name, kCarriedBases)) {
        // Adds a fixed 0.1 to the item's scale before the window scale: 1 becomes 1.1, and 0.55 at
        // a window scale of 0.5.
        icon->setScale(small * (icon->getScale() + 0.1f));
    } else if (containsAny(name, kFinishedFoods)) {
        scaleKeepingRatio(icon);
    } else if (name.find(kDecoration) != std::string::npos) {
        // The copy keeps its source's anchor, so it is reset here to let the finger hold the
        // decoration by its middle.
        icon->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        scaleKeepingRatio(icon);
    } else {
        if (isOneOf(name, kUprightTools)) icon->setRotation(0.f);
        // Replaces any scale copied from the item. Icons with a picture from the table end up here
        // too, as none of their names fits a group above.
        icon->setScale(GameOther::getWindowBigScale());
    }

    addChild(icon, kDropIconZ);
    icon->setPosition(convertToNodeSpace(location));
    icon->setName(name);
    dropIcon_ = icon;
}

void GameDropMediator::addDropIconSprite(eng::Sprite* listSprite, const eng::Vec2& location) {
    // Works from the list's sprite alone and does not touch dropTargetNode_. Names outside the
    // three groups leave no icon at all, though the earlier one is already gone.
    removeDropIcon();
    if (!listSprite) return;
    const std::string name = listSprite->getName();
    const float small = GameOther::getWindowSmallScale();
    float scale = 0.f;
    bool upsideDown = true;  // captured pictures are stored bottom row first
    // Must come before the finished foods, whose list also holds "shousi_bc"; otherwise sushi
    // would get 0.5 in place of 0.7.
    if (name.find("shousi_bc") != std::string::npos) {
        scale = small * 0.7f;
    } else if (containsAny(name, kFinishedFoods)) {
        scale = small * 0.5f;
    } else if (name.find(kDecoration) != std::string::npos) {
        scale = GameOther::getWindowBigScale() * 1.1f;
        upsideDown = false;
    } else {
        return;
    }
    eng::Sprite* icon = eng::Sprite::createWithTexture(listSprite->getTexture());
    addChild(icon, kListDropIconZ);
    icon->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    icon->setPosition(convertToNodeSpace(location));
    icon->setScale(scale);
    // Turns the picture upright by a negative vertical scale. It has to follow setScale, which
    // sets both axes and would undo it. A cake at a window scale of 0.5 ends at 0.25 by -0.25.
    if (upsideDown) icon->setScaleY(-icon->getScaleY());
    icon->setName(name);
    dropIcon_ = icon;
    GameData::getInstance()->setisScale(false);
}

eng::Sprite* GameDropMediator::cloneSprite(eng::Sprite* sprite) {
    // The flattening copy without parts gives the picture, turn, flips and anchor; this one also
    // keeps the horizontal scale, leaves the copy unnamed (a name lookup beside the source must
    // still find the source) and copies the children one level deep as they stand.
    eng::Sprite* copy = GameOther::cloneSprite(sprite, 0);
    if (!copy) return nullptr;
    copy->setName("");
    copy->setScaleX(sprite->getScaleX());
    // Only sprite children are copied; other nodes are skipped, and so is whatever hangs below a
    // child.
    for (eng::Node* node : sprite->getChildren()) {
        auto* child = dynamic_cast<eng::Sprite*>(node);
        if (!child) continue;
        eng::Sprite* part = eng::Sprite::createWithTexture(child->getTexture());
        part->setName(child->getName());
        part->setRotation(child->getRotation());
        part->setPosition(child->getPosition());
        part->setScale(child->getScale());
        part->setAnchorPoint(child->getAnchorPoint());
        part->setVisible(child->isVisible());
        part->setFlippedX(child->isFlippedX());
        copy->addChild(part);
    }
    return copy;
}

void GameDropMediator::yanhuaParticleEffect(eng::Node* node, const eng::Vec2& position) {
    if (!node) return;
    // The firework is the same file on every platform; it stays until its node goes.
    eng::ParticleSystem* burst = eng::ParticleSystem::create("cloth_stars.plist");
    node->addChild(burst, kFireworkZ);
    burst->setScale(GameOther::getWindowSmallScale());
    burst->setPosition(position);
    GameSoundManager::getInstance()->playEffect("buttonclothes.mp3");
}

// --- paint strokes ---------------------------------------------------------------------------

eng::Node* GameDropMediator::getSharedUINode() const {
    // Looks for the GameMain that owns the layout: first this object itself, then the nodes beside
    // it under the same parent. The result is null when neither is one, or when this node has no
    // parent yet, so callers check it.
    if (auto* self = dynamic_cast<const GameMain*>(this)) return self->getUINode();
    if (eng::Node* parent = getParent())
        for (eng::Node* sibling : parent->getChildren())
            if (auto* main = dynamic_cast<GameMain*>(sibling)) return main->getUINode();
    return nullptr;
}

void GameDropMediator::startPaintStroke(eng::Touch* touch) {
    // Most of the decision lies in the table: an item without a row there is simply dragged, with
    // no stroke.
    const std::optional<StrokeStart> row = findStrokeStart(dropTargetNode_->getName());
    if (!row) return;
    // The last part of the path is the layer's own name. initMianmo, initNaiYou and initGuoJiang
    // need only that, as they build the rest from their dish; initTumo gets a sprite found by the
    // row's full path.
    const std::string& layer = row->layerPath.back();
    switch (row->operation) {
    case StrokeStartOperation::initMianmo:
        initMianmo(layer, row->canvas, row->paint, row->type, row->radius, row->isAuto, touch);
        break;
    case StrokeStartOperation::initNaiYou:
        initNaiYou(layer, row->canvas, row->paint, row->type, row->radius, row->isAuto, touch);
        break;
    case StrokeStartOperation::initGuoJiang:
        initGuoJiang(layer, row->canvas, row->paint, row->type, row->radius, row->isAuto, touch);
        break;
    case StrokeStartOperation::initTumo:
        if (eng::Node* ui = getSharedUINode())
            initTumo(findStrokeLayer(ui, *row), row->canvas, row->paint, row->type, row->radius, row->isAuto,
                     touch);
        else
            eng::logError("paint", "no shared UI layout to paint on");
        break;
    }
}

void GameDropMediator::initNamedLayer(const char* dish, const std::string& layerName, const std::string& canvas,
                                      const std::string& paint, DRAWTYPE type, int radius, bool isAuto,
                                      eng::Touch* touch) {
    eng::Node* ui = getSharedUINode();
    if (!ui) {
        eng::logError("paint", "no shared UI layout to paint on");
        return;
    }
    // Builds the path from the dish name: "dangao" with layer "guojiang" gives dangao, 2, dangao,
    // guojiang, starting at the shared layout. The record serves only to find the layer; initTumo
    // makes its own for the stroke.
    StrokeStart path{StrokeStartOperation::initMianmo, {dish, "2", dish, layerName}, canvas, paint, radius, type,
                     isAuto, ""};
    initTumo(findStrokeLayer(ui, path), canvas, paint, type, radius, isAuto, touch);
}

void GameDropMediator::initMianmo(const std::string& layerName, const std::string& canvas, const std::string& paint,
                                  DRAWTYPE type, int radius, bool isAuto, eng::Touch* touch) {
    initNamedLayer("hanbao", layerName, canvas, paint, type, radius, isAuto, touch);
}

void GameDropMediator::initNaiYou(const std::string& layerName, const std::string& canvas, const std::string& paint,
                                  DRAWTYPE type, int radius, bool isAuto, eng::Touch* touch) {
    initNamedLayer("dangao", layerName, canvas, paint, type, radius, isAuto, touch);
}

void GameDropMediator::initGuoJiang(const std::string& layerName, const std::string& canvas,
                                    const std::string& paint, DRAWTYPE type, int radius, bool isAuto,
                                    eng::Touch* touch) {
    // Uses the cake's path just as initNaiYou does; the two differ only in the layer name and
    // brush values they are given.
    initNamedLayer("dangao", layerName, canvas, paint, type, radius, isAuto, touch);
}

void GameDropMediator::initTumo(eng::Sprite* layerSprite, const std::string& canvas, const std::string& paint,
                                DRAWTYPE type, int radius, bool isAuto, eng::Touch* touch) {
    // A layer that was not found ends here quietly: no stroke starts, and the drag goes on with
    // its icon.
    if (!layerSprite || !touch) return;
    // The layer path stays empty because the sprite is already at hand and is passed beside the
    // record. The touch point goes on in world coordinates.
    StrokeStart stroke{StrokeStartOperation::initTumo, {}, canvas, paint, radius, type, isAuto, ""};
    beginStroke(stroke, layerSprite, touch->getLocation());
}
