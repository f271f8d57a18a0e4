/*
 * Lays out one theme as an editable name, a date, a thumbnail and two buttons, and turns typing
 * and clicks into signals that carry the row's own copy of the theme. A typed name goes out only
 * as a request: the copy keeps its old name until setTheme() brings a new one. setTheme()
 * refreshes the height, name, date and thumbnail together.
 */
#include "appearance/ThemesListRow.h"

#include "appearance/AbbreviatedDate.h"
#include "appearance/AppearanceStyle.h"
#include "appearance/ThemeThumbnail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tilvane {

ThemesListRow::ThemesListRow(const Theme &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    m_nameField = new QLineEdit(theme.name, this);
    m_nameField->setPlaceholderText(QStringLiteral("Theme Name"));
    m_nameField->setFont(AppearanceStyle::title3());
    m_created = AppearanceStyle::secondaryLabel(AbbreviatedDate::createdText(theme.createdAt),
                                                AppearanceStyle::subheadline(), this);
    auto *details = new QVBoxLayout;
    details->setSpacing(6);
    details->setContentsMargins(0, 0, 0, 0);
    details->addStretch(1);
    details->addSpacing(4);
    details->addWidget(m_nameField);
    details->addSpacing(4);
    details->addWidget(m_created);
    details->addStretch(1);

    m_thumbnail = new ThemeThumbnail(theme, this);

    m_apply = new QPushButton(QStringLiteral("Apply"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    QPalette destructive = m_delete->palette();
    destructive.setColor(QPalette::ButtonText, AppearanceStyle::destructive());
    m_delete->setPalette(destructive);
    for (QPushButton *b : {m_apply, m_delete}) {
        // In a QDialog push buttons are auto-default unless told otherwise, so Enter in the name
        // field could click one.
        b->setAutoDefault(false);
        b->setMinimumHeight(28);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_delete);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(16);
    layout->setContentsMargins(12, 14, 12, 14);
    layout->addLayout(details, 1);
    layout->addWidget(m_thumbnail);
    layout->addLayout(buttons);
    setMinimumHeight(minimumHeightFor(theme));

    connect(m_apply, &QPushButton::clicked, this, [this] { emit applyRequested(m_theme); });
    connect(m_delete, &QPushButton::clicked, this, [this] { emit deleteRequested(m_theme); });
    // textEdited fires for the user's typing but not for setText(), so setTheme() sets off no
    // further rename request.
    connect(m_nameField, &QLineEdit::textEdited, this,
            [this](const QString &text) { emit renameRequested(m_theme, text); });
}

// Rounds up so that no fraction is cut off: text size 21 gives 1.8 * 21 + 32 = 69.8, hence 70 + 28
// = 98.
int ThemesListRow::minimumHeightFor(const Theme &theme)
{
    // The thumbnail's row height, and 14 above and below.
    return int(std::ceil(ThemeThumbnail::rowHeight(theme.textSize))) + 28;
}

void ThemesListRow::setTheme(const Theme &theme)
{
    m_theme = theme;
    setMinimumHeight(minimumHeightFor(theme));
    // setText() moves the cursor to the end, so an equal name is left alone to keep the user's
    // place while typing.
    if (m_nameField->text() != theme.name)
        m_nameField->setText(theme.name);
    m_created->setText(AbbreviatedDate::createdText(theme.createdAt));
    m_thumbnail->setTheme(theme);
}

} // namespace tilvane
