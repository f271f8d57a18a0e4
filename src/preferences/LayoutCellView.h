#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace tilvane {

class ThumbnailImageView;

// One layout row of the Layouts pane's tables: the layout's thumbnail and
// name and, in the Selected table, the field that binds a digit to it. The
// tables reuse a cell for whatever layout its row shows; layoutID() tells
// which one that is now. The reuse identifier is the object name.
class LayoutCellView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int thumbnailSide = 48;
    static constexpr int spacing = 8;
    static constexpr int digitFieldWidth = 30;

    // A cell with the reuse identifier `identifier`, with a digit field when
    // `showsDigitField`.
    LayoutCellView(const QString &identifier, bool showsDigitField, QWidget *parent = nullptr);

    // The layout the cell shows now; nullopt until it is first filled.
    const std::optional<QString> &layoutID() const { return m_layoutID; }
    void setLayoutID(const std::optional<QString> &layoutID) { m_layoutID = layoutID; }

    // The thumbnail.
    ThumbnailImageView *imageView() const { return m_imageView; }
    // The name label; its text is the name, cut at the tail with an ellipsis
    // when the row is too narrow.
    QLabel *textField() const { return m_textField; }
    // The full name shown.
    const QString &name() const { return m_name; }
    void setName(const QString &name);
    // The digit field; null in cells of the Available table.
    QLineEdit *digitField() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateNameText();

    std::optional<QString> m_layoutID;
    QPointer<QLineEdit> m_digitField;
    ThumbnailImageView *m_imageView = nullptr;
    QLabel *m_textField = nullptr;
    QString m_name;
};

} // namespace tilvane
