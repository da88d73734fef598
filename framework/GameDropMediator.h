// The room base with the drag-and-drop machinery every room shares: the room picks the item the
// finger holds (the drop target); the base hides it, shows a floating copy (the drag icon) under
// the finger and either lets the room consume it or flies the copy home.
//
// States: idle (no drop target, no icon) -> onBegin -> dragging (target hidden, icon shown);
// dragging -> onEndCallBackManural -> idle with the target left hidden (the room took it);
// dragging -> onDropEnd / onEnd -> returning (icon flies home in 0.3 s) -> idle, target shown.
#pragma once

#include <string>

#include "framework/GameMediator.h"
#include "paint/DrawTypes.h"
#include "platform/Ref.h"
#include "platform/Types.h"

namespace eng {
class Sprite;
class Texture;
}  // namespace eng

class MenuLayer;

class GameDropMediator : public GameMediator {
public:
    bool init() override;

    virtual eng::Node* getClickTargetNode() const { return clickTargetNode_; }
    virtual void setClickTargetNode(eng::Node* n) { clickTargetNode_ = n; }
    virtual eng::Node* getDropTargetNode() const { return dropTargetNode_.get(); }
    virtual void setDropTargetNode(eng::Node* n) { dropTargetNode_ = n; }
    virtual int getPageMaxNum() const { return pageMaxNum_; }
    virtual void setPageMaxNum(int n) { pageMaxNum_ = n; }
    // The room's reaction to an item dropped without being consumed.
    virtual void onVirtualDropEnd(eng::Touch* touch);

    eng::Sprite* getDropIcon() const { return dropIcon_; }
    // True while the icon is flying home.
    bool isDropIconReturning() const { return returnSource_.get() != nullptr; }

    // --- the drag protocol, called by the rooms ------------------------------------------
    // Starts a drag of the drop target: hides it, shows the drag icon at the touch and, for a
    // painting tool, starts its paint stroke. Nothing without a drop target.
    void onBegin(eng::Touch* touch);
    // Keeps the icon under the finger.
    void onMove(eng::Touch* touch);
    // The finger lifted and the room did not take the item: the room's onVirtualDropEnd, then the
    // icon flies home.
    void onDropEnd(eng::Touch* touch);
    // The room took the dragged item: the icon goes, the drop target is cleared, the item stays
    // hidden (showing or moving it is the room's business).
    void onEndCallBackManural();
    // The touch was cancelled: the icon flies home.
    void onEnd(eng::Touch* touch);
    // Hands a touch-down the room's own items did not take to the menu bar; returns what
    // menuButton1 returns (null: not for the bar).
    eng::Node* setMenuLayerTouch(MenuLayer* menuLayer, eng::Touch* touch);
    // Drag icon for a drag out of the scrolling icon list (finished foods and decorations).
    void addDropIconSprite(eng::Sprite* listSprite, const eng::Vec2& location);
    // A list drag started; no list item of this game needs anything here.
    void onListBegin(eng::Sprite* listSprite, int index, eng::Touch* touch);

    // Makes the drag icon for the drop target (picture and size by its name) at a window point.
    // The texture is used for a drop target that is no sprite.
    void addDropIcon(eng::Texture* texture, const eng::Vec2& location);
    // The picture the drag icon of a drop target of that name shows; empty when the icon is a
    // copy of the item itself.
    static std::string getDropIconPicture(const std::string& name);
    // A one-level copy of a sprite for the drag icon: the sprite's own texture, turn, flips,
    // anchor and scales, and each direct sprite child as it stands.
    eng::Sprite* cloneSprite(eng::Sprite* sprite);

    // A firework burst ("cloth_stars.plist") added to the node at the position, with its sound.
    void yanhuaParticleEffect(eng::Node* node, const eng::Vec2& position);

    // --- paint strokes of the painting tools ---------------------------------------------
    // The first three find the layer sprite by name under "hanbao"/"2"/"hanbao",
    // "dangao"/"2"/"dangao" and "dangao"/"2"/"dangao" of the shared UI; initTumo is handed it.
    // Each attaches the stroke and starts it at the touch.
    void initMianmo(const std::string& layerName, const std::string& canvas, const std::string& paint,
                    DRAWTYPE type, int radius, bool isAuto, eng::Touch* touch);
    void initNaiYou(const std::string& layerName, const std::string& canvas, const std::string& paint,
                    DRAWTYPE type, int radius, bool isAuto, eng::Touch* touch);
    void initGuoJiang(const std::string& layerName, const std::string& canvas, const std::string& paint,
                      DRAWTYPE type, int radius, bool isAuto, eng::Touch* touch);
    void initTumo(eng::Sprite* layerSprite, const std::string& canvas, const std::string& paint, DRAWTYPE type,
                  int radius, bool isAuto, eng::Touch* touch);

    static constexpr float kFlyBackSeconds = 0.3f;
    static constexpr int kDropIconZ = 2;
    static constexpr int kListDropIconZ = 1;
    static constexpr int kFireworkZ = 100;

protected:
    // The shared UI layout of this room's scene (the layer the paint strokes look in); null when
    // the room is not in a room scene.
    eng::Node* getSharedUINode() const;

    eng::Sprite* dropIcon_ = nullptr;  // a child of the room while shown
    int unused_ = 0;
    eng::Node* clickTargetNode_ = nullptr;
    // Held: a room that removes the item in mid-drag leaves the drag to end safely.
    eng::RefPtr<eng::Node> dropTargetNode_;
    int pageMaxNum_ = 0;  // set by every room that pages

private:
    void removeDropIcon();
    void flyBack();
    void finishReturn();
    void startPaintStroke(eng::Touch* touch);
    void initNamedLayer(const char* dish, const std::string& layerName, const std::string& canvas,
                        const std::string& paint, DRAWTYPE type, int radius, bool isAuto, eng::Touch* touch);

    // The item whose icon is flying home; shown again when the flight ends or is cut short.
    eng::RefPtr<eng::Node> returnSource_;
};
