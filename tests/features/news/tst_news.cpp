// News and events against the fake cloud: the body each button sends (keys in order, times in
// UTC), the buttons by status, the two-request publish and its failure, the refusals, the
// pickers' ranges from the injected clock, the list's cards, and both QML files.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "core/qv_dialogs.h"
#include "core/qv_pickers.h"
#include "core/qv_snackbar.h"
#include "features/news/news_editor_sheet.h"
#include "features/news/news_page.h"
#include "qml_test.h"
#include "session_harness.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kList = QStringLiteral("/api/me/sites/s1/news");

UserSite site()
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "ristorante"}, {"role", "owner"}, {"modules", Json::array({"news-eventi"})}});
}

NewsItem item(Json fields)
{
    Json j{{"id", "n1"}, {"kind", "news"}, {"status", "draft"}, {"title", "Aperitivo"}, {"body", "Testo"}};
    j.update(fields);
    return NewsItem::fromJson(j);
}

struct Fixture {
    Fixture()
    {
        h.storeSession(QStringLiteral("T1"));
        serve("GET", kList, CloudReply::json(Json{{"items", Json::array()}}));
        serve("POST", kList, CloudReply::json(Json{{"id", "n9"}}));
        serve("PUT", kList + "/*", CloudReply::json(Json{{"id", "n1"}}));
        serve("PUT", kList + "/*/status", CloudReply::json(Json{{"id", "n1"}}));
        serve("DELETE", kList + "/*", CloudReply::json(Json::object()));
    }
    std::shared_ptr<QvDialogs> dialogs() { return h.c.read(dialogsProvider); }
    // From now on `method path` answers `reply`.
    void serve(const QByteArray &method, const QString &path, CloudReply reply)
    {
        h.cloud.onHandler(method, path, [reply](const RecordedRequest &) { return reply; });
    }
    QString snack() { return h.c.read(snackbarProvider)->text(); }
    // The writes in the order sent: "PUT /api/...: {body}".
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

// Opens the editor of `edited` from a page and gives its state; the sheet is the top request.
NewsEditorSheetState *openSheet(Fixture &f, NewsPageState &page, const QString &id = {})
{
    page.openEditor(id);
    QvDialogRequest *request = f.dialogs()->top();
    return request ? qobject_cast<NewsEditorSheetState *>(request->props().value("sheetState").value<QObject *>()) : nullptr;
}

}  // namespace

