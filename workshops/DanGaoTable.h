// The cake room's names and numbers: its work table, the oven's places, the tapped-tool path,
// the painting tools and the topping groups.
#pragma once

#include <vector>

#include "platform/Types.h"
#include "workshops/PaintingTools.h"
#include "workshops/Toppings.h"

namespace cake {

inline constexpr const char* kDish = "dangao";
inline constexpr int kPageCount = 5;

// The work table, below the dish stage.
inline constexpr const char* kPlate = "panzi_zhizuo";
inline constexpr const char* kStand = "dangao2";
inline constexpr const char* kShadow = "dangao_yingzi_zhizuo";
inline constexpr const char* kOvenInside = "dangao";
inline constexpr const char* kTin = "dangao1_1_zhizuo";
inline constexpr const char* kBakedCake = "dangao1_2_zhizuo";

// Every node the room uses, for the log line at start.
inline const std::vector<std::string> kRequiredNodes = {
    "1/panzi_zhizuo", "1/dangao2/dangao1_1_zhizuo", "1/dangao2/dangao1_2_zhizuo", "1/dangao_yingzi_zhizuo",
    "1/dangao/dangao1_1_zhizuo", "1/dangao/dangao1_2_zhizuo", "1/kaoxiang1_1_pizza_zhizuo",
    "1/kaoxiang1_2_pizza_zhizuo", "1/kaiguan_pizza_zhizuo", "1/close_pizza_zhizuo", "1/open_pizza_zhizuo",
    "2/dangao/dangao1_2_zhizuo", "2/dangao/tumo", "2/dangao/guojiang", "2/dangao/jianguo", "2/dangao/tangguo",
    "2/dangao/shuiguo"};

// Where the work table stands after the opening, and when decorating.
inline constexpr eng::Vec2 kPlatePlace{575.f, 325.5f};
inline constexpr eng::Vec2 kStandPlace{572.f, 371.5f};
inline constexpr eng::Vec2 kShadowPlace{575.f, 300.f};
inline constexpr eng::Vec2 kOvenPlace{249.5f, 686.f};
inline constexpr eng::Vec2 kDoorPlace{204.f, 527.5f};
inline constexpr eng::Vec2 kSwitchPlace{439.f, 555.5f};
inline constexpr eng::Vec2 kPlateDecorating{379.5f, 507.5f};
inline constexpr eng::Vec2 kStandDecorating{369.5f, 605.f};
inline constexpr eng::Vec2 kShadowDecorating{369.5f, 457.f};
inline constexpr float kFromRight = 1000.f;
// The arrow on the switch rises up and to the right of it.
inline constexpr eng::Vec2 kSwitchArrowRise{15.f, 35.f};

// The zig-zag of a tapped tool over the cake; jam bottles fly the first five points.
inline const std::vector<eng::Vec2> kToolPath = {{522.32f, 866.88f}, {355.92f, 836.24f}, {622.6f, 815.82f},
                                                 {356.13f, 761.36f}, {523.61f, 657.95f}, {526.56f, 520.51f}};

inline const PaintingTool kPaintingTools[] = {
    {"naiyoudai1_dangao_zhizuo", "tumo", "naiyoutouming.png", "tumo1_dangao_zhizuo.png",
     "_naiyoudai1_2_dangao_zhizuo.png", &kToolPath, 6},
    {"naiyoudai2_dangao_zhizuo", "tumo", "naiyoutouming.png", "tumo2_dangao_zhizuo.png",
     "_naiyoudai2_2_dangao_zhizuo.png", &kToolPath, 6},
    {"naiyoudai3_dangao_zhizuo", "tumo", "naiyoutouming.png", "tumo3_dangao_zhizuo.png",
     "_naiyoudai3_2_dangao_zhizuo.png", &kToolPath, 6},
    // Bottle 1 holds the jam of picture 3, bottle 3 that of picture 1.
    {"guojiangping1_dangao_zhizuo", "guojiang", "guojiangtouming.png", "guojiang3_dangao_zhizuo.png",
     "_guojiangping1_2_dangao_zhizuo.png", &kToolPath, 5},
    {"guojiangping2_dangao_zhizuo", "guojiang", "guojiangtouming.png", "guojiang2_dangao_zhizuo.png",
     "_guojiangping2_2_dangao_zhizuo.png", &kToolPath, 5},
    {"guojiangping3_dangao_zhizuo", "guojiang", "guojiangtouming.png", "guojiang1_dangao_zhizuo.png",
     "_guojiangping3_2_dangao_zhizuo.png", &kToolPath, 5},
};

inline constexpr ToppingGroup kNuts{"jianguo", "jianguo", {369.f, 597.f}};
inline constexpr ToppingGroup kSweets{"tangguo", "tangguo", {373.f, 714.5f}};
inline constexpr ToppingGroup kFruit{"shuiguo", "shuiguo", {391.f, 713.f}};
inline constexpr ToppingGroup kToppings[] = {kNuts, kSweets, kFruit};

}  // namespace cake
