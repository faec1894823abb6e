// The mail tab against the fake cloud: the start and its edge cases, reloads and their races,
// search and its field chips, folder chips, selection with bulk actions, swipes, the page
// opened from a row reloading the list when it goes, and the page loaded in QML.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "features/mail/mail_tab.h"
#include "json_compare.h"
#include "mail_fixture.h"
#include "picture_server.h"
#include "qml_test.h"

using namespace qv;
using namespace qv::test;

namespace {

QList<qint64> uidsOf(const QList<MailMessageMeta> &rows)
{
    QList<qint64> out;
    for (const MailMessageMeta &m : rows)
        out << m.uid();
    return out;
}

QStringList chipLabels(const QVariantList &chips, bool selectedOnly = false)
{
    QStringList out;
    for (const QVariant &c : chips)
        if (!selectedOnly || c.toMap().value("selected").toBool())
            out << c.toMap().value("label").toString();
    return out;
}

struct TabFixture : MailFixture {
    TabFixture(Json boxes = Json::array({boxJson("b1", "info@dagino.it")}))
    {
        h.cloud.on("GET", kBoxes, CloudReply::json(boxes));
        h.cloud.on("GET", foldersPath(), CloudReply::json(Json::array({folderJson("INBOX", "Posta in arrivo", 2),
                                                                       folderJson("Archive", "Archivio"),
                                                                       folderJson("Trash", "Cestino")})));
    }
    std::unique_ptr<MailTabState> tab()
    {
        auto state = std::make_unique<MailTabState>(h.c, mailSite());
        if (!QTest::qWaitFor([&] { return !state->loading(); }))
            qWarning("the tab never loaded");
        return state;
    }
    QList<RecordedRequest> listings() const { return h.cloud.requestsTo("GET", listPath()); }
};

}  // namespace

class TestMailTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("TZ", "Europe/Rome"); }

    // Which mailbox the tab shows, and what it says without one.
    void start_data()
    {
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("only inactive mailboxes")
            << R"([{"id":"x","address":"a@x.it","siteId":"s1","status":"suspended"}])" << "noBox" << "Nessuna casella attiva";
        QTest::newRow("none") << "[]" << "noBox" << "Nessuna casella attiva";
        QTest::newRow("the site's own first, though another sorts earlier")
            << R"([{"id":"o","address":"aaa@altro.it","siteId":"s9"},{"id":"b2","address":"zeta@dagino.it","siteId":"s1"},)"
               R"({"id":"b1","address":"info@dagino.it","siteId":"s1"}])"
            << "list" << "info@dagino.it";
        QTest::newRow("another site's only") << R"([{"id":"o","address":"aaa@altro.it","siteId":"s9"}])" << "empty"
                                             << "aaa@altro.it";
    }
    void start()
    {
        QFETCH(QString, boxes);
        QFETCH(QString, view);
        QFETCH(QString, subtitle);
        TabFixture f(Json::parse(boxes.toStdString()));
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({7})));
        f.h.cloud.on("GET", boxPath("s9", "o", "folders"), CloudReply::json(Json::array()));
        f.h.cloud.on("GET", boxPath("s9", "o", "messages"), CloudReply::json(listJson({})));
        auto tab = f.tab();
        QCOMPARE(tab->view(), view);
        QCOMPARE(tab->subtitle(), subtitle);
        QCOMPARE(tab->hasBox(), view != "noBox");
        if (view == "noBox") {
            QCOMPARE(tab->bodyText(), QString("Nessuna casella email attiva.\nSi creano dal pannello web, sezione Mail del tuo sito."));
            QVERIFY(tab->folderChips().isEmpty());
        }
    }

    // A failed start says so and offers "Riprova": the tab lives as long as the shell.
    void failedStartRetries()
    {
        TabFixture f;
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kBoxes, CloudReply::status(503));
        f.h.cloud.on("GET", kBoxes, CloudReply::json(Json::array({boxJson("b1", "info@dagino.it")})));
        f.h.cloud.on("GET", foldersPath(), CloudReply::json(Json::array()));
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1})));
        auto tab = f.tab();
        QCOMPARE(tab->view(), QString("startFailed"));
        QCOMPARE(tab->bodyText(), QString("Non riesco a caricare le caselle"));
        tab->bootstrap();
        QTRY_COMPARE(tab->view(), QString("list"));
        QCOMPARE(tab->subtitle(), QString("info@dagino.it"));
    }

    void folderChips()
    {
        TabFixture f;
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1})));
        auto tab = f.tab();
        QCOMPARE(chipLabels(tab->folderChips()), (QStringList{"Posta in arrivo (2)", "Archivio", "Cestino"}));
        QCOMPARE(chipLabels(tab->folderChips(), true), QStringList{"Posta in arrivo (2)"});
        // A mailbox without folders still has its inbox chip.
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", foldersPath(), CloudReply::json(Json::array()));
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({})));
        tab->chooseFolder("INBOX");
        QTRY_VERIFY(!tab->loading());
        QCOMPARE(chipLabels(tab->folderChips()), QStringList{"Posta in arrivo"});
        QCOMPARE(tab->folderChips().first().toMap().value("path").toString(), QString("INBOX"));
        QCOMPARE(tab->view(), QString("empty"));
        QCOMPARE(tab->bodyText(), QString("Nessun messaggio qui."));
    }

    // What a search sends: the trimmed query, and the field only with one and not for "all".
    void searchQuery_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("query");
        QTest::newRow("subject, padded") << "  fattura  " << "subject" << "folder=INBOX&page=1&q=fattura&field=subject";
        QTest::newRow("blanks only") << "   " << "from" << "folder=INBOX&page=1";
        QTest::newRow("all fields") << "Rossi" << "all" << "folder=INBOX&page=1&q=Rossi";
    }
    void searchQuery()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, query);
        TabFixture f;
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1})));
        auto tab = f.tab();
        tab->toggleSearch();
        tab->chooseField(field);  // no text yet: no reload
        QCOMPARE(f.listings().size(), 1);
        tab->setSearchText(text);
        QCOMPARE(f.listings().size(), 1);  // typing alone does not search
        tab->submitSearch();
        QTRY_COMPARE(f.listings().size(), 2);
        QCOMPARE(QString::fromUtf8(f.listings().last().rawQuery), query);
    }

    void searchToggleAndField()
    {
        TabFixture f;
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1})));
        auto tab = f.tab();
        tab->toggleSearch();
        QCOMPARE(tab->searchIcon(), QString("search_off"));
        tab->toggleSearch();  // closed with an empty text: no reload
        QCOMPARE(f.listings().size(), 1);
        tab->toggleSearch();
        tab->setSearchText("fattura");
        tab->chooseField("body");  // with a text: reloads
        QTRY_COMPARE(f.listings().size(), 2);
        QTRY_VERIFY(!tab->loading());
        QCOMPARE(chipLabels(tab->fieldChips(), true), QStringList{"Testo"});
        tab->toggleSearch();  // closed with a text: cleared and reloaded
        QCOMPARE(tab->searchText(), QString());
        QTRY_COMPARE(f.listings().size(), 3);
        QCOMPARE(QString::fromUtf8(f.listings().last().rawQuery), QString("folder=INBOX&page=1"));
        QTRY_VERIFY(!tab->loading());
    }

    // A slow listing of one folder answering after the listing of the next is dropped: the
    // rows stay those of the folder chosen, and a swipe hits that folder.
    void reloadsRace()
    {
        TabFixture f;
        f.h.cloud.onHandler("GET", listPath(), [](const RecordedRequest &r) {
            const QString folder = r.query.queryItemValue("folder");
            if (folder == "INBOX")
                return CloudReply::held(CloudReply::json(listJson({1, 2})));
            return CloudReply::json(listJson({30, 31}));
        });
        f.h.cloud.on("POST", messagePath(30, "move"), CloudReply::status(204));
        auto tab = std::make_unique<MailTabState>(f.h.c, mailSite());
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        tab->chooseFolder("Trash");
        QTRY_VERIFY(!tab->loading());
        QCOMPARE(uidsOf(tab->listed()), (QList<qint64>{30, 31}));
        // The stale answer arrives: nothing changes.
        QSignalSpy changed(tab.get(), &MailTabState::listChanged);
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(f.h.cloud.heldCount(), 0);
        // A request sent after it through the same client is answered after it was read.
        f.h.cloud.on("GET", "/api/ping", CloudReply::json(Json::object()));
        QVERIFY(!failureOf(f.h.http()->get("/ping")));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(uidsOf(tab->listed()), (QList<qint64>{30, 31}));
        QCOMPARE(tab->folder(), QString("Trash"));
        QCOMPARE(tab->deleteLabel(), QString("Elimina definitivamente"));
        // Meanwhile the user picks another chip: the swipe still names the listing's folder.
        f.h.cloud.onHandler("GET", listPath(), [](const RecordedRequest &) {
            return CloudReply::held(CloudReply::json(listJson({1, 2})));
        });
        tab->chooseFolder("INBOX");
        QVERIFY(tab->swipeArchive(30));
        QTRY_COMPARE(f.h.cloud.count("POST", messagePath(30, "move")), 1);
        QCOMPARE_JSON(f.h.cloud.requestsTo("POST", messagePath(30, "move")).first().json()["folder"], Json("Trash"));
        QTRY_COMPARE(f.h.cloud.heldCount(), 2);  // the chip's reload, then the swipe's
        f.h.cloud.releaseHeld();
        QTRY_VERIFY(!tab->loading());
    }

    // Three messages, the second failing: the third still goes, then the list reloads and the
    // selection is empty. The mailbox, folder and uids are those of the start, whatever is
    // tapped meanwhile.
    void bulkAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("archive") << "archive" << "POST" << "move";
        QTest::newRow("seen") << "seen" << "POST" << "seen";
        QTest::newRow("flag") << "flag" << "POST" << "flagged";
        QTest::newRow("delete in Trash, no dialog") << "delete" << "DELETE" << "";
    }
    void bulkAction()
    {
        QFETCH(QString, action);
        QFETCH(QString, method);
        QFETCH(QString, suffix);
        TabFixture f;
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1, 2, 3})));
        for (qint64 uid : {1, 3})
            f.h.cloud.on(method.toUtf8(), messagePath(uid, suffix), CloudReply::held(CloudReply::status(204)));
        f.h.cloud.on(method.toUtf8(), messagePath(2, suffix), CloudReply::status(500));
        auto tab = f.tab();
        tab->chooseFolder("Trash");
        QTRY_VERIFY(!tab->loading());
        tab->longPress(3);
        tab->tap(1);
        tab->tap(2);
        QCOMPARE(tab->selectionLabel(), QString("3 selezionati"));
        QVERIFY(tab->selecting());
        tab->bulk(action);
        QVERIFY(tab->loading());
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        tab->chooseFolder("INBOX");  // tapped while the action runs
        QTRY_VERIFY(!tab->loading());
        tab->longPress(1);
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        f.h.cloud.releaseHeld();
        const int before = f.listings().size();
        QTRY_COMPARE(f.listings().size(), before + 1);
        QTRY_VERIFY(!tab->loading());
        QVERIFY(!tab->selecting());
        QStringList order;
        for (const RecordedRequest &r : f.h.cloud.requests())
            if (r.method == method.toUtf8()) {
                order << r.path.section('/', 9, 9);
                const QString folder = method == "DELETE" ? r.query.queryItemValue("folder") : QString::fromStdString(r.json()["folder"].get<std::string>());
                QCOMPARE(folder, QString("Trash"));
            }
        QCOMPARE(order, (QStringList{"3", "1", "2"}));
        QVERIFY(f.dialogs().count() == 0);
    }

    void selectionHidesSearchAndSwipes()
    {
        TabFixture f;
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1, 2})));
        auto tab = f.tab();
        tab->toggleSearch();
        QVERIFY(tab->searchBoxShown());
        tab->longPress(2);
        QVERIFY(!tab->searchBoxShown());
        QVERIFY(!tab->swipeArchive(1));
        tab->tap(2);
        QVERIFY(!tab->selecting());
        QVERIFY(tab->searchBoxShown());
        QCOMPARE(f.h.cloud.count("POST", messagePath(1, "move")), 0);
    }

    void swipes()
    {
        TabFixture f;
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1, 2})));
        f.h.cloud.on("DELETE", messagePath(2), CloudReply::status(204));
        auto tab = f.tab();
        // In "Archive" an archive swipe springs back and sends nothing.
        tab->chooseFolder("Archive");
        QTRY_VERIFY(!tab->loading());
        QVERIFY(!tab->canArchive());
        QVERIFY(!tab->swipeArchive(1));
        // In "Trash" a delete swipe asks first; "Annulla" keeps the row.
        tab->chooseFolder("Trash");
        QTRY_VERIFY(!tab->loading());
        QSignalSpy restored(tab.get(), &MailTabState::rowRestored);
        tab->swipeDelete(2);
        QTRY_COMPARE(f.topDialog().value("title").toString(), QString("Eliminare definitivamente?"));
        f.answerTop(false);
        QTRY_COMPARE(restored.size(), 1);
        QCOMPARE(f.h.cloud.count("DELETE", messagePath(2)), 0);
        const int listed = f.listings().size();
        tab->swipeDelete(2);
        QTRY_VERIFY(f.dialogs().top());
        f.answerTop(true);
        QTRY_COMPARE(f.h.cloud.count("DELETE", messagePath(2)), 1);
        QCOMPARE(f.h.cloud.requestsTo("DELETE", messagePath(2)).first().query.queryItemValue("folder"), QString("Trash"));
        QTRY_COMPARE(f.listings().size(), listed + 1);
        QTRY_VERIFY(!tab->loading());
    }

    // A failed swipe says why and reloads: the row comes back with the message.
    void failedSwipeReloads()
    {
        TabFixture f;
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1, 2})));
        f.h.cloud.on("POST", messagePath(1, "move"), CloudReply::status(503));
        auto tab = f.tab();
        QSignalSpy restored(tab.get(), &MailTabState::rowRestored);
        QVERIFY(tab->swipeArchive(1));
        QCOMPARE(tab->messages()->count(), 1);
        QTRY_COMPARE(restored.size(), 1);
        QVERIFY(!f.snack().isEmpty());
        QTRY_COMPARE(f.listings().size(), 2);
        QTRY_VERIFY(!tab->loading());
        QCOMPARE(tab->messages()->count(), 2);
    }

    void reloadFailureKeepsTheRows()
    {
        TabFixture f;
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1})));
        f.h.cloud.on("GET", listPath(), CloudReply::status(500));
        auto tab = f.tab();
        tab->refresh();
        QTRY_VERIFY(!tab->loading());
        QCOMPARE(tab->view(), QString("error"));
        QCOMPARE(tab->bodyText(), QString("Casella non raggiungibile: riprova"));
        QCOMPARE(uidsOf(tab->listed()), QList<qint64>{1});
    }

    // The switch lists the active mailboxes in the server's order; the one shown sends nothing.
    void switchBox()
    {
        TabFixture f(Json::array({boxJson("b9", "zz@dagino.it", "s1", "active", "personal"), boxJson("b1", "info@dagino.it"),
                                  boxJson("bx", "old@dagino.it", "s1", "disabled")}));
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1})));
        f.h.cloud.on("GET", foldersPath("s1", "b9"), CloudReply::json(Json::array()));
        f.h.cloud.on("GET", listPath("s1", "b9"), CloudReply::json(listJson({5})));
        auto tab = f.tab();
        QCOMPARE(tab->subtitle(), QString("info@dagino.it"));
        tab->switchBox();
        QTRY_VERIFY(f.dialogs().top());
        const QVariantList rows = f.topDialog().value("boxes").toList();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toMap().value("address").toString(), QString("zz@dagino.it"));
        QCOMPARE(rows[0].toMap().value("detail").toString(), QString("Trattoria Da Gino · personale"));
        QCOMPARE(rows[0].toMap().value("icon").toString(), QString("person"));
        QCOMPARE(rows[1].toMap().value("detail").toString(), QString("Trattoria Da Gino · condivisa"));
        QVERIFY(rows[1].toMap().value("current").toBool());
        f.answerTop("b1");
        QTest::qWait(0);
        QTRY_COMPARE(f.dialogs().count(), 0);
        QCOMPARE(f.listings().size(), 1);
        tab->chooseFolder("Trash");
        QTRY_VERIFY(!tab->loading());
        tab->switchBox();
        QTRY_VERIFY(f.dialogs().top());
        f.answerTop("b9");
        QTRY_COMPARE(tab->subtitle(), QString("zz@dagino.it"));
        QCOMPARE(tab->folder(), QString("INBOX"));
        QTRY_VERIFY(!tab->loading());
        QCOMPARE(uidsOf(tab->listed()), QList<qint64>{5});
    }

    // A row's page and the composer reload the list when they go.
    void pagesReloadWhenTheyGo()
    {
        TabFixture f;
        f.h.cloud.on("GET", listPath(), CloudReply::json(listJson({1})));
        f.h.cloud.on("GET", messagePath(1), CloudReply::json(messageJson(1)));
        auto tab = f.tab();
        QList<std::shared_ptr<QObject>> pushed;
        QStringList pages;
        connect(tab.get(), &PageState::pageRequested, tab.get(), [&](const QUrl &page, const QVariantMap &props, int ticket) {
            pages << page.fileName();
            auto item = std::make_shared<QObject>();
            pushed << item;
            props.value("pageState").value<QObject *>()->setParent(item.get());
            tab->pagePushed(ticket, item.get());
        });
        tab->tap(1);
        tab->compose();
        QCOMPARE(pages, (QStringList{"MailMessagePage.qml", "MailComposePage.qml"}));
        QTest::qWait(0);
        QCOMPARE(f.listings().size(), 1);
        pushed.clear();  // both pages go: each reloads
        QTRY_COMPARE(f.listings().size(), 3);
        QTRY_VERIFY(!tab->loading());
    }

    void rowTexts_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("name") << "marta" << "M";
        QTest::newRow("a surrogate pair") << QString::fromUtf8("😀 Gino") << QString::fromUtf8("😀");
        QTest::newRow("a letter and its mark") << QString::fromUtf8("e\u0301lodie") << QString::fromUtf8("E\u0301");
    }
    void rowTexts()
    {
        QFETCH(QString, label);
        QFETCH(QString, avatar);
        QCOMPARE(mailAvatarLetter(label), avatar);
    }

    // A "…Z" date shows in local time: 19:30Z is 20:30 in Rome, and 23:30Z is the next day.
    void datesInLocalTime()
    {
        const MailMessageMeta late = MailMessageMeta::fromJson(Json{{"uid", 1}, {"date", "2025-03-08T23:30:00Z"}});
        QCOMPARE(mailDayLabel(late.date()), QString("Domenica 9 marzo"));
        const KeyedListModel::Row row = messageCardRow(MailMessageMeta::fromJson(metaJson(4, "x", Json::object())), false);
        QCOMPARE(row.value("sender").toString(), QString());
        QCOMPARE(row.value("avatar").toString(), QString("?"));
        QCOMPARE(row.value("unread").toBool(), true);
    }

    // The tab loaded in QML: the list with a sender and subject holding markup of a loopback
    // picture, the selection bar; and the tab without a mailbox.
    void pageLoads()
    {
        PictureServer server;
        const std::string markup = QStringLiteral("<img src=\"%1\"> <b>Gino</b>").arg(server.url("/x")).toStdString();
        TabFixture f;
        Json list = listJson({1});
        list["messages"].push_back(metaJson(2, markup.c_str(), Json{{"name", markup}, {"address", "g@x.it"}}));
        f.h.cloud.on("GET", listPath(), CloudReply::json(list));
        auto tab = f.tab();
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/mail/MailTab.qml", tab.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_VERIFY(itemNamed(root, "message_2"));
        QVERIFY(shownAsPlainText(root, QString::fromStdString(markup)));
        tab->longPress(1);
        QTRY_VERIFY(shownNamed(root, "mailSelectionBar"));
        tab->toggleSearch();
        QVERIFY(!itemNamed(root, "mailSearch")->isVisible());
        tab->clearSelection();
        QTRY_VERIFY(shownNamed(root, "mailSearch"));
        qml.window()->grabWindow();
        QVERIFY(onlyProbeFetched(qml.engine(), server));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void pageLoadsWithoutAMailbox()
    {
        TabFixture f(Json::array());
        auto tab = f.tab();
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/mail/MailTab.qml", tab.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_VERIFY(itemNamed(root, "mailBoxText"));
        QVERIFY(itemNamed(root, "mailBoxText")->isVisible());
        QVERIFY(!itemNamed(root, "mailCompose")->isVisible());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestMailTab)
#include "tst_mail_tab.moc"
