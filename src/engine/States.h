#pragma once

namespace tilvane {

// The engine's coarse state: overlayOn while the layout overlay or the focus
// switcher is on screen (move/resize mode leaves it normal).
enum class States { normal, overlayOn };

} // namespace tilvane
