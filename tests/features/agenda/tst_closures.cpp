// The closures sheet, opened from the agenda's umbrella: the list from the device's copy of the
// setup, a delete and an addition as the cloud receives them (the note left out when empty,
// "Annulla" adding nothing), the agenda reloaded after each, a failure on the snack bar, one
// write at a time; and the sheet loaded in QML.

#include <QQuickItem>
#include <QTest>

#include "agenda_fixture.h"
#include "core/qv_pickers.h"
#include "features/agenda/agenda_tab.h"
#include "features/agenda/closures_sheet.h"
#include "json_compare.h"
#include "qml_test.h"
#include "state/booking_sources.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kClosures = QStringLiteral("/api/me/sites/aurora/booking/closures");

class Fixture : public AgendaFixture {
public:
    Fixture()
    {
        put("catalog", Json{{"bookingServices", Json::array()},
                            {"team", Json::array()},
                            {"closures", Json::array({{{"id", "c1"}, {"startDate", "2025-03-12"}, {"endDate", "2025-03-12"}},
                                                      {{"id", "c2"},
                                                       {"startDate", "2025-08-10"},
                                                       {"endDate", "2025-08-24"},
                                                       {"note", "Ferie estive"}}})}});
    }
    ClosuresSheetState *openSheet()
    {
        agenda = std::make_unique<AgendaTabState>(h.c, salonSite());
        if (!QTest::qWaitFor([&] { return agenda->hasValue(); }, 10000))
            qWarning("the agenda did not answer in time");
        agenda->openClosures();
        request = dialogs()->top();
        if (!request)
            return nullptr;
        auto *sheet = request->props()["sheetState"].value<ClosuresSheetState *>();
        if (!QTest::qWaitFor([&] { return !sheet->closures().isEmpty(); }, 10000))
            qWarning("the closures did not come in time");
        return sheet;
    }
    std::unique_ptr<AgendaTabState> agenda;
};

}  // namespace

class TestClosures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheClosures()
    {
        Fixture f;
        ClosuresSheetState *sheet = f.openSheet();
        QVERIFY(sheet);
        QCOMPARE(f.request->component(), closuresSheetUrl());
        QCOMPARE(fieldOf(sheet->closures(), "title"), (QStringList{"12 mar", "10 ago → 24 ago"}));
        QCOMPARE(fieldOf(sheet->closures(), "note"), (QStringList{"", "Ferie estive"}));
        QCOMPARE(closureDays(QDate(2025, 3, 1), QDate(2025, 3, 1)), QStringLiteral("1 mar"));
        f.request->finish(QVariant());
    }

    void onlyTheOwnerOpensIt()
    {
        Fixture f;
        AgendaTabState staff(f.h.c, salonSite(false));
        staff.openClosures();
        QTest::qWait(0);
        QVERIFY(!f.dialogs()->top());
    }

    void deleteGoesToTheCloud_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("snack");
        QTest::newRow("deleted") << 204 << false;
        QTest::newRow("refused") << 500 << true;
    }
    void deleteGoesToTheCloud()
    {
        QFETCH(int, status);
        QFETCH(bool, snack);
        Fixture f;
        f.onCloud("DELETE", kClosures + QStringLiteral("/c2"), CloudReply::status(status));
        ClosuresSheetState *sheet = f.openSheet();
        const int builds = f.configBuilds();
        sheet->remove(QStringLiteral("c2"));
        QVERIFY(sheet->busy());
        // A second tap while the first runs sends nothing more.
        sheet->remove(QStringLiteral("c2"));
        QTRY_VERIFY(!sheet->busy());
        QCOMPARE(f.sent("DELETE", kClosures + QStringLiteral("/c2")).size(), 1);
        if (snack) {
            QTRY_VERIFY(f.snackbar()->showing());
            QCOMPARE(f.configBuilds(), builds);
        } else {
            QVERIFY(!f.snackbar()->showing());
            // The setup and the agenda are read again.
            QTRY_VERIFY(f.configBuilds() > builds);
        }
        QVERIFY(!f.sheetClosed());
        f.request->finish(QVariant());
    }

    void addition_data()
    {
        QTest::addColumn<QVariant>("note");  // the note dialog's answer; null = "Annulla"
        QTest::addColumn<QByteArray>("body");  // empty: nothing sent
        QTest::newRow("with a note, trimmed") << QVariant(" Ferie ") << QByteArray(R"({"startDate":"2025-04-01","endDate":"2025-04-03","note":"Ferie"})");
        QTest::newRow("empty note: the days only") << QVariant("  ") << QByteArray(R"({"startDate":"2025-04-01","endDate":"2025-04-03"})");
        QTest::newRow("Annulla") << QVariant(QMetaType::fromType<std::nullptr_t>()) << QByteArray();
    }
    void addition()
    {
        QFETCH(QVariant, note);
        QFETCH(QByteArray, body);
        Fixture f;
        f.onCloud("POST", kClosures, CloudReply::json(Json{{"id", "c3"}}, 201));
        ClosuresSheetState *sheet = f.openSheet();
        sheet->add();
        QTRY_VERIFY(f.dialog());
        auto *picker = f.dialog()->props()["model"].value<QvDateRangePickerModel *>();
        QVERIFY(picker);
        QCOMPARE(picker->first(), QDate(2025, 3, 10));
        QCOMPARE(picker->last(), QDate(2026, 3, 10));
        f.dialog()->finish(QVariantMap{{QStringLiteral("start"), QDate(2025, 4, 1)}, {QStringLiteral("end"), QDate(2025, 4, 3)}});
        QTRY_VERIFY(f.dialog() && f.dialog()->component() == closureNoteDialogUrl());
        QCOMPARE(f.dialog()->props()["title"].toString(), QStringLiteral("Chiusura 1 apr → 3 apr"));
        f.dialog()->finish(note.isNull() ? QVariant() : note);
        if (body.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(f.sent("POST", kClosures).isEmpty());
        } else {
            QTRY_COMPARE(f.sent("POST", kClosures).size(), 1);
            QCOMPARE_JSON(f.sent("POST", kClosures)[0].json(), Json::parse(body.toStdString()));
            QTRY_VERIFY(!sheet->busy());
        }
        f.request->finish(QVariant());
    }

    void sheetLoads()
    {
        Fixture f;
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(390, 800));
        QObject *frame = f.loadDialogHost(qml);
        QVERIFY2(frame, qPrintable(qml.errorString()));
        f.openSheet();
        auto *root = qobject_cast<QQuickItem *>(frame);
        QTRY_VERIFY(itemNamed(root, "closure_c2"));
        QVERIFY(!itemNamed(root, "noClosures")->isVisible());
        f.put("catalog", Json{{"closures", Json::array()}});
        QTRY_VERIFY(itemNamed(root, "noClosures")->isVisible());
        f.request->finish(QVariant());
        QTRY_VERIFY(!itemNamed(root, "closuresSheet"));
    }
};

QTEST_MAIN(TestClosures)
#include "tst_closures.moc"
