/*
 * Holds its own copy of the automatic-check switch and forwards changes to the updater.
 */
#include "preferences/UpdaterViewModel.h"

#include "preferences/UpdaterController.h"

namespace tilvane {

UpdaterViewModel::UpdaterViewModel(UpdaterController &updater, QObject *parent)
    : QObject(parent), m_updater(updater),
      m_automaticallyChecksForUpdates(updater.automaticallyChecksForUpdates())
{}

void UpdaterViewModel::setAutomaticallyChecksForUpdates(bool enabled)
{
    // Set before the signal, so a slot that reads the property sees the new value.
    m_automaticallyChecksForUpdates = enabled;
    emit automaticallyChecksForUpdatesChanged(enabled);
    m_updater.setAutomaticallyChecksForUpdates(enabled);
}

} // namespace tilvane
