#include "qv_refresh.h"

#include <algorithm>
#include <cmath>

namespace qv {

void QvRefreshGesture::setThreshold(qreal t)
{
    t = std::isfinite(t) && t > 1 ? t : 1;
    if (t != m_threshold) {
        m_threshold = t;
        Q_EMIT changed();
    }
}

void QvRefreshGesture::setRefreshing(bool r)
{
    if (r != m_refreshing) {
        m_refreshing = r;
        Q_EMIT changed();
    }
}

qreal QvRefreshGesture::progress() const { return std::clamp(m_pull / m_threshold, 0.0, 1.0); }

void QvRefreshGesture::drag(qreal overshoot)
{
    const qreal pull = std::isfinite(overshoot) && overshoot > 0 ? overshoot : 0;
    if (pull != m_pull) {
        m_pull = pull;
        Q_EMIT changed();
    }
}

void QvRefreshGesture::release()
{
    const bool fire = armed();
    drag(0);
    if (fire)
        Q_EMIT refresh();
}

void QvRefreshGesture::request()
{
    if (!m_refreshing)
        Q_EMIT refresh();
}

}  // namespace qv
