#pragma once

#include "overlay/OverlayShaped.h"

#include <QColor>
#include <QWidget>

namespace tilvane {

// The focus switcher's tint over a labelled window: the whole widget filled
// with the "wsBackgroundColor" tint and a rounded border inside its edge.
// Reads its four settings when built and again on reloadSettings().
class WindowBorderOverlay final : public QWidget, public OverlayShaped
{
    Q_OBJECT

public:
    struct Style
    {
        QColor borderColor;
        QColor backgroundColor;
        double borderWidth = 0;
        double borderRadius = 0;
        bool operator==(const Style &) const = default;
    };

    explicit WindowBorderOverlay(QWidget *parent = nullptr);

    const Style &style() const { return m_style; }
    void reloadSettings();

    QRegion paintedRegion() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();

    Style m_style;
};

} // namespace tilvane
