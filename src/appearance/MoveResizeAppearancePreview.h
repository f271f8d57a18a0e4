#pragma once

#include <QWidget>

class QLabel;

namespace tilvane {

class MoveResizePreviewBox;
class ToggleRow;

// The preview column of the Move/Resize Appearance pane: "Preview", the
// picture, the "Snap to neighbor windows" switch (the pane's only control
// for "mrSnapEnabled") and a note that changes are saved automatically.
class MoveResizeAppearancePreview final : public QWidget
{
    Q_OBJECT

public:
    explicit MoveResizeAppearancePreview(QWidget *parent = nullptr);

    MoveResizePreviewBox *box() const { return m_box; }
    ToggleRow *snapSwitch() const { return m_snapSwitch; }
    QLabel *note() const { return m_note; }
    void reload();

private:
    MoveResizePreviewBox *m_box = nullptr;
    ToggleRow *m_snapSwitch = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace tilvane
