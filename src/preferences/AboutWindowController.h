#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace tilvane {

class AboutView;

// The About window: one window, titled "About Tilvane", holding an AboutView.
// It can be closed but not resized or minimized, and closing only hides it.
class AboutWindowController final : public QObject
{
    Q_OBJECT
public:
    explicit AboutWindowController(QObject *parent = nullptr);
    ~AboutWindowController() override;

    // The one controller of the application, created on first use.
    static AboutWindowController &shared();

    // Centres the window on the screen, shows it, makes it the active window
    // in front and activates the application.
    void show();

    QWidget *window() const { return m_window.get(); }
    AboutView *view() const { return m_view; }

private:
    std::unique_ptr<QWidget> m_window;
    AboutView *m_view = nullptr;
};

} // namespace tilvane
