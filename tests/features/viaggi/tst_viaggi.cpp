// The trips showcase against the fake cloud: the body (keys in order), the price and days
// fields (an untouched price keeps its cents, a number that is not whole stops the save), the
// buttons by status, the cards, and both QML files.

#include <QQuickItem>
#include <QTest>

#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/viaggi/trip_editor_sheet.h"
#include "features/viaggi/viaggi_page.h"
#include "qml_test.h"
#include "session_harness.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kList = QStringLiteral("/api/me/sites/s1/viaggi");

UserSite site()
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "agenzia-viaggi"}, {"role", "owner"}, {"modules", Json::array({"viaggi"})}});
}

Trip trip(Json fields)
{
    Json j{{"id", "t1"}, {"status", "draft"}, {"source", "manual"}, {"title", "Creta"}, {"category", "mare"}};
    j.update(fields);
    return Trip::fromJson(j);
}

struct Fixture {
    Fixture()
    {
        h.storeSession(QStringLiteral("T1"));
        serve("GET", kList, CloudReply::json(Json{{"trips", Json::array()}}));
        serve("POST", kList, CloudReply::json(Json{{"id", "t9"}}));
        serve("PUT", kList + "/*", CloudReply::json(Json{{"id", "t1"}}));
        serve("PUT", kList + "/*/status", CloudReply::json(Json{{"id", "t1"}}));
        serve("DELETE", kList + "/*", CloudReply::json(Json::object()));
    }
    std::shared_ptr<QvDialogs> dialogs() { return h.c.read(dialogsProvider); }
    // From now on `method path` answers `reply`.
    void serve(const QByteArray &method, const QString &path, CloudReply reply)
    {
        h.cloud.onHandler(method, path, [reply](const RecordedRequest &) { return reply; });
    }
    QStringList writes() const
    {
        QStringList out;
        for (const RecordedRequest &r : h.cloud.requests())
            if (r.method != "GET")
                out.append(QString::fromLatin1(r.method) + " " + r.path + (r.body.isEmpty() ? QString() : ": " + QString::fromUtf8(r.body)));
        return out;
    }
    SessionHarness h;
};

QByteArray body(const Json &price, const Json &days, bool publish)
{
    const Json b{{"title", "Creta"},   {"destination", "Heraklion"},     {"country", "Grecia"},        {"category", "altro"},
                 {"summary", "Sole"},  {"description", "Una settimana"}, {"priceFromCents", price},    {"durationDays", days},
                 {"departureCity", "Milano"}, {"period", "giugno"},     {"publish", publish}};
    return QByteArray::fromStdString(b.dump());
}

}  // namespace

