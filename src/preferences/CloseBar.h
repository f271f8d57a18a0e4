#pragma once

#include <Qt>

class QWidget;

namespace tilvane {

// The bar at the foot of a pane: a right-aligned "Close" button (object name
// "closeButton") that closes the key window, and Escape on `pane`, in
// `escapeContext`, pressing it. The bar is a child of `pane`; place it.
QWidget *makeCloseBar(QWidget *pane, Qt::ShortcutContext escapeContext);

} // namespace tilvane
