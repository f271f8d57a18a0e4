#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tilvane {

// One shortcut row of the Shortcuts pane: its title in a 100-point column,
// the stored shortcut in an outlined box (drawn in the accent colour while
// recording), a Record/Stop button and a Clear button. The row only shows and
// reports clicks; the pane decides what they do.
class ShortcutRowView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int titleWidth = 100;
    static constexpr int boxMinimumTextWidth = 60;

    explicit ShortcutRowView(const QString &title, QWidget *parent = nullptr);

    // The font of the shortcut box: the caption size of `base` in the
    // monospaced design.
    static QFont boxFont(const QFont &base);
    // The font the box draws modifier glyphs and arrows in: the monospaced
    // font squeezes them into one cell a few pixels high, so they take a
    // proportional font that has them, at the same size.
    static QFont symbolFont(const QFont &base);
    // Whether the box draws `c` in the symbol font.
    static bool isSymbol(QChar c);
    // The share of the text colour that "Clear" takes: secondary, yet plainly
    // stronger than the disabled shade.
    static constexpr double clearTextStrength = 0.8;

    // The full title (the label shows it shortened when it does not fit).
    QString title() const { return m_fullTitle; }
    // The text of the shortcut box ("None", or modifier glyphs and key name).
    QString shortcutText() const;
    void setShortcutText(const QString &text);

    bool isRecording() const { return m_recording; }
    // Shows the row recording (highlighted box, "Stop") or idle ("Record").
    void setRecording(bool recording);

    // The outline of the shortcut box as drawn now.
    QColor boxStrokeColor() const;
    qreal boxStrokeWidth() const;

    QLabel *titleLabel() const { return m_title; }
    QLabel *shortcutBox() const { return m_box; }
    QPushButton *recordButton() const { return m_record; }
    QPushButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    void recordClicked();
    void stopClicked();
    void clearClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyStyle();
    void fitTitle();
    void showShortcutText();

    QString m_fullTitle;
    QString m_shortcutText;

    QLabel *m_title = nullptr;
    QLabel *m_box = nullptr;
    QPushButton *m_record = nullptr;
    QPushButton *m_clear = nullptr;
    bool m_recording = false;
};

} // namespace tilvane
