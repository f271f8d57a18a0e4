#pragma once

namespace tilvane {

// Closes the application's active window as if its close button had been
// pressed: the window receives its close event (and whoever watches it, its
// will-close notice). Does nothing when none of our windows is active.
void closeKeyWindow();

} // namespace tilvane