class TestViaggi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new trip's fields as typed: whole numbers go, blank goes as null, anything else stops
    // the save under its field (null would erase a stored value).
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QByteArray>("sent");  // empty: refused
        QTest::addColumn<bool>("priceRefused");
        QTest::addColumn<bool>("daysRefused");
        QTest::newRow("whole") << " 1290 " << "7" << body(129000, 7, false) << false << false;
        QTest::newRow("blank") << "  " << "" << body(nullptr, nullptr, false) << false << false;
        QTest::newRow("Italian thousands") << "1.290" << "7" << QByteArray() << true << false;
        QTest::newRow("decimal comma") << "12,50" << "7" << QByteArray() << true << false;
        QTest::newRow("decimal point") << "12.50" << "7" << QByteArray() << true << false;
        QTest::newRow("negative") << "-5" << "7" << QByteArray() << true << false;
        QTest::newRow("too large for cents") << "90071992547410" << "7" << QByteArray() << true << false;
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << "7" << QByteArray() << true << false;
        QTest::newRow("days half") << "1290" << "7,5" << QByteArray() << false << true;
        QTest::newRow("days words") << "1290" << "sette" << QByteArray() << false << true;
    }
    void typedNumbers()
    {
        QFETCH(QString, price);
        QFETCH(QString, days);
        QFETCH(QByteArray, sent);
        QFETCH(bool, priceRefused);
        QFETCH(bool, daysRefused);
        Fixture f;
        TripEditorSheetState sheet(f.h.c, site(), std::nullopt);
        QCOMPARE(sheet.category(), QString("altro"));
        const QList<std::pair<QString, QString>> fields{{"title", " Creta "}, {"destination", "Heraklion"}, {"country", "Grecia"},
                                                        {"summary", "Sole"},  {"description", "Una settimana\n"}, {"departure", "Milano"},
                                                        {"period", "giugno"}, {"price", price}, {"days", days}};
        for (const auto &[name, text] : fields)
            sheet.setField(name, text);
        QCOMPARE(!sheet.priceError().isEmpty(), priceRefused);
        QCOMPARE(!sheet.daysError().isEmpty(), daysRefused);
        sheet.save(false);
        if (sent.isEmpty()) {
            QVERIFY(!sheet.busy());
            QTest::qWait(0);
            QVERIFY(f.writes().isEmpty());
            return;
        }
        QTRY_COMPARE(f.writes(), QStringList{"POST " + kList + ": " + QString::fromUtf8(sent)});
    }

    // The field shows the stored cents rounded; untouched it sends them back as they were.
    void storedPrice_data()
    {
        QTest::addColumn<QString>("typed");  // empty: untouched
        QTest::addColumn<QByteArray>("sentPrice");
        QTest::newRow("untouched") << "" << QByteArray("129950");
        QTest::newRow("retyped the same") << "1300" << QByteArray("129950");
        QTest::newRow("changed") << "1250" << QByteArray("125000");
        QTest::newRow("emptied") << " " << QByteArray("null");
    }
    void storedPrice()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sentPrice);
        Fixture f;
        TripEditorSheetState sheet(f.h.c, site(), trip({{"priceFromCents", 129950}, {"durationDays", 7}, {"category", "crociera"}}));
        QCOMPARE(sheet.field("price"), QString("1300"));
        QCOMPARE(sheet.field("days"), QString("7"));
        if (!typed.isEmpty())
            sheet.setField("price", typed);
        QCOMPARE(QByteArray::fromStdString(sheet.payload()["priceFromCents"].dump()), sentPrice);
        QCOMPARE(sheet.payload()["category"].get<std::string>(), std::string("crociera"));
    }

    void unknownCategoryIsKept()
    {
        Fixture f;
        TripEditorSheetState sheet(f.h.c, site(), trip({{"category", "safari"}}));
        QCOMPARE(sheet.payload()["category"].get<std::string>(), std::string("safari"));
        for (const QVariant &c : sheet.categories())
            QVERIFY(!c.toMap().value("selected").toBool());
        sheet.setCategory("");
        QCOMPARE(sheet.category(), QString("altro"));
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("primaryLabel");
        QTest::addColumn<QString>("secondaryLabel");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<QStringList>("writes");
        const QString status = "PUT " + kList + "/t1/status: ";
        QTest::newRow("draft: Pubblica") << "draft" << "Pubblica" << "Salva bozza" << true
                                         << QStringList{put(), status + R"({"status":"published"})"};
        QTest::newRow("draft: Salva bozza") << "draft" << "Pubblica" << "Salva bozza" << false << QStringList{put()};
        QTest::newRow("published: Salva modifiche") << "published" << "Salva modifiche" << "Metti in bozza (togli dal sito)" << true
                                                    << QStringList{put()};
        QTest::newRow("published: Metti in bozza") << "published" << "Salva modifiche" << "Metti in bozza (togli dal sito)" << false
                                                   << QStringList{status + R"({"status":"draft"})"};
    }
    void buttons()
    {
        QFETCH(QString, status);
        QFETCH(QString, primaryLabel);
        QFETCH(QString, secondaryLabel);
        QFETCH(bool, primary);
        QFETCH(QStringList, writes);
        Fixture f;
        ViaggiPageState list(f.h.c, site());
        QTRY_COMPARE(list.view(), QString("empty"));
        TripEditorSheetState sheet(f.h.c, site(), trip({{"status", toStd(status)}}));
        QCOMPARE(sheet.primaryLabel(), primaryLabel);
        QCOMPARE(sheet.secondaryLabel(), secondaryLabel);
        QCOMPARE(sheet.sheetTitle(), QString("Modifica viaggio"));
        primary ? sheet.primary() : sheet.secondary();
        QTRY_COMPARE(f.h.cloud.count("GET", kList), 2);
        QStringList sent = f.writes();
        for (QString &w : sent)
            if (w.startsWith(put()))
                w = put();
        QCOMPARE(sent, writes);
    }

    void deleteAsksFirst()
    {
        Fixture f;
        ViaggiPageState list(f.h.c, site());
        QTRY_COMPARE(list.view(), QString("empty"));
        TripEditorSheetState sheet(f.h.c, site(), trip(Json::object()));
        sheet.deleteTrip();
        QvDialogRequest *dialog = f.dialogs()->top();
        QVERIFY(dialog);
        QCOMPARE(dialog->props().value("title").toString(), QString("Eliminare questo viaggio?"));
        QCOMPARE(dialog->props().value("text").toString(), QString::fromUtf8("L'azione non è reversibile."));
        dialog->finish(true);
        QTRY_COMPARE(f.writes(), QStringList{"DELETE " + kList + "/t1"});
        QTRY_COMPARE(f.h.cloud.count("GET", kList), 2);
    }

    void failureKeepsTheSheet()
    {
        Fixture f;
        f.serve("POST", kList, CloudReply::status(500, R"({"message":"Spazio esaurito"})"));
        TripEditorSheetState sheet(f.h.c, site(), std::nullopt);
        sheet.setField("title", "Creta");
        sheet.primary();
        QTRY_VERIFY(!sheet.busy());
        QCOMPARE(f.h.c.read(snackbarProvider)->text(), QString("Spazio esaurito"));
        QCOMPARE(sheet.field("title"), QString("Creta"));
        QCOMPARE(f.h.cloud.count("GET", kList), 0);
    }

    void tiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("processing");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("line");
        QTest::newRow("priced, rounded half up") << QByteArray(R"({"id":"a","status":"published","title":"Creta","destination":"Heraklion","priceFromCents":129950})")
                                                 << false << "online" << QString::fromUtf8("Heraklion · da 1300€");
        QTest::newRow("rounded down") << QByteArray(R"({"id":"a","title":"X","destination":"Roma","priceFromCents":129949})") << false << "bozza"
                                      << QString::fromUtf8("Roma · da 1299€");
        QTest::newRow("no destination: category") << QByteArray(R"({"id":"a","title":"X","category":"benessere"})") << false << "bozza"
                                                   << "Benessere e terme";
        QTest::newRow("unknown category") << QByteArray(R"({"id":"a","title":"X","category":"safari"})") << false << "bozza" << "Altro";
        QTest::newRow("empty destination stays empty") << QByteArray(R"({"id":"a","title":"X","destination":"","priceFromCents":50000})")
                                                       << false << "bozza" << QString::fromUtf8(" · da 500€");
        QTest::newRow("from a PDF, in progress") << QByteArray(R"({"id":"a","source":"ai-pdf","title":"Viaggio in elaborazione…"})") << true
                                                 << "bozza" << "Altro";
        QTest::newRow("from a PDF, done") << QByteArray(R"({"id":"a","source":"ai-pdf","title":"Islanda"})") << false << "bozza" << "Altro";
        QTest::newRow("manual with that title") << QByteArray(R"({"id":"a","source":"manual","title":"Viaggio in elaborazione…"})") << false
                                                << "bozza" << "Altro";
    }
    void tiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, processing);
        QFETCH(QString, pill);
        QFETCH(QString, line);
        const KeyedListModel::Row row = tripTileRow(Trip::fromJson(Json::parse(json.toStdString())));
        QCOMPARE(row.value("processing").toBool(), processing);
        QCOMPARE(row.value("pillLabel").toString(), pill);
        QCOMPARE(row.value("line").toString(), line);
    }

    void pageLoads()
    {
        Fixture f;
        f.serve("GET", kList, CloudReply::json(Json{{"trips", Json::array({Json{{"id", "t1"}, {"title", "Creta"}, {"status", "published"}}})}}));
        // The test's, as the shell owns a tab's state; it outlives the view below.
        auto owned = std::make_unique<ViaggiPageState>(f.h.c, site());
        ViaggiPageState *state = owned.get();
        QmlLoad qml;
        QQuickItem *page = qml.loadPushed("features/viaggi/ViaggiPage.qml", state);
        QVERIFY2(page, qPrintable(qml.errorString()));
        QTRY_COMPARE(state->view(), QString("list"));
        QTRY_VERIFY(itemNamed(page, "tripTile"));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void sheetLoads()
    {
        Fixture f;
        f.serve("GET", kList, CloudReply::json(Json{{"trips", Json::array({Json{{"id", "t1"}, {"title", "Creta"}, {"priceFromCents", 129950}}})}}));
        QmlLoad qml;
        auto *host = qobject_cast<QQuickItem *>(qml.load("core/QvDialogHost.qml", {{"dialogs", QVariant::fromValue(f.dialogs().get())}}));
        QVERIFY2(host, qPrintable(qml.errorString()));
        ViaggiPageState page(f.h.c, site());
        QTRY_COMPARE(page.view(), QString("list"));
        page.openEditor("t1");
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = itemNamed(host, "tripEditorSheet")));
        QCOMPARE(itemNamed(sheet, "tripPrice")->property("text").toString(), QString("1300"));
        itemNamed(sheet, "tripPrice")->setProperty("text", "1.290");
        QTRY_VERIFY(shownNamed(sheet, "tripPriceError"));
        QCOMPARE(itemNamed(sheet, "tripDelete")->isVisible(), true);
        f.dialogs()->top()->dismiss();
        QTRY_VERIFY(!itemNamed(host, "tripEditorSheet"));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

private:
    static QString put() { return "PUT " + kList + "/t1: "; }
};

QTEST_MAIN(TestViaggi)
#include "tst_viaggi.moc"
