/*
 * Turns an effect description into a running emitter. parseDict collects the file's values as raw
 * text, parse converts the known keys into config fields, and applyConfig settles the defaults,
 * the emission rate and the picture; resetSystem then switches emission on. Each update emits
 * first, then moves the particles and drops the dead ones, and draw turns what is left into quads.
 * applyConfig must run before resetSystem, which reads the rate and the clamped budget. Particle
 * positions are offsets from the emitter's anchor point, which only draw adds.
 */
#include "platform/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>

#include "platform/AssetFile.h"
#include "platform/AssetNumber.h"
#include "platform/FloatMath.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/TextureCache.h"

namespace eng {

namespace {

// One value of the property list.
struct PlistValue {
    // parse reads Number and Boolean values as numbers. A Text value under a numeric key is passed
    // over, so the field keeps its default.
    enum Kind { Number, Text, Boolean } kind = Number;
    std::string text;  // a number's or a boolean's ("1", "0") as written
};

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text that is all white space has no first character to cut from, so it is answered before
    // the substr arithmetic.
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Reads the next tag at or after pos; skips the prolog, doctype and comments.
bool nextTag(const std::string& text, std::size_t& pos, std::string& tag) {
    while (true) {
        const auto open = text.find('<', pos);
        if (open == std::string::npos) return false;
        // Comments are skipped up to "-->" rather than to the next '>', so tags inside them are
        // not seen as elements.
        if (text.compare(open, 4, "<!--") == 0) {
            const auto end = text.find("-->", open);
            if (end == std::string::npos) return false;
            pos = end + 3;
            continue;
        }
        const auto close = text.find('>', open);
        if (close == std::string::npos) return false;
        tag = trim(text.substr(open + 1, close - open - 1));
        pos = close + 1;
        // pos has already moved past the '>', so continuing here goes on to the following tag.
        if (!tag.empty() && (tag[0] == '?' || tag[0] == '!')) continue;
        if (auto space = tag.find_first_of(" \t\r\n"); space != std::string::npos && tag.back() != '/')
            tag.erase(space);  // attributes (<plist version="1.0">)
        return true;
    }
}

// The text up to the closing tag of name, which must follow.
bool elementText(const std::string& text, std::size_t& pos, const std::string& name, std::string& out) {
    const std::string closing = "</" + name + ">";
    const auto end = text.find(closing, pos);
    if (end == std::string::npos) return false;
    out = trim(text.substr(pos, end - pos));
    // A '<' in the content means that the closing tag found belongs to a later or nested element:
    // "<key>a<key>b</key>" is refused rather than read as one name. pos moves only on success.
    if (out.find('<') != std::string::npos) return false;
    pos = end + closing.size();
    return true;
}

// Works in a single pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<". Any other '&' sequence is copied as written.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            static const std::pair<const char*, char> kEntities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool done = false;
            for (auto& [entity, ch] : kEntities) {
                if (s.compare(i, std::strlen(entity), entity) == 0) {
                    out += ch;
                    // One less than the entity's length, because the loop's own ++i adds the last
                    // step.
                    i += std::strlen(entity) - 1;
                    done = true;
                    break;
                }
            }
            if (done) continue;
        }
        out += s[i];
    }
    return out;
}

