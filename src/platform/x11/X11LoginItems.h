#pragma once

#include "platform/LoginItems.h"

namespace tilvane {

// Start at login through an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/tilvane.desktop. The entry starts the installed
// Tilvane when there is one, and otherwise the program that is running.
class X11LoginItems final : public LoginItems
{
public:
    // `installedProgram`: where an installed Tilvane's executable lives;
    // `runningProgram`: this process's executable.
    explicit X11LoginItems(QString installedProgram = defaultInstalledProgram(),
                           QString runningProgram = currentProgram());

    Status status() override;
    // Fails, writing nothing, when neither program exists.
    bool registerItem(QString &error) override;
    // Removes the entry's file and nothing else; no entry is no failure.
    bool unregisterItem(QString &error) override;

    // The program the entry starts: the installed one when it is there, else
    // the running one; empty when neither can be run.
    QString programToStart() const;

    // The entry's path.
    static QString entryPath();
    // The Exec line that starts `program`, quoted as desktop entries require.
    static QString execLine(const QString &program);
    // Where `cmake --install` (and the package) put the executable.
    static QString defaultInstalledProgram();
    // This process's executable, also when its file has been replaced or
    // removed since it started (a rebuild, a package upgrade).
    static QString currentProgram();

private:
    QString m_installedProgram;
    QString m_runningProgram;
};

} // namespace tilvane
