#pragma once

#include <QLabel>

namespace tilvane {

// A one-line label that shows as much of its text as its width holds and
// ends it with "…" when the rest does not fit; the whole text stays its
// text() and, while cut, its tooltip. It asks for the room of its whole
// text but can be made as narrow as the ellipsis.
class ElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    // The text as drawn now.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace tilvane
