// The road the headless demo plays when no script is given: hosts/headless/demo.txt, built in.
#pragma once

namespace host {

inline constexpr const char* kDemoScript =
#include "demo_script.inc"
    ;

}  // namespace host
