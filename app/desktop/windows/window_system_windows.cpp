#include "app/desktop/window_system.h"

// Windows has one window system, which Qt uses without being told.
std::optional<int> chooseWindowSystem() {
    return std::nullopt;
}
