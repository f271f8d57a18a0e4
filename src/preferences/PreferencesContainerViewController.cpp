#include "preferences/PreferencesContainerViewController.h"

#include "appearance/AppearancePreferencesView.h"
#include "appearance/MoveResizeAppearanceView.h"
#include "appearance/WindowSwitcherAppearanceView.h"
#include "preferences/GeneralPreferencesView.h"
#include "preferences/LayoutsPreferencesViewController.h"
#include "preferences/ShortcutPreferencesView.h"

#include <QIcon>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tilvane {

PreferencesContainerViewController::PreferencesContainerViewController(QWidget *parent) : QWidget(parent)
{
    m_tabViewController = new QTabWidget(this);
    m_tabViewController->setDocumentMode(true);

    // The panes are built in this order...
    QWidget *general = new GeneralPreferencesView;
    QWidget *layoutAppearance = new AppearancePreferencesView;
    QWidget *switcherAppearance = new WindowSwitcherAppearanceView;
    QWidget *moveResizeAppearance = new MoveResizeAppearanceView;
    QWidget *shortcuts = new ShortcutPreferencesView;
    QWidget *layouts = new LayoutsPreferencesViewController;

    // ...and shown in this one, each with a freedesktop icon standing in for its symbol.
    struct Tab
    {
        QWidget *pane;
        const char *title;
        const char *icon;
    };
    const Tab tabs[] = {
        {general, "General", "preferences-system"},
        {shortcuts, "Shortcuts", "preferences-desktop-keyboard"},
        {layoutAppearance, "Layout Appearance", "preferences-desktop-theme"},
        {switcherAppearance, "Window Switcher Appearance", "preferences-system-windows"},
        {moveResizeAppearance, "Move/Resize Appearance", "transform-move"},
        {layouts, "Layouts", "view-grid"},
    };
    for (const Tab &tab : tabs)
        m_tabViewController->addTab(tab.pane, QIcon::fromTheme(QString::fromLatin1(tab.icon)),
                                    QString::fromLatin1(tab.title));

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
