/*
 * Keeps the tap's state on the desktop, so a test can inspect it and drive the callback. A tap
 * must be both created and enabled before pressKey() consults it; create() alone does not enable
 * it.
 */
#pragma once

#include "platform/KeyTap.h"
#include "platform/fake/FakeDesktop.h"

namespace tilvane {

// The key tap of the fake desktop: FakeDesktop::pressKey runs its callback.
class FakeKeyTap final : public KeyTap
{
public:
    explicit FakeKeyTap(FakeDesktop &desktop) : m_desktop(desktop) {}

    CreateResult create(Callback callback) override
    {
        if (!m_desktop.tapAllowed)
            return CreateResult::NoTap;
        m_desktop.tapCreated = true;
        m_desktop.tapCallback = std::move(callback);
        // This failure comes after the tap and callback are stored, so they stay on the desktop
        // until destroy() clears them.
        if (m_desktop.tapRunLoopSourceFails)
            return CreateResult::NoRunLoopSource;
        return CreateResult::Created;
    }
    void setEnabled(bool enabled) override
    {
        // Counts each enabling call, even when the tap is already on; disabling is not counted.
        if (enabled)
            ++m_desktop.tapEnableCount;
        m_desktop.tapEnabled = enabled;
    }
    void destroy() override
    {
        m_desktop.tapCreated = false;
        m_desktop.tapEnabled = false;
        m_desktop.tapCallback = nullptr;
    }
    void setInterest(const QSet<int> &keyCodes) override { m_desktop.tapInterest = keyCodes; }

private:
    FakeDesktop &m_desktop;
};

} // namespace tilvane
