// The road the headless demo plays when no script is given.
#pragma once

namespace host {

inline constexpr const char* kDemoScript = R"(# Bento Workshop demo
shot 01-logo.png
wait 1.6
wait 1.5
shot 02-title.png
tap-node begin4_start
wait 1.5
shot 03-food-choice.png
dump
)";

}  // namespace host