// Reads a flat list of pairs and stops at </dict>; what follows it is not looked at. On failure
// values may already hold the pairs read so far.
bool parseDict(const std::string& text, std::map<std::string, PlistValue>& values, std::string& error) {
    std::size_t pos = 0;
    std::string tag;
    // <plist> is optional; the first element must then be the dict.
    if (!nextTag(text, pos, tag)) {
        error = "no <dict>";
        return false;
    }
    if (tag == "plist" && !nextTag(text, pos, tag)) {
        error = "no <dict>";
        return false;
    }
    if (tag != "dict") {
        error = "expected <dict>, found <" + tag + ">";
        return false;
    }
    while (true) {
        if (!nextTag(text, pos, tag)) {
            error = "<dict> is not closed";
            return false;
        }
        if (tag == "/dict") return true;
        if (tag != "key") {
            error = "expected <key>, found <" + tag + ">";
            return false;
        }
        std::string key;
        if (!elementText(text, pos, "key", key)) {
            error = "unclosed <key>";
            return false;
        }
        key = unescape(key);
        if (!nextTag(text, pos, tag)) {
            error = "key \"" + key + "\" has no value";
            return false;
        }
        PlistValue v;
        if (tag == "true/" || tag == "false/") {
            v.kind = PlistValue::Boolean;
            // Kept as digits so that a boolean can go through the same number reader as <real> and
            // <integer>.
            v.text = tag == "true/" ? "1" : "0";
        } else if (tag == "real" || tag == "integer") {
            // Read as a number, in its field's range, when the key is looked up.
            if (!elementText(text, pos, tag, v.text)) {
                error = "key \"" + key + "\": unclosed <" + tag + ">";
                return false;
            }
        } else if (tag == "string") {
            v.kind = PlistValue::Text;
            if (!elementText(text, pos, "string", v.text)) {
                error = "key \"" + key + "\": unclosed <string>";
                return false;
            }
            v.text = unescape(v.text);
        } else if (tag == "string/") {
            v.kind = PlistValue::Text;
        } else {
            // Nested <dict> and <array> values end up here and fail the whole file, even under a
            // key that parse would ignore.
            error = "key \"" + key + "\": unsupported value <" + tag + ">";
            return false;
        }
        // A key given twice keeps its last value.
        values[key] = v;
    }
}

// Bounded so a typo cannot ask for millions of quads.
constexpr int kMostParticles = 10000;

// Uniform in [-1, 1).
float spread() { return random01() * 2.f - 1.f; }

}  // namespace

ParticleSystem::ParticleSystem() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}
ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    return createAutoreleased<ParticleSystem>(config);
}

// A key that is absent leaves its field as the caller set it. On failure c may be partly filled,
// so init parses into a local config and drops it.
bool ParticleSystem::parse(const std::string& text, ParticleConfig& c, std::string& error) {
    std::map<std::string, PlistValue> values;
    if (!parseDict(text, values, error)) return false;
    bool ok = true;
    auto num = [&](const std::string& key, float& field, NumberRange range) {
        auto it = values.find(key);
        // Once ok is false the later calls do nothing, so error keeps the first failure.
        if (!ok || it == values.end() || it->second.kind == PlistValue::Text) return;
        std::string why;
        if (std::optional<float> v = parseAssetNumber(it->second.text, range, why)) {
            field = *v;
        } else {
            error = "key \"" + key + "\": " + why;
            ok = false;
        }
    };
    if (auto it = values.find("texture"); it != values.end()) c.texture = it->second.text;
    // num writes floats only, so the count takes a detour through one. It is clamped before the
    // cast back to int, which keeps the conversion in range.
    float maxParticles = static_cast<float>(c.maxParticles);
    num("maxParticles", maxParticles, kAnyCount);
    c.maxParticles = static_cast<int>(std::clamp(maxParticles, 0.f, static_cast<float>(kMostParticles)));
    num("duration", c.duration, kAnySeconds);
    num("emissionRate", c.emissionRate, kAnyCount);
    num("life", c.life, kAnySeconds);
    num("lifeVariance", c.lifeVariance, kAnySeconds);
    num("speed", c.speed, kAnyUnits);
    num("speedVariance", c.speedVariance, kAnyUnits);
    num("angle", c.angle, kAnyDegrees);
    num("angleVariance", c.angleVariance, kAnyDegrees);
    num("gravityX", c.gravity.x, kAnyUnits);
    num("gravityY", c.gravity.y, kAnyUnits);
    num("positionVarianceX", c.positionVariance.x, kAnyUnits);
    num("positionVarianceY", c.positionVariance.y, kAnyUnits);
    num("startSize", c.startSize, kAnyUnits);
    num("startSizeVariance", c.startSizeVariance, kAnyUnits);
    num("endSize", c.endSize, kAnyUnits);
    num("endSizeVariance", c.endSizeVariance, kAnyUnits);
    static const char* kChannels[] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        num(std::string("startColor") + kChannels[i], c.startColor[i], kAnyScale);
        num(std::string("endColor") + kChannels[i], c.endColor[i], kAnyScale);
    }
    num("startColorVariance", c.startColorVariance, kAnyScale);
    num("endColorVariance", c.endColorVariance, kAnyScale);
    num("spin", c.spin, kAnyDegrees);
    num("spinVariance", c.spinVariance, kAnyDegrees);
    return ok;
}

