/*
 * Logs playback, volume and preload calls by appending an AudioEvent to events_, which toString
 * later renders as text. Beside that log it keeps played_, the names of started files, and a small
 * model of what is sounding: a flag for music and a set of ids for effects. Play calls feed all
 * three, stop calls touch the log and the model, and the other calls only the log. Emptying one
 * list leaves the other and the model as they were.
 */
#include "platform/RecordingAudioBackend.h"

#include <sstream>

namespace eng {

const char* audioEventKindName(AudioEvent::Kind kind) {
    switch (kind) {
        case AudioEvent::Kind::PlayMusic:
            return "playMusic";
        case AudioEvent::Kind::StopMusic:
            return "stopMusic";
        case AudioEvent::Kind::PauseMusic:
            return "pauseMusic";
        case AudioEvent::Kind::ResumeMusic:
            return "resumeMusic";
        case AudioEvent::Kind::MusicVolume:
            return "musicVolume";
        case AudioEvent::Kind::PlayEffect:
            return "playEffect";
        case AudioEvent::Kind::StopEffect:
            return "stopEffect";
        case AudioEvent::Kind::PauseEffect:
            return "pauseEffect";
        case AudioEvent::Kind::ResumeEffect:
            return "resumeEffect";
        case AudioEvent::Kind::EffectsVolume:
            return "effectsVolume";
        case AudioEvent::Kind::PreloadEffect:
            return "preloadEffect";
        case AudioEvent::Kind::UnloadEffect:
            return "unloadEffect";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

// Prints only the fields that matter for the kind. The path is left out, so a line doesn't depend
// on where a file was resolved. With the stream's defaults a bool prints as 0 or 1, and 1.f as 1.
std::string AudioEvent::toString() const {
    std::ostringstream out;
    out << audioEventKindName(kind);
    switch (kind) {
        case Kind::PlayMusic:
            out << ' ' << file << " loop=" << loop;
            break;
        case Kind::MusicVolume:
        case Kind::EffectsVolume:
            out << ' ' << volume;
            break;
        case Kind::PlayEffect:
            out << ' ' << id << ' ' << file << " loop=" << loop << " pitch=" << pitch << " pan=" << pan
                << " gain=" << gain;
            break;
        case Kind::StopEffect:
        case Kind::PauseEffect:
        case Kind::ResumeEffect:
            out << ' ' << id;
            break;
        case Kind::PreloadEffect:
        case Kind::UnloadEffect:
            out << ' ' << file;
            break;
        case Kind::StopMusic:
        case Kind::PauseMusic:
        case Kind::ResumeMusic:
            break;
    }
    return out.str();
}

std::vector<std::string> RecordingAudioBackend::eventLines() const {
    std::vector<std::string> lines;
    lines.reserve(events_.size());
    for (const AudioEvent& e : events_)
        lines.push_back(e.toString());
    return lines;
}

std::vector<std::string> RecordingAudioBackend::takePlayedFiles() {
    std::vector<std::string> files;
    // The swap leaves played_ empty, so a second call with no play in between returns an empty
    // list.
    files.swap(played_);
    return files;
}

void RecordingAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop) {
    AudioEvent e{AudioEvent::Kind::PlayMusic, file};
    e.loop = loop;
    e.path = path;
    record(std::move(e));
    played_.push_back(file);
    musicSounding_ = true;
}

void RecordingAudioBackend::stopMusic() {
    record({AudioEvent::Kind::StopMusic, {}});
    musicSounding_ = false;
}

void RecordingAudioBackend::pauseMusic() {
    // musicSounding_ stays set: paused music doesn't count as done.
    record({AudioEvent::Kind::PauseMusic, {}});
}
void RecordingAudioBackend::resumeMusic() {
    record({AudioEvent::Kind::ResumeMusic, {}});
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    AudioEvent e{AudioEvent::Kind::MusicVolume, {}};
    e.volume = volume;
    record(std::move(e));
}

void RecordingAudioBackend::playEffect(unsigned id, const std::string& file, const std::string& path,
                                       bool loop, float pitch, float pan, float gain) {
    // The values are positional and must follow AudioEvent's field order; swapping two float
    // fields there would still compile but log wrong values.
    AudioEvent e{AudioEvent::Kind::PlayEffect, file, id, loop, pitch, pan, gain};
    e.path = path;
    record(std::move(e));
    played_.push_back(file);
    // The set holds an id once: playing id 3 twice logs two events, yet one stopEffect(3) makes
    // isEffectDone(3) true.
    sounding_.insert(id);
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    record({AudioEvent::Kind::StopEffect, {}, id});
    // Erasing an id that isn't sounding changes nothing, though the call is still logged.
    sounding_.erase(id);
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    record({AudioEvent::Kind::PauseEffect, {}, id});
}
void RecordingAudioBackend::resumeEffect(unsigned id) {
    record({AudioEvent::Kind::ResumeEffect, {}, id});
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    AudioEvent e{AudioEvent::Kind::EffectsVolume, {}};
    e.volume = volume;
    record(std::move(e));
}

void RecordingAudioBackend::preloadEffect(const std::string& file, const std::string& path) {
    AudioEvent e{AudioEvent::Kind::PreloadEffect, file};
    e.path = path;
    record(std::move(e));
}

void RecordingAudioBackend::unloadEffect(const std::string& file, const std::string& path) {
    AudioEvent e{AudioEvent::Kind::UnloadEffect, file};
    e.path = path;
    record(std::move(e));
}

}  // namespace eng
