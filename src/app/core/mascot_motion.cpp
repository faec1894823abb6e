#include "core/mascot_motion.h"

#include <QEasingCurve>
#include <QPointF>

#include <cmath>

#include "core/qv.h"

namespace qv {

namespace {

constexpr qint64 kFloatMs = 3200;  // one way
constexpr qint64 kBlinkMs = 3800;
// The eyes move while the blink cycle is between 0.88 and 0.96: from 3344 ms for 304 ms, shown as
// four steps of 76 ms (half shut, shut, half open, open).
constexpr qint64 kBlinkStartMs = 3344;
constexpr qint64 kBlinkSteps = 4;
constexpr qint64 kBlinkStepMs = 76;

const QEasingCurve &easeInOut()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

double liftAt(qint64 ms)
{
    const qint64 inFloat = ms % (2 * kFloatMs);
    const double progress = inFloat < kFloatMs ? double(inFloat) / kFloatMs : double(2 * kFloatMs - inFloat) / kFloatMs;
    return std::round(-6 * easeInOut().valueForProgress(progress)) + 0.0;  // no -0
}

// Whether the eyes are moving at `ms`: from the start of the blink's first step to the end of its
// last.
bool inBlinkSteps(qint64 ms)
{
    const qint64 inBlink = ms % kBlinkMs;
    return inBlink >= kBlinkStartMs && inBlink < kBlinkStartMs + kBlinkSteps * kBlinkStepMs;
}

// While the eyes move, the lift is shown as it was when their step began: a pixel of float due
// meanwhile is drawn with the eyes' next step, at most one step late, instead of in a frame of its
// own.
double shownLiftAt(qint64 ms)
{
    if (!inBlinkSteps(ms))
        return liftAt(ms);
    return liftAt(ms - (ms % kBlinkMs - kBlinkStartMs) % kBlinkStepMs);
}

// Blink steps since the eyes started to close in this cycle: 0 before they do.
qint64 blinkStep(qint64 ms)
{
    const qint64 inBlink = ms % kBlinkMs;
    return inBlink < kBlinkStartMs ? 0 : (inBlink - kBlinkStartMs) / kBlinkStepMs;
}

double opennessAt(qint64 ms)
{
    const qint64 step = blinkStep(ms);
    if (step <= 0 || step >= kBlinkSteps)
        return 1;
    return mascotEyeOpenness(0.88 + 0.08 * double(step) / kBlinkSteps);
}

// The lift is monotonic within each one-way stretch of the float, so the next change is found by
// halving the rest of the stretch, or of the next one when this one ends at the same lift.
qint64 nextLiftChange(qint64 ms)
{
    const double now = liftAt(ms);
    qint64 from = ms;
    for (;;) {
        const qint64 end = (from / kFloatMs + 1) * kFloatMs;
        if (liftAt(end) == now) {
            from = end;
            continue;
        }
        qint64 same = from, other = end;
        while (other - same > 1) {
            const qint64 mid = same + (other - same) / 2;
            (liftAt(mid) == now ? same : other) = mid;
        }
        return other;
    }
}

// The first millisecond after `ms` whose shown lift differs: inside the eyes' steps it can change
// only where a step begins (or where the last one ends), elsewhere where the lift itself does.
qint64 nextShownLiftChange(qint64 ms)
{
    const double now = shownLiftAt(ms);
    qint64 t = ms;  // the shown lift is `now` from ms up to t
    for (;;) {
        if (inBlinkSteps(t)) {
            const qint64 stepEnd = t - (t % kBlinkMs - kBlinkStartMs) % kBlinkStepMs + kBlinkStepMs;
            if (liftAt(stepEnd) != now)
                return stepEnd;
            t = stepEnd;
            continue;
        }
        const qint64 inBlink = t % kBlinkMs;
        const qint64 stepsStart = t - inBlink + kBlinkStartMs + (inBlink < kBlinkStartMs ? 0 : kBlinkMs);
        const qint64 change = nextLiftChange(t);
        if (change <= stepsStart)
            return change;
        t = stepsStart;
    }
}

qint64 nextBlinkChange(qint64 ms)
{
    const qint64 cycle = ms - ms % kBlinkMs;
    const qint64 step = blinkStep(ms);
    if (ms % kBlinkMs < kBlinkStartMs + kBlinkStepMs * kBlinkSteps && step < kBlinkSteps)
        return cycle + kBlinkStartMs + kBlinkStepMs * (step + 1);
    return cycle + kBlinkMs + kBlinkStartMs + kBlinkStepMs;
}

}  // namespace

MascotPose mascotPoseAt(qint64 elapsedMs)
{
    elapsedMs = std::max<qint64>(elapsedMs, 0);
    return MascotPose{shownLiftAt(elapsedMs), opennessAt(elapsedMs)};
}

qint64 mascotNextChange(qint64 elapsedMs)
{
    elapsedMs = std::max<qint64>(elapsedMs, 0);
    return std::min(nextShownLiftChange(elapsedMs), nextBlinkChange(elapsedMs));
}

MascotMotion::MascotMotion(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MascotMotion::show);
}

void MascotMotion::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (running) {
        m_clock.start();
        show();
    } else {
        m_shown = elapsed();  // resumes where it stopped rather than jumping
        m_timer.stop();
    }
    Q_EMIT runningChanged();
}

void MascotMotion::show()
{
    const qint64 now = elapsed();
    const MascotPose pose = mascotPoseAt(now);
    // Sleeps until the picture changes: no frame is asked for in between.
    m_timer.start(int(mascotNextChange(now) - now));
    if (pose == m_pose)
        return;
    m_pose = pose;
    Q_EMIT poseChanged();
}

}  // namespace qv
