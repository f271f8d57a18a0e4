#pragma once

#include <QString>
#include <QWidget>

namespace tilvane {

// A control of an appearance pane bound to one user-defaults key. It
// writes the key the moment the user changes it and shows what is stored;
// reload() reads the key again after someone else wrote it.
class SettingRow : public QWidget
{
    Q_OBJECT

public:
    // The settings key the control is bound to.
    QString key() const { return m_key; }
    // Shows the stored value again, without writing.
    virtual void reload() = 0;

signals:
    // The user changed the value and it was stored.
    void changed();

protected:
    SettingRow(const QString &key, QWidget *parent) : QWidget(parent), m_key(key) {}

private:
    QString m_key;
};

} // namespace tilvane
