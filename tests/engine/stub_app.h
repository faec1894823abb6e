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
};

using StubRecordFn = StubRecord *(*)();
