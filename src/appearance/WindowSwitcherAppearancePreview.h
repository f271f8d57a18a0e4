#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace tilvane {

class SwitcherPreviewBox;

// The preview column of the Window Switcher Appearance pane: a "Preview"
// header with the "Show grid" switch (the pane's own state, off whenever
// the pane is created, never stored), the picture, and a note that these
// settings are independent of the Layout pane's.
class WindowSwitcherAppearancePreview final : public QWidget
{
    Q_OBJECT

public:
    explicit WindowSwitcherAppearancePreview(QWidget *parent = nullptr);

    SwitcherPreviewBox *box() const { return m_box; }
    QCheckBox *gridSwitch() const { return m_gridSwitch; }
    QLabel *note() const { return m_note; }
    void reload();

private:
    SwitcherPreviewBox *m_box = nullptr;
    QCheckBox *m_gridSwitch = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace tilvane
