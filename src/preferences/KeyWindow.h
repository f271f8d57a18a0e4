#pragma once

namespace tilvane {

// Closes the application's active window as if its close button had been
// pressed: the window receives its close event (and may refuse it). Does
// nothing when none of the application's windows is active.
void closeKeyWindow();

} // namespace tilvane
