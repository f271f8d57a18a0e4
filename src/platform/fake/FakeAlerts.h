#pragma once

#include "platform/Alerts.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

// Records every alert and answers from the desktop's script (1000 when empty).
class FakeAlerts final : public Alerts
{
public:
    explicit FakeAlerts(FakeDesktop &desktop) : m_desktop(desktop) {}
    int runModal(const AlertSpec &alert) override
    {
        m_desktop.alertsShown.append(alert);
        if (m_desktop.alertAnswers.empty())
            return FirstButtonReturn;
        const int answer = m_desktop.alertAnswers.front();
        m_desktop.alertAnswers.pop_front();
        return answer;
    }

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
