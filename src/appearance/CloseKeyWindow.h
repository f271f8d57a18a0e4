#pragma once

namespace tilvane {

// Closes the application's active window as its close button would (its
// close event runs); does nothing when no window is active. The action of
// every "Close" button of the preferences panes.
void closeKeyWindow();

} // namespace tilvane
