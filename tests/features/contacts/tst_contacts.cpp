// The contact requests against the fake cloud: the count to read, filter and search, the
// cards, the detail page's silent mark on opening, its status changes with their rollback,
// the note, the call and mail links; both pages loaded in QML, markup from visitors drawn as
// text.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "features/contacts/contact_detail_page.h"
#include "features/contacts/contacts_tab.h"
#include "picture_server.h"
#include "qml_test.h"
#include "session_harness.h"
#include "state/data_providers.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kList = QStringLiteral("/api/me/sites/s1/contacts");

QString patchPath(const QString &id) { return QStringLiteral("/api/me/contacts/") + id; }

UserSite site() { return UserSite::fromJson(Json{{"id", "s1"}, {"modules", Json::array({"form-contatto"})}}); }

Json request(const char *id, const char *status, Json extra = Json::object())
{
    Json r{{"id", id},
           {"name", "Paola Neri"},
           {"email", "paola@example.it"},
           {"phone", nullptr},
           {"message", "Avete un tavolo per sei?"},
           {"status", status},
           {"createdAt", "2025-03-08T19:30:00Z"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r[it.key()] = it.value();
    return r;
}

ContactRow rowOf(const Json &json) { return ContactRow::fromJson(json); }

QStringList ids(const QList<ContactRow> &rows)
{
    QStringList out;
    for (const ContactRow &r : rows)
        out << r.id();
    return out;
}

QStringList selectedChips(const QVariantList &chips)
{
    QStringList out;
    for (const QVariant &c : chips)
        if (c.toMap().value("selected").toBool())
            out << c.toMap().value("label").toString();
    return out;
}

QStringList sentStatuses(const FakeCloud &cloud, const QString &id)
{
    QStringList out;
    for (const RecordedRequest &r : cloud.requestsTo("PATCH", patchPath(id)))
        out << QString::fromUtf8(r.body);
    return out;
}

struct Fixture {
    Fixture() { h.storeSession(QStringLiteral("T1")); }
    QString snack() { return h.c.read(snackbarProvider)->text(); }
    std::unique_ptr<ContactsTabState> loadedTab()
    {
        auto state = std::make_unique<ContactsTabState>(h.c, site());
        if (!QTest::qWaitFor([&] { return state->view() != QLatin1String("progress"); }))
            qWarning("the requests never answered");
        return state;
    }
    std::unique_ptr<ContactDetailPageState> detail(const Json &json)
    {
        return std::make_unique<ContactDetailPageState>(h.c, rowOf(json), site());
    }
    SessionHarness h;
};

void click(QQuickItem *item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
}

}  // namespace

class TestContacts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The count of requests to read is over the whole list, whatever the filter and search.
    void subtitle_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("none to read") << QStringList{"replied", "closed", "in_progress"} << ""
                                      << "" << "Tutto letto";
        QTest::newRow("one, filtered away") << QStringList{"new", "closed"} << "closed"
                                            << "" << "1 da leggere";
        QTest::newRow("two, searched away") << QStringList{"new", "new", "closed"} << "new"
                                            << "zanzara" << "2 da leggere";
        QTest::newRow("an empty list") << QStringList{} << ""
                                       << "" << "Tutto letto";
    }
    void subtitle()
    {
        QFETCH(QStringList, statuses);
        QFETCH(QString, filter);
        QFETCH(QString, query);
        QFETCH(QString, subtitle);
        Fixture f;
        Json list = Json::array();
        for (int i = 0; i < statuses.size(); ++i)
            list.push_back(request(("r" + std::to_string(i)).c_str(), statuses[i].toUtf8().constData()));
        f.h.cloud.on("GET", kList, CloudReply::json(list));
        auto state = f.loadedTab();
        state->chooseFilter(filter);
        state->setQuery(query);
        QCOMPARE(state->subtitle(), subtitle);
        QCOMPARE(state->unread(), int(statuses.count("new")));
    }

    void subtitleBeforeTheList()
    {
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::held(CloudReply::json(Json::array({request("r1", "new")}))));
        ContactsTabState state(f.h.c, site());
        QCOMPARE(state.view(), QString("progress"));
        QCOMPARE(state.subtitle(), QString("Tutto letto"));
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(state.subtitle(), QString("1 da leggere"));
    }

    void filterAndSearch_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("all") << ""
                             << "" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("a status") << "in_progress"
                                  << "" << QStringList{"b"};
        QTest::newRow("to read") << "new"
                                 << "" << QStringList{"a", "d"};
        QTest::newRow("a word outside the four: under Tutte only") << "closed"
                                                                   << "" << QStringList{};
        QTest::newRow("part of the message, another case") << ""
                                                           << "GLUTINE" << QStringList{"b"};
        QTest::newRow("part of an e-mail") << ""
                                           << "@studio" << QStringList{"c"};
        QTest::newRow("part of a phone") << ""
                                         << "333 12" << QStringList{"d"};
        QTest::newRow("a name") << ""
                                << "neri" << QStringList{"a"};
        QTest::newRow("blanks: no search") << "new"
                                           << "   " << QStringList{"a", "d"};
        QTest::newRow("filter and search together") << "new"
                                                    << "glutine" << QStringList{};
    }
    void filterAndSearch()
    {
        QFETCH(QString, filter);
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        Fixture f;
        f.h.cloud.on("GET", kList,
                     CloudReply::json(Json::array(
                         {request("a", "new"),
                          request("b", "in_progress",
                                  {{"name", "Marco Riva"}, {"email", nullptr}, {"message", "Fate piatti senza Glutine?"}}),
                          request("c", "archiviata", {{"name", "Elena"}, {"email", "elena@studio.it"}, {"message", "Grazie"}}),
                          request("d", "new", {{"name", "Luca"}, {"email", nullptr}, {"phone", "+39 333 123 4567"}})})));
        auto state = f.loadedTab();
        state->chooseFilter(filter);
        state->setQuery(query);
        QCOMPARE(ids(state->listed()), found);
        QCOMPARE(state->requests()->count(), found.size());
        QCOMPARE(state->view(), found.isEmpty() ? QString("empty") : QString("list"));
        QCOMPARE(f.h.cloud.count("GET", kList), 1);  // on the device
    }

    // "Tutte" first, then the four statuses; the chosen one is selected, and choosing it again
    // keeps it.
    void chips()
    {
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(Json::array()));
        auto state = f.loadedTab();
        QStringList labels;
        for (const QVariant &c : state->chips())
            labels << c.toMap().value("label").toString();
        QCOMPARE(labels, (QStringList{"Tutte", "Da leggere", "In lavorazione", "Risposto", "Chiuso"}));
        QCOMPARE(selectedChips(state->chips()), QStringList{"Tutte"});
        QVERIFY(!state->filter());
        QSignalSpy changed(state.get(), &ContactsTabState::filterChanged);
        state->chooseFilter("replied");
        state->chooseFilter("replied");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state->filter(), std::optional<QString>("replied"));
        QCOMPARE(selectedChips(state->chips()), QStringList{"Risposto"});
        state->chooseFilter("");
        QCOMPARE(selectedChips(state->chips()), QStringList{"Tutte"});
    }

    void cards_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("unread");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("new") << "new" << true << "Da leggere" << QColor(0xFFF0B114);
        QTest::newRow("in progress") << "in_progress" << false << "In lavorazione" << QColor(0xFF17337F);
        QTest::newRow("replied") << "replied" << false << "Risposto" << QColor(0xFF1D6B34);
        QTest::newRow("closed") << "closed" << false << "Chiuso" << QColor(0xFF57607E);
        QTest::newRow("a word outside the four") << "archiviata" << false << "archiviata" << QColor(0xFF57607E);
        QTest::newRow("words compare exactly") << "New" << false << "New" << QColor(0xFF57607E);
    }
    void cards()
    {
        QFETCH(QString, status);
        QFETCH(bool, unread);
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(Json::array({request("a", status.toUtf8().constData())})));
        auto state = f.loadedTab();
        const QVariantMap card = state->requests()->rows().value(0);
        QCOMPARE(card["unread"].toBool(), unread);
        QCOMPARE(card["statusLabel"].toString(), label);
        QCOMPARE(card["statusColor"].value<QColor>(), colour);
        QCOMPARE(card["day"].toString(), QString("8 mar"));
        QCOMPARE(card["name"].toString(), QString("Paola Neri"));
    }

    void failureAndRetry()
    {
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::status(500, R"({"message":"Servizio non disponibile"})"));
        f.h.cloud.on("GET", kList, CloudReply::held(CloudReply::json(Json::array({request("a", "new")}))));
        auto state = f.loadedTab();
        QCOMPARE(state->view(), QString("error"));
        QCOMPARE(state->errorText(), QString("Servizio non disponibile"));
        state->reload();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QCOMPARE(state->view(), QString("error"));
        QVERIFY(state->reloading());
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(state->view(), QString("list"));
    }

    // A card opens its request with the site; opening a "new" one marks it "in_progress" at
    // once and silently: accepted, the count drops as the list reloads; refused, "Da leggere"
    // comes back and nothing is said.
    void openingANewRequest_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    void openingANewRequest()
    {
        QFETCH(bool, accepted);
        Fixture f;
        auto statusOf = std::make_shared<std::map<std::string, std::string>>(
            std::map<std::string, std::string>{{"a", "new"}, {"b", "new"}});
        f.h.cloud.onHandler("GET", kList, [statusOf](const RecordedRequest &) {
            Json list = Json::array();
            for (const auto &[id, status] : *statusOf)
                list.push_back(request(id.c_str(), status.c_str()));
            return CloudReply::json(list);
        });
        f.h.cloud.onHandler("PATCH", patchPath("a"), [statusOf, accepted](const RecordedRequest &r) {
            if (!accepted)
                return CloudReply::status(500, R"({"message":"Non ora"})");
            (*statusOf)["a"] = r.json().at("status").get<std::string>();
            return CloudReply::status(204);
        });
        auto tab = f.loadedTab();
        QCOMPARE(tab->subtitle(), QString("2 da leggere"));
        QSignalSpy opened(tab.get(), &PageState::pageRequested);
        tab->open("a");
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened[0][0].toUrl(), moduleFile("features/contacts/ContactDetailPage.qml"));
        std::unique_ptr<ContactDetailPageState> detail(
            qobject_cast<ContactDetailPageState *>(opened[0][1].toMap().value("pageState").value<QObject *>()));
        QVERIFY(detail);
        QCOMPARE(detail->row().id(), QString("a"));
        QCOMPARE(detail->site(), site());
        QCOMPARE(detail->status(), QString("in_progress"));  // before the page is drawn
        QCOMPARE(selectedChips(detail->chips()), QStringList{"In lavorazione"});
        QTRY_COMPARE(f.h.cloud.count("PATCH", patchPath("a")), 1);
        QCOMPARE(sentStatuses(f.h.cloud, "a"), QStringList{R"({"status":"in_progress"})"});
        if (accepted) {
            QTRY_COMPARE(tab->subtitle(), QString("1 da leggere"));
            QCOMPARE(detail->status(), QString("in_progress"));
        } else {
            QTRY_COMPARE(detail->status(), QString("new"));
            QCOMPARE(selectedChips(detail->chips()), QStringList{"Da leggere"});
            QTest::qWait(50);
            QCOMPARE(f.snack(), QString());
            QCOMPARE(tab->subtitle(), QString("2 da leggere"));
            QCOMPARE(f.h.cloud.count("GET", kList), 1);
        }
    }

    void otherStatusesSendNothingOnOpening_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("in progress") << "in_progress" << QStringList{"In lavorazione"};
        QTest::newRow("replied") << "replied" << QStringList{"Risposto"};
        QTest::newRow("closed") << "closed" << QStringList{"Chiuso"};
        QTest::newRow("a word outside the four: no chip") << "archiviata" << QStringList{};
    }
    void otherStatusesSendNothingOnOpening()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, selected);
        Fixture f;
        auto detail = f.detail(request("a", status.toUtf8().constData()));
        QCOMPARE(detail->status(), status);
        QCOMPARE(selectedChips(detail->chips()), selected);
        QTest::qWait(50);
        QCOMPARE(f.h.cloud.requests().size(), 0);
    }

    // Tapping the chip already shown sends that status again; each accepted change reloads
    // the list.
    void chipTappedTwice()
    {
        Fixture f;
        f.h.cloud.on("PATCH", patchPath("a"), CloudReply::status(204));
        f.h.cloud.on("GET", kList, CloudReply::json(Json::array()));
        auto tab = f.loadedTab();
        auto detail = f.detail(request("a", "in_progress"));
        detail->setStatus("replied");
        detail->setStatus("replied");
        QCOMPARE(detail->status(), QString("replied"));
        QTRY_COMPARE(f.h.cloud.count("PATCH", patchPath("a")), 2);
        QCOMPARE(sentStatuses(f.h.cloud, "a"), (QStringList{R"({"status":"replied"})", R"({"status":"replied"})"}));
        QTRY_COMPARE(f.h.cloud.count("GET", kList), 3);
    }

    // A failed change goes back only while no later change holds: else the page would show a
    // status the server does not hold. Changes: the statuses tapped in turn ("~" first: the
    // silent one on opening a "new" request); replies: how the server answers each, in the
    // order it answers ("ok", "fail"), by their place in the changes.
    void failedChangeRollsBack_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("answers");  // "<index>:ok" or "<index>:fail", in answer order
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("snack");
        const QString refused = QStringLiteral("Richiesta non modificabile");
        QTest::newRow("the only change fails")
            << "in_progress" << QStringList{"replied"} << QStringList{"0:fail"} << "in_progress" << refused;
        QTest::newRow("an earlier change fails after a later one was accepted")
            << "in_progress" << QStringList{"replied", "closed"} << QStringList{"1:ok", "0:fail"} << "closed" << refused;
        QTest::newRow("an earlier change fails while a later one is on its way")
            << "in_progress" << QStringList{"replied", "closed"} << QStringList{"0:fail", "1:ok"} << "closed" << refused;
        QTest::newRow("the later change fails after the earlier was accepted")
            << "in_progress" << QStringList{"replied", "closed"} << QStringList{"0:ok", "1:fail"} << "replied" << refused;
        QTest::newRow("both fail, the later first")
            << "in_progress" << QStringList{"replied", "closed"} << QStringList{"1:fail", "0:fail"} << "in_progress" << refused;
        QTest::newRow("the silent change on opening fails after a tap")
            << "new" << QStringList{"replied"} << QStringList{"1:ok", "0:fail"} << "replied" << QString();
        QTest::newRow("a tap fails after the silent change was refused")
            << "new" << QStringList{"replied"} << QStringList{"0:fail", "1:fail"} << "new" << refused;
    }
    void failedChangeRollsBack()
    {
        QFETCH(QString, opened);
        QFETCH(QStringList, taps);
        QFETCH(QStringList, answers);
        QFETCH(QString, shown);
        QFETCH(QString, snack);
        Fixture f;
        f.h.c.read(snackbarProvider)->setDurationMs(60000);
        // Each change is held with its verdict, then answered in the order the row gives.
        QList<int> order;
        QHash<int, bool> verdict;
        for (const QString &a : answers) {
            order << a.section(':', 0, 0).toInt();
            verdict[order.last()] = a.section(':', 1) == "ok";
        }
        auto sent = std::make_shared<int>(0);
        f.h.cloud.onHandler("PATCH", patchPath("a"), [sent, verdict](const RecordedRequest &) {
            const bool ok = verdict.value((*sent)++);
            return CloudReply::held(ok ? CloudReply::status(204)
                                       : CloudReply::status(409, R"({"message":"Richiesta non modificabile"})"));
        });
        f.h.cloud.on("GET", kList, CloudReply::json(Json::array()));
        auto detail = f.detail(request("a", opened.toUtf8().constData()));
        // One at a time, so that they are held in the order made.
        int expected = opened == "new" ? 1 : 0;
        QTRY_COMPARE(*sent, expected);
        for (const QString &status : taps) {
            detail->setStatus(status);
            ++expected;
            QTRY_COMPARE(*sent, expected);
        }
        QTRY_COMPARE(f.h.cloud.heldCount(), int(order.size()));
        QCOMPARE(detail->status(), taps.last());  // each shows at once
        QList<int> held;  // the changes still held, longest first
        for (int i = 0; i < order.size(); ++i)
            held << i;
        for (const int change : std::as_const(order)) {
            f.h.cloud.releaseHeldAt(int(held.indexOf(change)));
            held.removeOne(change);
            QTRY_COMPARE(detail->pendingStatusChanges(), int(held.size()));
        }
        QCOMPARE(detail->status(), shown);
        QCOMPARE(f.snack(), snack);
    }

    // "Salva appunti": the trimmed note, also an empty one; success and failure are said on
    // the snack bar, the typed note stays.
    void note_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("snack");
        QTest::newRow("trimmed") << "  Richiamare lunedì \n" << QByteArray(R"({"note":"Richiamare lunedì"})") << false
                                 << "Appunti salvati";
        QTest::newRow("blanks: an empty note") << "   " << QByteArray(R"({"note":""})") << false << "Appunti salvati";
        QTest::newRow("refused") << "Da richiamare" << QByteArray(R"({"note":"Da richiamare"})") << true
                                 << "Nota troppo lunga";
    }
    void note()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        QFETCH(bool, fails);
        QFETCH(QString, snack);
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(Json::array()));
        f.h.cloud.on("PATCH", patchPath("a"),
                     CloudReply::held(fails ? CloudReply::status(422, R"({"message":"Nota troppo lunga"})") : CloudReply::status(204)));
        auto tab = f.loadedTab();
        auto detail = f.detail(request("a", "replied", {{"note", "vecchia"}}));
        QCOMPARE(detail->note(), QString("vecchia"));
        detail->setNote(typed);
        detail->saveNote();
        QVERIFY(detail->saving());
        detail->saveNote();  // disabled meanwhile
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QCOMPARE(f.h.cloud.count("PATCH", patchPath("a")), 1);
        QCOMPARE(f.h.cloud.requestsTo("PATCH", patchPath("a"))[0].body, sent);
        f.h.cloud.releaseHeld();
        QTRY_VERIFY(!detail->saving());
        QCOMPARE(f.snack(), snack);
        QCOMPARE(detail->note(), typed);
        QCOMPARE(detail->status(), QString("replied"));
        QTRY_COMPARE(f.h.cloud.count("GET", kList), fails ? 1 : 2);
    }

    // "Chiama" and "Scrivi" show only when they give a link, and open just that: a number's
    // digits, an address that adds no recipient and no text.
    void links_data()
    {
        QTest::addColumn<QByteArray>("phone");  // JSON
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<QString>("call");  // empty: no "Chiama"
        QTest::addColumn<QString>("write");
        QTest::newRow("both") << QByteArray(R"("+39 333 123 4567")") << QByteArray(R"("paola@example.it")")
                              << "tel:+393331234567"
                              << "mailto:paola@example.it";
        QTest::newRow("an address that tries to add recipients and text")
            << QByteArray("null") << QByteArray(R"("paola@example.it?cc=capo@example.it&body=Ciao")") << ""
            << "mailto:paola@example.it%3Fcc%3Dcapo@example.it%26body%3DCiao";
        QTest::newRow("phone only") << QByteArray(R"("333.123.45.67")") << QByteArray("null") << "tel:3331234567"
                                    << "";
        QTest::newRow("no digits, no @") << QByteArray(R"("non lo dico")") << QByteArray(R"("paola.neri")") << ""
                                         << "";
        QTest::newRow("blanks") << QByteArray(R"("  ")") << QByteArray(R"("")") << ""
                                << "";
    }
    void links()
    {
        QFETCH(QByteArray, phone);
        QFETCH(QByteArray, email);
        QFETCH(QString, call);
        QFETCH(QString, write);
        Fixture f;
        auto detail = f.detail(request("a", "replied",
                                       {{"phone", Json::parse(phone.toStdString())}, {"email", Json::parse(email.toStdString())}}));
        QCOMPARE(detail->canCall(), !call.isEmpty());
        QCOMPARE(detail->canWrite(), !write.isEmpty());
        detail->call();
        detail->write();
        QStringList launched;
        if (!call.isEmpty())
            launched << call;
        if (!write.isEmpty())
            launched << write;
        QTRY_COMPARE(f.h.channels->launchedUrls, launched);
        for (const QString &url : std::as_const(f.h.channels->launchedUrls))
            QVERIFY2(QUrl(url).query().isEmpty(), qPrintable(url));
        QTest::qWait(20);
        QCOMPARE(f.snack(), QString());
    }

    // Answers after the page went leave it alone; an accepted change still reloads the list.
    void closedDetailDropsAnswers()
    {
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(Json::array()));
        f.h.cloud.on("PATCH", patchPath("a"), CloudReply::held(CloudReply::status(500)));
        f.h.cloud.on("PATCH", patchPath("a"), CloudReply::held(CloudReply::status(204)));
        auto tab = f.loadedTab();
        auto detail = f.detail(request("a", "replied"));
        detail->setStatus("closed");
        detail->saveNote();
        QTRY_COMPARE(f.h.cloud.heldCount(), 2);
        detail->pageClosed();
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(f.h.cloud.count("GET", kList), 2);
        QTest::qWait(50);
        QCOMPARE(detail->status(), QString("closed"));
        QVERIFY(detail->saving());
        QCOMPARE(f.snack(), QString());
    }

    void tabPageLoads_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("fails");
        QTest::newRow("requests") << "" << false;
        QTest::newRow("a filter with none") << "closed" << false;
        QTest::newRow("failed") << "" << true;
    }
    void tabPageLoads()
    {
        QFETCH(QString, filter);
        QFETCH(bool, fails);
        Fixture f;
        f.h.cloud.on("GET", kList,
                     fails ? CloudReply::status(500)
                           : CloudReply::json(Json::array({request("a", "new"), request("b", "archiviata", {{"name", "Elena"}})})));
        f.h.cloud.on("PATCH", patchPath("a"), CloudReply::status(204));
        auto tab = f.loadedTab();
        tab->chooseFilter(filter);
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/contacts/ContactsTab.qml", tab.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_VERIFY(itemNamed(root, "contactsTab"));
        if (fails) {
            QTRY_VERIFY(shownAsPlainText(root, "Qualcosa è andato storto: riprova tra poco."));
        } else if (!filter.isEmpty()) {
            QQuickItem *empty = nullptr;
            QTRY_VERIFY((empty = itemNamed(root, "requestsEmpty")) && empty->isVisible());
            // The empty state is pulled down like the list.
            QPoint p = empty->mapToScene(QPointF(empty->width() / 2, 10)).toPoint();
            QTest::mousePress(qml.window(), Qt::LeftButton, {}, p);
            for (int i = 0; i < 30; ++i) {
                p.ry() += 12;
                QTest::mouseMove(qml.window(), p, 16);
            }
            QTest::mouseRelease(qml.window(), Qt::LeftButton, {}, p, 16);
            QTRY_COMPARE(f.h.cloud.count("GET", kList), 2);
            QQuickItem *chips = itemNamed(root, "filterChips");
            QTRY_VERIFY(chips->property("contentX").toReal() > 0);  // the chosen chip scrolled into view
            chips->setProperty("contentX", 0);  // back to "Tutte"
            click(itemNamed(root, "filter_all"));
            QTRY_VERIFY(itemNamed(root, "request_b"));
            QVERIFY(!itemNamed(root, "requestsEmpty")->isVisible());
        } else {
            QQuickItem *card = nullptr;
            QTRY_VERIFY((card = itemNamed(root, "request_a")));
            QVERIFY(itemNamed(card, "unreadBar")->isVisible());
            QVERIFY(!itemNamed(itemNamed(root, "request_b"), "unreadBar")->isVisible());
            QVERIFY(shownAsPlainText(root, "archiviata"));
            click(itemNamed(root, "filter_new"));
            QTRY_VERIFY(!itemNamed(root, "request_b"));
            click(card);
            QTRY_COMPARE(root->property("depth").toInt(), 3);
            QTRY_VERIFY(itemNamed(root, "contactDetailPage"));
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void detailPageLoads_data()
    {
        QTest::addColumn<QByteArray>("phone");
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<bool>("callShown");
        QTest::addColumn<bool>("writeShown");
        QTest::newRow("both buttons") << QByteArray(R"("+39 333 123 4567")") << QByteArray(R"("a@b.it")") << true << true;
        QTest::newRow("only Chiama") << QByteArray(R"("333")") << QByteArray("null") << true << false;
        QTest::newRow("only Scrivi") << QByteArray("null") << QByteArray(R"("a@b.it")") << false << true;
        QTest::newRow("neither") << QByteArray("null") << QByteArray("null") << false << false;
    }
    void detailPageLoads()
    {
        QFETCH(QByteArray, phone);
        QFETCH(QByteArray, email);
        QFETCH(bool, callShown);
        QFETCH(bool, writeShown);
        Fixture f;
        f.h.cloud.on("PATCH", patchPath("a"), CloudReply::status(204));
        auto detail = f.detail(request("a", "replied",
                                       {{"phone", Json::parse(phone.toStdString())}, {"email", Json::parse(email.toStdString())}}));
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/contacts/ContactDetailPage.qml", detail.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_VERIFY(itemNamed(root, "contactDetailPage"));
        QQuickItem *callButton = itemNamed(root, "callButton");
        QQuickItem *writeButton = itemNamed(root, "writeButton");
        QCOMPARE(callButton->isVisible(), callShown);
        QCOMPARE(writeButton->isVisible(), writeShown);
        if (callShown && writeShown) {
            QCOMPARE(callButton->width(), writeButton->width());  // half the row each
            QVERIFY(callButton->width() > 100);
        }
        QVERIFY(shownAsPlainText(root, "Sabato 8 marzo · 20:30"));
        click(itemNamed(root, "status_closed"));
        QTRY_COMPARE(detail->status(), QString("closed"));
        QVERIFY(itemNamed(root, "status_closed")->property("selected").toBool());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // A visitor's name and message that hold an <img> of a loopback address show as they came,
    // on the card and on the detail page, and the address is never asked for.
    void markupFromVisitorsIsText()
    {
        PictureServer server;
        const std::string markup = QStringLiteral("<img src=\"%1\"> <b>Paola</b>").arg(server.url("/x")).toStdString();
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(Json::array({request("a", "replied", {{"name", markup}, {"message", markup}})})));
        auto tab = f.loadedTab();
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/contacts/ContactsTab.qml", tab.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        const QString text = QString::fromStdString(markup);
        QTRY_VERIFY(itemNamed(root, "request_a"));
        qml.window()->grabWindow();
        QVERIFY(shownAsPlainText(itemNamed(root, "request_a"), text));
        tab->open("a");
        QTRY_VERIFY(itemNamed(root, "contactDetailPage"));
        QTRY_VERIFY(shownAsPlainText(itemNamed(root, "contactDetailPage"), text));  // the header and the message
        qml.window()->grabWindow();
        QVERIFY(onlyProbeFetched(qml.engine(), server));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestContacts)
#include "tst_contacts.moc"
