// A particle emitter loaded from an effect description (".plist"), simulated with the shared random
// generator (so a seeded run repeats exactly), stepped by the scheduler and drawn as one textured
// quad per particle.
//
// Effect file: an XML property list holding one <dict> of <key> / value pairs. Values are <real>,
// <integer>, <string>, <true/> or <false/>; keys we do not know are ignored. Particles live in the
// emitter's own space (they move with it). Angles are degrees, counter-clockwise from +x; sizes
// are the particle's width in units; colours are 0..1 per channel. Keys (default in brackets):
//   texture             picture file of one particle ["" = a small white dot]
//   maxParticles        most particles alive at once [100]
//   duration            seconds of emission, -1 = for ever [-1]
//   emissionRate        particles per second [maxParticles / life]
//   life, lifeVariance  seconds a particle lives [1, 0]
//   speed, speedVariance                units per second at birth [100, 0]
//   angle, angleVariance                direction of the birth speed [90, 0]
//   gravityX, gravityY                  acceleration, units per second squared [0, 0]
//   positionVarianceX, positionVarianceY  birth spot spread around the emitter [0, 0]
//   startSize, startSizeVariance, endSize, endSizeVariance  [32, 0, startSize, 0]
//   startColorRed/Green/Blue/Alpha, startColorVariance      [1, 1, 1, 1, 0]
//   endColorRed/Green/Blue/Alpha, endColorVariance          [start colour, 0]
//   spin, spinVariance  degrees per second a particle turns [0, 0]
// A "variance" v gives value + v * u with u uniform in [-1, 1). Full reference: docs/particles.md.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/Texture.h"

namespace eng {

struct ParticleConfig {
    std::string texture;
    int maxParticles = 100;
    float duration = -1.f;
    float emissionRate = -1.f;  // < 0: maxParticles / life
    float life = 1.f, lifeVariance = 0.f;
    float speed = 100.f, speedVariance = 0.f;
    float angle = 90.f, angleVariance = 0.f;
    Vec2 gravity;
    Vec2 positionVariance;
    float startSize = 32.f, startSizeVariance = 0.f;
    float endSize = -1.f, endSizeVariance = 0.f;  // < 0: startSize
    float startColor[4] = {1, 1, 1, 1};
    float startColorVariance = 0.f;
    float endColor[4] = {-1, -1, -1, -1};  // < 0: the start colour
    float endColorVariance = 0.f;
    float spin = 0.f, spinVariance = 0.f;
};

class ParticleSystem : public Node {
public:
    ParticleSystem();
    // Never nullptr: a missing or malformed file gives an inactive system and one log line naming
    // the file.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    using Node::init;
    bool init(const std::string& plistFile);
    bool init(const ParticleConfig& config);

    // Parses an effect description; false with a reason on a malformed one.
    static bool parse(const std::string& text, ParticleConfig& out, std::string& error);

    // Stops emitting; the particles alive finish their lives.
    void stopSystem();
    // Removes every particle and starts emitting again from the beginning.
    void resetSystem();
    // True while emitting (not stopped, duration not over).
    bool isActive() const { return active_; }
    // Removes the system from its parent once it has stopped and its last particle has died.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }

    const ParticleConfig& getConfig() const { return config_; }
    const std::string& getFileName() const { return fileName_; }
    float getEmissionRate() const { return rate_; }
    float getDuration() const { return config_.duration; }
    void setDuration(float d) { config_.duration = d; }
    Texture* getTexture() const { return texture_.get(); }

    struct Particle {
        Vec2 pos, velocity;
        float life = 0, age = 0;
        float size = 0, sizeDelta = 0;
        float color[4] = {1, 1, 1, 1}, colorDelta[4] = {0, 0, 0, 0};
        float rotation = 0, spin = 0;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& toWindow, uint8_t opacity,
              const Color3B& color) override;

protected:
    ~ParticleSystem() override;

private:
    void applyConfig();
    void emit();
    Texture* tintedTexture(const Color3B& color);

    ParticleConfig config_;
    std::string fileName_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    float rate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = false;
    bool autoRemove_ = false;
    // Tinted copies of the particle picture, by colour rounded to 3 bits a channel.
    std::map<int, RefPtr<Texture>> tints_;
};

}  // namespace eng
