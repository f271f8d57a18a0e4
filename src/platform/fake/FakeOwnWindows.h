#pragma once

#include "platform/OwnWindows.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWindow>

namespace tilvane {

// Records which windows were prepared as overlays, and at which level.
class FakeOwnWindows final : public OwnWindows
{
public:
    void prepareOverlay(QWindow *window, WindowLevel level) override { prepared.append({window, level}); }
    QList<QPair<QPointer<QWindow>, WindowLevel>> prepared;
};

} // namespace tilvane
