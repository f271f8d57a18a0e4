#pragma once

#include <QObject>

namespace tilvane {

class UpdaterController;

// The General pane's view of the updater: its automatic-check switch, read
// once when the model is made and passed on to the updater on every change.
class UpdaterViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)
public:
    explicit UpdaterViewModel(UpdaterController &updater, QObject *parent = nullptr);

    UpdaterController &updater() const { return m_updater; }

    bool automaticallyChecksForUpdates() const { return m_automaticallyChecksForUpdates; }
    // Publishes the new value, then sets the updater's own switch to it.
    void setAutomaticallyChecksForUpdates(bool enabled);

signals:
    void automaticallyChecksForUpdatesChanged(bool enabled);

private:
    UpdaterController &m_updater;
    bool m_automaticallyChecksForUpdates;
};

} // namespace tilvane
