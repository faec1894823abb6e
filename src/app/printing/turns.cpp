#include "printing/turns.h"

#include <QTimer>

namespace qv::printing {

KeyedTurns::Turn::~Turn()
{
    if (m_line->waiting.empty()) {
        m_line->busy = false;
        return;
    }
    auto next = m_line->waiting.front();
    m_line->waiting.pop_front();
    // The line stays busy: it passes straight to the next waiter, resumed from the event loop
    // rather than inside the end of this holder.
    QTimer::singleShot(0, [next] { next->set(); });
}

QCoro::Task<std::unique_ptr<KeyedTurns::Turn>> KeyedTurns::take(QString key)
{
    std::erase_if(m_lines, [](const auto &entry) { return entry.second.expired(); });
    std::weak_ptr<Line> &slot = m_lines[key];
    auto line = slot.lock();
    if (!line) {
        line = std::make_shared<Line>();
        slot = line;
    }
    if (line->busy) {
        auto myTurn = std::make_shared<detail::Latch>();
        line->waiting.push_back(myTurn);
        co_await *myTurn;
    } else {
        line->busy = true;
    }
    co_return std::make_unique<Turn>(std::move(line));
}

}  // namespace qv::printing
