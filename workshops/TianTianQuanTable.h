// The donut room's names and numbers: its work table, the places of the opening and of
// decorating, the tapped-tool path, the painting tools and the topping groups.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"
#include "workshops/PaintingTools.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"

namespace donut {

inline constexpr const char* kDish = "tiantianquan";
inline constexpr int kPageCount = 5;

// The work table, below the dish stage.
inline constexpr const char* kPlate = "panzi_zhizuo";
inline constexpr const char* kRawDonut = "tiantianquan1_1_zhizuo";  // on the plate at the start
inline constexpr const char* kOvenSpot = "tiantianquan";            // the raw donut in the oven
inline constexpr const char* kOvenZone = "touming";                 // where the raw donut lands
inline constexpr const char* kBakedDonut = "tiantianquan2";         // baked, in the oven
inline constexpr const char* kPlateSpot = "tiantianquan1_2_zhizuo";  // the baked donut on the plate
inline constexpr const char* kPlateZone = "tiantianquantouming";    // where the baked donut lands
inline constexpr const char* kDishDonut = "tiantianquan1_2_zhizuo";  // the donut being decorated

// Work-table parts that are never picked; the baked donut only while the oven is shut.
inline constexpr const char* kNeverPicked[] = {kPlate, "kaoxiang1_1_pizza_zhizuo", "kaoxiang1_2_pizza_zhizuo",
                                               "close_pizza_zhizuo", "open_pizza_zhizuo", kOvenZone, kOvenSpot,
                                               kPlateZone, "kaiguan_pizza_zhizuo"};

inline const std::vector<std::string> kRequiredNodes = {
    "1/panzi_zhizuo", "1/tiantianquan1_1_zhizuo", "1/tiantianquan", "1/touming", "1/tiantianquan2",
    "1/tiantianquan1_2_zhizuo", "1/tiantianquantouming", "1/kaoxiang1_1_pizza_zhizuo", "1/kaoxiang1_2_pizza_zhizuo",
    "1/kaiguan_pizza_zhizuo", "1/close_pizza_zhizuo", "1/open_pizza_zhizuo", "2/tiantianquan/tiantianquan1_2_zhizuo",
    "2/tiantianquan/tumo", "2/tiantianquan/guojiang", "2/tiantianquan/jianguo", "2/tiantianquan/tangli",
    "2/tiantianquan/shuiguo"};

// The belt: long first-page bounces that leave the strip free at once, ends that also hold past
// their place, and hidden as it starts to leave.
inline constexpr BeltMotion kBeltMotion{.bounceLegSeconds = 1.f, .idleDuringBounce = true, .lenientEnds = true,
                                        .hideAsItLeaves = true};

// Where the work table stands after the opening, and when decorating.
inline constexpr eng::Vec2 kPlatePlace{575.f, 325.5f};
inline constexpr eng::Vec2 kRawDonutPlace{570.f, 337.5f};
inline constexpr eng::Vec2 kOvenPlace{249.5f, 686.f};
inline constexpr eng::Vec2 kDoorPlace{204.f, 527.5f};
inline constexpr eng::Vec2 kSwitchPlace{439.f, 555.5f};
inline constexpr eng::Vec2 kPlateDecorating{379.f, 507.f};
inline constexpr eng::Vec2 kPlateSpotDecorating{373.f, 533.f};
inline constexpr float kFromRight = 1000.f;
// The arrow that leads from the oven to the switch starts here.
inline constexpr eng::Vec2 kSwitchArrowStart{480.f, 575.f};

// The zig-zag of a tapped bag or bottle over the donut.
inline const std::vector<eng::Vec2> kToolPath = {
    {522.32f, 766.88f}, {355.92f, 736.24f}, {526.6f, 715.82f}, {356.13f, 661.36f}, {526.61f, 557.95f}};

// Bottle N paints picture N.
inline const PaintingTool kPaintingTools[] = {
    {"naiyoudai1_tiantianquan_zhizuo", "tumo", "naiyoutumotouoming.png", "tumo1_tiantianquan_zhizuo.png",
     "naiyoudai1_2_tiantianquan.png", &kToolPath, 5},
    {"naiyoudai2_tiantianquan_zhizuo", "tumo", "naiyoutumotouoming.png", "tumo2_tiantianquan_zhizuo.png",
     "naiyoudai2_tiantianquan.png", &kToolPath, 5},
    {"naiyoudai3_tiantianquan_zhizuo", "tumo", "naiyoutumotouoming.png", "tumo3_tiantianquan_zhizuo.png",
     "naiyoudai3_2_tiantianquan.png", &kToolPath, 5},
    {"guojiangping1_tiantianquan_zhizuo", "guojiang", "tiantianquanguojiangtouming.png",
     "guojiang1_tiantianquan_zhizuo.png", "guojiangping1_2_tiantianquan.png", &kToolPath, 5},
    {"guojiangping2_tiantianquan_zhizuo", "guojiang", "tiantianquanguojiangtouming.png",
     "guojiang2_tiantianquan_zhizuo.png", "guojiangping2_2_tiantianquan.png", &kToolPath, 5},
    {"guojiangping3_tiantianquan_zhizuo", "guojiang", "tiantianquanguojiangtouming.png",
     "guojiang3_tiantianquan_zhizuo.png", "guojiangping3_2_tiantianquan.png", &kToolPath, 5},
};

// A placed variant replaces the holder's own picture.
inline constexpr ToppingGroup kToppings[] = {
    {"jianguo", "jianguo", {365.f, 605.5f}, ToppingGroup::Place::HolderPicture},
    {"tangli", "tangli", {356.5f, 573.5f}, ToppingGroup::Place::HolderPicture},
    {"shuiguo", "shuiguo", {363.5f, 614.f}, ToppingGroup::Place::HolderPicture},
};

// The captured donut is always this size.
inline constexpr int kCaptureWidth = 490;
inline constexpr int kCaptureHeight = 403;

}  // namespace donut
