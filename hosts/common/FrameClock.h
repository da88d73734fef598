// Real time in, whole game frames of 1/60 s out: a slow frame of the window runs several game
// frames, a fast one none, so the game's time is the same as in the headless runner.
#pragma once

namespace host {

class FrameClock {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    // After a stall (a dialog held open, a debugger) the game takes up at most this much of the
    // gap rather than racing through all of it.
    static constexpr double kMaxCatchUp = 0.25;

    // Adds real seconds and returns the frames now due. At most `keep` seconds are kept owing.
    int advance(double seconds, double keep = kMaxCatchUp);
    // Real seconds until the next frame is due.
    double untilNextFrame() const { return pending_ >= kFrame ? 0.0 : kFrame - pending_; }
    // Real seconds until `frames` more frames are due.
    double untilFrames(long frames) const;
    // Forgets the time owed (after a modal dialog, which the game did not see).
    void discard() { pending_ = 0; }

private:
    double pending_ = 0;
};

}  // namespace host
