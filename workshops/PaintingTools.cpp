/*
 * Finds a tool's row in a table by node name and carries out the two ways of using it. A dragged
 * tool goes through paint(), which turns the finger's position into a nozzle point and hands it to
 * the shared DrawImageManager as a stroke. A tapped tool goes through fly(), sendAway() and
 * land(), in that order; they share flying_ and flyingRow_, and isOut() is read from flying_ and
 * growingBack_. No step starts the next by itself: the room does that from the callbacks it passes
 * in.
 */
#include "workshops/PaintingTools.h"

#include <algorithm>

#include "framework/GameDropMediator.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "paint/DrawImageManager.h"
#include "platform/Actions.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"
#include "platform/Touch.h"
#include "workshops/WorkshopKit.h"

namespace {

constexpr const char* kLogTag = "workshop";

// The default picture of a tool off the belt: "spoon" gives "_spoon.png".
std::string carriedPicture(const std::string& name) { return "_" + name + ".png"; }

}  // namespace

// The first row with the name wins. The pointer leads into the table behind tools_, which is only
// a view, so that table must outlive its users.
const PaintingTool* PaintingTools::find(const std::string& name) const {
    for (const PaintingTool& t : tools_)
        if (name == t.name) return &t;
    return nullptr;
}

// --- pulled out -----------------------------------------------------------------------------

eng::Vec2 PaintingTools::nozzlePoint(const eng::Vec2& touchLocation, const eng::Sprite* icon, const eng::Vec2& nozzle) {
    if (!icon) return touchLocation;
    // Both offsets are measured from the height; the width plays no part. At height 200, scale 1
    // and nozzle (0.7, 0.7), half is 100 and the point lies 70 to the left of the finger and 70
    // below it.
    const float half = icon->getContentSize().height * 0.5f;
    const auto [sx, sy] = GameOther::getNodeToParentScale(icon);
    return touchLocation - eng::Vec2(half * nozzle.x * sx, half * nozzle.y * sy);
}

void PaintingTools::paint(GameDropMediator* room, eng::Node* dishGroup, eng::Touch* touch) const {
    // Each lookup gives null when the one before it did, so the single test below covers them all:
    // a layer proves that there is a tool and a dragged node.
    eng::Sprite* icon = room ? room->getDropIcon() : nullptr;
    eng::Node* dragged = room ? room->getDropTargetNode() : nullptr;
    const PaintingTool* tool = dragged ? find(dragged->getName()) : nullptr;
    eng::Node* layer = tool ? GameReaderManager::getNodeFromParent(dishGroup, tool->layer) : nullptr;
    if (!icon || !layer || !touch) return;
    const eng::Vec2 brush = nozzlePoint(touch->getLocation(), icon, tool->nozzle);
    DrawImageManager::getInstance()->onMovedTouch(layer->convertToNodeSpace(brush), true);
    // Repeated calls during one drag would stack sequences on the icon, so the next squeeze starts
    // only when none of its actions is running.
    if (!tool->squeezed || icon->getNumberOfRunningActions() != 0) return;
    auto show = [](std::string picture) {
        return eng::CallFuncN::create([picture](eng::Node* n) { WorkshopKit::setPicture(n, picture); });
    };
    const std::string held = tool->held ? tool->held : carriedPicture(dragged->getName());
    icon->runAction(eng::Sequence::create(eng::DelayTime::create(1.f), show(held),
                                          eng::DelayTime::create(0.5f), show(tool->squeezed)));
}

// --- layers ---------------------------------------------------------------------------------

void PaintingTools::resetLayer(eng::Sprite* layer, const std::string& canvas) {
    if (!layer) return;
    layer->setTexture(canvas);
    DrawImageManager::getInstance()->initDrawImage(canvas);
}

void PaintingTools::resetLayerOnLeaving(const eng::Node* room, eng::Sprite* layer, const std::string& canvas) {
    if (layer) layer->setTexture(canvas);
    DrawImageManager* surface = DrawImageManager::_s_instance;
    // Two nodes without a parent would compare equal, hence the separate test that the surface has
    // one.
    if (room && surface && surface->getParent() && surface->getParent() == room->getParent())
        surface->initDrawImage(canvas);
}

