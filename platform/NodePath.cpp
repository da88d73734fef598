/*
 * Resolves slash-joined paths against a node tree and computes the window-space centre of a node.
 * findNodeByPath() cuts the path into segments and hands each to findDescendant(), whose result
 * becomes the root of the next search. The first match is final: when a later segment fails, no
 * other candidate is tried for an earlier one.
 */
#include "platform/NodePath.h"

#include <charconv>

namespace eng {

namespace {
bool matches(const Node* node, const std::string& segment) {
    // A lone "#" is compared as a name; "#12x" leaves "x" unread after 12, so it matches nothing.
    if (segment.size() > 1 && segment[0] == '#') {
        int tag = 0;
        auto [end, ec] = std::from_chars(segment.data() + 1, segment.data() + segment.size(), tag);
        return ec == std::errc() && end == segment.data() + segment.size() && node->getTag() == tag;
    }
    return node->getName() == segment;
}
}  // namespace

Node* findDescendant(Node* root, const std::string& segment) {
    if (!root) return nullptr;
    for (Node* child : root->getChildren()) {
        if (matches(child, segment)) return child;
        if (Node* found = findDescendant(child, segment)) return found;
    }
    return nullptr;
}

Node* findNodeByPath(Node* root, const std::string& path) {
    Node* current = root;
    std::size_t start = 0;
    if (path.empty()) return nullptr;
    while (current && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Refuses "/a", "a//b" and "a/"; the <= in the loop lets the last one get here with start
        // == path.size().
        if (segment.empty()) return nullptr;
        current = findDescendant(current, segment);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return current;
}

Vec2 worldCentreOf(const Node* node) {
    if (!node) return {};
    const Size& s = node->getContentSize();
    return node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
}

}  // namespace eng
