#pragma once

#include "engine/PreferencesManaging.h"
#include "preferences/PreferencesWindowController.h"

#include <memory>

namespace tilvane {

// The engine's handle on the one preferences window.
class PreferencesManager final : public PreferencesManaging
{
public:
    PreferencesManager();
    ~PreferencesManager() override;
    PreferencesManager(const PreferencesManager &) = delete;
    PreferencesManager &operator=(const PreferencesManager &) = delete;

    // Empty until the window is first shown.
    PreferencesWindowController *preferencesWindowController() const override
    {
        return m_preferencesWindowController.get();
    }
    // Shows the window, creating it on first use: centred, shown, key and
    // in front, with the application activated.
    void showPreferences() override;

private:
    std::unique_ptr<PreferencesWindowController> m_preferencesWindowController;
};

} // namespace tilvane
