/*
 * Builds six preferences panes up front and shows them as the tabs of one QTabWidget that fills
 * this widget. The constructor does all the work, in two passes: it creates the panes, then adds
 * them from a table that sets their order, titles and icons. The panes start without a parent and
 * pass to the tab widget as they are added, so they are destroyed together with this widget.
 */
#include "preferences/PreferencesContainerViewController.h"

#include "appearance/AppearancePreferencesView.h"
#include "appearance/MoveResizeAppearanceView.h"
#include "appearance/SymbolIcon.h"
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

    // ...and shown in this one, each with its symbol: the desktop icon
    // theme's where it has one of that name, else our own.
    struct Tab
    {
        QWidget *pane;
        const char *title;
        const char *themeIcon;
        const char *symbol;
    };
    // The order here is the tab order, so moving an entry moves its tab without changing when the
    // pane is built. A pane created above but not listed here would get no parent, and nothing
    // would delete it.
    const Tab tabs[] = {
        {general, "General", "preferences-system", "general"},
        {shortcuts, "Shortcuts", "preferences-desktop-keyboard", "shortcuts"},
        {layoutAppearance, "Layout Appearance", "preferences-desktop-theme", "paintbrush"},
        {switcherAppearance, "Window Switcher Appearance", "preferences-system-windows", "switcher-appearance"},
        {moveResizeAppearance, "Move/Resize Appearance", "transform-move", "move-resize-appearance"},
        {layouts, "Layouts", "view-grid", "layouts"},
    };
    for (const Tab &tab : tabs)
        m_tabViewController->addTab(tab.pane,
                                    SymbolIcon::themed(QString::fromLatin1(tab.themeIcon),
                                                       SymbolIcon::resource(QString::fromLatin1(tab.symbol))),
                                    QString::fromLatin1(tab.title));

    auto *layout = new QVBoxLayout(this);
    // Without margins the tabs reach the edges of whatever holds this widget.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabViewController);
}

// Reads the titles back from the tab widget, so the result follows the tabs as they are now.
QStringList PreferencesContainerViewController::tabTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_tabViewController->count(); ++i)
        titles << m_tabViewController->tabText(i);
    return titles;
}

} // namespace tilvane
