/*
 * Creates the window's controller on the first request and presents that same window on later
 * ones, so the panes keep their state between showings.
 */
#include "preferences/PreferencesManager.h"

#include "preferences/PreferencesWindowController.h"
#include "preferences/SystemWindowPresenter.h"

#include <QWidget>

namespace tilvane {

PreferencesManager::PreferencesManager() = default;
PreferencesManager::~PreferencesManager() = default;

void PreferencesManager::showPreferences()
{
    if (!m_preferencesWindowController)
        m_preferencesWindowController = std::make_unique<PreferencesWindowController>();
    SystemWindowPresenter::present(m_preferencesWindowController->window());
}

} // namespace tilvane
