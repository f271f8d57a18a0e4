/*
 * Plays login item registration on the desktop's status fields. A non-empty `loginError` makes
 * both calls fail, copying the text to the caller and leaving the status as it was. Calls are
 * counted before that check, so failed attempts count too.
 */
#pragma once

#include "platform/LoginItems.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

class FakeLoginItems final : public LoginItems
{
public:
    explicit FakeLoginItems(FakeDesktop &desktop) : m_desktop(desktop) {}
    Status status() override { return m_desktop.loginStatus; }
    bool registerItem(QString &error) override
    {
        ++m_desktop.loginRegisterCalls;
        if (!m_desktop.loginError.isEmpty()) {
            error = m_desktop.loginError;
            return false;
        }
        // Success need not mean Enabled: with RequiresApproval scripted, this still returns true.
        m_desktop.loginStatus = m_desktop.loginStatusAfterRegister;
        return true;
    }
    bool unregisterItem(QString &error) override
    {
        ++m_desktop.loginUnregisterCalls;
        if (!m_desktop.loginError.isEmpty()) {
            error = m_desktop.loginError;
            return false;
        }
        m_desktop.loginStatus = Status::NotRegistered;
        return true;
    }

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
