#pragma once

#include <QString>
#include <QUuid>

namespace tilvane {

// One row of the focus switcher's list panels: a window's letter, its
// application's name and its title (possibly empty). Every entry gets a new
// random identifier when it is made, so that equal rows stay two rows.
struct MinimizedWindowEntry
{
    MinimizedWindowEntry(QString label, QString appName, QString windowTitle)
        : id(QUuid::createUuid()), label(std::move(label)), appName(std::move(appName)),
          windowTitle(std::move(windowTitle))
    {}

    QUuid id;
    QString label;
    QString appName;
    QString windowTitle;
};

} // namespace tilvane
