// The asset pack made in memory from the description files: pictures, sounds, layouts (with
// their extensions and inline pictures) and copied files.
#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "tools/assetgen/assetgen.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// The pack's files by name, in the name order of the map. Each keeps the place in the descriptions
// that made it, so a second claim on a name can be answered with the first.
class Pack {
public:
    void add(const std::string& name, std::vector<uint8_t> bytes, const std::string& source) {
        // Names become paths under the pack folder, so empty names, leading slashes, backslashes
        // and two dots in a row are refused; even "a..b.png" fails. A slash inside, as in
        // "layouts/x.json", is allowed.
        if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
            name.find('\\') != std::string::npos)
            throw DescriptionError(source + ": bad file name \"" + name + "\"");
        auto it = outputs_.find(name);
        // A name has one maker: the second entry fails instead of replacing the first, whatever
        // kinds of entry the two are.
        if (it != outputs_.end())
            throw DescriptionError(source + ": \"" + name + "\" is already made by " + it->second.source);
        outputs_[name] = assetgen::PackFile{std::move(bytes), source};
    }
    bool has(const std::string& name) const { return outputs_.count(name) != 0; }
    // Hands out the map itself, not a copy, so that makePack can move it out at the end.
    std::map<std::string, assetgen::PackFile>& outputs() { return outputs_; }

private:
    std::map<std::string, assetgen::PackFile> outputs_;
};

std::vector<uint8_t> toBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The layout and copy code reads further keys straight after this call and relies on the entry
// being an object. An empty name gets through and is left to the later checks.
std::string fileOf(const json& entry, const std::string& where) {
    if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string())
        throw DescriptionError(where + ": every entry needs a \"file\" name");
    return entry["file"].get<std::string>();
}

// --- layouts ---------------------------------------------------------------------------

struct LayoutContext {
    std::vector<std::pair<std::string, std::string>> spritePictures;  // picture, where
    // Filled by layouts and extensions alike, and drawn after both.
    std::vector<std::pair<json, std::string>> inlinePictures;        // picture entry, where
};

// The count is exact: [1] and [1, 2, 3] both fail for a position.
void checkNumbers(const json& v, std::size_t count, const std::string& where, const char* key) {
    if (!v.is_array() || v.size() != count || !std::all_of(v.begin(), v.end(), [](const json& x) {
            return x.is_number();
        }))
        throw DescriptionError(where + ": \"" + key + "\" must be a list of " + std::to_string(count) +
                               " numbers");
}

