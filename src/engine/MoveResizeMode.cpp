#include "engine/MoveResizeMode.h"

#include "engine/MainController.h"
#include "system/GlobalEventBlocker.h"
#include "system/OverlayFrameWindowController.h"
#include "system/WindowElementModel.h"

#include <QPointer>

namespace tilvane {

void MoveResizeMode::toggleMoveResizeMode()
{
    MainController &controller = m_controller;
    if (controller.m_stateManager.currentState != States::normal)
        controller.exitAllModes();
    if (controller.m_moveResizeElement) {
        controller.m_moveResizeElement->hideOverlay();
        controller.m_moveResizeElement.reset();
        if (controller.m_snapTargetOverlay)
            controller.m_snapTargetOverlay->hide();
        if (controller.m_eventBlocker)
            controller.m_eventBlocker->unblockAll();
        return;
    }
    start();
}

void MoveResizeMode::start()
{
    MainController &controller = m_controller;
    auto element = WindowElementModel::create();
    if (!element || !element->windowRect())
        return;
    controller.m_moveResizeElement = element;
    element->showOverlay();
    if (GlobalEventBlocker *blocker = controller.m_eventBlocker.get()) {
        blocker->unblockAll();
        for (int code : {123, 124, 125, 126, 48, 53, 46})
            blocker->block(code);
        QPointer<MainController> weak(&controller);
        blocker->setOnBlockKey([weak](int keyCode, const QString &, quint64) {
            if (weak && keyCode == 53)
                weak->toggleMoveResizeMode();
        });
    }
}

void MoveResizeMode::showSnapTargetOverlay(const QRectF &) {}

} // namespace tilvane
