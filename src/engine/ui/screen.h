#pragma once
// The screen the overlay canvases cover, in pixels. The app sets it from the window; tests set it directly.
namespace engine::ui {

class Screen {
public:
    static int width();
    static int height();
    // Sets the screen size (each at least 1); canvases follow at their next update.
    static void SetSize(int width, int height);
};

}  // namespace engine::ui