// Both failures return true after logging. On a new system that leaves rate_ at 0, so a later
// resetSystem does not start it either.
bool ParticleSystem::init(const std::string& plistFile) {
    fileName_ = plistFile;
    // An unusable file gives an inactive system; it still removes itself when asked to.
    scheduleUpdate();
    std::string error;
    const std::optional<std::string> text = readAssetFile(assetPath(plistFile), error);
    if (!text) {
        logError("particles", "cannot read particle file \"" + plistFile + "\": " + error);
        return true;
    }
    ParticleConfig config;
    if (!parse(*text, config, error)) {
        logError("particles", "malformed particle file \"" + plistFile + "\": " + error);
        return true;
    }
    return init(config);
}

bool ParticleSystem::init(const ParticleConfig& config) {
    config_ = config;
    applyConfig();
    scheduleUpdate();
    resetSystem();
    return true;
}

void ParticleSystem::applyConfig() {
    ParticleConfig& c = config_;
    c.maxParticles = std::clamp(c.maxParticles, 0, kMostParticles);
    c.life = std::max(0.f, c.life);
    // The negative markers are replaced in config_ itself, so emit can use the end values directly
    // and getConfig returns the settled ones.
    if (c.endSize < 0) c.endSize = c.startSize;
    for (int i = 0; i < 4; ++i)
        if (c.endColor[i] < 0) c.endColor[i] = c.startColor[i];
    // The floor keeps the division finite: a life of 0 with 100 particles gives 100000 a second,
    // while a life of 1 gives 100.
    const float meanLife = std::max(c.life, 1e-3f);
    rate_ = c.emissionRate >= 0 ? c.emissionRate : static_cast<float>(c.maxParticles) / meanLife;
    // update keeps the count within maxParticles, so emitting does not have to reallocate.
    particles_.reserve(static_cast<std::size_t>(c.maxParticles));
    // The copies were made from the previous picture and must not outlive a change of texture_.
    tints_.clear();
    texture_.reset();
    if (!c.texture.empty()) {
        texture_ = RefPtr<Texture>(TextureCache::getInstance()->addImage(c.texture));  // the cache logs a miss
    } else {
        // A soft white dot.
        constexpr int kDot = 16;
        std::vector<uint8_t> rgba(kDot * kDot * 4);
        for (int y = 0; y < kDot; ++y)
            for (int x = 0; x < kDot; ++x) {
                // Measures from the pixel's centre on a scale of -1 to 1: x = 0 gives -0.9375 and
                // x = 7 gives -0.0625. Alpha falls from the middle to 0 at distance 1, so the
                // corners are fully clear.
                const float dx = (x + 0.5f) / kDot * 2 - 1, dy = (y + 0.5f) / kDot * 2 - 1;
                const float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                uint8_t* p = &rgba[(y * kDot + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::lround(a * 255));
            }
        texture_ = RefPtr<Texture>(Texture::createWithData(rgba.data(), kDot, kDot));
    }
}

// Ends emission only: update goes on ageing the particles that are left, and its auto-remove check
// waits for them.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    // A system that never loaded (no texture, no emission) stays inactive.
    active_ = rate_ > 0 && config_.maxParticles > 0;
}

