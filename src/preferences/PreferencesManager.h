#pragma once

#include <memory>

namespace tilvane {

class PreferencesWindowController;

// The engine's handle on the one preferences window.
class PreferencesManager final
{
public:
    PreferencesManager();
    ~PreferencesManager();
    PreferencesManager(const PreferencesManager &) = delete;
    PreferencesManager &operator=(const PreferencesManager &) = delete;

    // Empty until the window is first shown.
    PreferencesWindowController *preferencesWindowController() const { return m_preferencesWindowController.get(); }
    // Shows the window, creating it on first use: centred, shown, key and
    // in front, with the application activated.
    void showPreferences();

private:
    std::unique_ptr<PreferencesWindowController> m_preferencesWindowController;
};

} // namespace tilvane
