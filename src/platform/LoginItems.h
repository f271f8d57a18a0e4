#pragma once

#include <QString>

namespace tilvane {

// Starting the program at login.
class LoginItems
{
public:
    enum class Status { NotRegistered, Enabled, RequiresApproval, NotFound };
    LoginItems() = default;
    virtual ~LoginItems() = default;
    LoginItems(const LoginItems &) = delete;
    LoginItems &operator=(const LoginItems &) = delete;

    virtual Status status() = 0;
    // Each returns false and sets `error` on failure.
    virtual bool registerItem(QString &error) = 0;
    virtual bool unregisterItem(QString &error) = 0;
};

} // namespace tilvane