// Calls spread 16 times whatever the config holds, as a variance of 0 still draws. Adding,
// removing or reordering a draw changes all that follows in a seeded run.
void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    p.life = std::max(0.f, c.life + c.lifeVariance * spread());
    // One draw a statement: the order of draws among a call's arguments is the compiler's own.
    const float spreadY = spread();
    p.pos = Vec2(c.positionVariance.x * spread(), c.positionVariance.y * spreadY);
    const float angle = (c.angle + c.angleVariance * spread()) * std::numbers::pi_v<float> / 180.f;
    const float speed = c.speed + c.speedVariance * spread();
    p.velocity = Vec2(fmath::cos(angle) * speed, fmath::sin(angle) * speed);
    const float startSize = std::max(0.f, c.startSize + c.startSizeVariance * spread());
    const float endSize = std::max(0.f, c.endSize + c.endSizeVariance * spread());
    p.size = startSize;
    // A life of 0 would divide by zero below. Such a particle is dropped in the same update that
    // emits it, so the deltas hardly matter.
    const float span = p.life > 0 ? p.life : 1.f;
    // Rates are per second of this particle's own life: from 32 to 8 over 2 seconds is -12.
    p.sizeDelta = (endSize - startSize) / span;
    for (int i = 0; i < 4; ++i) {
        // Both ends are clamped before the rate is taken, so the channel runs between values that
        // can be shown.
        const float start = std::clamp(c.startColor[i] + c.startColorVariance * spread(), 0.f, 1.f);
        const float end = std::clamp(c.endColor[i] + c.endColorVariance * spread(), 0.f, 1.f);
        p.color[i] = start;
        p.colorDelta[i] = (end - start) / span;
    }
    p.spin = c.spin + c.spinVariance * spread();
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    if (active_) {
        // Whole particles due this frame; those beyond the budget are dropped. Counting them
        // off one by one would never end for a rate so large that subtracting 1 changes nothing.
        emitCounter_ += dt * rate_;
        const float due = std::floor(emitCounter_);
        // The fraction carries over to the next frame: at 100 a second and dt 0.016, 1.6 emits one
        // and keeps 0.6, then 2.2 emits two.
        emitCounter_ -= due;
        const auto budget = static_cast<std::size_t>(config_.maxParticles);
        // Compared before subtracting, because an unsigned difference would wrap. Particles that
        // die in this frame still take up room, as they are erased further down.
        const std::size_t room = particles_.size() < budget ? budget - particles_.size() : 0;
        // The comparison is made in float, so due is converted to an integer only when it is known
        // to be smaller than room.
        const std::size_t count = due < static_cast<float>(room) ? static_cast<std::size_t>(due) : room;
        for (std::size_t i = 0; i < count; ++i) emit();
        elapsed_ += dt;
        // Checked after emitting, so a duration of 0 still gives one frame of particles. A
        // negative duration does not end by itself.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }
    // Particles emitted just above are stepped by the full dt as well, so they are first drawn one
    // step away from their birth spot.
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity is changed before position, and swapping the two lines would alter every path:
        // from rest with gravity -100 and dt 0.1, velocity becomes -10 and the particle moves by
        // -1.
        p.velocity += config_.gravity * dt;
        p.pos += p.velocity * dt;
        p.size = std::max(0.f, p.size + p.sizeDelta * dt);
        for (int i = 0; i < 4; ++i) p.color[i] = std::clamp(p.color[i] + p.colorDelta[i] * dt, 0.f, 1.f);
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    // The flag is cleared first, so the removal happens once and must be asked for again if the
    // node is reused. removeFromParent stays last: code after it must not count on this object
    // still being alive.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        autoRemove_ = false;
        removeFromParent();
    }
}