// Checks one node of a layout description and returns it as it goes into the pack
// (an inline "draw" picture is taken out and made as a picture of the node's file).
json checkNode(const json& node, const std::string& where, LayoutContext& ctx) {
    if (!node.is_object()) throw DescriptionError(where + ": a node is an object");
    static const std::set<std::string> kKeys = {"type",  "name",  "tag",      "position", "anchor",
                                                "size",  "scale", "rotation", "flipX",    "flipY",
                                                "visible", "opacity", "z", "file", "color", "children",
                                                "draw",  "note"};
    // Unknown keys are errors, so "rotate" written for "rotation" is reported instead of being
    // ignored.
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!kKeys.count(it.key())) throw DescriptionError(where + ": unknown node key \"" + it.key() + "\"");
    // A node with a picture file is a sprite without saying so. The type worked out here serves
    // the checks only; a defaulted type is not written into the result.
    std::string type = node.value("type", node.contains("file") ? "sprite" : "node");
    if (type != "node" && type != "sprite" && type != "layer")
        throw DescriptionError(where + ": unknown node type \"" + type + "\"");
    std::string name = node.value("name", "");
    // Places grow as the tree is walked: the first child "dangao" of a nameless root in zhizuo.csb
    // is "zhizuo.csb[0]/dangao", and its own first child starts from "zhizuo.csb[0]/dangao[0]".
    std::string here = where + (name.empty() ? "" : "/" + name);
    if (node.contains("name") && !node["name"].is_string()) throw DescriptionError(here + ": name is text");
    if (node.contains("tag") && !node["tag"].is_number_integer()) throw DescriptionError(here + ": tag is a whole number");
    if (node.contains("z") && !node["z"].is_number_integer()) throw DescriptionError(here + ": z is a whole number");
    if (node.contains("position")) checkNumbers(node["position"], 2, here, "position");
    if (node.contains("anchor")) checkNumbers(node["anchor"], 2, here, "anchor");
    if (node.contains("size")) {
        if (type == "sprite") throw DescriptionError(here + ": a sprite's size is its picture's size");
        checkNumbers(node["size"], 2, here, "size");
    }
    // A single number is also a valid scale; anything else has to be a pair.
    if (node.contains("scale") && !node["scale"].is_number()) checkNumbers(node["scale"], 2, here, "scale");
    if (node.contains("rotation") && !node["rotation"].is_number()) throw DescriptionError(here + ": rotation is a number");
    for (const char* key : {"flipX", "flipY", "visible"})
        if (node.contains(key) && !node[key].is_boolean()) throw DescriptionError(here + ": " + key + " is true or false");
    if (node.contains("opacity") &&
        (!node["opacity"].is_number_integer() || node["opacity"].get<int>() < 0 || node["opacity"].get<int>() > 255))
        throw DescriptionError(here + ": opacity is 0..255");
    if (node.contains("color")) {
        const json& c = node["color"];
        // A fourth part passes only on a layer: [255, 0, 0, 128] is accepted there and refused on
        // a sprite.
        bool ok = c.is_array() && (c.size() == 3 || (c.size() == 4 && type == "layer")) &&
                  std::all_of(c.begin(), c.end(), [](const json& x) {
                      return x.is_number_integer() && x.get<int>() >= 0 && x.get<int>() <= 255;
                  });
        if (!ok) throw DescriptionError(here + ": color is [r, g, b] (a layer may add alpha) of 0..255");
    }
    if (type == "sprite") {
        if (!node.contains("file") || !node["file"].is_string() || node["file"].get<std::string>().empty())
            throw DescriptionError(here + ": a sprite needs its picture \"file\"");
        // Only noted here. Whether anything makes the picture is settled at the end of makePack,
        // so it may come from a later description.
        ctx.spritePictures.emplace_back(node["file"].get<std::string>(), here);
    } else if (node.contains("file") || node.contains("draw")) {
        throw DescriptionError(here + ": only sprites have a picture");
    }

    json out = node;
    out.erase("note");
    out.erase("draw");
    if (node.contains("draw")) {
        json picture = node["draw"];
        if (!picture.is_object()) throw DescriptionError(here + ": draw is a picture description");
        // "draw" is refused on other types, and the sprite branch above has made sure of "file".
        // The node's name replaces a "file" inside the drawing, so the sprite shows what is drawn
        // for it.
        picture["file"] = node["file"];
        ctx.inlinePictures.emplace_back(picture, here + " (draw)");
    }
    if (node.contains("children")) {
        if (!node["children"].is_array()) throw DescriptionError(here + ": children is a list");
        // The list is built afresh because each child comes back without its own note and draw; it
        // then replaces the raw list copied into out.
        json children = json::array();
        std::size_t i = 0;
        for (const auto& child : node["children"])
            children.push_back(checkNode(child, here + "[" + std::to_string(i++) + "]", ctx));
        out["children"] = children;
    }
    return out;
}