class TestNews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void payload_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDate>("expiry");
        QTest::addColumn<QByteArray>("body");
        const QDateTime none;
        QTest::newRow("news, no expiry") << "news" << "ignored" << none << none << QDate()
                                         << QByteArray(R"({"kind":"news","title":"Aperitivo","body":"Testo","expiresAt":null})");
        QTest::newRow("news, expiry on summer time")
            << "news" << "" << none << none << QDate(2026, 7, 15)
            << QByteArray(R"({"kind":"news","title":"Aperitivo","body":"Testo","expiresAt":"2026-07-15T21:59:59.000Z"})");
        QTest::newRow("news, expiry on winter time")
            << "news" << "" << none << none << QDate(2026, 1, 15)
            << QByteArray(R"({"kind":"news","title":"Aperitivo","body":"Testo","expiresAt":"2026-01-15T22:59:59.000Z"})");
        QTest::newRow("event without end, blank place")
            << "event" << "   " << QDateTime(QDate(2026, 7, 15), QTime(20, 30), Qt::LocalTime) << none << QDate()
            << QByteArray(R"({"kind":"event","title":"Aperitivo","body":"Testo","startsAt":"2026-07-15T18:30:00.000Z","endsAt":null,"location":""})");
        QTest::newRow("event ending before its start")
            << "event" << " Piazza Duomo " << QDateTime(QDate(2026, 7, 15), QTime(20, 30), Qt::LocalTime)
            << QDateTime(QDate(2026, 7, 14), QTime(9, 0), Qt::LocalTime) << QDate()
            << QByteArray(R"({"kind":"event","title":"Aperitivo","body":"Testo","startsAt":"2026-07-15T18:30:00.000Z","endsAt":"2026-07-14T07:00:00.000Z","location":"Piazza Duomo"})");
    }
    void payload()
    {
        QFETCH(QString, kind);
        QFETCH(QString, place);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QDate, expiry);
        QFETCH(QByteArray, body);
        Fixture f;
        NewsEditorSheetState sheet(f.h.c, site(), std::nullopt);
        sheet.setKind(kind);
        sheet.setTitleText("  Aperitivo ");
        sheet.setBodyText("Testo\n");
        sheet.setPlaceText(place);
        if (start.isValid())
            sheet.setStart(start);
        if (end.isValid())
            sheet.setEnd(end);
        if (expiry.isValid())
            sheet.setExpiry(expiry);
        QCOMPARE(QByteArray::fromStdString(sheet.payload().dump()), body);
    }

    // Each status's two buttons, and what each sends; a new item's "Pubblica" is one request.
    void buttons_data()
    {
        QTest::addColumn<QString>("status");  // empty: a new item
        QTest::addColumn<QString>("primaryLabel");
        QTest::addColumn<QString>("secondaryLabel");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<QStringList>("writes");
        const QString put = "PUT " + kList + "/n1: " + R"({"kind":"news","title":"Aperitivo","body":"Testo","expiresAt":null})";
        const auto post = [](bool publish) {
            const Json body{{"kind", "news"}, {"title", "Aperitivo"}, {"body", "Testo"}, {"expiresAt", nullptr}, {"publish", publish}};
            return "POST " + kList + ": " + QString::fromStdString(body.dump());
        };
        const QString status = "PUT " + kList + "/n1/status: ";
        QTest::newRow("new: Pubblica") << "" << "Pubblica" << "Salva bozza" << true << QStringList{post(true)};
        QTest::newRow("new: Salva bozza") << "" << "Pubblica" << "Salva bozza" << false << QStringList{post(false)};
        QTest::newRow("draft: Pubblica") << "draft" << "Pubblica" << "Salva bozza" << true
                                         << QStringList{put, status + R"({"status":"published"})"};
        QTest::newRow("draft: Salva bozza") << "draft" << "Pubblica" << "Salva bozza" << false << QStringList{put};
        QTest::newRow("published: Salva modifiche") << "published" << "Salva modifiche" << "Archivia (togli dal sito)" << true << QStringList{put};
        QTest::newRow("published: Archivia") << "published" << "Salva modifiche" << "Archivia (togli dal sito)" << false
                                             << QStringList{status + R"({"status":"archived"})"};
        QTest::newRow("archived: Ripubblica") << "archived" << "Salva modifiche" << "Ripubblica" << false
                                              << QStringList{status + R"({"status":"published"})"};
        QTest::newRow("unknown status: Salva modifiche") << "hidden" << "Salva modifiche" << "Ripubblica" << true << QStringList{put};
    }
    void buttons()
    {
        QFETCH(QString, status);
        QFETCH(QString, primaryLabel);
        QFETCH(QString, secondaryLabel);
        QFETCH(bool, primary);
        QFETCH(QStringList, writes);
        Fixture f;
        NewsPageState list(f.h.c, site());
        QTRY_COMPARE(list.view(), QString("empty"));
        const std::optional<NewsItem> edited = status.isEmpty() ? std::nullopt : std::optional(item({{"status", toStd(status)}}));
        NewsEditorSheetState sheet(f.h.c, site(), edited);
        if (!edited) {
            sheet.setTitleText("Aperitivo");
            sheet.setBodyText("Testo");
        }
        QCOMPARE(sheet.primaryLabel(), primaryLabel);
        QCOMPARE(sheet.secondaryLabel(), secondaryLabel);
        QCOMPARE(sheet.isExisting(), edited.has_value());
        QCOMPARE(sheet.sheetTitle(), edited ? QString("Modifica") : QString("Nuovo contenuto"));
        primary ? sheet.primary() : sheet.secondary();
        QVERIFY(sheet.busy());
        QTRY_COMPARE(f.h.cloud.count("GET", kList), 2);  // the list is reloaded after the write
        QCOMPARE(f.writes(), writes);
    }

    void refusals()
    {
        Fixture f;
        NewsEditorSheetState sheet(f.h.c, site(), std::nullopt);
        sheet.setTitleText("   ");
        sheet.save(true);
        QVERIFY(!sheet.busy());
        QCOMPARE(f.snack(), QString());
        sheet.setTitleText("Sagra");
        sheet.setKind("event");
        sheet.save(true);
        QVERIFY(!sheet.busy());
        QCOMPARE(f.snack(), QString("Un evento ha bisogno della data d'inizio"));
        QVERIFY(f.writes().isEmpty());
        // An existing item's kind stays.
        NewsEditorSheetState existing(f.h.c, site(), item({{"kind", "event"}}));
        existing.setKind("news");
        QCOMPARE(existing.kind(), QString("event"));
    }

    // The update of a publishing save goes through and the status fails: the sheet stays
    // with the cloud's words, and "Pubblica" repeats both requests.
    void publishFailsAfterTheUpdate()
    {
        Fixture f;
        f.serve("PUT", kList + "/*/status", CloudReply::status(500, R"({"message":"Stato non cambiato"})"));
        NewsPageState page(f.h.c, site());
        f.serve("GET", kList, CloudReply::json(Json{{"items", Json::array({Json{{"id", "n1"}, {"title", "Aperitivo"}, {"status", "draft"}}})}}));
        page.reload();
        QTRY_COMPARE(page.view(), QString("list"));
        NewsEditorSheetState *sheet = openSheet(f, page, "n1");
        QVERIFY(sheet);
        sheet->setTitleText("Aperitivo lungo");
        sheet->primary();
        QTRY_VERIFY(!sheet->busy());
        QCOMPARE(f.snack(), QString("Stato non cambiato"));
        QCOMPARE(f.dialogs()->count(), 1);
        QCOMPARE(sheet->titleText(), QString("Aperitivo lungo"));
        f.serve("PUT", kList + "/*/status", CloudReply::json(Json{{"id", "n1"}}));
        f.h.cloud.clearRequests();
        sheet->primary();
        QTRY_COMPARE(f.dialogs()->count(), 0);  // closed with true
        QCOMPARE(f.writes(), QStringList({"PUT " + kList + "/n1: " +
                                              R"({"kind":"news","title":"Aperitivo lungo","body":"","expiresAt":null})",
                                          "PUT " + kList + "/n1/status: " + R"({"status":"published"})"}));
        QTRY_COMPARE(f.h.cloud.count("GET", kList), 1);
    }

    // Dismissed while its write was on its way: the write still reloads the list, so it does
    // not look lost and nobody publishes it again.
    void writeAfterDismissalReloadsTheList()
    {
        Fixture f;
        f.serve("POST", kList, CloudReply::held(CloudReply::json(Json{{"id", "n9"}})));
        NewsPageState page(f.h.c, site());
        QTRY_COMPARE(page.view(), QString("empty"));
        NewsEditorSheetState *sheet = openSheet(f, page);
        QVERIFY(sheet);
        sheet->setTitleText("Nuova");
        sheet->primary();
        QTRY_COMPARE(f.h.cloud.count("POST", kList), 1);
        f.dialogs()->top()->dismiss();
        QCOMPARE(f.dialogs()->count(), 0);
        f.serve("GET", kList, CloudReply::json(Json{{"items", Json::array({Json{{"id", "n9"}, {"title", "Nuova"}, {"status", "published"}}})}}));
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(page.view(), QString("list"));
        QCOMPARE(page.items()->rowCount(), 1);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Annulla") << false;
        QTest::newRow("Elimina") << true;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, confirmed);
        Fixture f;
        NewsEditorSheetState sheet(f.h.c, site(), item(Json::object()));
        sheet.deleteItem();
        QvDialogRequest *dialog = f.dialogs()->top();
        QVERIFY(dialog);
        QCOMPARE(dialog->props().value("title").toString(), QString("Eliminare questo contenuto?"));
        QCOMPARE(dialog->props().value("text").toString(), QString("Per toglierlo solo dal sito usa \"Archivia\"."));
        dialog->finish(confirmed);
        if (confirmed) {
            QTRY_COMPARE(f.writes(), QStringList{"DELETE " + kList + "/n1"});
            QTRY_COMPARE(f.h.cloud.requests().size(), 1);  // the answer came
        } else {
            QTest::qWait(0);
            QVERIFY(!sheet.busy());
            QVERIFY(f.writes().isEmpty());
        }
    }

    // Event pickers from yesterday to two years ahead, on the injected clock; a time follows the
    // day; cancelling changes nothing. The expiry picker runs from today to a year ahead.
    void pickers()
    {
        Fixture f;
        f.h.clock->set(QDateTime(QDate(2026, 7, 10), QTime(8, 15), Qt::UTC));  // 10:15 in Rome
        NewsEditorSheetState sheet(f.h.c, site(), item({{"kind", "event"}}));
        QCOMPARE(sheet.startLabel(), QString("Scegli data e ora d'inizio"));
        sheet.pickStart();
        auto *dates = qobject_cast<QvDatePickerModel *>(f.dialogs()->top()->props().value("model").value<QObject *>());
        QVERIFY(dates);
        QCOMPARE(dates->first(), QDate(2026, 7, 9));
        QCOMPARE(dates->last(), QDate(2028, 7, 9));
        f.dialogs()->top()->finish(QDate(2026, 7, 20));
        QTRY_VERIFY(qobject_cast<QvTimePickerModel *>(f.dialogs()->top()->props().value("model").value<QObject *>()));
        f.dialogs()->top()->finish(QTime(21, 5));
        QTRY_COMPARE(sheet.startLabel(), QString("Inizio: 20/07/2026 21:05"));
        // The end opens on the start; a cancelled time keeps no end.
        sheet.pickEnd();
        f.dialogs()->top()->finish(QDate(2026, 7, 21));
        QTRY_VERIFY(qobject_cast<QvTimePickerModel *>(f.dialogs()->top()->props().value("model").value<QObject *>()));
        f.dialogs()->top()->dismiss();
        QTRY_COMPARE(f.dialogs()->count(), 0);
        QCOMPARE(sheet.endLabel(), QString("Fine (opzionale)"));

        NewsEditorSheetState news(f.h.c, site(), item(Json::object()));
        news.pickExpiry();
        dates = qobject_cast<QvDatePickerModel *>(f.dialogs()->top()->props().value("model").value<QObject *>());
        QVERIFY(dates);
        QCOMPARE(dates->first(), QDate(2026, 7, 10));
        QCOMPARE(dates->last(), QDate(2027, 7, 10));
        f.dialogs()->top()->finish(QDate(2026, 8, 1));
        QTRY_COMPARE(news.expiryLabel(), QString("Sul sito fino al 01/08/2026"));
        news.clearExpiry();
        QCOMPARE(news.expiryLabel(), QString("Scadenza sul sito (opzionale)"));
    }

    void tiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("line");
        QTest::newRow("published news with expiry")
            << QByteArray(R"({"id":"a","kind":"news","status":"published","expiresAt":"2026-07-15T21:59:59.000Z"})") << "pubblicata"
            << QColor(0xE2, 0xF6, 0xE5) << "campaign" << QString::fromUtf8("novità · fino al 15/07/2026");
        QTest::newRow("news late in the UTC evening")
            << QByteArray(R"({"id":"a","kind":"news","status":"archived","expiresAt":"2026-03-05T23:30:00Z"})") << "archivio"
            << QColor(0xF2, 0xE9, 0xE9) << "campaign" << QString::fromUtf8("novità · fino al 06/03/2026");
        QTest::newRow("draft event with place")
            << QByteArray(R"({"id":"a","kind":"event","status":"draft","startsAt":"2026-07-15T18:30:00Z","location":"Piazza"})") << "bozza"
            << QColor(0xED, 0xF1, 0xFA) << "event" << QString::fromUtf8("15/07/2026 20:30 · Piazza");
        QTest::newRow("event without start, empty place")
            << QByteArray(R"({"id":"a","kind":"event","status":"weird","location":""})") << "bozza" << QColor(0xED, 0xF1, 0xFA) << "event"
            << "senza data";
    }
    void tiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, pill);
        QFETCH(QColor, background);
        QFETCH(QString, icon);
        QFETCH(QString, line);
        const KeyedListModel::Row row = newsTileRow(NewsItem::fromJson(Json::parse(json.toStdString())));
        QCOMPARE(row.value("pillLabel").toString(), pill);
        QCOMPARE(row.value("pillBackground").value<QColor>(), background);
        QCOMPARE(row.value("icon").toString(), icon);
        QCOMPARE(row.value("line").toString(), line);
    }

    void listFailsThenRetries()
    {
        Fixture f;
        f.serve("GET", kList, CloudReply::status(503));
        NewsPageState page(f.h.c, site());
        QCOMPARE(page.view(), QString("progress"));
        QTRY_COMPARE(page.view(), QString("error"));
        QVERIFY(!page.errorText().isEmpty());
        f.serve("GET", kList, CloudReply::json(Json{{"items", Json::array()}}));
        page.reload();
        QTRY_COMPARE(page.view(), QString("empty"));
    }

    void pageLoads_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("list") << false;
        QTest::newRow("empty") << true;
    }
    void pageLoads()
    {
        QFETCH(bool, empty);
        Fixture f;
        const Json items = empty ? Json::array()
                                 : Json::array({Json{{"id", "n1"}, {"kind", "event"}, {"status", "published"}, {"title", "Sagra"},
                                                     {"startsAt", "2026-07-15T18:30:00Z"}}});
        f.serve("GET", kList, CloudReply::json(Json{{"items", items}}));
        // The test's, as the shell owns a tab's state; it outlives the view below.
        auto owned = std::make_unique<NewsPageState>(f.h.c, site());
        NewsPageState *state = owned.get();
        QmlLoad qml;
        QQuickItem *page = qml.loadPushed("features/news/NewsPage.qml", state);
        QVERIFY2(page, qPrintable(qml.errorString()));
        QTRY_COMPARE(state->view(), empty ? QString("empty") : QString("list"));
        QTRY_VERIFY(shownNamed(page, empty ? "newsEmpty" : "newsTile"));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void sheetLoads_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<bool>("existing");
        QTest::newRow("new news") << QByteArray("news") << false;
        QTest::newRow("existing event") << QByteArray("event") << true;
    }
    void sheetLoads()
    {
        QFETCH(QByteArray, kind);
        QFETCH(bool, existing);
        Fixture f;
        f.serve("GET", kList, CloudReply::json(Json{{"items", Json::array({Json{{"id", "n1"}, {"kind", kind.constData()},
                                                                                     {"status", "published"}, {"title", "Sagra"}}})}}));
        QmlLoad qml;
        auto *host = qobject_cast<QQuickItem *>(qml.load("core/QvDialogHost.qml", {{"dialogs", QVariant::fromValue(f.dialogs().get())}}));
        QVERIFY2(host, qPrintable(qml.errorString()));
        NewsPageState page(f.h.c, site());
        QTRY_COMPARE(page.view(), QString("list"));
        page.openEditor(existing ? "n1" : "");
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = itemNamed(host, "newsEditorSheet")));
        QCOMPARE(itemNamed(sheet, "newsStartRow")->isVisible(), kind == "event");
        QCOMPARE(itemNamed(sheet, "newsExpiryRow")->isVisible(), kind == "news");
        QCOMPARE(itemNamed(sheet, "newsDelete")->isVisible(), existing);
        QCOMPARE(itemNamed(sheet, "newsPrimary")->property("text").toString(), existing ? QString("Salva modifiche") : QString("Pubblica"));
        f.dialogs()->top()->dismiss();
        QTRY_VERIFY(!itemNamed(host, "newsEditorSheet"));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestNews)
#include "tst_news.moc"
