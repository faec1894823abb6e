#include "core/mascot_motion.h"

#include <QEasingCurve>
#include <QPointF>

#include <cmath>

#include "core/qv.h"

namespace qv {

namespace {

constexpr qint64 kFloatMs = 3200;
constexpr qint64 kBlinkMs = 3800;

const QEasingCurve &easeInOut()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

}  // namespace

MascotPose mascotPoseAt(qint64 elapsedMs)
{
    elapsedMs = std::max<qint64>(elapsedMs, 0);
    const qint64 inFloat = elapsedMs % (2 * kFloatMs);
    const double progress = inFloat < kFloatMs ? double(inFloat) / kFloatMs : double(2 * kFloatMs - inFloat) / kFloatMs;
    MascotPose pose;
    pose.lift = std::round(-6 * easeInOut().valueForProgress(progress) * 4) / 4 + 0.0;  // no -0
    pose.openness = mascotEyeOpenness(double(elapsedMs % kBlinkMs) / kBlinkMs);
    return pose;
}

MascotMotion::MascotMotion(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &MascotMotion::tick);
}

void MascotMotion::setRunning(bool running)
{
    if (running == m_timer.isActive())
        return;
    if (running) {
        m_clock.start();
        m_timer.start();
    } else {
        m_shown += m_clock.elapsed();  // resumes where it stopped rather than jumping
        m_timer.stop();
    }
    Q_EMIT runningChanged();
}

void MascotMotion::tick()
{
    const MascotPose pose = mascotPoseAt(m_shown + m_clock.elapsed());
    if (pose == m_pose)
        return;  // nothing to see: no frame drawn
    m_pose = pose;
    Q_EMIT poseChanged();
}

}  // namespace qv
