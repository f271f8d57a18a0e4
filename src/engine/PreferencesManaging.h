#pragma once

namespace tilvane {

class PreferencesWindowControlling;

// The engine's handle on the one preferences window, which the layer above
// provides: the engine pauses its shortcuts around it.
class PreferencesManaging
{
public:
    virtual ~PreferencesManaging() = default;

    // Empty until the window is first shown.
    virtual PreferencesWindowControlling *preferencesWindowController() const = 0;
    // Shows the window, creating it on first use: centred, shown, key and in
    // front, with the application activated.
    virtual void showPreferences() = 0;
};

} // namespace tilvane
