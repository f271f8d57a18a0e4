#pragma once

namespace tilvane {

// The two permissions the program needs.
class Permissions
{
public:
    enum class Access { Granted, Denied, Unknown };
    Permissions() = default;
    virtual ~Permissions() = default;
    Permissions(const Permissions &) = delete;
    Permissions &operator=(const Permissions &) = delete;

    virtual bool isAccessibilityTrusted() = 0;
    // Like isAccessibilityTrusted; with `prompt` the system may ask the user.
    virtual bool isAccessibilityTrustedWithPrompt(bool prompt) = 0;
    virtual Access inputMonitoringAccess() = 0;
    // Asks for Input Monitoring; returns whether it is granted now.
    virtual bool requestInputMonitoring() = 0;
};

} // namespace tilvane
