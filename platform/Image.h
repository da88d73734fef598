// A decoded picture: width x height pixels, 4 bytes each in the order R, G, B, A (straight alpha),
// rows from the top down. A picture that could not be read is empty (0 x 0, no bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Ref.h"

namespace eng {

class Image : public Ref {
public:
    Image() = default;
    static Image* create();
    // Decodes a PNG file; on failure the picture is empty and one line is logged.
    static Image* createFromFile(const std::string& path);
    static Image* createWithData(int width, int height, const uint8_t* rgba);
    bool init() { return true; }

    bool initWithFile(const std::string& path);
    bool initWithPngData(const uint8_t* data, std::size_t size, const std::string& nameForLog);
    // The same without a log line: on failure the picture is empty and error tells why. Safe on
    // any thread.
    bool decodePng(const uint8_t* data, std::size_t size, std::string& error);
    void initWithData(int width, int height, const uint8_t* rgba);
    void clear();

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    uint8_t* getData() { return data_.data(); }
    const uint8_t* getData() const { return data_.data(); }
    std::size_t getDataLen() const { return data_.size(); }
    std::vector<uint8_t>& pixels() { return data_; }
    const std::vector<uint8_t>& pixels() const { return data_; }

    // Writes a PNG with alpha. Writes to a temporary file beside the target and renames it,
    // so a failure never leaves a half-written picture under the final name.
    bool saveToFile(const std::string& path) const;
    // Encodes into memory.
    std::vector<uint8_t> encodePng() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> data_;
};

// Writes RGBA rows (top down) as a PNG file, atomically as above.
bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace eng
