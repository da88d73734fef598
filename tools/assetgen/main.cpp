// bento_assetgen DESCRIPTION_DIR PACK_DIR
// Reads every DESCRIPTION_DIR/*.json (in name order) and writes the asset pack into PACK_DIR:
// pictures and sounds at the top of the pack, layouts under layouts/, copied files as named.
// Files are rewritten only when their bytes change; files of an earlier run that the
// description no longer names are removed. PACK_DIR/.manifest lists every file with its size and
// hash (platform/PackManifest.h).
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "platform/PackManifest.h"
#include "tools/assetgen/assetgen.h"

namespace fs = std::filesystem;
using assetgen::DescriptionError;
using assetgen::json;
using assetgen::readFile;

namespace {

void writeIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size() && readFile(path) == bytes) return;
    fs::create_directories(path.parent_path());
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

std::vector<uint8_t> toBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

int run(const fs::path& descriptionDir, const fs::path& packDir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(descriptionDir))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) throw DescriptionError("no description files in " + descriptionDir.string());
    std::vector<assetgen::Description> descriptions;
    for (const auto& path : files) {
        const std::vector<uint8_t> text = assetgen::readFile(path);
        descriptions.push_back({path.filename().string(), std::string(text.begin(), text.end())});
    }
    std::vector<std::string> warnings;
    std::map<std::string, assetgen::PackFile> pack = assetgen::makePack(descriptions, descriptionDir, warnings);
    for (const std::string& warning : warnings) std::cerr << "bento_assetgen: warning: " << warning << "\n";

    // Write, then drop what an earlier run made and this one does not. The manifest lists every
    // file with its size and hash, so the runner can tell a damaged pack at start-up.
    fs::create_directories(packDir);
    std::set<std::string> previous;
    {
        std::ifstream in(packDir / eng::kPackManifest);
        std::string line, error;
        while (std::getline(in, line)) {
            eng::PackEntry entry;
            if (eng::parseManifestLine(line, entry, error)) previous.insert(entry.name);
        }
    }
    std::ostringstream manifest;
    for (const auto& [name, out] : pack) {
        writeIfChanged(packDir / name, out.bytes);
        manifest << eng::manifestLine({name, out.bytes.size(), eng::packHash(out.bytes.data(), out.bytes.size())})
                 << "\n";
        previous.erase(name);
    }
    for (const auto& stale : previous) {
        std::error_code ec;
        fs::remove(packDir / stale, ec);
    }
    writeIfChanged(packDir / eng::kPackManifest, toBytes(manifest.str()));
    std::cout << "bento_assetgen: " << pack.size() << " files in " << packDir.string()
              << (warnings.empty() ? "" : " (" + std::to_string(warnings.size()) + " warnings)") << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bento_assetgen DESCRIPTION_DIR PACK_DIR\n";
        return 2;
    }
    try {
        return run(argv[1], argv[2]);
    } catch (const DescriptionError& e) {
        std::cerr << "bento_assetgen: description error: " << e.what() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "bento_assetgen: " << e.what() << "\n";
    }
    return 1;
}
