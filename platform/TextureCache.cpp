#include "platform/TextureCache.h"

#include "platform/Image.h"

namespace eng {

namespace {
std::string& assetRoot() {
    static std::string root;
    return root;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

void TextureCache::setAssetRoot(const std::string& dir) {
    std::string root = dir;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    assetRoot() = root;
}

const std::string& TextureCache::getAssetRoot() {
    return assetRoot();
}

std::string TextureCache::fullPath(const std::string& name) {
    const std::string& root = assetRoot();
    if (root.empty() || (!name.empty() && name[0] == '/')) return name;
    return root + "/" + name;
}

std::string assetPath(const std::string& name) {
    return TextureCache::fullPath(name);
}

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    if (name.empty() || failed_.count(name)) return nullptr;
    Image image;
    if (!image.initWithFile(fullPath(name)) || image.empty()) {  // the picture reader logs why
        failed_.insert(name);
        return nullptr;
    }
    ++decoded_;
    return addImage(image, name);
}

Texture* TextureCache::addImage(const Image& image, const std::string& key) {
    if (image.empty()) return nullptr;
    Texture* texture = Texture::create(image);
    texture->setName(key);
    textures_[key] = RefPtr<Texture>(texture);
    failed_.erase(key);
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
    failed_.erase(name);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAll() {
    textures_.clear();
    failed_.clear();
}

}  // namespace eng
