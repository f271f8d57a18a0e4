#pragma once

#include "platform/WindowAccess.h"

namespace tilvane {

class FakeDesktop;

// Accessibility over the fake desktop. Errors scripted on a window or an
// application are returned for the attribute they name.
class FakeWindowAccess final : public WindowAccess
{
public:
    explicit FakeWindowAccess(FakeDesktop &desktop) : m_desktop(desktop) {}

    AXElement applicationElement(qint64 pid) override;
    int copyAttribute(const AXElement &element, const QString &attribute, AXValue &value) override;
    int setAttribute(const AXElement &element, const QString &attribute, const AXValue &value) override;
    int performAction(const AXElement &element, const QString &action) override;
    int pid(const AXElement &element, qint64 &pid) override;
    std::unique_ptr<AXObserver> createObserver(qint64 pid, ObserverCallback callback, int &error) override;

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
