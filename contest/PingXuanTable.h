// The judging contest's names and numbers: how each of the five dishes is assembled in its dish
// stage of the workshop layout for one entry (what is hidden and shown, which layer varies
// between the two entries of a round, which layers are drawn freely) and the size it is captured
// at; the podium places.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

namespace contest {

// A layer of an entry: the nodes below the dish group that show it (the sushi's seafood and sauce
// stand on four pieces) and its picture, with the variant 1..3 in place of %d.  // asset-range: 1-3
struct EntryLayer {
    std::vector<std::string> nodes;
    const char* picture;
};

// A dish part put in place for the entry, below the dish group.
struct PlacedPart {
    const char* path;
    float scale;
    eng::Vec2 position;
};

struct EntryRecipe {
    const char* stage;                  // the dish stage in the workshop layout
    const char* dishGroup;              // below the stage: the node captured
    std::vector<const char*> hidden;    // below the stage
    std::vector<const char*> shown;     // below the stage
    std::vector<PlacedPart> placed;     // below the dish group, shown
    EntryLayer varied;                  // never the same variant for both entries
    std::vector<EntryLayer> others;     // each drawn freely
    int width;                          // pixels; 0: the dish group's width
    int height;
    bool contentIsPixels;               // the target's content size is its pixel size
};

inline const std::vector<std::string> kSushiPieces = {"shousi", "shousi_Copy", "shousi_Copy_0", "shousi_Copy_1"};
inline std::vector<std::string> onSushiPieces(const char* first, const char* copies) {
    std::vector<std::string> nodes;
    for (const std::string& piece : kSushiPieces) nodes.push_back(piece + "/" + (piece == "shousi" ? first : copies));
    return nodes;
}

// Entry recipes by the round's dish type: 1 pizza, 2 cake, 3 sushi, 4 sandwich, 5 donut. Every
// recipe also hides all six dish stages and its own work table first.
inline const EntryRecipe kPizza{
    "pizza", "2/pizza", {"1", "2/pizza/panzi_zhizuo", "2/pizza/pizza1_1_zhizuo"}, {"2/pizza/pizza1_2_zhizuo"}, {},
    {{"yanrou"}, "_yanrou%d_pizza_zhizuo_2.png"},  // asset-range: 1-3
    {{{"shucaiding"}, "_shucaiding%d_pizza_zhizuo_2.png"},  // asset-range: 1-3
     {{"shucaipian"}, "_shucaipian%d_pizza_zhizuo_2.png"},  // asset-range: 1-3
     {{"peigen"}, "_pengen%d_pizza_zhizuo_2.png"},  // asset-range: 1-3
     {{"zhishi"}, "_zhishi%d_pizza_zhizuo.png"},  // asset-range: 1-3
     {{"jiangliao"}, "jiangliao%d_pizza_zhizuo.png"},  // asset-range: 1-3
     {{"shalajiang"}, "shalajiang%d_pizza_zhizuo.png"}},  // asset-range: 1-3
    0, 522, false};
inline const EntryRecipe kCake{
    "dangao", "2/dangao", {"1"}, {"2/dangao/dangao1_2_zhizuo"}, {},
    {{"guojiang"}, "guojiang%d_dangao_zhizuo.png"},  // asset-range: 1-3
    {{{"jianguo"}, "_jianguo%d_dangao_zhizuo.png"},  // asset-range: 1-3
     {{"shuiguo"}, "_shuiguo%d_dangao_zhizuo.png"},  // asset-range: 1-3
     {{"tangguo"}, "_tangguo%d_dangao_zhizuo.png"},  // asset-range: 1-3
     {{"tumo"}, "tumo%d_dangao_zhizuo.png"}},  // asset-range: 1-3
    0, 522, false};
inline const EntryRecipe kSushi{
    "shousi", "4", {"1", "2"}, {"4"}, {},
    {onSushiPieces("haixian", "haixian_Copy"), "_haixian%d_shousi_zhizuo.png"},  // asset-range: 1-3
    {{onSushiPieces("jiang", "jiang_Copy"), "jiang%d_shaozi_shousi.png"},  // asset-range: 1-3
     {{"peiliao"}, "peiliao%d_shousi_zhizuo.png"}},  // asset-range: 1-3
    788, 988, true};
inline const EntryRecipe kSandwich{
    "sanmingzhi", "2/sanmingzhi", {"1"}, {"2/sanmingzhi/mianbaopian_pan_sanmingzhi_zhizuo"},
    {{"mianbaopian2_pan_sanmingzhi_zhizuo", 1.f, {230.5f, 268.f}}},
    {{"shucai"}, "_shucai%d_sanmingzhi_zhizuo.png"},  // asset-range: 1-3
    {{{"rou"}, "_rou%d_sanmingzhi_zhizuo.png"},  // asset-range: 1-3
     {{"haixian"}, "_haixian%d_sanmingzhi_zhizuo.png"},  // asset-range: 1-3
     {{"jiaxian"}, "_jiaxian%d_sanmingzhi_zhizuo.png"},  // asset-range: 1-3
     {{"zalei"}, "_zalei%d_sanmingzhi_zhizuo.png"}},  // asset-range: 1-3
    500, 450, true};
inline const EntryRecipe kDonut{
    "tiantianquan", "2/tiantianquan", {"1"}, {"2/tiantianquan/tiantianquan1_2_zhizuo"}, {},
    {{"tumo"}, "tumo%d_tiantianquan_zhizuo.png"},  // asset-range: 1-3
    {{{"guojiang"}, "guojiang%d_tiantianquan_zhizuo.png"},  // asset-range: 1-3
     {{"jianguo"}, "_jianguo%d_tiantianquan_zhizuo.png"},  // asset-range: 1-3
     {{"tangli"}, "_tangli%d_tiantianquan_zhizuo.png"},  // asset-range: 1-3
     {{"shuiguo"}, "_shuiguo%d_tiantianquan_zhizuo.png"}},  // asset-range: 1-3
    506, 476, true};

inline const EntryRecipe* const kRecipes[] = {&kPizza, &kCake, &kSushi, &kSandwich, &kDonut};

// The room on a card for the drawn part of an entry, centred on the card's "shiwu" holder.
inline constexpr eng::Size kEntryRoom{440.f, 340.f};

// The podium's places, first to third, and the rays behind each.
inline constexpr const char* kPodiumPlaces[] = {"banjiangtai/biandang1", "banjiangtai/biandang2",
                                                "banjiangtai/biandang3"};
inline constexpr const char* kPodiumRays[] = {"banjiangtai/guang_banjiangtai_pingxuan1",
                                              "banjiangtai/guang_banjiangtai_pingxuan2",
                                              "banjiangtai/guang_banjiangtai_pingxuan3"};
// The player's own box on the podium fills this room in its place's units: a tenth more than a
// contestant's box (600 x 534).
inline constexpr eng::Size kHeroRoom{660.f, 587.f};

// The panels slide in to these places and out by this much.
inline constexpr eng::Vec2 kUpperIn{0.f, 0.f};
inline constexpr eng::Vec2 kLowerIn{0.f, -450.f};
inline constexpr float kPanelOut = 1000.f;

// Draws: the upper share's tens and units, the dish type, the contestant boxes.
inline constexpr int kTensMin = 4, kTensMax = 6;
inline constexpr int kContestantBoxes = 9;  // drawn 1..9; 10 only when both draws are equal

}  // namespace contest
