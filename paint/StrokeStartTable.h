// Which paint stroke a dragged painting tool starts: its layer, pictures and brush.
//
// The room base's drag start looks the dragged node's name up here and, for a painting tool,
// starts the stroke:
//   if (auto row = findStrokeStart(node->getName()))
//       beginStroke(*row, findStrokeLayer(uiNode, *row), touch->getLocation());
// Every row paints in COPY mode, joins touch points (IsAuto) and has no mask. The three tools of a
// row share the row's canvas, so their colours pile up on one layer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "paint/DrawTypes.h"
#include "platform/Types.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// The room base's stroke-start operation that handles the tool.
enum class StrokeStartOperation { initMianmo, initNaiYou, initGuoJiang, initTumo };

struct StrokeStart {
    StrokeStartOperation operation;
    // Child names leading from the rooms' shared UI node to the layer sprite (the last name).
    std::vector<std::string> layerPath;
    std::string canvas;  // the layer's transparent canvas picture
    std::string paint;   // the picture this tool paints
    int radius;
    DRAWTYPE type = COPY;
    bool isAuto = true;
    std::string mask;  // empty: no mask
};

// The stroke the tool node of that name starts, or nothing for a node that is no painting tool.
std::optional<StrokeStart> findStrokeStart(const std::string& toolNodeName);

// Follows the row's layer path down from the shared UI node; null (with one log line) when a node
// on the way is missing or the last one is not a sprite.
eng::Sprite* findStrokeLayer(eng::Node* uiNode, const StrokeStart& row);

// Attaches the row's stroke to the layer sprite and starts it at a touch location in window space.
void beginStroke(const StrokeStart& row, eng::Sprite* layer, const eng::Vec2& touchLocation);
