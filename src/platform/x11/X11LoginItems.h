#pragma once

#include "platform/LoginItems.h"

namespace tilvane {

// Start at login through an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/tilvane.desktop.
class X11LoginItems final : public LoginItems
{
public:
    Status status() override;
    bool registerItem(QString &error) override;
    bool unregisterItem(QString &error) override;

    // The entry's path.
    static QString entryPath();
    // The Exec line that starts `program`, quoted as desktop entries require.
    static QString execLine(const QString &program);
};

} // namespace tilvane
