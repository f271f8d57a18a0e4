#pragma once

#include <QObject>

class QVariantAnimation;

namespace tilvane {

// Moves a preview from the geometry it shows to a new one with a short,
// slightly overshooting ease, as a damped spring would (0.18 seconds).
// Changes that need no motion jump at once.
class PreviewMotion final : public QObject
{
    Q_OBJECT

public:
    // What moves: the box height, the sample window's inset, the label's
    // margin and alignment, the letter size and the opacity of the grid and
    // of the info block.
    struct Geometry
    {
        double height = 0;
        double inset = 0;
        double margin = 0;
        double alignX = 0.5;
        double alignY = 0.5;
        double textSize = 0;
        double gridOpacity = 0;
        double infoOpacity = 0;

        bool operator==(const Geometry &other) const = default;
        static Geometry interpolated(const Geometry &from, const Geometry &to, double t);
    };

    static constexpr int kDurationMs = 180;

    explicit PreviewMotion(QObject *parent = nullptr);

    // The geometry to show now.
    const Geometry &current() const { return m_current; }
    const Geometry &target() const { return m_target; }
    bool isRunning() const;
    // Sets where to go: animated from the current geometry when `animate`,
    // else at once.
    void setTarget(const Geometry &target, bool animate);
    // Jumps to the end of a running motion.
    void finish();

signals:
    // current() changed.
    void moved();

private:
    Geometry m_from;
    Geometry m_target;
    Geometry m_current;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace tilvane