void PaintingTools::fillLayer(eng::Sprite* layer, const std::string& canvas, const std::string& picture,
                              float fadeSeconds) {
    if (!layer) return;
    // The reset comes first: it restarts the surface on this canvas, whose image is then fetched
    // and overwritten.
    resetLayer(layer, canvas);
    // The canvas holds the whole picture too: a later stroke then paints over it, rather than
    // bringing back the bare canvas with only that stroke on it.
    eng::Image* pixels = DrawImageManager::getInstance()->getInitImageIcon(canvas);
    const eng::RefPtr<eng::Image> whole(eng::Image::createFromFile(eng::assetPath(picture)));
    // The pixel buffer is replaced while the image keeps its width and height, so only a picture
    // of exactly the canvas size may go in. On a mismatch the layer still fades in the picture,
    // but the canvas image is left as it was.
    if (pixels && !whole->empty() && whole->getWidth() == pixels->getWidth() &&
        whole->getHeight() == pixels->getHeight())
        pixels->pixels() = whole->pixels();
    else
        eng::logError(kLogTag, "\"" + picture + "\" does not fit the canvas \"" + canvas + "\"");
    layer->setTexture(picture);
    layer->setVisible(true);
    layer->setOpacity(0);
    layer->runAction(eng::FadeTo::create(fadeSeconds, 255));
}

void PaintingTools::fill(eng::Node* dishGroup, const eng::Node* tool) const {
    const PaintingTool* row = tool ? find(tool->getName()) : nullptr;
    if (!row) return;
    fillLayer(GameReaderManager::getSpriteFromParent(dishGroup, row->layer), row->canvas, row->fullPicture,
              row->fadeSeconds);
}

// --- tapped ---------------------------------------------------------------------------------

void PaintingTools::fly(eng::Node* stage, eng::Node* tool, std::function<void()> atFirstPoint,
                        std::function<void()> atLastPoint, const std::string& picture) {
    const PaintingTool* row = tool ? find(tool->getName()) : nullptr;
    if (!stage || !row || !row->path) return;
    // A row may ask for more points than its path has: 6 asked of a path of 4 flies 4.
    const std::size_t points = std::min(row->pathPoints, row->path->size());
    if (points == 0) return;
    tool->setVisible(false);
    // A tap kept during an earlier flight must not act after this one.
    keptTap_.reset();
    // sendAway() and land() take the turn and the pop values from this row, so it stays set until
    // land() clears it.
    flyingRow_ = row;
    flying_ = eng::Sprite::create(picture.empty() ? carriedPicture(row->name) : picture);
    flying_->setPosition(tool->getPosition());
    flying_->setRotation(row->flightTurn);
    stage->addChild(flying_, kFlyingZ);
    std::vector<eng::FiniteTimeAction*> steps;
    steps.push_back(eng::MoveTo::create(0.5f, (*row->path)[0]));
    // With 3 points the first callback runs after 0.5 s and the last after 1.5 s. With a single
    // point both run after 0.5 s, in this order.
    steps.push_back(eng::CallFunc::create(std::move(atFirstPoint)));
    for (std::size_t i = 1; i < points; ++i) steps.push_back(eng::MoveTo::create(0.5f, (*row->path)[i]));
    steps.push_back(eng::CallFunc::create(std::move(atLastPoint)));
    flying_->runAction(eng::Sequence::createWithVector(steps));
}

void PaintingTools::sendAway(std::function<void()> gone) {
    // With no copy in flight `gone` is dropped, not run.
    if (!flying_) return;
    eng::FiniteTimeAction* leave = eng::MoveBy::create(0.5f, {500.f, 0.f});
    eng::FiniteTimeAction* done = eng::CallFunc::create(std::move(gone));
    if (flyingRow_ && !flyingRow_->turnsAway)
        flying_->runAction(eng::Sequence::create(leave, done));
    else
        flying_->runAction(eng::Sequence::create(eng::RotateTo::create(0.5f, 180.f), leave, done));
}

void PaintingTools::land(eng::Node* tool, std::function<void()> back) {
    // Read before flyingRow_ is cleared below; without a row the tool pops to scale 1 in 0.2 s.
    const float scale = flyingRow_ ? flyingRow_->popScale : 1.f;
    const float seconds = flyingRow_ ? flyingRow_->popSeconds : 0.2f;
    if (flying_) {
        flying_->removeFromParent();
        flying_ = nullptr;
    }
    flyingRow_ = nullptr;
    // Takes over from flying_, so isOut() stays true until the tool has grown back.
    growingBack_ = tool != nullptr;
    WorkshopKit::popBack(tool, scale, seconds, [this, back = std::move(back)] {
        // Cleared before `back` runs, so `back` already finds isOut() false.
        growingBack_ = false;
        if (back) back();
    });
}

void PaintingTools::keepTap(const eng::Vec2& at) {
    if (isOut()) keptTap_ = at;
}

std::optional<eng::Vec2> PaintingTools::takeKeptTap() {
    std::optional<eng::Vec2> at = keptTap_;
    keptTap_.reset();
    return at;
}
