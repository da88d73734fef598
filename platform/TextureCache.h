// Textures loaded from the asset folder, kept by file name so each picture is decoded once.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Ref.h"
#include "platform/Texture.h"

namespace eng {

class Image;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The folder that asset names are relative to (empty: the working directory).
    static void setAssetRoot(const std::string& dir);
    static const std::string& getAssetRoot();
    // The path of an asset name inside the asset folder; absolute paths are kept as they are.
    static std::string fullPath(const std::string& name);

    // The cached texture for the name, loading it on first use. A missing or undecodable file gives
    // nullptr; the failure is logged once per name (later calls fail quietly until removeAll).
    Texture* addImage(const std::string& name);
    // Caches a texture made from a decoded picture under the key (replacing an older one).
    Texture* addImage(const Image& image, const std::string& key);
    Texture* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAll();
    std::size_t size() const { return textures_.size(); }
    // Pictures decoded from files since start-up (a measure of what each room switch costs).
    std::size_t decodedCount() const { return decoded_; }

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> failed_;
    std::size_t decoded_ = 0;
};

// Full path of an asset file name (see TextureCache::fullPath).
std::string assetPath(const std::string& name);

}  // namespace eng
