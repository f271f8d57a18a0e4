#pragma once

namespace tilvane {

class MainController;

// The focus switcher: letters on the windows of other applications; a letter
// focuses its window.
class FocusSwitcherMode final
{
public:
    explicit FocusSwitcherMode(MainController &controller) : m_controller(controller) {}
    ~FocusSwitcherMode();

    // Builds and shows the switcher.
    void showFocusSwitcher();
    // Takes the switcher down completely.
    void dismissFocusSwitcher();
    // The part of the dismissal that leaving every mode shares: the mouse
    // monitor and both kinds of panels.
    void endSwitcher();

    bool hasMouseMonitor() const { return m_focusSwitcherMouseMonitor != 0; }

private:
    MainController &m_controller;
    int m_focusSwitcherMouseMonitor = 0;
};

} // namespace tilvane
