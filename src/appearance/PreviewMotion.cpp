/*
 * Runs one animation from 0 to 1 and mixes two stored geometries by its eased value. setTarget()
 * either jumps or starts from the geometry now shown, so a change made mid-motion continues from
 * there. Listeners redraw on moved().
 */
#include "appearance/PreviewMotion.h"

#include <QEasingCurve>
#include <QVariantAnimation>

namespace tilvane {

PreviewMotion::Geometry PreviewMotion::Geometry::interpolated(const Geometry &from, const Geometry &to, double t)
{
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    // The easing passes 1 before settling, so opacities are held to 0 to 1 while lengths may
    // overshoot.
    auto unit = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
    Geometry g;
    g.height = mix(from.height, to.height);
    g.inset = mix(from.inset, to.inset);
    g.margin = mix(from.margin, to.margin);
    g.alignX = mix(from.alignX, to.alignX);
    g.alignY = mix(from.alignY, to.alignY);
    g.textSize = mix(from.textSize, to.textSize);
    g.gridOpacity = unit(mix(from.gridOpacity, to.gridOpacity));
    g.infoOpacity = unit(mix(from.infoOpacity, to.infoOpacity));
    return g;
}

PreviewMotion::PreviewMotion(QObject *parent) : QObject(parent)
{
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kDurationMs);
    QEasingCurve curve(QEasingCurve::OutBack);
    curve.setOvershoot(0.6); // a light overshoot, like a well-damped spring
    m_animation->setEasingCurve(curve);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_current = Geometry::interpolated(m_from, m_target, value.toDouble());
        emit moved();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // Lands on the exact target, since interpolation can miss it by rounding.
        m_current = m_target;
        emit moved();
    });
}

bool PreviewMotion::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void PreviewMotion::setTarget(const Geometry &target, bool animate)
{
    // At rest on this target nothing is emitted; during a motion the same target falls through and
    // restarts the ease.
    if (target == m_target && !isRunning()) {
        m_current = target;
        return;
    }
    m_animation->stop();
    m_target = target;
    if (animate && !(m_current == target)) {
        // Must precede start(), because the value handler reads it.
        m_from = m_current;
        m_animation->start();
        return;
    }
    m_current = target;
    emit moved();
}

void PreviewMotion::finish()
{
    if (!isRunning())
        return;
    // Stopping by hand does not emit finished(), so the end state is set here.
    m_animation->stop();
    m_current = m_target;
    emit moved();
}

} // namespace tilvane