// Bakes the colour into a copy of the picture and keeps the copy for the next particle of a
// similar colour. texture_ must be set, which draw checks before calling.
Texture* ParticleSystem::tintedTexture(const Color3B& color) {
    if (color == Color3B::WHITE) return texture_.get();
    // Three bits a channel: at most 512 copies, and a burst of similar colours shares a few.
    const int key = (color.r >> 5) << 6 | (color.g >> 5) << 3 | (color.b >> 5);
    if (auto it = tints_.find(key); it != tints_.end()) return it->second.get();
    if (tints_.size() >= 64) tints_.clear();
    // Stretches 3 bits back over 0..255 so that the top step keeps full brightness: 255 gives 7
    // and then 255, 200 gives 6 and then 218.
    const auto level = [](uint8_t v) { return static_cast<unsigned>((v >> 5) * 255 / 7); };
    const unsigned r = level(color.r), g = level(color.g), b = level(color.b);
    std::vector<uint8_t> rgba = texture_->readPixels();
    // The fourth byte, alpha, is left as it is, because opacity is passed to the renderer for each
    // quad.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        rgba[i] = static_cast<uint8_t>(rgba[i] * r / 255);
        rgba[i + 1] = static_cast<uint8_t>(rgba[i + 1] * g / 255);
        rgba[i + 2] = static_cast<uint8_t>(rgba[i + 2] * b / 255);
    }
    Texture* copy = Texture::createWithData(rgba.data(), texture_->getPixelsWide(), texture_->getPixelsHigh());
    // Falls back to the untinted picture, so the particle is still drawn. Nothing is stored, so
    // the next call tries again.
    if (!copy) return texture_.get();
    tints_[key] = RefPtr<Texture>(copy);
    return copy;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWindow, uint8_t opacity,
                          const Color3B& color) {
    Texture* texture = texture_.get();
    // A width of 0 would also make the scale below divide by zero.
    if (!texture || texture->getPixelsWide() == 0 || particles_.empty()) return;
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    // Particles sit around the emitter's anchor.
    const Vec2 anchor = getAnchorPointInPoints();
    for (const auto& p : particles_) {
        // Combines the particle's own alpha with the node's: 0.5 at opacity 200 gives 100. Quads
        // that would come out invisible are skipped before a tinted copy is made for them.
        const auto alpha = static_cast<unsigned>(std::lround(p.color[3] * opacity));
        if (alpha == 0 || p.size <= 0) continue;
        const Color3B tint{static_cast<uint8_t>(std::lround(p.color[0] * color.r)),
                           static_cast<uint8_t>(std::lround(p.color[1] * color.g)),
                           static_cast<uint8_t>(std::lround(p.color[2] * color.b))};
        // One scale, taken from the width, serves both axes and keeps the picture's proportions: a
        // 64 by 32 picture at size 32 is drawn 32 by 16.
        const float s = p.size / tw;
        const float rad = -p.rotation * std::numbers::pi_v<float> / 180.f;
        const float cs = fmath::cos(rad) * s, sn = fmath::sin(rad) * s;
        // Centre the picture on the particle, scaled to its size and turned by its rotation.
        const float hx = tw * 0.5f, hy = th * 0.5f;
        // The offset takes away the spot where the turned and scaled picture centre would land.
        // For the 16 pixel dot at size 32 the scale is 2 and the offset 16, so the quad reaches 16
        // to each side.
        AffineTransform local{cs, sn, -sn, cs, anchor.x + p.pos.x - (cs * hx - sn * hy),
                              anchor.y + p.pos.y - (sn * hx + cs * hy)};
        // White, because the tint is already in the texture's pixels and would otherwise be
        // applied twice.
        renderer.drawTexture(tintedTexture(tint), toWindow.concat(local), static_cast<uint8_t>(alpha),
                             Color3B::WHITE, false, false);
    }
}

}  // namespace eng
