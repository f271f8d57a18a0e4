/*
 * Owns the one About window and shows it centred on the screen under the pointer. shared() creates
 * the controller on first use, and show() can be called again and again on the same window, since
 * closing it only hides it.
 */
#include "preferences/AboutWindowController.h"

#include "platform/Platform.h"
#include "preferences/AboutView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

namespace tilvane {

AboutWindowController::AboutWindowController(QObject *parent)
    : QObject(parent), m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName(QStringLiteral("aboutWindow"));
    m_window->setWindowTitle(QStringLiteral("About Tilvane"));
    // CustomizeWindowHint turns off the default title bar buttons, so only those named here are
    // requested.
    m_window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint);
    // The window is the view's parent and deletes it.
    m_view = new AboutView(m_window.get());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window takes the view's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_view);

    for (const QKeySequence &keys :
         {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)}) {
        auto *close = new QShortcut(keys, m_window.get());
        connect(close, &QShortcut::activated, m_window.get(), &QWidget::close);
    }
}

AboutWindowController::~AboutWindowController() = default;

AboutWindowController &AboutWindowController::shared()
{
    // Its window must go before the application object does.
    static QPointer<AboutWindowController> instance;
    if (!instance) {
        instance = new AboutWindowController;
        // Needs the application object to exist by the first call. Deleting the controller sets
        // the QPointer to null.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete instance; });
    }
    return *instance;
}

void AboutWindowController::show()
{
    // Sized first, so that the frame centred below has its final size.
    m_window->adjustSize();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    // The pointer may be on no known screen.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Comes after show(), because on X11 activateSelf() considers only visible windows.
    Platform::current().workspace().activateSelf();
}

} // namespace tilvane
