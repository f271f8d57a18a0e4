#pragma once

#include "engine/PreferencesWindowControlling.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QCloseEvent;
class QWidget;

namespace tilvane {

class PreferencesContainerViewController;

// Owns the preferences window, built once; closing only hides it. Every close
// posts "preferencesWillCloseNotification" with the controller as sender and
// emits windowWillClose().
class PreferencesWindowController final : public PreferencesWindowControlling
{
    Q_OBJECT
public:
    static const QString &preferencesWillCloseNotification;

    explicit PreferencesWindowController(QObject *parent = nullptr);
    ~PreferencesWindowController() override;

    QWidget *window() const override;
    PreferencesContainerViewController *container() const { return m_container; }
    // Shows the window (does not centre or activate it).
    void showWindow();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void windowWillCloseDelegate();

    PreferencesContainerViewController *m_container = nullptr; // owned by m_window
    std::unique_ptr<QWidget> m_window;
};

} // namespace tilvane