// Adds children to a node of a layout described elsewhere: {"layout": "zhizuo.csb",
// "path": ["dangao", "1"], "children": [...]}; the path names direct children from the root.
void applyExtension(std::map<std::string, std::pair<json, std::string>>& layouts, const json& entry,
                    const std::string& where, LayoutContext& ctx) {
    if (!entry.is_object() || !entry.contains("layout") || !entry["layout"].is_string())
        throw DescriptionError(where + ": an extension names its \"layout\"");
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (it.key() != "layout" && it.key() != "path" && it.key() != "children" && it.key() != "note")
            throw DescriptionError(where + ": unknown extension key \"" + it.key() + "\"");
    std::string file = entry["layout"].get<std::string>();
    auto found = layouts.find(file);
    if (found == layouts.end()) throw DescriptionError(where + ": no layout \"" + file + "\" is described");
    // Points into the stored layout, so the additions below change it in place. A later extension
    // can therefore walk into nodes that an earlier one added.
    json* node = &found->second.first;
    std::string here = file;
    // Without a path the loop does not run and the children go on the root. The text in here
    // follows the steps taken, so an error names the node where the walk stopped.
    for (const auto& step : entry.value("path", json::array())) {
        if (!step.is_string()) throw DescriptionError(where + ": the path is a list of node names");
        json* next = nullptr;
        // The first child of that name is taken, so a second one with the same name cannot be
        // reached by a path.
        if (node->contains("children"))
            for (auto& child : (*node)["children"])
                if (child.value("name", "") == step.get<std::string>()) {
                    next = &child;
                    break;
                }
        if (!next) throw DescriptionError(where + ": " + here + " has no child \"" + step.get<std::string>() + "\"");
        node = next;
        here += "/" + step.get<std::string>();
    }
    if (!entry.contains("children") || !entry["children"].is_array())
        throw DescriptionError(where + ": an extension adds a list of \"children\"");
    if (!node->contains("children")) (*node)["children"] = json::array();
    std::size_t i = 0;
    // New children go after the present ones and pass the same checks as described nodes, adding
    // their sprites and drawings to ctx. The plus sign in a place such as "zhizuo.csb/dangao+[0]"
    // sets them apart from the layout's own children.
    for (const auto& child : entry["children"])
        (*node)["children"].push_back(checkNode(child, here + "+[" + std::to_string(i++) + "]", ctx));
}

// --- the run ---------------------------------------------------------------------------

// Runs one entry's work; a value of the wrong kind deep inside it (a label that is a number, a
// size that is text) is reported with the entry's place instead of the bare JSON message.
template <class Work>
void reportingWhere(const std::string& where, Work&& work) {
    // Only JSON errors are rewrapped. Others, such as a DescriptionError from the checks, pass
    // through unchanged.
    try {
        work();
    } catch (const json::exception& e) {
        throw DescriptionError(where + ": " + e.what());
    }
}

void addPicture(Pack& pack, const json& entry, const std::string& where) {
    std::string file = fileOf(entry, where);
    if (!endsWith(file, ".png")) throw DescriptionError(where + ": a picture file ends in .png");
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = assetgen::drawPicture(entry, w, h, where + " " + file);
    pack.add(file, assetgen::encodePng(rgba, w, h), where);
}

// A picture entry with "like": "OTHER.png" is drawn from OTHER's description (a picture described
// before it), with the entry's own keys in place of OTHER's.
json resolveLike(const json& entry, const std::map<std::string, json>& described, const std::string& where) {
    // An entry that is not an object goes back as it is, to be refused by fileOf in addPicture.
    if (!entry.is_object() || !entry.contains("like")) return entry;
    if (!entry["like"].is_string()) throw DescriptionError(where + ": \"like\" names a picture file");
    const auto base = described.find(entry["like"].get<std::string>());
    if (base == described.end())
        throw DescriptionError(where + ": \"like\" names no picture described before it: \"" +
                               entry["like"].get<std::string>() + "\"");
    json picture = base->second;
    // Keys are replaced whole, not merged: an own "layers" list takes the place of all of OTHER's
    // layers. "like" is dropped because drawPicture refuses unknown keys. An entry without its own
    // "file" takes over OTHER's, and Pack::add then refuses the duplicate.
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (it.key() != "like") picture[it.key()] = it.value();
    return picture;
}

// A sound to make. Rendering the sounds takes about as long as drawing every picture, so the
// sounds are made on a thread of their own while the pictures are drawn, and then added in
// description order (the first mistake in that order is the one reported).
struct SoundJob {
    json entry;
    std::string file;
    std::string where;
    // Written by the sound thread and read by makePack only after join(). A job ends with either
    // its bytes or its error.
    std::vector<uint8_t> bytes;
    std::exception_ptr error;
};

