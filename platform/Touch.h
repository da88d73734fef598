// A finger on the screen, and the events handed to listeners.
#pragma once

#include "platform/Ref.h"
#include "platform/Types.h"

namespace eng {

class Touch : public Ref {
public:
    Touch() = default;
    int getID() const { return id_; }
    // Window space, origin bottom-left, y up.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void setTouchInfo(int id, const Vec2& location, bool isStart) {
        id_ = id;
        previous_ = isStart ? location : location_;
        if (isStart) start_ = location;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

enum class KeyCode : int {
    NONE = 0,
    BACK = 6,  // the Android back key; the hosts map Escape and Backspace to it
    MENU = 15,
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type t) : type_(t) {}
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

}  // namespace eng
