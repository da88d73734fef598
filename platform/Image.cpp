/*
 * Moves pictures between PNG bytes and top-down RGBA rows with libpng's simplified API. Loading
 * runs from createFromFile through initWithFile and initWithPngData to decodePng, which empties
 * the picture first and fills it only after a complete decode. Saving runs from saveToFile through
 * writePngFile and encodePng, whose empty result signals failure, and ends with a rename of a
 * finished temporary file.
 */
#include "platform/Image.h"

#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/AssetFile.h"
#include "platform/Log.h"

namespace eng {

Image* Image::create() { return createAutoreleased<Image>(); }

// The load result is dropped, so a failed load still returns an object; callers tell failure by
// empty().
Image* Image::createFromFile(const std::string& path) {
    Image* image = create();
    image->initWithFile(path);
    return image;
}

Image* Image::createWithData(int width, int height, const uint8_t* rgba) {
    Image* image = create();
    image->initWithData(width, height, rgba);
    return image;
}

void Image::clear() {
    width_ = height_ = 0;
    data_.clear();
}

void Image::initWithData(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0) {
        clear();
        return;
    }
    width_ = width;
    height_ = height;
    // The cast comes first so the whole product is computed in size_t: 30000 x 30000 x 4 is
    // 3,600,000,000 bytes, too many for a 32-bit int. A null rgba gives fully transparent black
    // pixels.
    const std::size_t n = static_cast<std::size_t>(width) * height * 4;
    if (rgba)
        data_.assign(rgba, rgba + n);
    else
        data_.assign(n, 0);
}

bool Image::initWithFile(const std::string& path) {
    std::string error;
    const std::optional<std::string> bytes = readAssetFile(path, error);
    if (!bytes) {
        clear();
        logError("image", "cannot open picture " + path + ": " + error);
        return false;
    }
    return initWithPngData(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path);
}

bool Image::initWithPngData(const uint8_t* data, std::size_t size, const std::string& nameForLog) {
    std::string error;
    if (decodePng(data, size, error)) return true;
    logError("image", "cannot decode picture " + nameForLog + ": " + error);
    return false;
}

bool Image::decodePng(const uint8_t* data, std::size_t size, std::string& error) {
    clear();
    png_image image;
    // libpng needs the structure zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = image.message;
        return false;
    }
    // Asks libpng to convert whatever the file holds to four 8-bit channels. PNG_IMAGE_SIZE
    // depends on the format too, so it is set before the buffer is sized.
    image.format = PNG_FORMAT_RGBA;
    // Refuse absurd sizes before allocating (a corrupt header must not exhaust memory).
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        // The header read succeeded, so libpng holds state that png_image_finish_read, not reached
        // here, would have released.
        png_image_free(&image);
        error = "bad size";
        return false;
    }
    // At most 16384 x 16384 x 4 bytes, which is 1 GiB.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    width_ = static_cast<int>(image.width);
    height_ = static_cast<int>(image.height);
    data_ = std::move(pixels);
    return true;
}

std::vector<uint8_t> Image::encodePng() const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    // Encoded once into room for the largest file the picture can make (asking for the size
    // first would encode it twice).
    out.resize(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = out.size();
    // size goes in as the room available and comes back as the bytes written.
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, data_.data(), 0, nullptr)) size = 0;
    out.resize(size);
    out.shrink_to_fit();
    return out;
}

bool Image::saveToFile(const std::string& path) const {
    if (empty()) {
        logError("image", "not saving empty picture " + path);
        return false;
    }
    return writePngFile(path, width_, height_, data_.data());
}

bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba) {
    Image copy;
    // A size of zero or below leaves the copy empty, so encodePng returns nothing and the check
    // below reports it.
    copy.initWithData(width, height, rgba);
    std::vector<uint8_t> bytes = copy.encodePng();
    if (bytes.empty()) {
        logError("image", "cannot encode picture " + path);
        return false;
    }
    // Beside the target, so both names are on one file system and the rename can replace the old
    // file in one step.
    const std::string temporary = path + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        logError("image", "cannot write picture " + path);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands left of && so that it runs even after an earlier failure; fclose in
    // particular must always run.
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;  // the bytes are on disk before the name appears
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        logError("image", "cannot write picture " + path);
        return false;
    }
    return true;
}

}  // namespace eng
