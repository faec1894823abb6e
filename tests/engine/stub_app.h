#pragma once
// What the stand-in app library saw; read by the engine tests through stub_record().

#include <QStringList>

class QQuickView;

struct StubRecord {
    int starts = 0;
    int stops = 0;
    void *channels = nullptr;
    QQuickView *view = nullptr;
    QStringList arguments;
    QString assetsPath;
    // With `pageAtStop`, the start puts a page in the view and the stop lets it go as a
    // navigator does (deleteLater); `pageGone` then tells when it went: 1 while the window was
    // still there, 0 after it.
    bool pageAtStop = false;
    int pageGone = -1;
};

using StubRecordFn = StubRecord *(*)();
