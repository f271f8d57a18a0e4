#pragma once

#include <QString>
#include <QStringList>

namespace tilvane {

struct AlertSpec
{
    enum class Style { Warning, Informational, Critical };
    Style style = Style::Warning;
    QString messageText;
    QString informativeText;
    QString iconResource; // a Qt resource path, or empty for none
    QStringList buttons;  // first is the default button
};

// Modal alerts.
class Alerts
{
public:
    static constexpr int FirstButtonReturn = 1000;
    Alerts() = default;
    virtual ~Alerts() = default;
    Alerts(const Alerts &) = delete;
    Alerts &operator=(const Alerts &) = delete;

    // Runs an alert modally; returns 1000 + the index of the pressed button.
    virtual int runModal(const AlertSpec &alert) = 0;
};

} // namespace tilvane
