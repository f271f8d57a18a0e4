#pragma once

#include <QTableView>

namespace tilvane {

// A table of the Layouts pane: one column as wide as the table, whose rows
// are shown by cell widgets. The keyboard moves as in a list and steps over
// rows that cannot be selected (section headers); a drag shows pictures of
// the dragged rows' cells.
class LayoutTableView final : public QTableView
{
    Q_OBJECT
public:
    explicit LayoutTableView(QWidget *parent = nullptr);

protected:
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void startDrag(Qt::DropActions supportedActions) override;
};

} // namespace tilvane
