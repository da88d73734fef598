/*
 * Hands out shared textures by name: a cached one first, then one a background loader has already
 * decoded, else one decoded on the spot. Names that fail are remembered and not tried again until
 * they are removed or given a picture. A counter stamps each use, and trimming drops the least
 * recently used textures that only the cache still holds until they fit a byte budget.
 */
#include "platform/TextureCache.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/AssetFile.h"
#include "platform/Image.h"
#include "platform/PictureLoader.h"

namespace eng {

namespace {
std::string& assetRoot() {
    static std::string root;
    return root;
}
}  // namespace

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

void TextureCache::setAssetRoot(const std::string& dir) {
    std::string root = dir;
    // Trailing slashes go because fullPath() adds its own, but a lone "/" is kept. Cached pictures
    // and failures are keyed by plain name, so they outlive a change of root.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    assetRoot() = root;
}

const std::string& TextureCache::getAssetRoot() {
    return assetRoot();
}

std::string TextureCache::fullPath(const std::string& name) {
    const std::string& root = assetRoot();
    // Absolute names, and all names while no root is set, pass unchanged; with root "res", "a.png"
    // becomes "res/a.png".
    if (root.empty() || (!name.empty() && name[0] == '/')) return name;
    return root + "/" + name;
}

std::string assetPath(const std::string& name) {
    return TextureCache::fullPath(name);
}

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) {
        it->second.lastUse = ++clock_;
        return it->second.texture.get();
    }
    if (name.empty() || failed_.count(name)) return nullptr;
    if (loader_) {
        PictureLoader::Picture picture;
        // The loader knows pictures by full path, the cache by plain name; prefetch() makes its
        // requests with the same full path.
        if (loader_->take(fullPath(name), picture)) {
            ++decoded_;
            ++decodedAhead_;
            Texture* texture = Texture::createPremultiplied(std::move(picture.pixels), picture.width, picture.height,
                                                            std::move(picture.survey));
            texture->setName(name);
            textures_[name] = {RefPtr<Texture>(texture), ++clock_};
            return texture;
        }
    }
    Image image;
    if (!image.initWithFile(fullPath(name)) || image.empty()) {  // the picture reader logs why
        failed_.insert(name);
        return nullptr;
    }
    ++decoded_;
    return addImage(image, name);
}

// A texture already under the key is replaced in the cache, though others holding it keep the old
// one. Clearing the failure lets a name that could not be read be supplied from code.
Texture* TextureCache::addImage(const Image& image, const std::string& key) {
    if (image.empty()) return nullptr;
    Texture* texture = Texture::create(image);
    texture->setName(key);
    textures_[key] = {RefPtr<Texture>(texture), ++clock_};
    failed_.erase(key);
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
    failed_.erase(name);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the texture.
        if (it->second.texture->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

namespace {
// Four bytes per pixel, so 256 x 128 counts as 131072. Tinted copies are not included.
std::size_t bytesOf(const Texture& t) {
    return static_cast<std::size_t>(t.getPixelsWide()) * static_cast<std::size_t>(t.getPixelsHigh()) * 4;
}
}  // namespace

std::size_t TextureCache::unusedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, entry] : textures_)
        if (entry.texture->getReferenceCount() == 1) bytes += bytesOf(*entry.texture);
    return bytes;
}

std::size_t TextureCache::pixelBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, entry] : textures_) bytes += bytesOf(*entry.texture);
    return bytes;
}

void TextureCache::trimUnused() {
    const unsigned long now = ++clock_;
    std::vector<std::pair<unsigned long, std::string>> unused;  // (last use, name)
    std::size_t bytes = 0;
    for (auto& [name, entry] : textures_) {
        if (entry.texture->getReferenceCount() > 1) {
            // Textures in use are stamped at each trim, so their age starts from the last trim
            // that saw them held, not from when they were loaded.
            entry.lastUse = now;
        } else {
            unused.emplace_back(entry.lastUse, name);
            bytes += bytesOf(*entry.texture);
        }
    }
    // What was decoded ahead for the scene just built and not taken by it goes.
    if (loader_) loader_->clear();
    if (bytes <= unusedBudget_) return;
    // Oldest first, by name on a tie. With a budget of 100 and unused sizes 60 (use 3) and 50 (use
    // 7), the total of 110 is too much; dropping the first leaves 50 and the second stays.
    std::sort(unused.begin(), unused.end());
    for (const auto& [lastUse, name] : unused) {
        if (bytes <= unusedBudget_) break;
        auto it = textures_.find(name);
        bytes -= bytesOf(*it->second.texture);
        textures_.erase(it);
        ++released_;
    }
}

void TextureCache::removeAll() {
    if (loader_) loader_->clear();
    textures_.clear();
    failed_.clear();
}

// Created on first need, so a game that never decodes ahead starts no loader.
PictureLoader& TextureCache::loader() {
    if (!loader_) loader_ = std::make_unique<PictureLoader>(PictureLoader::threadsFor(std::thread::hardware_concurrency()));
    return *loader_;
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
    // Nothing is decoded ahead while a read filter is set; addImage() then reads those pictures
    // itself.
    if (!decodingAhead_ || hasAssetReadFilter()) return;
    for (const std::string& name : names)
        if (!name.empty() && !textures_.count(name) && !failed_.count(name)) loader().request(fullPath(name));
}

void TextureCache::decodeAhead(double milliseconds) {
    if (loader_) loader_->work(milliseconds);
}

void TextureCache::setDecodeThreads(int threads) {
    // A negative count picks the default for this machine, and others are capped: 20 becomes 8, 0
    // stays 0.
    threads = threads < 0 ? PictureLoader::threadsFor(std::thread::hardware_concurrency()) : std::min(threads, 8);
    if (loader_ && loader_->threads() == threads) return;
    // The old loader is destroyed along with whatever it held; a picture lost this way is decoded
    // by addImage() when asked for.
    loader_ = std::make_unique<PictureLoader>(threads);
}

int TextureCache::decodeThreads() { return loader().threads(); }

// Asks without creating a loader, unlike decodeThreads().
std::size_t TextureCache::prefetchPending() const { return loader_ ? loader_->pending() : 0; }

}  // namespace eng
