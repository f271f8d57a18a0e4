#include "preferences/PreferencesContainerViewController.h"

#include "appearance/AppearancePreferencesView.h"
#include "appearance/MoveResizeAppearanceView.h"
#include "appearance/WindowSwitcherAppearanceView.h"
#include "preferences/GeneralPreferencesView.h"
#include "preferences/ShortcutPreferencesView.h"

#include <QIcon>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tilvane {

namespace {

struct PaneSpec
{
    const char *title;
    const char *iconTheme; // freedesktop icon name standing in for the pane's symbol
};

// Tab order, left to right.
constexpr PaneSpec kPanes[] = {
    {"General", "preferences-system"},
    {"Shortcuts", "preferences-desktop-keyboard"},
    {"Layout Appearance", "preferences-desktop-theme"},
    {"Window Switcher Appearance", "preferences-system-windows"},
    {"Move/Resize Appearance", "transform-move"},
    {"Layouts", "view-grid"},
};

QWidget *placeholderPane(const QString &title)
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    auto *label = new QLabel(QStringLiteral("The %1 settings are not available in this version yet.").arg(title));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    return pane;
}

} // namespace

PreferencesContainerViewController::PreferencesContainerViewController(QWidget *parent) : QWidget(parent)
{
    m_tabViewController = new QTabWidget(this);
    m_tabViewController->setDocumentMode(true);
    // Panes are built in this order and shown in tab order.
    QWidget *general = new GeneralPreferencesView;
    QWidget *layoutAppearance = new AppearancePreferencesView;
    QWidget *switcherAppearance = new WindowSwitcherAppearanceView;
    QWidget *moveResizeAppearance = new MoveResizeAppearanceView;
    QWidget *shortcuts = new ShortcutPreferencesView;
    QWidget *panes[std::size(kPanes)] = {general, shortcuts, layoutAppearance, switcherAppearance,
                                         moveResizeAppearance, nullptr};
    for (size_t i = 0; i < std::size(kPanes); ++i) {
        const QString title = QString::fromUtf8(kPanes[i].title);
        QWidget *pane = panes[i] ? panes[i] : placeholderPane(title);
        m_tabViewController->addTab(pane, QIcon::fromTheme(QString::fromUtf8(kPanes[i].iconTheme)), title);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabViewController);
}

QStringList PreferencesContainerViewController::tabTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_tabViewController->count(); ++i)
        titles << m_tabViewController->tabText(i);
    return titles;
}

} // namespace tilvane
