/*
 * Turns the name of a dragged tool node into a stroke description and starts that stroke on a
 * layer sprite. A constant table holds one row per group of numbered tools; findStrokeStart
 * rebuilds node names from it and copies the matching row into a StrokeStart that owns its
 * strings. findStrokeLayer walks that description's path to a sprite, and its result, null
 * included, can go straight into beginStroke, which hands both to the DrawImageManager instance.
 */
#include "paint/StrokeStartTable.h"

#include <array>
#include <string_view>

#include "paint/DrawImageManager.h"
#include "platform/Log.h"
#include "platform/Sprite.h"

namespace {

struct ToolRow {
    std::string_view prefix, suffix;  // tool node name = prefix + variant number + suffix
    StrokeStartOperation operation;
    std::array<std::string_view, 4> layerPath;
    std::string_view canvas;
    std::array<std::string_view, 3> paints;  // by variant 1, 2, 3
    // Bounds both the names tried and the reads of paints, so it must not exceed 3; slots beyond
    // it are never read.
    int variants;
    int radius;
};

using Op = StrokeStartOperation;

// The jam bottles of the cake paint in the reverse order of their numbers.
constexpr std::array<ToolRow, 8> kRows{{
    {"jiangpingzi", "_hanbao_zhizuo", Op::initMianmo, {"hanbao", "2", "hanbao", "jiang"}, "jiangtouming.png",
     {"jiang1_hanbao_zhizuo.png", "jiang2_hanbao_zhizuo.png", "jiang3_hanbao_zhizuo.png"}, 3, 25},
    {"naiyoudai", "_dangao_zhizuo", Op::initNaiYou, {"dangao", "2", "dangao", "tumo"}, "naiyoutouming.png",
     {"tumo1_dangao_zhizuo.png", "tumo2_dangao_zhizuo.png", "tumo3_dangao_zhizuo.png"}, 3, 35},
    {"guojiangping", "_dangao_zhizuo", Op::initGuoJiang, {"dangao", "2", "dangao", "guojiang"},
     "guojiangtouming.png",
     {"guojiang3_dangao_zhizuo.png", "guojiang2_dangao_zhizuo.png", "guojiang1_dangao_zhizuo.png"}, 3, 25},
    {"shua_jiangliao", "_pizza", Op::initTumo, {"pizza", "1", "pizza", "jiangliao"}, "PizzaJiangLiangTouoMing.png",
     {"jiangliao1_pizza_zhizuo.png", "jiangliao2_pizza_zhizuo.png", "jiangliao3_pizza_zhizuo.png"}, 3, 25},
    {"jiangpingzi", "_pizza_zhizuo", Op::initTumo, {"pizza", "1", "pizza", "shalajiang"}, "shalajiangtouming.png",
     {"shalajiang1_pizza_zhizuo.png", "shalajiang2_pizza_zhizuo.png", "shalajiang3_pizza_zhizuo.png"}, 3, 25},
    {"shaozi", "_shousi_zhizuo", Op::initTumo, {"shousi", "1", "mi_shousi_zhizuo", ""},
     "mi_shousi_zhizuoTouMing.png", {"mi_shousi_zhizuo.png", "", ""}, 1, 25},
    {"naiyoudai", "_tiantianquan_zhizuo", Op::initTumo, {"tiantianquan", "2", "tiantianquan", "tumo"},
     "naiyoutumotouoming.png",
     {"tumo1_tiantianquan_zhizuo.png", "tumo2_tiantianquan_zhizuo.png", "tumo3_tiantianquan_zhizuo.png"}, 3, 25},
    {"guojiangping", "_tiantianquan_zhizuo", Op::initTumo, {"tiantianquan", "2", "tiantianquan", "guojiang"},
     "tiantianquanguojiangtouming.png",
     {"guojiang1_tiantianquan_zhizuo.png", "guojiang2_tiantianquan_zhizuo.png",
      "guojiang3_tiantianquan_zhizuo.png"},
     3, 25},
}};

}  // namespace

std::optional<StrokeStart> findStrokeStart(const std::string& name) {
    for (const ToolRow& row : kRows) {
        for (int v = 1; v <= row.variants; ++v) {
            std::string tool(row.prefix);
            // The number is a single character, so variant 2 of the jam row for pizza gives
            // jiangpingzi2_pizza_zhizuo.
            tool += static_cast<char>('0' + v);
            tool += row.suffix;
            // The whole name must match, because jiangpingzi, naiyoudai and guojiangping each head
            // two rows that differ only in the suffix.
            if (tool != name) continue;
            // Variants count from 1 and paints from 0: guojiangping1_dangao_zhizuo takes
            // paints[0], which is guojiang3_dangao_zhizuo.png.
            StrokeStart start{row.operation, {}, std::string(row.canvas), std::string(row.paints[v - 1]),
                              row.radius, COPY, true, ""};
            // Shorter paths leave blank slots, which must not reach findStrokeLayer as child
            // names; the shaozi row yields three names.
            for (std::string_view part : row.layerPath)
                if (!part.empty()) start.layerPath.emplace_back(part);
            return start;
        }
    }
    return std::nullopt;
}

eng::Sprite* findStrokeLayer(eng::Node* uiNode, const StrokeStart& row) {
    eng::Node* node = uiNode;
    std::string path;
    for (const std::string& name : row.layerPath) {
        // The path grows before the lookup, so the log line ends with the name that failed, such
        // as hanbao/2. A null uiNode fails at the first name.
        path += path.empty() ? name : "/" + name;
        node = node ? node->getChildByName(name) : nullptr;
        if (!node) {
            eng::logError("paint", "no painting layer at " + path);
            return nullptr;
        }
    }
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (!sprite) eng::logError("paint", "painting layer " + path + " is not a sprite");
    return sprite;
}

void beginStroke(const StrokeStart& row, eng::Sprite* layer, const eng::Vec2& touchLocation) {
    if (!layer) return;
    DrawImageManager* surface = DrawImageManager::getInstance();
    // The stroke is attached before its first touch is passed on, and that touch is converted from
    // window space to the layer's own space.
    surface->addDrawImage(layer, row.canvas, row.paint, row.mask, row.type, row.radius, row.isAuto);
    surface->onBeganTouch(layer->convertToNodeSpace(touchLocation));
}
