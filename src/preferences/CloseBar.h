#pragma once

class QWidget;

namespace tilvane {

// The bar at the foot of a pane: a right-aligned "Close" button (object name
// "closeButton") that closes the key window, and Escape pressing it anywhere
// in the window while `pane` is shown (a hidden tab's shortcut is off). The
// bar is a child of `pane`; place it.
QWidget *makeCloseBar(QWidget *pane);

} // namespace tilvane
