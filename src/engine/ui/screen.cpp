/*
 * Keeps one screen size shared by the whole process, 1280x720 until SetSize runs.
 */
#include "engine/ui/screen.h"

#include <algorithm>

namespace engine::ui {
namespace {
int gWidth = 1280;
int gHeight = 720;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int width, int height) {
    // SetSize(0, -5) stores 1x1, so neither is ever zero.
    gWidth = std::max(1, width);
    gHeight = std::max(1, height);
}

}  // namespace engine::ui
