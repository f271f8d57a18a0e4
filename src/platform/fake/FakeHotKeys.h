/*
 * Stores the handler and the registrations on the desktop, where pressHotKey() matches a
 * combination and passes its id to the handler. Installing the handler and registering keys are
 * independent steps, each with its own scripted status, and zero means success.
 */
#pragma once

#include "platform/HotKeys.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

// Hot keys on the fake desktop: statuses come from the desktop's script.
class FakeHotKeys final : public HotKeys
{
public:
    explicit FakeHotKeys(FakeDesktop &desktop) : m_desktop(desktop) {}

    int installHandler(Handler handler, Ref &handlerRef) override
    {
        ++m_desktop.installHandlerCalls;
        // A scripted failure leaves the previous handler and `handlerRef` untouched, though the
        // call is still counted.
        if (m_desktop.installHandlerStatus != 0)
            return m_desktop.installHandlerStatus;
        m_desktop.hotKeyHandler = std::move(handler);
        handlerRef = 1;
        return 0;
    }
    int removeHandler(Ref) override
    {
        m_desktop.hotKeyHandler = nullptr;
        return 0;
    }
    int registerHotKey(quint32 keyCode, quint32 modifiers, EventHotKeyID id, Ref &ref) override
    {
        // The one-shot status is checked first and cleared, so it is used up even when the
        // combination is also held elsewhere.
        if (const int status = m_desktop.nextRegisterStatus) {
            m_desktop.nextRegisterStatus = 0;
            return status;
        }
        const auto combination = qMakePair(keyCode, modifiers);
        if (m_desktop.heldCombinations.contains(combination))
            return m_desktop.heldCombinations.value(combination);
        // Reports success with a zero ref and records nothing, so pressHotKey() will not find this
        // combination.
        if (m_desktop.nextRegisterGivesNoRef) {
            m_desktop.nextRegisterGivesNoRef = false;
            ref = 0;
            return 0;
        }
        ref = m_nextRef++;
        m_desktop.hotKeys.append({keyCode, modifiers, id, ref});
        return 0;
    }
    int unregisterHotKey(Ref ref) override
    {
        // The registration is removed even when the scripted status reports an error; an unknown
        // ref removes nothing.
        m_desktop.hotKeys.removeIf([ref](const FakeDesktop::HotKeyRegistration &r) { return r.ref == ref; });
        return m_desktop.unregisterStatus;
    }

private:
    FakeDesktop &m_desktop;
    Ref m_nextRef = 1;
};

} // namespace tilvane
