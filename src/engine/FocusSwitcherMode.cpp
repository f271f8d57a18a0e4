#include "engine/FocusSwitcherMode.h"

#include "engine/MainController.h"
#include "platform/Platform.h"
#include "system/GlobalEventBlocker.h"

#include <QPointer>

namespace tilvane {

FocusSwitcherMode::~FocusSwitcherMode()
{
    endSwitcher();
}

void FocusSwitcherMode::showFocusSwitcher()
{
    MainController &controller = m_controller;
    controller.m_stateManager.currentState = States::overlayOn;
    if (GlobalEventBlocker *blocker = controller.m_eventBlocker.get()) {
        blocker->unblockAll();
        for (int code = 0; code < 256; ++code)
            blocker->block(code);
        QPointer<MainController> weak(&controller);
        blocker->setOnBlockKey([weak](int, const QString &, quint64) {
            if (weak)
                weak->dismissFocusSwitcher();
        });
    }
    QPointer<MainController> weak(&controller);
    m_focusSwitcherMouseMonitor = Platform::current().globalMouse().addMouseDownMonitor([weak] {
        if (weak)
            weak->dismissFocusSwitcher();
    });
}

void FocusSwitcherMode::dismissFocusSwitcher()
{
    MainController &controller = m_controller;
    controller.m_overlayWindowManager.hideOverlays();
    if (controller.m_eventBlocker)
        controller.m_eventBlocker->unblockAll();
    endSwitcher();
    controller.m_stateManager.currentState = States::normal;
}

void FocusSwitcherMode::endSwitcher()
{
    if (m_focusSwitcherMouseMonitor != 0) {
        if (Platform::hasCurrent())
            Platform::current().globalMouse().removeMonitor(m_focusSwitcherMouseMonitor);
        m_focusSwitcherMouseMonitor = 0;
    }
}

} // namespace tilvane
