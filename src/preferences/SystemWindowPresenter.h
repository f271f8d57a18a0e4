#pragma once

class QWidget;

namespace tilvane {

// Shows one of the program's own windows (preferences, About) the same way
// every time: centred on its screen, shown, raised and given the keyboard,
// with the program activated ahead of other applications.
struct SystemWindowPresenter final
{
    static void present(QWidget *window);
};

} // namespace tilvane
