#pragma once

#include "appearance/SettingRow.h"

#include <QColor>
#include <QColorDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;

namespace tilvane {

// A titled colour well bound to a hex-colour setting. The well shows the
// stored colour, or the default literal's colour when the stored text does
// not parse, or the pane's fallback colour; clicking it opens a colour
// dialog with opacity, and a picked colour is stored as "#RRGGBBAA".
class ColorRow final : public SettingRow
{
    Q_OBJECT

public:
    ColorRow(const QString &title, const QString &key, const QString &defaultHex, const QColor &fallback,
             QWidget *parent = nullptr);

    // The colour the well shows.
    QColor displayColor() const { return m_displayColor; }
    // Stores a picked colour (its hex text, or the default literal when the
    // colour has no RGB form), as the dialog does.
    void pickColor(const QColor &color);
    // Opens the colour dialog (non-blocking); returns it.
    QColorDialog *openColorDialog();
    // The open colour dialog, if any.
    QColorDialog *colorDialog() const { return m_dialog; }
    QPushButton *colorWell() const { return m_well; }
    QLabel *titleLabel() const { return m_title; }

    void reload() override;

private:
    QString m_defaultHex;
    QColor m_fallback;
    QColor m_displayColor;
    QLabel *m_title = nullptr;
    QPushButton *m_well = nullptr;
    QPointer<QColorDialog> m_dialog;
};

} // namespace tilvane
