/*
 * Builds the pane as three group boxes above a footer and keeps what they show in step with the
 * system. Permission states are read from the platform into two flags and drawn as status icons,
 * once at construction and again on every show event. The login toggle goes the other way: a
 * change by the user is passed to the startup manager, whose resulting state is then written back
 * to the check box. Writing a state into a check box is done with its signals blocked or before it
 * is connected, so that it does not count as a request.
 */
#include "preferences/GeneralPreferencesView.h"

#include "platform/Platform.h"
#include "preferences/CloseBar.h"
#include "preferences/PreferencesStyle.h"
#include "preferences/StartupLaunchManager.h"
#include "preferences/UpdaterController.h"
#include "preferences/UpdaterViewModel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tilvane {

namespace {

const QString accessibilityAnchor = QStringLiteral("Privacy_Accessibility");
const QString inputMonitoringAnchor = QStringLiteral("Privacy_ListenEvent");

const QColor grantedColor(40, 205, 65);
const QColor missingColor(255, 59, 48);

// A filled circle with a check mark (granted) or a cross (missing).
QPixmap statusSymbol(bool granted, int size, qreal ratio)
{
    // The pixmap is allocated in device pixels but painted in logical ones: size 20 at ratio 2
    // gives 40 by 40 pixels, while the coordinates below still run from 0 to 20.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a unit is left free on each side so that the smoothed edge is not cut off. For size 20
    // the circle spans 0.5 to 19.5 and its radius is 9.5.
    const QRectF circle(0.5, 0.5, size - 1.0, size - 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(granted ? grantedColor : missingColor);
    painter.drawEllipse(circle);

    // The stroke grows with the symbol: size 20 gives a pen 2.2 wide.
    QPen mark(Qt::white, size * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = circle.center();
    const qreal r = circle.width() / 2.0;
    if (granted) {
        QPainterPath check;
        // The points are fractions of the radius from the centre, with y growing downwards. The
        // middle point, at +0.32, is therefore the low corner of the check mark.
        check.moveTo(c.x() - r * 0.42, c.y() + r * 0.02);
        check.lineTo(c.x() - r * 0.12, c.y() + r * 0.32);
        check.lineTo(c.x() + r * 0.45, c.y() - r * 0.33);
        painter.drawPath(check);
    } else {
        const qreal d = r * 0.34;
        painter.drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
        painter.drawLine(QPointF(c.x() + d, c.y() - d), QPointF(c.x() - d, c.y() + d));
    }
    return pixmap;
}

QGroupBox *makeGroupBox(QWidget *parent, const QString &title, const QString &name)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// The view model has to exist before the sections are made, because makeUpdatesSection() reads the
// current setting from it and connects to it.
GeneralPreferencesView::GeneralPreferencesView(QWidget *parent)
    : QWidget(parent),
      m_updaterViewModel(new UpdaterViewModel(UpdaterController::shared(), this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(16, 16, 16, 16);
    sections->setSpacing(14);
    sections->addWidget(makeStartupSection());
    sections->addWidget(makeUpdatesSection());
    sections->addWidget(makePermissionsSection());
    stack->addWidget(content);
    stack->addWidget(PreferencesStyle::divider(this));
    // Escape presses "Close" while the pane is shown, wherever the focus is
    // (on a fresh open nothing in the pane has it yet).
    QWidget *footer = makeCloseBar(this);
    footer->setObjectName(QStringLiteral("footer"));
    stack->addWidget(footer);
    // Everything sits at the top of the pane.
    stack->addStretch(1);

    // These two calls write into the status icons and the login check box, so they must come after
    // the sections have been built.
    refreshPermissions();
    showStartAtLogin(StartupLaunchManager::shared().isEnabled());
}

QWidget *GeneralPreferencesView::makeStartupSection()
{
    QGroupBox *box = makeGroupBox(this, QStringLiteral("Startup"), QStringLiteral("startupSection"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);
    m_startAtLoginToggle = new QCheckBox(QStringLiteral("Launch Tilvane at login"), box);
    m_startAtLoginToggle->setObjectName(QStringLiteral("startAtLoginToggle"));
    layout->addWidget(m_startAtLoginToggle, 0, Qt::AlignLeft);
    // toggled() also fires when the code calls setChecked(), not just on a click. That is why
    // showStartAtLogin() blocks signals; without it, displaying a state would ask the manager for
    // a change.
    connect(m_startAtLoginToggle, &QCheckBox::toggled, this,
            &GeneralPreferencesView::startAtLoginChanged);
    return box;
}

QWidget *GeneralPreferencesView::makeUpdatesSection()
{
    QGroupBox *box = makeGroupBox(this, QStringLiteral("Updates"), QStringLiteral("updatesSection"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);

    m_automaticUpdatesToggle = new QCheckBox(QStringLiteral("Automatically check for updates"), box);
    m_automaticUpdatesToggle->setObjectName(QStringLiteral("automaticUpdatesToggle"));
    // Set before the connection below is made, so that taking over the current value does not
    // write it back to the view model.
    m_automaticUpdatesToggle->setChecked(m_updaterViewModel->automaticallyChecksForUpdates());
    layout->addWidget(m_automaticUpdatesToggle, 0, Qt::AlignLeft);
    connect(m_automaticUpdatesToggle, &QCheckBox::toggled, m_updaterViewModel,
            &UpdaterViewModel::setAutomaticallyChecksForUpdates);
    // The check box is the context object, so the connection ends when it is destroyed and the
    // lambda cannot run on a deleted widget.
    connect(m_updaterViewModel, &UpdaterViewModel::automaticallyChecksForUpdatesChanged,
            m_automaticUpdatesToggle, [this](bool enabled) {
                // Without the blocker, setChecked() would emit toggled() and send the value
                // straight back to the view model that has just reported it.
                const QSignalBlocker blocker(m_automaticUpdatesToggle);
                m_automaticUpdatesToggle->setChecked(enabled);
            });

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *check = new QPushButton(QStringLiteral("Check for Updates..."), box);
    check->setObjectName(QStringLiteral("checkForUpdatesButton"));
    check->setAutoDefault(false);
    buttons->addWidget(check);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(check, &QPushButton::clicked, this, &GeneralPreferencesView::checkForUpdates);
    return box;
}

QWidget *GeneralPreferencesView::makePermissionsSection()
{
    QGroupBox *box =
        makeGroupBox(this, QStringLiteral("Permissions"), QStringLiteral("permissionsSection"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    m_accessibilityRow = makePermissionRow(box, QStringLiteral("Accessibility"),
                                           QStringLiteral("Global shortcuts and window management."),
                                           accessibilityAnchor);
    m_accessibilityRow.row->setObjectName(QStringLiteral("accessibilityRow"));
    m_inputMonitoringRow = makePermissionRow(box, QStringLiteral("Input Monitoring"),
                                             QStringLiteral("Keyboard handling in move/resize mode."),
                                             inputMonitoringAnchor);
    m_inputMonitoringRow.row->setObjectName(QStringLiteral("inputMonitoringRow"));
    layout->addWidget(m_accessibilityRow.row);
    layout->addWidget(PreferencesStyle::divider(box));
    layout->addWidget(m_inputMonitoringRow.row);
    return box;
}

// Returns plain pointers to widgets owned through their Qt parents. The caller keeps them so that
// showPermission() can update the icon later.
GeneralPreferencesView::PermissionRow
GeneralPreferencesView::makePermissionRow(QWidget *parent, const QString &title,
                                          const QString &detail, const QString &anchor)
{
    PermissionRow row;
    row.row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row.row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);

    row.statusIcon = new QLabel(row.row);
    row.statusIcon->setObjectName(QStringLiteral("statusIcon"));
    // The icon is a square as high as one line of the larger title font. showPermission() reads
    // this fixed width back as the size to draw, so the size is decided here alone.
    const int symbolSize = QFontMetrics(PreferencesStyle::scaledFont(font(), PreferencesStyle::title3Scale)).height();
    row.statusIcon->setFixedSize(symbolSize, symbolSize);
    layout->addWidget(row.statusIcon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto *titleLabel = new QLabel(title, row.row);
    titleLabel->setObjectName(QStringLiteral("title"));
    QFont titleFont = font();
    titleFont.setWeight(QFont::Medium);
    titleLabel->setFont(titleFont);
    texts->addWidget(titleLabel);
    auto *detailLabel = new QLabel(detail, row.row);
    detailLabel->setObjectName(QStringLiteral("detail"));
    detailLabel->setFont(PreferencesStyle::scaledFont(font(), PreferencesStyle::captionScale));
    PreferencesStyle::useSecondaryStyle(detailLabel);
    texts->addWidget(detailLabel);
    layout->addLayout(texts);
    layout->addStretch(1);

    auto *open = new QPushButton(QStringLiteral("Open Settings"), row.row);
    open->setObjectName(QStringLiteral("openSettingsButton"));
    open->setAutoDefault(false);
    layout->addWidget(open, 0, Qt::AlignVCenter);
    // The link is asked for when it is used, from the platform of the moment.
    connect(open, &QPushButton::clicked, this, [this, anchor] {
        openSettings(Platform::current().workspace().privacySettingsUrl(anchor));
    });
    return row;
}

// Asks for the change, then reads the state back instead of assuming success. If `enabled` is true
// but the manager still reports false, the check box returns to unchecked, and the blocked signals
// keep that from starting a second request.
void GeneralPreferencesView::startAtLoginChanged(bool enabled)
{
    StartupLaunchManager &manager = StartupLaunchManager::shared();
    manager.setEnabled(enabled);
    showStartAtLogin(manager.isEnabled());
}

bool GeneralPreferencesView::isStartAtLoginEnabled() const
{
    return m_startAtLoginToggle->isChecked();
}

void GeneralPreferencesView::showStartAtLogin(bool enabled)
{
    // Showing the outcome is not a new request.
    const QSignalBlocker blocker(m_startAtLoginToggle);
    m_startAtLoginToggle->setChecked(enabled);
}

void GeneralPreferencesView::checkForUpdates()
{
    m_updaterViewModel->updater().checkForUpdates();
}

void GeneralPreferencesView::refreshPermissions()
{
    Permissions &permissions = Platform::current().permissions();
    m_accessibilityGranted = permissions.isAccessibilityTrusted();
    // Any answer other than Granted, an undecided one included, is shown as not granted.
    m_inputMonitoringGranted = permissions.inputMonitoringAccess() == Permissions::Access::Granted;
    showPermission(m_accessibilityRow, m_accessibilityGranted);
    showPermission(m_inputMonitoringRow, m_inputMonitoringGranted);
}

// Draws the symbol anew for the pixel ratio the view has now, so a refresh after a move to another
// screen gives a sharp icon. The state is also put into the tool tip and the accessible name,
// since the picture alone says nothing to a screen reader.
void GeneralPreferencesView::showPermission(const PermissionRow &row, bool granted)
{
    const int size = row.statusIcon->width();
    row.statusIcon->setPixmap(statusSymbol(granted, size, devicePixelRatioF()));
    const QString state = granted ? QStringLiteral("Granted") : QStringLiteral("Not granted");
    row.statusIcon->setToolTip(state);
    row.statusIcon->setAccessibleName(state);
    // A dynamic property lets the state be read from the label without examining its picture.
    row.statusIcon->setProperty("granted", granted);
}

void GeneralPreferencesView::openSettings(const QUrl &settingsUrl)
{
    if (settingsUrl.isEmpty() || !settingsUrl.isValid())
        return;
    Platform::current().workspace().openUrl(settingsUrl);
}

// A permission changed in the system settings while the pane was hidden is picked up here. Nothing
// polls in between, so a pane that stays visible keeps its icons until refreshPermissions() runs
// again.
void GeneralPreferencesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshPermissions();
}

} // namespace tilvane
