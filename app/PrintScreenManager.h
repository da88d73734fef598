// The photo: the screen (without the menu bar) captured into a render target, saved as a PNG
// where the host keeps pictures, and handed to the host to save, share or mail.
#pragma once

#include <string>

#include "platform/Ref.h"

namespace eng {
class Node;
class RenderTarget;
}  // namespace eng

class PrintScreenManager {
public:
    enum Mode { kNone = 0, kSave = 1, kShare = 2, kMail = 3 };

    static PrintScreenManager* getInstance();

    // Captures the background and the room host layer into a window-sized target and returns it.
    eng::RenderTarget* printScreen();
    void savePrintScreen() { request(kSave); }
    void sharePrintScreen() { request(kShare); }
    void sendEmailPrintScreen() { request(kMail); }

    bool isSaved() const { return saved_; }
    int getMode() const { return mode_; }
    eng::RenderTarget* getRenderTarget() const { return target_.get(); }
    // Where the last picture was written.
    const std::string& getSavedPath() const { return savedPath_; }

    void reset();

private:
    PrintScreenManager();
    // Writes the picture once per capture (on the next frame) and calls the host method of the
    // mode 0.2 s later, every time there is a file for the host to take.
    void request(Mode mode);
    // A failed write leaves no file, is logged, and lets the next press try again.
    void writePhoto(const eng::RenderTarget& target, const std::string& path);
    eng::Node* timers();

    eng::RefPtr<eng::RenderTarget> target_;
    eng::RefPtr<eng::Node> timers_;
    bool saved_ = false;
    bool writeFailed_ = false;  // the last write of a photo failed
    int mode_ = kNone;
    std::string savedPath_;
    unsigned hostCalls_ = 0;  // names the host-call timers apart
};