// Works on the caller's vector through a reference, so the vector must not be resized or destroyed
// before join() has returned. For that reason makePack collects all the sounds first and declares
// this object after them.
class SoundMaker {
public:
    SoundMaker(std::vector<SoundJob>& jobs, double longest) : jobs_(jobs), longest_(longest) {
        // One thread for all the sounds: fluidsynth's synthesisers, made side by side on several
        // threads, now and then brought the generator down.
        if (!jobs.empty()) pool_.emplace_back([this] { work(); });
    }
    // Also on the way out of a description mistake found meanwhile.
    ~SoundMaker() { join(); }
    // The thread holds a pointer to this object, so a copy would not be the one it works on.
    SoundMaker(const SoundMaker&) = delete;
    SoundMaker& operator=(const SoundMaker&) = delete;

    void join() {
        // A thread is no longer joinable after its first join, so the destructor can call this
        // again after makePack has.
        for (std::thread& t : pool_)
            if (t.joinable()) t.join();
    }

private:
    void work() {
        for (std::size_t i = next_++; i < jobs_.size(); i = next_++) {
            SoundJob& job = jobs_[i];
            try {
                reportingWhere(job.where,
                               [&] { job.bytes = assetgen::synthesiseSound(job.entry, job.where + " " + job.file, longest_); });
            } catch (...) {
                // An exception leaving a thread's function ends the whole program, so it is kept
                // here for makePack to rethrow in job order. The loop goes on with the next sound.
                job.error = std::current_exception();
            }
        }
    }

    std::vector<SoundJob>& jobs_;
    double longest_;
    std::atomic<std::size_t> next_{0};
    // Filled in the constructor's body, when the members that the thread uses are ready.
    std::vector<std::thread> pool_;
};

}  // namespace

// Reads through stream buffer iterators, which skip no whitespace. An empty file gives an empty
// vector, while one that cannot be opened is a DescriptionError.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DescriptionError("cannot read " + path.string());
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}


