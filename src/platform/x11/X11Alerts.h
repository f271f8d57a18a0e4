#pragma once

#include "platform/Alerts.h"

namespace tilvane {

// Modal alerts as message boxes.
class X11Alerts final : public Alerts
{
public:
    int runModal(const AlertSpec &alert) override;
};

} // namespace tilvane
