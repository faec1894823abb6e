// The customer book against the fake cloud: the search and the empty texts, the card lines,
// the detail's rows, shortcuts and history, the sheet's create and update bodies, the delete,
// the conversation that belongs to a customer; and the pages loaded in QML.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/clienti/cliente_detail_page.h"
#include "features/clienti/clienti_page.h"
#include "features/clienti/customer_sheet.h"
#include "features/mail/mail_compose_page.h"
#include "features/screens/screen_registry.h"
#include "features/whatsapp/wa_chat_page.h"
#include "json_compare.h"
#include "qml_test.h"
#include "session_harness.h"
#include "state/data_providers.h"
#include "snacks.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kList = QStringLiteral("/api/me/sites/s1/clienti");
const QString kCard = QStringLiteral("/api/me/sites/s1/clienti/c1");
const QString kBoxes = QStringLiteral("/api/me/mailboxes");
const QString kInbox = QStringLiteral("/api/me/sites/s1/wa/conversations");

UserSite site(Json modules = Json::array({"clienti"}))
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"modules", std::move(modules)}});
}

Json card(const char *id, const char *name, Json extra = Json::object())
{
    Json c{{"id", id}, {"name", name}, {"lastInteractionAt", "2025-03-09T10:00:00Z"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

Json book(Json list) { return Json{{"clienti", std::move(list)}}; }

Json cardDetail(Json customer, Json timeline = Json::array()) { return Json{{"customer", std::move(customer)}, {"timeline", std::move(timeline)}}; }

Json conversation(const char *id, const char *phone)
{
    return Json{{"id", id}, {"contactPhone", phone}, {"lastMessageAt", "2025-03-10T09:05:00"}};
}

struct Fixture {
    Fixture() { h.storeSession(QStringLiteral("T1")); }
    std::shared_ptr<QvDialogs> dialogs() { return h.c.read(dialogsProvider); }
    QStringList snacks() { return takeSnacks(*h.c.read(snackbarProvider)); }
    std::unique_ptr<ClientiPageState> list()
    {
        auto s = std::make_unique<ClientiPageState>(h.c, site());
        if (!QTest::qWaitFor([&] { return s->view() != QLatin1String("progress"); }))
            qWarning("the book never answered");
        return s;
    }
    std::unique_ptr<ClienteDetailPageState> detailPage(const UserSite &where = site())
    {
        auto s = std::make_unique<ClienteDetailPageState>(h.c, where, QStringLiteral("c1"), QStringLiteral("Dalla lista"));
        if (!QTest::qWaitFor([&] { return s->view() != QLatin1String("progress"); }))
            qWarning("the card never answered");
        return s;
    }
    // The sheet on top of the dialogs, and its state.
    CustomerSheetState *sheet()
    {
        QvDialogRequest *top = dialogs()->top();
        if (!top || top->component() != customerSheetUrl())
            return nullptr;
        return top->props()["sheetState"].value<CustomerSheetState *>();
    }
    SessionHarness h;
};

QStringList names(const QList<ClienteRow> &rows)
{
    QStringList out;
    for (const ClienteRow &r : rows)
        out << r.name();
    return out;
}

}  // namespace

class TestClienti : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("TZ", "Europe/Rome"); }

    // ---- the list ----------------------------------------------------------------------------

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("empty");
        QTest::newRow("nothing typed") << "" << QStringList{"Anna Rossi", "Marco Bianchi", "Lucia"} << "";
        QTest::newRow("blanks match every card") << "   " << QStringList{"Anna Rossi", "Marco Bianchi", "Lucia"} << "";
        QTest::newRow("name, any case") << "ROSS" << QStringList{"Anna Rossi"} << "";
        QTest::newRow("phone") << "333" << QStringList{"Marco Bianchi"} << "";
        QTest::newRow("email") << "lucia@" << QStringList{"Lucia"} << "";
        QTest::newRow("note") << "celiaco" << QStringList{"Anna Rossi"} << "";
        QTest::newRow("no match, trimmed in the text") << "  zeta " << QStringList{} << "Nessun cliente corrisponde a \"zeta\".";
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QFETCH(QString, empty);
        Fixture f;
        f.h.cloud.on("GET", kList,
                     CloudReply::json(book(Json::array({card("a", "Anna Rossi", Json{{"note", "Celiaco"}}),
                                                        card("m", "Marco Bianchi", Json{{"phone", "393331234567"}}),
                                                        card("l", "Lucia", Json{{"email", "lucia@example.com"}})}))));
        auto s = f.list();
        s->setQuery(query);
        QCOMPARE(s->query(), query);  // kept as typed
        QCOMPARE(names(s->listed()), shown);
        QCOMPARE(s->view(), shown.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list"));
        if (!empty.isEmpty())
            QCOMPARE(s->emptyText(), empty);
    }

    // Keystroke after keystroke: forwards (each query inside the last), back, a new answer
    // while a query stands. The list and its model are always what the query alone would give,
    // reached without a reset.
    void typingNarrowsAndWidens()
    {
        Fixture f;
        f.h.cloud.on("GET", kList,
                     CloudReply::json(book(Json::array({card("a", "Anna Rossi", Json{{"note", "Celiaco"}}),
                                                        card("r", "Rosa Ricci", Json{{"phone", "393401112233"}}),
                                                        card("m", "Marco Bianchi", Json{{"phone", "393331234567"}}),
                                                        card("l", "Lucia", Json{{"email", "lucia.ross@example.com"}})}))));
        f.h.cloud.on("GET", kList,
                     CloudReply::json(book(Json::array({card("r", "Rosa Ricci"), card("n", "Nino Rossetti")}))));
        auto s = f.list();
        QSignalSpy resets(s->customers(), &QAbstractItemModel::modelReset);
        const auto shown = [&] {
            QStringList ids;
            for (const KeyedListModel::Row &row : s->customers()->rows())
                ids << row.value("name").toString();
            return ids;
        };
        const QList<std::pair<QString, QStringList>> steps = {
            {"r", {"Anna Rossi", "Rosa Ricci", "Marco Bianchi", "Lucia"}},
            {"ro", {"Anna Rossi", "Rosa Ricci", "Lucia"}},
            {"ros", {"Anna Rossi", "Rosa Ricci", "Lucia"}},
            {"ross", {"Anna Rossi", "Lucia"}},
            {"ross ", {"Anna Rossi", "Lucia"}},
            {"Ross", {"Anna Rossi", "Lucia"}},
            {"ro", {"Anna Rossi", "Rosa Ricci", "Lucia"}},
            {"", {"Anna Rossi", "Rosa Ricci", "Marco Bianchi", "Lucia"}},
            {"3933", {"Marco Bianchi"}},
            {"39334", {}},
            {"3934", {"Rosa Ricci"}},
        };
        for (const auto &[typed, expected] : steps) {
            s->setQuery(typed);
            QCOMPARE(s->query(), typed);
            QCOMPARE(names(s->listed()), expected);
            QCOMPARE(shown(), expected);
        }
        s->setQuery(QStringLiteral("ross"));
        s->reload();  // the second answer, while "ross" stands
        QTRY_COMPARE(names(s->listed()), QStringList{"Nino Rossetti"});
        QCOMPARE(shown(), QStringList{"Nino Rossetti"});
        s->setQuery(QStringLiteral("rossi"));
        QCOMPARE(names(s->listed()), QStringList{});
        QCOMPARE(resets.count(), 0);
    }

    void emptyBook_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("nothing typed") << "";
        QTest::newRow("blanks") << "  ";
    }
    void emptyBook()
    {
        QFETCH(QString, query);
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(book(Json::array())));
        auto s = f.list();
        s->setQuery(query);
        QCOMPARE(s->view(), QStringLiteral("empty"));
        QCOMPARE(s->emptyText(), QStringLiteral("Nessun cliente.\nLe schede si creano da sole con prenotazioni, WhatsApp e "
                                                "form, oppure aggiungine uno."));
    }

    void tileLines_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("recapito");
        QTest::addColumn<QString>("counts");
        QTest::newRow("bookings and a request")
            << R"({"phone":"393331234567","counts":{"bookings":3,"contacts":1}})" << "+393331234567" << "3 pren. · 1 form";
        QTest::newRow("all three") << R"({"phone":"+39333","counts":{"bookings":1,"chats":2,"contacts":3}})" << "+39333"
                                   << "1 pren. · 2 chat · 3 form";
        QTest::newRow("e-mail, no counts") << R"({"phone":"","email":"a@b.it"})" << "a@b.it" << "";
        QTest::newRow("neither") << "{}" << "—" << "";
    }
    void tileLines()
    {
        QFETCH(QString, json);
        QFETCH(QString, recapito);
        QFETCH(QString, counts);
        const KeyedListModel::Row row = clienteTileRow(ClienteRow::fromJson(card("c1", "Anna", Json::parse(json.toStdString()))));
        QCOMPARE(row["recapito"].toString(), recapito);
        QCOMPARE(row["counts"].toString(), counts);
    }

    void failedListRetries()
    {
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::status(500));
        f.h.cloud.on("GET", kList, CloudReply::json(book(Json::array({card("a", "Anna")}))));
        auto s = f.list();
        QCOMPARE(s->view(), QStringLiteral("error"));
        QVERIFY(!s->errorText().isEmpty());
        s->reload();
        QTRY_COMPARE(s->view(), QStringLiteral("list"));
    }

    void tapOpensTheDetail()
    {
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(book(Json::array({card("c1", "Anna")}))));
        f.h.cloud.on("GET", kCard, CloudReply::json(cardDetail(card("c1", "Anna"))));
        auto s = f.list();
        QSignalSpy opened(s.get(), &PageState::pageRequested);
        s->open(QStringLiteral("c1"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0][0].toUrl(), moduleFile("features/clienti/ClienteDetailPage.qml"));
        auto *page = qobject_cast<ClienteDetailPageState *>(opened[0][1].toMap()["pageState"].value<QObject *>());
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("Anna"));
        QTRY_VERIFY(page->loaded());
    }

    // ---- the sheet ---------------------------------------------------------------------------

    // A new card sends only the values given, trimmed; the list reloads once it is saved.
    void createSendsOnlyGivenKeys()
    {
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(book(Json::array())));
        f.h.cloud.on("POST", kList, CloudReply::json(card("n", "Anna")));
        auto s = f.list();
        s->newCustomer();
        CustomerSheetState *sheet = f.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("Nuovo cliente"));
        QCOMPARE(sheet->saveLabel(), QStringLiteral("Crea"));
        QVERIFY(!sheet->editing());
        sheet->save();  // no name: nothing happens
        QVERIFY(!sheet->saving());
        sheet->setName(QStringLiteral("  "));
        sheet->save();
        QVERIFY(!sheet->saving());
        sheet->setName(QStringLiteral(" Anna "));
        sheet->setPhone(QStringLiteral(" +39 333 "));
        sheet->save();
        QVERIFY(sheet->saving());
        QTRY_VERIFY(!f.dialogs()->top());
        const auto posts = f.h.cloud.requestsTo("POST", kList);
        QCOMPARE(posts.size(), 1);
        QCOMPARE_JSON(posts[0].json(), Json::parse(R"({"name":"Anna","phone":"+39 333"})"));
        QTRY_COMPARE(f.h.cloud.count("GET", kList), 2);
    }

    // Editing shows the stored phone with one "+" and, left alone, sends it so; all four keys
    // go, empty ones included. A phone that already has its "+" keeps one.
    void updateSendsAllFour_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field");
        QTest::newRow("digits") << "393331234567" << "+393331234567";
        QTest::newRow("already with +") << "+393331234567" << "+393331234567";
        QTest::newRow("empty") << "" << "";
    }
    void updateSendsAllFour()
    {
        QFETCH(QString, stored);
        QFETCH(QString, field);
        Fixture f;
        f.h.cloud.on("GET", kCard, CloudReply::json(cardDetail(card("c1", "Anna", Json{{"phone", stored.toStdString()}, {"note", "x"}}))));
        f.h.cloud.on("PUT", kCard, CloudReply::json(card("c1", "Anna")));
        auto s = f.detailPage();
        s->edit();
        CustomerSheetState *sheet = f.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("Modifica cliente"));
        QCOMPARE(sheet->saveLabel(), QStringLiteral("Salva"));
        QCOMPARE(sheet->phone(), field);
        QCOMPARE(sheet->email(), QString());
        sheet->setNote(QStringLiteral("nuova nota"));
        const int reads = f.h.cloud.count("GET", kCard);
        sheet->save();
        QTRY_VERIFY(!f.dialogs()->top());
        const auto puts = f.h.cloud.requestsTo("PUT", kCard);
        QCOMPARE(puts.size(), 1);
        QCOMPARE_JSON(puts[0].json(), (Json{{"name", "Anna"}, {"phone", field.toStdString()}, {"email", ""}, {"note", "nuova nota"}}));
        QTRY_COMPARE(f.h.cloud.count("GET", kCard), reads + 1);  // the card reloads
    }

    void failedSaveKeepsTheValues()
    {
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(book(Json::array())));
        f.h.cloud.on("POST", kList, CloudReply::json(Json{{"error", "no"}}, 500));
        auto s = f.list();
        s->newCustomer();
        CustomerSheetState *sheet = f.sheet();
        sheet->setName(QStringLiteral("Anna"));
        sheet->setEmail(QStringLiteral("anna@x.it"));
        sheet->save();
        QTRY_VERIFY(!sheet->saving());
        QCOMPARE(f.snacks().size(), 1);
        QCOMPARE(f.sheet(), sheet);  // still open
        QCOMPARE(sheet->name(), QStringLiteral("Anna"));
        QCOMPARE(sheet->email(), QStringLiteral("anna@x.it"));
        QCOMPARE(f.h.cloud.count("GET", kList), 1);
        f.dialogs()->closeAll();
    }

    // ---- the detail --------------------------------------------------------------------------

    void detailRows()
    {
        Fixture f;
        f.h.cloud.on("GET", kCard,
                     CloudReply::held(CloudReply::json(cardDetail(
                         card("c1", "Anna Rossi", Json{{"phone", "+393331234567"}, {"email", "anna@x.it"}, {"note", "Tavolo 4"}}),
                         Json::array({Json{{"kind", "booking"}, {"at", "2025-03-01T18:05:00Z"}, {"title", "Cena"}, {"subtitle", "4 persone"}},
                                      Json{{"kind", "whatsapp"}, {"at", "2025-12-31T23:30:00Z"}, {"title", "Chat"}},
                                      Json{{"kind", "altro"}, {"at", "2025-03-02T08:00:00"}, {"title", "Form"}}})))));
        auto s = std::make_unique<ClienteDetailPageState>(f.h.c, site(), QStringLiteral("c1"), QStringLiteral("Dalla lista"));
        QCOMPARE(s->title(), QStringLiteral("Dalla lista"));
        QVERIFY(!s->loaded());
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        f.h.cloud.releaseHeld();
        QTRY_VERIFY(s->loaded());
        QCOMPARE(s->title(), QStringLiteral("Anna Rossi"));
        const QVariantList info = s->infoRows();
        QCOMPARE(info.size(), 3);
        QCOMPARE(info[0].toMap()["text"].toString(), QStringLiteral("+393331234567"));  // one "+"
        QCOMPARE(info[1].toMap()["text"].toString(), QStringLiteral("anna@x.it"));
        QCOMPARE(info[2].toMap()["text"].toString(), QStringLiteral("Tavolo 4"));
        const QVariantList t = s->timeline();
        QCOMPARE(t.size(), 3);
        QCOMPARE(t[0].toMap()["icon"].toString(), QStringLiteral("event_available"));
        QCOMPARE(t[0].toMap()["subtitle"].toString(), QStringLiteral("01/03/2025 19:05\n4 persone"));
        QCOMPARE(t[1].toMap()["icon"].toString(), QStringLiteral("chat_bubble_outline"));
        QCOMPARE(t[1].toMap()["subtitle"].toString(), QStringLiteral("01/01/2026 00:30"));  // local, the next year
        QCOMPARE(t[2].toMap()["icon"].toString(), QStringLiteral("mail_outline"));
        QCOMPARE(t[2].toMap()["subtitle"].toString(), QStringLiteral("02/03/2025 08:00"));
    }

    void detailFailureHasNoRetry()
    {
        Fixture f;
        f.h.cloud.on("GET", kCard, CloudReply::status(404));
        auto s = f.detailPage();
        QCOMPARE(s->view(), QStringLiteral("error"));
        QVERIFY(!s->errorText().isEmpty());
        QVERIFY(!s->loaded());
        QCOMPARE(s->title(), QStringLiteral("Dalla lista"));
    }

    void remove_data()
    {
        QTest::addColumn<int>("answer");  // 0 "Annulla", 1 "Elimina", 2 dismissed
        QTest::addColumn<int>("status");
        QTest::newRow("annulla sends nothing") << 0 << 204;
        QTest::newRow("dismissed sends nothing") << 2 << 204;
        QTest::newRow("elimina") << 1 << 204;
        QTest::newRow("elimina, refused") << 1 << 500;
    }
    void remove()
    {
        QFETCH(int, answer);
        QFETCH(int, status);
        Fixture f;
        f.h.cloud.on("GET", kCard, CloudReply::json(cardDetail(card("c1", "Anna"))));
        f.h.cloud.on("DELETE", kCard, CloudReply::status(status));
        auto s = f.detailPage();
        QSignalSpy closed(s.get(), &PageState::closeRequested);
        s->remove();
        QvDialogRequest *dialog = f.dialogs()->top();
        QVERIFY(dialog);
        QCOMPARE(dialog->props()["title"].toString(), QStringLiteral("Eliminare Anna?"));
        QCOMPARE(dialog->props()["text"].toString(),
                 QStringLiteral("La scheda viene eliminata. Prenotazioni e messaggi restano, ma non saranno più collegati a "
                                "questo cliente."));
        const QVariantList buttons = dialog->props()["buttons"].toList();
        QCOMPARE(buttons[0].toMap()["label"].toString(), QStringLiteral("Annulla"));
        QCOMPARE(buttons[1].toMap()["label"].toString(), QStringLiteral("Elimina"));
        if (answer == 2)
            dialog->dismiss();
        else
            dialog->finish(answer == 1);
        if (answer != 1) {
            QTest::qWait(50);
            QCOMPARE(f.h.cloud.count("DELETE", kCard), 0);
            QCOMPARE(closed.size(), 0);
            return;
        }
        QTRY_COMPARE(f.h.cloud.count("DELETE", kCard), 1);
        if (status == 204) {
            QTRY_COMPARE(closed.size(), 1);
            QVERIFY(f.snacks().isEmpty());
        } else {
            auto bar = f.h.c.read(snackbarProvider);
            QTRY_VERIFY(bar->showing());
            QTest::qWait(50);
            const QStringList said = f.snacks();
            QCOMPARE(said.size(), 1);
            QCOMPARE(closed.size(), 0);
        }
    }

    // ---- the shortcuts -----------------------------------------------------------------------

    // Exact digits, or a suffix when both have at least 9; an empty or short contact number
    // is never the end of a customer's.
    void waMatching_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<bool>("match");
        QTest::newRow("blanks and dashes") << "333 123-4567" << "3331234567" << true;
        QTest::newRow("country code in front") << "3331234567" << "393331234567" << true;
        QTest::newRow("customer with the code") << "+39 333 1234567" << "3331234567" << true;
        QTest::newRow("short, equal") << "12345678" << "12345678" << true;
        QTest::newRow("short, suffix refused") << "12345678" << "3912345678" << false;
        QTest::newRow("contact without a phone") << "3331234567" << "" << false;
        QTest::newRow("short contact number") << "3331234567" << "4567" << false;
        QTest::newRow("eight digits at the end") << "393331234567" << "31234567" << false;
        QTest::newRow("neither has digits") << "—" << "" << false;
        QTest::newRow("other number") << "3331234567" << "3337654321" << false;
    }
    void waMatching()
    {
        QFETCH(QString, customer);
        QFETCH(QString, contact);
        QFETCH(bool, match);
        QCOMPARE(waPhoneMatches(customer, contact), match);
    }

    // The first matching conversation opens; a conversation without a phone that comes first
    // is passed over. Without a match, or when the read fails, the inbox opens with a word.
    void openWaChat_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("opens");
        QTest::newRow("match") << 200 << "c2";
        QTest::newRow("read failed") << 500 << "";
    }
    void openWaChat()
    {
        QFETCH(int, status);
        QFETCH(QString, opens);
        Fixture f;
        f.h.cloud.on("GET", kCard, CloudReply::json(cardDetail(card("c1", "Anna", Json{{"phone", "393331234567"}}))));
        f.h.cloud.on("GET", kBoxes, CloudReply::json(Json::array()));
        if (status == 200)
            f.h.cloud.on("GET", kInbox,
                         CloudReply::json(Json{{"conversations", Json::array({conversation("c0", ""), conversation("c9", "4567"),
                                                                              conversation("c2", "3331234567")})}}));
        else
            f.h.cloud.on("GET", kInbox, CloudReply::status(status));
        auto s = f.detailPage(site(Json::array({"clienti", "whatsapp-plus"})));
        QVERIFY(s->contacts()->whatsapp());
        QSignalSpy opened(s.get(), &PageState::pageRequested);
        s->contacts()->openWhatsapp();
        QTRY_COMPARE(opened.size(), 1);
        if (!opens.isEmpty()) {
            QCOMPARE(opened[0][0].toUrl(), moduleFile("features/whatsapp/WaChatPage.qml"));
            auto *chat = qobject_cast<WaChatPageState *>(opened[0][1].toMap()["pageState"].value<QObject *>());
            QVERIFY(chat);
            QCOMPARE(chat->conversation().id(), opens);
            QVERIFY(f.snacks().isEmpty());
        } else {
            QCOMPARE(opened[0][0].toUrl(), moduleFile("features/whatsapp/WhatsappPage.qml"));
            QCOMPARE(f.snacks(), QStringList{"Nessuna chat WhatsApp con questo cliente, per ora."});
        }
        QTest::qWait(20);
        QCOMPARE(opened.size(), 1);
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("modules");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<bool>("whatsapp");
        QTest::addColumn<bool>("email");
        const char *active = R"([{"id":"b1","address":"info@x.it","siteId":"s1","status":"active"}])";
        QTest::newRow("inbox module, phone, mailbox") << R"(["whatsapp-pro"])" << "393331234567" << active << true << true;
        QTest::newRow("no phone: no WhatsApp") << R"(["whatsapp-plus"])" << "" << active << false << true;
        QTest::newRow("phone without digits") << R"(["whatsapp-plus"])" << "n.d." << active << false << true;
        QTest::newRow("no WhatsApp module") << R"(["clienti"])" << "393331234567" << active << false << true;
        QTest::newRow("mailbox of another site")
            << R"(["chat-whatsapp"])" << "393331234567" << R"([{"id":"b1","address":"a@x.it","siteId":"s2"}])" << true << false;
        QTest::newRow("inactive mailbox")
            << R"(["clienti"])" << "3" << R"([{"id":"b1","address":"a@x.it","siteId":"s1","status":"suspended"}])" << false << false;
        QTest::newRow("mailboxes unreadable") << R"(["clienti"])" << "3" << "500" << false << false;
    }
    void shortcuts()
    {
        QFETCH(QString, modules);
        QFETCH(QString, phone);
        QFETCH(QString, boxes);
        QFETCH(bool, whatsapp);
        QFETCH(bool, email);
        Fixture f;
        f.h.cloud.on("GET", kCard,
                     CloudReply::json(cardDetail(card("c1", "Anna", Json{{"phone", phone.toStdString()}, {"email", "anna@x.it"}}))));
        f.h.cloud.on("GET", kBoxes, boxes == QLatin1String("500") ? CloudReply::status(500) : CloudReply::json(Json::parse(boxes.toStdString())));
        auto s = f.detailPage(site(Json::parse(modules.toStdString())));
        QTRY_COMPARE(f.h.cloud.count("GET", kBoxes), 1);
        QTest::qWait(30);
        QCOMPARE(s->contacts()->whatsapp(), whatsapp);
        QTRY_COMPARE(s->contacts()->email(), email);
        QCOMPARE(s->contacts()->any(), whatsapp || email);
    }

    // With only the click-to-chat module the address opens outside, never the inbox.
    void clickToChat()
    {
        Fixture f;
        f.h.cloud.on("GET", kCard, CloudReply::json(cardDetail(card("c1", "Anna", Json{{"phone", "+39 333-1234567"}}))));
        f.h.cloud.on("GET", kBoxes, CloudReply::json(Json::array()));
        auto s = f.detailPage(site(Json::array({"chat-whatsapp"})));
        QSignalSpy opened(s.get(), &PageState::pageRequested);
        s->contacts()->openWhatsapp();
        QTRY_COMPARE(f.h.channels->launchedUrls, QStringList{"https://wa.me/393331234567"});
        QCOMPARE(opened.size(), 0);
        QCOMPARE(f.h.cloud.count("GET", kInbox), 0);
    }

    // "Email" opens a new message to the customer from the site's mailbox.
    void emailShortcut()
    {
        Fixture f;
        f.h.cloud.on("GET", kCard, CloudReply::json(cardDetail(card("c1", "Anna", Json{{"email", "anna@x.it"}}))));
        f.h.cloud.on("GET", kBoxes,
                     CloudReply::json(Json::parse(R"([{"id":"b1","address":"info@x.it","siteId":"s1","status":"active"}])")));
        auto s = f.detailPage();
        QTRY_VERIFY(s->contacts()->email());
        QSignalSpy opened(s.get(), &PageState::pageRequested);
        s->contacts()->openEmail();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0][0].toUrl(), moduleFile("features/mail/MailComposePage.qml"));
        auto *compose = qobject_cast<MailComposePageState *>(opened[0][1].toMap()["pageState"].value<QObject *>());
        QVERIFY(compose);
        QCOMPARE(mailRecipients(compose->to()), QStringList{"anna@x.it"});
        compose->pageClosed();
    }

    void registryRowsOpenTheBook()
    {
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(book(Json::array())));
        const PageOpen open = openScreen(Screen::Clienti, f.h.c, site());
        std::unique_ptr<QObject> owned(pageStateOf(open));
        QVERIFY(qobject_cast<ClientiPageState *>(owned.get()));
        QTRY_COMPARE(qobject_cast<ClientiPageState *>(owned.get())->view(), QStringLiteral("empty"));
    }

    // ---- the pages ---------------------------------------------------------------------------

    void listLoads_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cards");
        QTest::newRow("wide") << 1280 << true;
        QTest::newRow("phone") << 390 << true;
        QTest::newRow("empty") << 390 << false;
    }
    void listLoads()
    {
        QFETCH(int, width);
        QFETCH(bool, cards);
        Fixture f;
        f.h.cloud.on("GET", kList,
                     CloudReply::json(book(cards ? Json::array({card("a", "<b>Anna</b>", Json{{"counts", {{"bookings", 2}}}}),
                                                                card("b", "Bruno")})
                                                 : Json::array())));
        auto owned = f.list();
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QQuickItem *root = qml.loadPushed(QStringLiteral("features/clienti/ClientiPage.qml"), owned.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_VERIFY(itemNamed(root, "newCustomer"));
        if (cards) {
            QQuickItem *tile = nullptr;
            QTRY_VERIFY((tile = itemNamed(root, "customer_a")));
            QVERIFY(itemNamed(tile, "counts")->isVisible());
            QVERIFY(!itemNamed(itemNamed(root, "customer_b"), "counts")->isVisible());
        } else {
            QTRY_VERIFY(shownNamed(root, "customersEmpty"));
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void detailLoads_data()
    {
        QTest::addColumn<bool>("shortcuts");
        QTest::newRow("with shortcuts") << true;
        QTest::newRow("without") << false;
    }
    void detailLoads()
    {
        QFETCH(bool, shortcuts);
        Fixture f;
        f.h.cloud.on("GET", kCard,
                     CloudReply::json(cardDetail(card("c1", "Anna", Json{{"phone", "393331234567"}, {"email", "anna@x.it"}}),
                                             shortcuts ? Json::array({Json{{"kind", "booking"}, {"at", "2025-03-01T18:05:00Z"},
                                                                           {"title", "<i>Cena</i>"}}})
                                                       : Json::array())));
        f.h.cloud.on("GET", kBoxes,
                     CloudReply::json(Json::parse(R"([{"id":"b1","address":"info@x.it","siteId":"s1","status":"active"}])")));
        auto owned = f.detailPage(site(shortcuts ? Json::array({"whatsapp-plus"}) : Json::array({"clienti"})));
        QTRY_VERIFY(owned->contacts()->email());
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(390, 844));
        QQuickItem *root = qml.loadPushed(QStringLiteral("features/clienti/ClienteDetailPage.qml"), owned.get());
        QVERIFY2(root, qPrintable(qml.errorString()));
        QQuickItem *actions = nullptr;
        QTRY_VERIFY((actions = itemNamed(root, "contactActions")));
        QCOMPARE(actions->isVisible(), true);  // the e-mail shortcut is there in both
        QCOMPARE(itemNamed(root, "whatsappShortcut")->isVisible(), shortcuts);
        QCOMPARE(itemNamed(root, "noHistory")->isVisible(), !shortcuts);
        QVERIFY(itemNamed(root, "editCustomer")->isVisible());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void sheetLoads_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new") << false;
        QTest::newRow("editing") << true;
    }
    void sheetLoads()
    {
        QFETCH(bool, editing);
        Fixture f;
        f.h.cloud.on("GET", kList, CloudReply::json(book(Json::array())));
        f.h.cloud.on("GET", kCard, CloudReply::json(cardDetail(card("c1", "Anna", Json{{"phone", "+39333"}, {"note", "Nota"}}))));
        f.h.cloud.on("GET", kBoxes, CloudReply::json(Json::array()));
        QTemporaryDir dir;
        const QUrl url = writeQml(dir, "Frame.qml", R"(
import QtQuick
import Quorvel
Item {
    required property QvDialogs dialogs
    QvDialogHost {
        anchors.fill: parent
        dialogs: parent.dialogs
    }
}
)");
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(390, 844));
        QObject *frame = qml.load(url, {{"dialogs", QVariant::fromValue(f.dialogs().get())}});
        QVERIFY2(frame, qPrintable(qml.errorString()));
        std::unique_ptr<ClientiPageState> list;
        std::unique_ptr<ClienteDetailPageState> page;
        if (editing) {
            page = f.detailPage();
            page->edit();
        } else {
            list = f.list();
            list->newCustomer();
        }
        auto *root = qobject_cast<QQuickItem *>(frame);
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = itemNamed(root, "customerSheet")));
        auto *phone = itemNamed(root, "phoneField");
        QCOMPARE(phone->property("text").toString(), editing ? QStringLiteral("+39333") : QString());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        f.dialogs()->closeAll();
        QTRY_VERIFY(!itemNamed(root, "customerSheet"));
    }
};

QTEST_MAIN(TestClienti)
#include "tst_clienti.moc"