// Works in two passes. The first parses all descriptions and collects the sounds; the second draws
// pictures and gathers layouts and copies while the sounds are being made. What may refer to other
// descriptions comes after both: extensions, finished layouts, inline pictures and the check for
// sprites without a picture. A mistake leaves by an exception, so no partial pack is returned.
std::map<std::string, PackFile> makePack(const std::vector<Description>& descriptions, const fs::path& descriptionDir,
                                         std::vector<std::string>& warnings, double longestSound) {
    Pack pack;
    LayoutContext ctx;
    std::map<std::string, json> pictures;  // file -> description, for "like"
    std::map<std::string, std::pair<json, std::string>> layouts;  // file -> (root, where)
    std::vector<std::pair<json, std::string>> extensions;
    std::vector<json> parsed;
    std::vector<SoundJob> sounds;
    for (const Description& description : descriptions) {
        const std::string& base = description.name;
        json d;
        try {
            d = json::parse(description.text);
        } catch (const json::exception& e) {
            throw DescriptionError(base + ": " + e.what());
        }
        if (!d.is_object()) throw DescriptionError(base + ": the description is an object");
        for (auto it = d.begin(); it != d.end(); ++it) {
            static const std::set<std::string> kSections = {"pictures", "layouts", "extend", "sounds",
                                                              "copies", "note"};
            if (!kSections.count(it.key())) throw DescriptionError(base + ": unknown section \"" + it.key() + "\"");
            // The loops below rely on each section being a list; a note may hold any kind of
            // value.
            if (it.key() != "note" && !it.value().is_array())
                throw DescriptionError(base + ": section \"" + it.key() + "\" is a list");
        }
        std::size_t i = 0;
        // Collected in the first pass because the vector has to be complete before the thread
        // starts.
        for (const auto& entry : d.value("sounds", json::array())) {
            std::string where = base + " sounds[" + std::to_string(i++) + "]";
            std::string file = fileOf(entry, where);
            sounds.push_back({entry, file, where, {}, nullptr});
        }
        // Keeps the same index as in descriptions, which the second pass relies on.
        parsed.push_back(std::move(d));
    }
    // From here to join() the sounds vector has to stay as it is. If something below throws, the
    // destructor still waits for all remaining sounds before the error leaves makePack.
    SoundMaker soundMaker(sounds, longestSound);
    for (std::size_t k = 0; k < descriptions.size(); ++k) {
        const std::string& base = descriptions[k].name;
        const json& d = parsed[k];
        std::size_t i = 0;
        for (const auto& item : d.value("pictures", json::array())) {
            const std::string where = base + " pictures[" + std::to_string(i++) + "]";
            reportingWhere(where, [&] {
                const json picture = resolveLike(item, pictures, where);
                addPicture(pack, picture, where);
                // Stored after resolving, so a "like" of a "like" works. The map lives across
                // descriptions, so a later one can build on an earlier one's pictures.
                pictures[fileOf(picture, where)] = picture;
            });
        }
        i = 0;
        for (const auto& entry : d.value("layouts", json::array())) {
            std::string where = base + " layouts[" + std::to_string(i++) + "]";
            std::string file = fileOf(entry, where);
            if (!endsWith(file, ".csb")) throw DescriptionError(where + ": a layout is named NAME.csb");
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "file" && it.key() != "root" && it.key() != "note")
                    throw DescriptionError(where + ": unknown layout key \"" + it.key() + "\"");
            if (!entry.contains("root")) throw DescriptionError(where + ": a layout needs its \"root\" node");
            // Caught here because the assignment below would overwrite the first layout, and
            // Pack::add would then see only one of the two.
            if (layouts.count(file))
                throw DescriptionError(where + ": \"" + file + "\" is already described by " +
                                       layouts[file].second);
            // Places in the tree start from the layout's file name; the entry's own place is kept
            // as the source of the finished file.
            reportingWhere(where, [&] { layouts[file] = {checkNode(entry["root"], file, ctx), where}; });
        }
        i = 0;
        // Put off until all layouts are read, so an extension may name a layout of a later
        // description.
        for (const auto& entry : d.value("extend", json::array()))
            extensions.emplace_back(entry, base + " extend[" + std::to_string(i++) + "]");
        i = 0;
        for (const auto& entry : d.value("copies", json::array())) {
            std::string where = base + " copies[" + std::to_string(i++) + "]";
            std::string file = fileOf(entry, where);
            if (!entry.contains("from") || !entry["from"].is_string())
                throw DescriptionError(where + ": a copy needs \"from\", a path inside the description folder");
            std::string from = entry["from"].get<std::string>();
            // In the join below an absolute path would replace the folder, and two dots could lead
            // out of it.
            if (from.find("..") != std::string::npos || from.empty() || from.front() == '/')
                throw DescriptionError(where + ": \"from\" stays inside the description folder");
            pack.add(file, readFile(descriptionDir / from), where);
        }
    }
    // The thread's bytes and errors may be read only from here on.
    soundMaker.join();
    for (SoundJob& sound : sounds) {
        if (sound.error) std::rethrow_exception(sound.error);
        pack.add(sound.file, std::move(sound.bytes), sound.where);
    }
    // (Pairs rather than bindings in these two: clang 14, which builds the fuzzers, cannot
    // capture a structured binding.)
    for (const auto& extension : extensions)
        reportingWhere(extension.second, [&] { applyExtension(layouts, extension.first, extension.second, ctx); });
    // Written after the extensions, so that their nodes are included. "zhizuo.csb" loses its last
    // four characters and becomes "layouts/zhizuo.json".
    for (const auto& [file, layout] : layouts) {
        json out = {{"version", 1}, {"root", layout.first}};
        std::string name = "layouts/" + file.substr(0, file.size() - 4) + ".json";
        pack.add(name, toBytes(out.dump(1) + "\n"), layout.second);
    }
    // Layouts and extensions have both added to this list by now. These pictures do not go through
    // resolveLike, and a "like" cannot name them.
    for (const auto& picture : ctx.inlinePictures)
        reportingWhere(picture.second, [&] { addPicture(pack, picture.first, picture.second); });

    // All files have been added by this point, so a name not found here stays missing. It is only
    // a warning, and the pack is still returned.
    for (const auto& [picture, where] : ctx.spritePictures)
        if (!pack.has(picture))
            warnings.push_back("layout node " + where + " shows \"" + picture + "\", which no description makes");
    // Without the move, returning through the reference would copy the bytes of every file.
    return std::move(pack.outputs());

}

}  // namespace assetgen
