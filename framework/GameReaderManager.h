// Loads the layout files of the asset pack into node trees and finds nodes in them by name.
//
// Rooms ask for layouts by their editor names ("zhizuo.csb"); the pack keeps each one as the JSON
// file "layouts/zhizuo.json" (format in docs/assets.md). A layout that is missing or malformed
// gives an empty node and one log line naming the file.
#pragma once

#include <string>

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class GameReaderManager {
public:
    // Loads a layout and fits it to the window. anchorMode "center": the root's centre at the window
    // centre; "bottom": the root's lower edge on the window's lower edge. scaleMode: 0 small scale,
    // 1 big scale, 2 width scale (GameOther). Returns the root unattached (autoreleased).
    static eng::Node* getNodeReaderFile(const std::string& file, const std::string& anchorMode, int scaleMode);

    // The layout as authored: root anchored at its corner, unscaled (autoreleased, never null).
    static eng::Node* loadLayout(const std::string& file);
    // The same from the layout's text; file and path only name it in the log.
    static eng::Node* parseLayout(const std::string& text, const std::string& file, const std::string& path);

    // The pack path of a layout name: "NAME.csb" -> "layouts/NAME.json"; other names are kept.
    static std::string getLayoutPath(const std::string& file);

    // The direct child of that name, or null (also for a null parent).
    static eng::Node* getNodeFromParent(eng::Node* node, const std::string& name);
    // The direct child of that name when it is a sprite, else null.
    static eng::Sprite* getSpriteFromParent(eng::Node* node, const std::string& name);
};
