/*
 * Offers the label positions in a combo box bound to one stored raw value. The option's index is
 * the link between the list and the positions: options() builds the texts in the order of
 * allLabelPositions, and the handler looks the chosen index up there. choose() then stores,
 * reloads and announces the change.
 */
#include "appearance/LabelPositionPicker.h"

#include "settings/AppearanceSettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace tilvane {

QString LabelPositionPicker::capitalized(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Starts true so that the first letter counts as a word start. "top left" becomes "Top Left",
    // while "topLeft" becomes "Topleft", since only white space begins a new word.
    bool wordStart = true;
    for (QChar c : text) {
        if (c.isSpace()) {
            wordStart = true;
            result += c;
            continue;
        }
        result += wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return result;
}

QStringList LabelPositionPicker::options()
{
    QStringList list;
    for (LabelPosition p : allLabelPositions)
        list << capitalized(rawValue(p));
    return list;
}

LabelPositionPicker::LabelPositionPicker(const QString &key, LabelPosition defaultValue, QWidget *parent)
    : SettingRow(key, parent), m_default(defaultValue)
{
    m_title = new QLabel(QStringLiteral("Label position"), this);
    m_combo = new QComboBox(this);
    m_combo->addItems(options());
    m_title->setBuddy(m_combo);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addWidget(m_combo, 1);
    // activated comes from the user's choice only, not from setCurrentIndex().
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(allLabelPositions.size()))
            choose(allLabelPositions[size_t(index)]);
    });
    reload();
}

LabelPosition LabelPositionPicker::value() const
{
    return AppearanceSettings::labelPosition(key(), m_default);
}

void LabelPositionPicker::choose(LabelPosition position)
{
    AppearanceSettings::setText(key(), rawValue(position));
    reload();
    emit changed();
}

void LabelPositionPicker::reload()
{
    const QSignalBlocker blocker(m_combo);
    // The enum value serves as the index, so the enumerators must be numbered from 0 in the order
    // of allLabelPositions.
    m_combo->setCurrentIndex(int(value()));
}

} // namespace tilvane
