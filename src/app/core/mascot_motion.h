#pragma once
// The mascot's float and blink as values of time, ticked by a plain timer rather than by Qt
// Quick animations: a running Qt Quick animation keeps the render loop drawing every frame of the
// whole window, even frames in which nothing moved. Here a change is published only when it can
// be seen (the lift in quarter pixels, the eyes only while they blink), so the idle screen draws
// a few frames a second.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace qv {

struct MascotPose {
    double lift = 0;      // vertical offset, 0 down to -6, in quarter pixels
    double openness = 1;  // of the eyes, 1 open, 0.15 shut
    bool operator==(const MascotPose &) const = default;
};

// The pose `elapsedMs` after the animations started: the float runs 3200 ms up and 3200 ms
// down, eased in and out; the blink cycle lasts 3800 ms.
MascotPose mascotPoseAt(qint64 elapsedMs);

class MascotMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double lift READ lift NOTIFY poseChanged)
    Q_PROPERTY(double openness READ openness NOTIFY poseChanged)
public:
    static constexpr int kTickMs = 16;

    explicit MascotMotion(QObject *parent = nullptr);

    bool running() const { return m_timer.isActive(); }
    void setRunning(bool running);
    double lift() const { return m_pose.lift; }
    double openness() const { return m_pose.openness; }

Q_SIGNALS:
    void runningChanged();
    void poseChanged();

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;  // since the last start
    qint64 m_shown = 0;     // ms run before the last start
    MascotPose m_pose;
};

}  // namespace qv
