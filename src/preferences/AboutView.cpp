/*
 * Builds the content of the About window and lets its background drag the window. The constructor
 * stacks header, divider and footer; the footer's link leads to openHomePage(), which hands the
 * address to the platform's workspace. The mouse handlers share m_dragging and m_dragOffset: a
 * press sets them only when the system does not take over the move, and the move and release
 * handlers act only while the flag is set.
 */
#include "preferences/AboutView.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "preferences/PreferencesStyle.h"
#include "preferences/ProductLinks.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace tilvane {

namespace {

const QString logoResource = QStringLiteral(":/icons/ColorLogoTransparent.png");
const QString rightsNotice = QStringLiteral("\u00A9 2026 The Tilvane developers");

} // namespace

AboutView::AboutView(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(contentWidth);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeader());
    stack->addWidget(PreferencesStyle::divider(this));
    stack->addWidget(makeFooter());
}

QString AboutView::version()
{
    // QStringLiteral needs TILVANE_VERSION to be defined as a string literal; one of spaces alone
    // trims to empty and also shows as 1.0.
    const QString version = QStringLiteral(TILVANE_VERSION).trimmed();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

QWidget *AboutView::makeHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 28, 0, 28);
    layout->setSpacing(12);

    const QPixmap logo(logoResource);
    // When the image cannot be loaded there is no label at all, and the header starts with the
    // name.
    if (!logo.isNull()) {
        auto *image = new QLabel(header);
        image->setObjectName(QStringLiteral("logo"));
        const qreal ratio = devicePixelRatioF();
        // Scaled in device pixels, then tagged with the ratio: at ratio 2 the pixmap is 160 by 160
        // and is drawn at 80 by 80. A logo that is not square would be stretched.
        QPixmap scaled = logo.scaled(QSize(logoSize, logoSize) * ratio, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        image->setPixmap(scaled);
        image->setFixedSize(logoSize, logoSize);
        layout->addWidget(image, 0, Qt::AlignHCenter);
    }

    auto *name = new QLabel(QStringLiteral("Tilvane"), header);
    name->setObjectName(QStringLiteral("productName"));
    QFont nameFont = PreferencesStyle::scaledFont(font(), PreferencesStyle::title2Scale);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name, 0, Qt::AlignHCenter);

    auto *versionLabel = new QLabel(QStringLiteral("Version ") + version(), header);
    versionLabel->setObjectName(QStringLiteral("version"));
    versionLabel->setFont(PreferencesStyle::scaledFont(font(), PreferencesStyle::subheadlineScale));
    // The version can be selected for copying, so a left press on this label starts a selection
    // instead of dragging the window.
    versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PreferencesStyle::useSecondaryStyle(versionLabel);
    layout->addWidget(versionLabel, 0, Qt::AlignHCenter);
    return header;
}

QWidget *AboutView::makeFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("footer"));
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(8);

    const QFont captionFont = PreferencesStyle::scaledFont(font(), PreferencesStyle::captionScale);
    auto *caption = new QLabel(rightsNotice, footer);
    caption->setObjectName(QStringLiteral("caption"));
    caption->setFont(captionFont);
    PreferencesStyle::useSecondaryStyle(caption);
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    // The stretch takes the spare width and pushes the link to the right edge.
    layout->addStretch(1);

    // If no valid address comes back, the raw text is shown, and a click then ends in the message
    // of openHomePage().
    const auto homePage = ProductLinks::homePage();
    const QString address =
        homePage ? ProductLinks::displayString(*homePage) : ProductLinks::homePageAddress();
    // A long address is shortened to fit beside the notice.
    const int room = contentWidth - layout->contentsMargins().left() -
                     layout->contentsMargins().right() - caption->sizeHint().width() -
                     2 * layout->spacing();
    // With a notice 180 wide, 360 less 40 of margins, 180 and two gaps of 8 leaves 124 for the
    // address. The floor of 40 keeps some of the link in view when the notice is very wide.
    auto *link = new QPushButton(
        QFontMetrics(captionFont).elidedText(address, Qt::ElideMiddle, std::max(room, 40)), footer);
    link->setObjectName(QStringLiteral("homePageLink"));
    link->setFont(captionFont);
    link->setMaximumWidth(std::max(room, 40));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    // The link can be reached with Tab, but a click does not move the focus to it.
    link->setFocusPolicy(Qt::TabFocus);
    // Shows the address in full, since the button's text may be shortened.
    link->setToolTip(ProductLinks::homePageAddress());
    link->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: palette(link); }"
                       "QPushButton:hover { text-decoration: underline; }"));
    connect(link, &QPushButton::clicked, this, &AboutView::openHomePage);
    layout->addWidget(link, 0, Qt::AlignVCenter);
    return footer;
}

void AboutView::openHomePage()
{
    const auto url = ProductLinks::homePage();
    if (!url) {
        printLine(QStringLiteral("The home page address \"%1\" is not a valid web address.")
                      .arg(ProductLinks::homePageAddress()));
        return;
    }
    Platform::current().workspace().openUrl(*url);
}

void AboutView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window manager moves the window where it can; otherwise we do.
    if (QWindow *handle = window()->windowHandle(); handle && handle->startSystemMove()) {
        // The system now follows the pointer. m_dragging stays false, so the other two handlers
        // leave their events to QWidget.
        event->accept();
        return;
    }
    m_dragging = true;
    // Measured from the frame, decorations included, because move() places the frame's corner. A
    // press at (500, 300) on a frame at (400, 250) stores (100, 50); with the pointer at (520,
    // 310) the window goes to (420, 260).
    m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    event->accept();
}

void AboutView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    window()->move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
}

void AboutView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Until the next press, moves go to QWidget again.
    m_dragging = false;
    event->accept();
}

} // namespace tilvane
