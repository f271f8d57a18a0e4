#pragma once

#include "platform/Permissions.h"

namespace tilvane {

// The X server asks no permission for reading windows or keys: both are granted.
class X11Permissions final : public Permissions
{
public:
    bool isAccessibilityTrusted() override { return true; }
    bool isAccessibilityTrustedWithPrompt(bool) override { return true; }
    Access inputMonitoringAccess() override { return Access::Granted; }
    bool requestInputMonitoring() override { return true; }
};

} // namespace tilvane
