/*
 * Answers permission queries from the desktop's fields and counts the prompts and requests made.
 * Asking never grants anything: a test changes `accessibilityTrusted` or `inputMonitoring` itself
 * to play the user's decision.
 */
#pragma once

#include "platform/Permissions.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

class FakePermissions final : public Permissions
{
public:
    explicit FakePermissions(FakeDesktop &desktop) : m_desktop(desktop) {}
    bool isAccessibilityTrusted() override { return m_desktop.accessibilityTrusted; }
    bool isAccessibilityTrustedWithPrompt(bool prompt) override
    {
        // A silent check leaves the counter alone, so it equals the number of prompts asked for.
        if (prompt)
            ++m_desktop.accessibilityPrompts;
        return m_desktop.accessibilityTrusted;
    }
    Access inputMonitoringAccess() override { return m_desktop.inputMonitoring; }
    bool requestInputMonitoring() override
    {
        ++m_desktop.inputMonitoringRequests;
        return m_desktop.inputMonitoring == Access::Granted;
    }

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
