// bento_compare_shots DIR_A DIR_B: every PNG in either folder must be in both, of the same size
// and equal pixel for pixel. Prints one line per picture that differs (how many pixels, the box
// around them) and exits 1 if any does.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "platform/Image.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

// Names come without their folder, so the two sets can be matched against each other, and sorted,
// so the report keeps one order however the directory lists its entries. Subfolders are not
// entered, and the extension must be lower case: "a.PNG" is left out.
std::set<std::string> pngsIn(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bento_compare_shots DIR_A DIR_B\n";
        // Kept apart from 1, which means that pictures differ.
        return 2;
    }
    const fs::path a = argv[1], b = argv[2];
    const std::set<std::string> inA = pngsIn(a), inB = pngsIn(b);
    int differing = 0;
    for (const std::string& name : inA)
        if (!inB.count(name)) std::cout << name << ": only in " << a.string() << "\n", ++differing;
    for (const std::string& name : inB)
        if (!inA.count(name)) std::cout << name << ": only in " << b.string() << "\n", ++differing;
    int same = 0;
    for (const std::string& name : inA) {
        // Already reported and counted by the first loop above.
        if (!inB.count(name)) continue;
        eng::Image x, y;
        if (!x.initWithFile((a / name).string()) || !y.initWithFile((b / name).string())) {
            std::cout << name << ": cannot be read\n";
            ++differing;
            continue;
        }
        // Must come before the pixel loop, which walks both buffers with x's width and height
        // alone.
        if (x.getWidth() != y.getWidth() || x.getHeight() != y.getHeight()) {
            std::cout << name << ": " << x.getWidth() << "x" << x.getHeight() << " against " << y.getWidth()
                      << "x" << y.getHeight() << "\n";
            ++differing;
            continue;
        }
        long count = 0;
        // The box starts inside out, so the first differing pixel sets all four sides: in a 100 x
        // 50 picture it starts as 100..-1, 50..-1, and a pixel at column 7, row 3 makes it 7..7,
        // 3..3.
        int left = x.getWidth(), top = x.getHeight(), right = -1, bottom = -1;
        for (int row = 0; row < x.getHeight(); ++row) {
            for (int col = 0; col < x.getWidth(); ++col) {
                // Four bytes a pixel, rows end to end: at width 100, row 2, column 5 starts at
                // byte (200 + 5) * 4 = 820.
                const std::size_t i = (static_cast<std::size_t>(row) * x.getWidth() + col) * 4;
                if (!std::equal(x.getData() + i, x.getData() + i + 4, y.getData() + i)) {
                    ++count;
                    left = std::min(left, col), right = std::max(right, col);
                    top = std::min(top, row), bottom = std::max(bottom, row);
                }
            }
        }
        if (count == 0) {
            ++same;
            continue;
        }
        std::cout << name << ": " << count << " pixels differ, in x " << left << ".." << right << ", y " << top
                  << ".." << bottom << " (from the top)\n";
        ++differing;
    }
    // Here "differ" counts pictures, not pixels, and includes those found in one folder only,
    // unreadable or of another size.
    std::cout << same << " pictures equal, " << differing << " differ\n";
    return differing == 0 ? 0 : 1;
}
