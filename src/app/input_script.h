#pragma once
// Scripted input for windowed test runs: SDL events pushed into SDL's own queue at given times (seconds of frame
// time since the first frame: the sum of the frames' steps, so a slow machine plays the same script in more wall
// time, never less game), so they take the same path as a real keyboard and gamepad. One event per line ('#' starts a
// comment):
//   SECONDS key down|up up|down|left|right|space|escape|a..z
//   SECONDS pad axis leftx|lefty|rightx|righty|lefttrigger|righttrigger VALUE   (-1..1; triggers 0..1)
//   SECONDS pad button a|b|x|y|start|back 0|1
//   SECONDS log player                   (prints "parksim: Player at X Y Z" for the object tagged "Player")
//   SECONDS quit                         (SDL's quit event, as closing the window)
// The first "pad" line attaches a virtual SDL joystick with a game controller mapping of its own; its axes and
// buttons then reach the game through SDL's game controller events.
#include <string>
#include <vector>

namespace app {

class InputScript {
public:
    // Reads the file; false and *error (with the line number) on a bad line.
    bool Load(const std::string& path, std::string* error);
    // Pushes the events due by `seconds` of frame time (call before pumping SDL's events).
    void Frame(double seconds);

private:
    struct Step {
        double at = 0;
        std::string kind, a, b;
        float value = 0;
    };
    void AttachPad();
    std::vector<Step> steps_;
    size_t next_ = 0;
    int padIndex_ = -1;
    void* pad_ = nullptr;  // SDL_Joystick of the virtual pad
};

}  // namespace app
