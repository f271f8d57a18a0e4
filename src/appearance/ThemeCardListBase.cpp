/*
 * Builds the dialog that the theme sheets share: a header above a stack of two pages, the empty
 * state and the card list. showCount sets the footer text and picks the page, and the other
 * methods read the state back from the stack, so it is not recorded twice. A rename runs through
 * m_newName: it fills the alert's field, takes in each edit, and is there for the derived class
 * when the alert ends in commitRename or cancelRename.
 */
#include "appearance/ThemeCardListBase.h"

#include "appearance/AppearanceStyle.h"
#include "appearance/LazyRowList.h"
#include "appearance/SymbolIcon.h"
#include "appearance/ThemeCardRow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tilvane {

QString ThemeCardListBase::renameAlertMessage()
{
    return QStringLiteral("Enter a new name for this theme.");
}

QString ThemeCardListBase::countText(qsizetype count)
{
    // The width of qsizetype depends on the platform, so it is cast to match the format. Only
    // exactly 1 is singular: 0 gives "0 themes".
    return QString::asprintf("%lld", static_cast<long long>(count)) + QStringLiteral(" theme") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

ThemeCardListBase::ThemeCardListBase(const QString &header, const QString &emptySymbol,
                                     const QString &emptyHint, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(header);
    setFixedSize(600, 500);

    m_header = new QLabel(header, this);
    m_header->setFont(AppearanceStyle::title2());
    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(20, 20, 20, 20);
    headerRow->addWidget(m_header);
    headerRow->addStretch(1);

    // The empty state.
    auto *empty = new QWidget;
    auto *symbol = new QLabel(empty);
    symbol->setObjectName(QStringLiteral("emptySymbol"));
    // Drawn at the screen's pixel ratio, so that the symbol stays sharp on high-density displays.
    symbol->setPixmap(SymbolIcon::pixmap(SymbolIcon::resource(emptySymbol), 48,
                                         AppearanceStyle::tertiary(), devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    m_emptyTitle = new QLabel(QStringLiteral("No Themes Saved"), empty);
    QFont titleFont = AppearanceStyle::title3();
    titleFont.setWeight(QFont::Medium);
    m_emptyTitle->setFont(titleFont);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyHint = AppearanceStyle::secondaryLabel(emptyHint, AppearanceStyle::subheadline(), empty);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    // As wide as its text on one line, at most 320, and as tall as its lines
    // are at that width: the stack gives a wrapped label only the height of
    // one line otherwise.
    m_emptyHint->setFixedWidth(
        qMin(320, m_emptyHint->fontMetrics().horizontalAdvance(emptyHint) + 2 * m_emptyHint->margin() + 1));
    // Relies on the width fixed just before, so the two calls must keep this order. A hint 500
    // pixels wide is held to 320 and needs the height of two lines or more.
    m_emptyHint->setMinimumHeight(m_emptyHint->heightForWidth(m_emptyHint->width()));
    auto *emptyCentre = new QVBoxLayout;
    emptyCentre->setSpacing(16);
    emptyCentre->addStretch(1);
    emptyCentre->addWidget(symbol, 0, Qt::AlignHCenter);
    emptyCentre->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    emptyCentre->addWidget(m_emptyHint, 0, Qt::AlignHCenter);
    emptyCentre->addStretch(1);
    m_emptyClose = new QPushButton(QStringLiteral("Close"), empty);
    // Push buttons in a dialog are auto-default, so without this Enter could press "Close".
    m_emptyClose->setAutoDefault(false);
    auto *emptyFooter = new QHBoxLayout;
    emptyFooter->setContentsMargins(16, 16, 16, 16);
    emptyFooter->addStretch(1);
    emptyFooter->addWidget(m_emptyClose);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    emptyLayout->setSpacing(0);
    emptyLayout->addLayout(emptyCentre, 1);
    emptyLayout->addWidget(AppearanceStyle::divider(empty));
    emptyLayout->addLayout(emptyFooter);

    // The list.
    auto *list = new QWidget;
    // The list creates card widgets as they come into view, which is why rows() may return fewer
    // cards than there are themes.
    m_list = new LazyRowList(list);
    m_list->setObjectName(QStringLiteral("themeCards"));
    m_list->setRowMargins(QMargins(20, 20, 20, 20));
    m_list->setSpacing(12);
    m_count = AppearanceStyle::secondaryLabel(QString(), AppearanceStyle::caption(), list);
    m_listClose = new QPushButton(QStringLiteral("Close"), list);
    m_listClose->setAutoDefault(false);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    footer->addWidget(m_count);
    footer->addStretch(1);
    footer->addWidget(m_listClose);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(m_list, 1);
    listLayout->addWidget(AppearanceStyle::divider(list));
    listLayout->addLayout(footer);

    m_pages = new QStackedWidget(this);
    // The order of these two calls sets the page numbers: isShowingEmptyState and showCount count
    // on 0 being the empty state and 1 the list.
    m_pages->addWidget(empty);
    m_pages->addWidget(list);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(headerRow);
    layout->addWidget(AppearanceStyle::divider(this));
    layout->addWidget(m_pages, 1);

    // Each page has its own "Close" button, and both lead to the same method, so it does not
    // matter which page is up.
    connect(m_emptyClose, &QPushButton::clicked, this, &ThemeCardListBase::dismissThemeList);
    connect(m_listClose, &QPushButton::clicked, this, &ThemeCardListBase::dismissThemeList);
}

bool ThemeCardListBase::isShowingEmptyState() const
{
    return m_pages->currentIndex() == 0;
}

QPushButton *ThemeCardListBase::closeButton() const
{
    return isShowingEmptyState() ? m_emptyClose : m_listClose;
}

QList<ThemeCardRow *> ThemeCardListBase::rows() const
{
    QList<ThemeCardRow *> cards;
    // The list deals in plain widgets; the cast picks out the cards and skips anything else,
    // keeping the list's order.
    for (QWidget *widget : m_list->builtRows())
        if (auto *card = qobject_cast<ThemeCardRow *>(widget))
            cards.append(card);
    return cards;
}

void ThemeCardListBase::showCount(qsizetype count)
{
    // The text is set even for 0, when the page that holds it is hidden. Derived classes need to
    // call this after each change in the number of themes, or the old page stays up.
    m_count->setText(countText(count));
    m_pages->setCurrentIndex(count == 0 ? 0 : 1);
}

void ThemeCardListBase::openRenameAlert()
{
    // A second request while an alert exists is ignored, which keeps the text being typed. The
    // QPointer turns null when the alert is deleted, so a later call opens a new one.
    if (m_renameAlert)
        return;
    // The alert takes its starting text from m_newName here, so setNewName has to come before this
    // call.
    auto *alert = new ThemeNameAlert(QStringLiteral("Rename Theme"), renameAlertMessage(),
                                     QStringLiteral("Rename"), m_newName, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Copies each edit at once, so commitRename finds the current text in newName() without asking
    // the alert.
    connect(alert->field(), &QLineEdit::textChanged, this,
            [this](const QString &text) { m_newName = text; });
    // The two outcomes go to virtual methods because only the derived class knows which theme is
    // being renamed. Cancelling must reach it too, so that it can clear that theme and the name.
    connect(alert, &QDialog::accepted, this, [this] { commitRename(); });
    connect(alert, &QDialog::rejected, this, [this] { cancelRename(); });
    m_renameAlert = alert;
    // open() returns at once instead of waiting for an answer, so nothing after this call may
    // count on the rename being done.
    alert->open();
}

void ThemeCardListBase::dismissThemeList()
{
    // Escape in a QDialog also ends in reject(), so closing by key or by button gives the same
    // dialog result.
    reject();
}

} // namespace tilvane
