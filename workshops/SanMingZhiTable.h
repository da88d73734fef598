// The sandwich room's names and numbers: the toaster and its lever, the slices in it and on the
// plate, the landing zones, the places of the opening, of decorating and of the closed sandwich,
// the timings of the toasting and the five filling groups.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"

namespace sandwich {

inline constexpr const char* kDish = "sanmingzhi";
inline constexpr int kPageCount = 5;

// The work table, below the dish stage.
inline constexpr const char* kToaster = "mianbaoji_sanmingzhi_zhizuo";
inline constexpr const char* kLever = "kaiguan1_mianbaoji_sanmingzhi_zhizuo";
inline constexpr const char* kSpareLever = "kaiguan2_mianbaoji_sanmingzhi_zhizuo";  // kept off-screen
inline constexpr const char* kPlate = "panzi_zhizuo";
inline constexpr const char* kBottomSpot = "mianbaopian1_pan_sanmingzhi_zhizuo";  // the bottom slice on the plate

// A slice in the toaster: white, its browning over it, and the toast that comes up.
struct ToasterSlice {
    const char* white;
    const char* browning;
    const char* toast;
    eng::Vec2 place;  // where it stands after the opening
};
inline constexpr ToasterSlice kSlices[] = {
    {"mianbaopian1_sanmingzhi_zhizuo", "mianbaopian1_1_sanmingzhi_zhizuo", "mianbaopian1_2_sanmingzhi_zhizuo",
     {170.f, 738.5f}},
    {"mianbaopian2_sanmingzhi_zhizuo", "mianbaopian2_1_sanmingzhi_zhizuo", "mianbaopian2_2_sanmingzhi_zhizuo",
     {211.f, 762.5f}},
};

// Where the toast lands: children of the dish stage itself; either one takes either slice.
inline constexpr const char* kZones[] = {"mianbaopiantouming1", "mianbaopiantouming2"};

// The dish group's slices: the top one, and the bottom one as part of the finished sandwich.
inline constexpr const char* kTopSlice = "mianbaopian2_pan_sanmingzhi_zhizuo";
inline constexpr const char* kSandwichBottom = "mianbaopian_pan_sanmingzhi_zhizuo";

// Work-table parts that are never picked (the lever is asked before them).
inline constexpr const char* kNeverPicked[] = {kBottomSpot,       kPlate,
                                               kToaster,          kLever,
                                               kSlices[0].white,  kSlices[0].browning,
                                               kSlices[1].white,  kSlices[1].browning};

inline const std::vector<std::string> kRequiredNodes = {
    "1/mianbaoji_sanmingzhi_zhizuo", "1/kaiguan1_mianbaoji_sanmingzhi_zhizuo", "1/kaiguan2_mianbaoji_sanmingzhi_zhizuo",
    "1/mianbaopian1_sanmingzhi_zhizuo", "1/mianbaopian2_sanmingzhi_zhizuo", "1/mianbaopian1_1_sanmingzhi_zhizuo",
    "1/mianbaopian2_1_sanmingzhi_zhizuo", "1/mianbaopian1_2_sanmingzhi_zhizuo", "1/mianbaopian2_2_sanmingzhi_zhizuo",
    "1/panzi_zhizuo", "1/mianbaopian1_pan_sanmingzhi_zhizuo", "mianbaopiantouming1", "mianbaopiantouming2",
    "2/sanmingzhi/mianbaopian2_pan_sanmingzhi_zhizuo", "2/sanmingzhi/mianbaopian_pan_sanmingzhi_zhizuo",
    "2/sanmingzhi/shucai", "2/sanmingzhi/rou", "2/sanmingzhi/haixian", "2/sanmingzhi/jiaxian", "2/sanmingzhi/zalei"};

// The belt: the first page bounces from any x at or right of 0, the last page holds any x at or
// left of its place, and it is hidden as it starts to leave.
inline constexpr BeltMotion kBeltMotion{.lenientEnds = true, .hideAsItLeaves = true};

// The opening: the toaster, its levers and the slices come from the left, the plate from the right.
inline constexpr float kFromLeft = -1000.f;
inline constexpr float kFromRight = 1000.f;
inline constexpr eng::Vec2 kToasterPlace{211.f, 610.5f};
inline constexpr eng::Vec2 kLeverPlace{384.f, 573.5f};
inline constexpr eng::Vec2 kPlatePlace{538.f, 306.f};
// The first arrow points down at the lever.
inline constexpr eng::Vec2 kLeverArrowFrom{420.f, 680.f};
inline constexpr eng::Vec2 kLeverArrowTo{420.f, 695.f};

// Toasting: the lever goes down, rises slowly while the slices brown, and the toast comes up.
inline constexpr eng::Vec2 kLeverPress{10.f, -139.f};
inline constexpr float kLeverDownSeconds = 0.5f;
inline constexpr float kBrowningSeconds = 4.f;  // also the lever's way back up
inline constexpr float kToastStep = 0.2f;       // between the second browning and each toast coming up
inline constexpr float kSteamDelay = 0.2f;
inline constexpr float kSteamSeconds = 4.f;

// Decorating: the toaster leaves, the plate and both slices come up to full size.
inline constexpr eng::Vec2 kToasterLeaves{-500.f, 0.f};
inline constexpr eng::Vec2 kPlateDecorating{379.5f, 507.5f};
inline constexpr eng::Vec2 kBottomDecorating{286.f, 488.f};
inline constexpr eng::Vec2 kTopDecorating{621.f, 357.f};  // in the dish group
// Closing: the top slice onto the fillings, then the whole sandwich to the plate's middle.
inline constexpr eng::Vec2 kTopClosed{230.f, 268.f};      // in the dish group
inline constexpr eng::Vec2 kSandwichSlide{100.f, 0.f};

// A placed filling is the holder's own picture; the holder keeps its children.
inline constexpr ToppingGroup::Place kOwnPicture = ToppingGroup::Place::HolderPictureKeepingChildren;
inline constexpr ToppingGroup kToppings[] = {
    {"shucai", "shucai", {289.5f, 537.5f}, kOwnPicture},     // vegetables
    {"rou", "rou", {270.f, 541.f}, kOwnPicture},             // meat
    {"haixian", "haixian", {297.5f, 547.f}, kOwnPicture},    // seafood
    {"jiaxian", "jiaxian", {271.5f, 543.5f}, kOwnPicture},   // fillings
    {"zalei", "zalei", {283.f, 553.f}, kOwnPicture},         // extras
};

// The captured sandwich is always this size.
inline constexpr int kCaptureWidth = 462;
inline constexpr int kCaptureHeight = 418;

}  // namespace sandwich
