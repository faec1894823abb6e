#pragma once
// The root stack without a view, for the screens' states: it keeps every page pushed on it, and
// an in-call screen that asks to leave goes on the next turn of the event loop, as a stack's pop
// ends its page after the call that asked for it.

#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <vector>

#include "features/voce/in_call_screen.h"

namespace qv::test {

struct FakeRootStack {
    RootPagePush pusher()
    {
        return [this](const PageOpen &page) {
            PageState *state = pageStateOf(page);
            if (!state || refuse)
                return false;
            owned.emplace_back(state);
            if (auto *screen = qobject_cast<InCallScreenState *>(state)) {
                screens.append(screen);
                QObject::connect(screen, &InCallScreenState::removeRequested, screen, [screen] {
                    QMetaObject::invokeMethod(screen, [screen] { screen->pageClosed(); }, Qt::QueuedConnection);
                });
                QObject::connect(screen, &PageState::closed, screen, [this] { ++gone; });
            }
            return true;
        };
    }
    // The in-call screen on top, none when none was pushed.
    InCallScreenState *top() const { return screens.isEmpty() ? nullptr : screens.last().data(); }

    bool refuse = false;
    int gone = 0;  // in-call screens that went
    QList<QPointer<InCallScreenState>> screens;
    std::vector<std::unique_ptr<PageState>> owned;
};

}  // namespace qv::test
