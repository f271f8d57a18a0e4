#pragma once

#include <QObject>

class QWidget;

namespace tilvane {

// What the engine sees of the preferences window: the window itself and its
// close notice. The preferences layer provides the window.
class PreferencesWindowControlling : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The window; empty once it has been destroyed.
    virtual QWidget *window() const = 0;

Q_SIGNALS:
    // The window is about to close (the window system's own close notice).
    void windowWillClose();
};

} // namespace tilvane
