#pragma once

#include "appearance/AppearancePaneFrame.h"
#include "settings/AppearanceSettings.h"
#include "appearance/ColorRow.h"
#include "appearance/SliderRow.h"
#include "appearance/ToggleRow.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QSlider>
#include <QString>
#include <QStringList>

namespace tilvane::test {

// Records the appearance panes' settings writes, in order, while it lives.
class WriteLog
{
public:
    WriteLog() { AppearanceSettings::setWriteSink(&WriteLog::sink, this); }
    ~WriteLog() { AppearanceSettings::setWriteSink(nullptr, nullptr); }
    WriteLog(const WriteLog &) = delete;
    WriteLog &operator=(const WriteLog &) = delete;

    QList<QPair<QString, QJsonValue>> writes;
    QStringList keys() const
    {
        QStringList list;
        for (const auto &w : writes)
            list << w.first;
        return list;
    }
    void clear() { writes.clear(); }

private:
    static void sink(const QString &key, const QJsonValue &value, void *self)
    {
        static_cast<WriteLog *>(self)->writes.append({key, value});
    }
};

// Moves a slider row's slider to a position as the user would.
inline void moveSlider(SliderRow *row, int position)
{
    row->slider()->setValue(position);
}

// The top-level dialogs of a kind that are open now.
template <typename Dialog> Dialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<Dialog *>(w))
            if (d->isVisible())
                return d;
    return nullptr;
}

} // namespace tilvane::test
