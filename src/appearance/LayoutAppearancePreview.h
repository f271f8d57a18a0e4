#pragma once

#include <QWidget>

class QLabel;

namespace tilvane {

class LayoutPreviewBox;
class ToggleRow;

// The preview column of the Layout Appearance pane: a "Preview" header
// with the "Show grid" switch (stored under "showPreviewGrid"), the
// picture, and a note that changes are saved automatically.
class LayoutAppearancePreview final : public QWidget
{
    Q_OBJECT

public:
    explicit LayoutAppearancePreview(QWidget *parent = nullptr);

    LayoutPreviewBox *box() const { return m_box; }
    ToggleRow *gridSwitch() const { return m_gridSwitch; }
    QLabel *note() const { return m_note; }
    // Redraws the picture from the settings.
    void reload();

private:
    LayoutPreviewBox *m_box = nullptr;
    ToggleRow *m_gridSwitch = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace tilvane
