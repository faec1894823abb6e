#pragma once
// The mascot's float and blink as values of time, driven by a single-shot timer set for the next
// moment its picture changes rather than by Qt Quick animations: a running Qt Quick animation keeps
// the render loop drawing every frame of the whole window, even frames in which nothing moved, and
// on a software rasteriser each frame of a full window costs a few hundredths of a core. The lift
// moves in whole pixels and the blink in a few held steps, and while the eyes move the lift moves
// only with them, so a resting screen draws under three frames a second.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace qv {

struct MascotPose {
    double lift = 0;      // vertical offset in whole pixels, 0 up to -6
    double openness = 1;  // of the eyes, 1 open, 0.15 shut
    bool operator==(const MascotPose &) const = default;
};

// The pose `elapsedMs` after the animations started: the float runs 3200 ms up and 3200 ms
// down, eased in and out; the blink cycle lasts 3800 ms, and its closing and opening are shown
// in steps, each the eyes' openness (and the lift) at the step's start held until the next.
MascotPose mascotPoseAt(qint64 elapsedMs);

// The first whole millisecond after `elapsedMs` whose pose differs from the pose at `elapsedMs`.
qint64 mascotNextChange(qint64 elapsedMs);

class MascotMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double lift READ lift NOTIFY poseChanged)
    Q_PROPERTY(double openness READ openness NOTIFY poseChanged)
public:
    explicit MascotMotion(QObject *parent = nullptr);

    bool running() const { return m_running; }
    void setRunning(bool running);
    double lift() const { return m_pose.lift; }
    double openness() const { return m_pose.openness; }

Q_SIGNALS:
    void runningChanged();
    void poseChanged();

private:
    qint64 elapsed() const { return m_shown + m_clock.elapsed(); }
    void show();

    bool m_running = false;
    QTimer m_timer;
    QElapsedTimer m_clock;  // since the last start
    qint64 m_shown = 0;     // ms run before the last start
    MascotPose m_pose;
};

}  // namespace qv
