// Finds nodes by a path of names joined by '/': each segment is the first node of that name
// found depth first (children in drawing order) below the previous match; a segment "#N" matches
// the tag N instead of a name. Used by the script runner and the tests to address what is on screen.
#pragma once

#include <string>

#include "platform/Node.h"

namespace eng {

Node* findNodeByPath(Node* root, const std::string& path);
// The first node below root (root excluded) that matches one segment.
Node* findDescendant(Node* root, const std::string& segment);
// The window-space centre of the node's content box.
Vec2 worldCentreOf(const Node* node);

}  // namespace eng
