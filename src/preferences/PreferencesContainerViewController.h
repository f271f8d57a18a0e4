#pragma once

#include <QWidget>

class QTabWidget;

namespace tilvane {

// The preferences window's content: one tab per pane, in toolbar order.
class PreferencesContainerViewController final : public QWidget
{
    Q_OBJECT
public:
    explicit PreferencesContainerViewController(QWidget *parent = nullptr);

    QTabWidget *tabViewController() const { return m_tabViewController; }
    // Titles of the tabs, left to right.
    QStringList tabTitles() const;

private:
    QTabWidget *m_tabViewController = nullptr;
};

} // namespace tilvane
