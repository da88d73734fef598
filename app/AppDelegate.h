// The application object: the host's life-cycle events.
#pragma once

class AppDelegate {
public:
    // Frame interval 1/60 s, then the logo scene.
    bool applicationDidFinishLaunching();
    // The frame loop stops (no drawing, no timers); sound is left alone.
    void applicationDidEnterBackground();
    // The frame loop restarts; the current room is kept.
    void applicationWillEnterForeground();

    static AppDelegate* getInstance() { return instance_; }

    // A new game in the same process, once the old scenes are gone: every class's statics, the
    // game state and the services as at start.
    static void resetForNewGame();

private:
    static AppDelegate* instance_;
    friend void bentoNativeInit();
};

// The native entry the host calls when the library is loaded: logs the entry and creates the
// one application object.
void bentoNativeInit();
