#pragma once
// Work that takes turns per key, in the order it came: the jobs of one printer, the passes of
// automatic printing of one site. Everything on the interface thread.

#include <QString>

#include <deque>
#include <map>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/async.h"

namespace qv::printing {

class KeyedTurns {
    struct Line {
        bool busy = false;
        std::deque<std::shared_ptr<detail::Latch>> waiting;
    };

public:
    // Held while the work runs; when it goes, the next waiter of the key gets its turn.
    class Turn {
    public:
        explicit Turn(std::shared_ptr<Line> line) : m_line(std::move(line)) {}
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn();

    private:
        std::shared_ptr<Line> m_line;
    };

    // Waits until every earlier holder and waiter of the key is done.
    QCoro::Task<std::unique_ptr<Turn>> take(QString key);

private:
    std::map<QString, std::weak_ptr<Line>> m_lines;  // a key is forgotten once nobody holds it
};

}  // namespace qv::printing
