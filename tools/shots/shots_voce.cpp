// The phone page: the keypad with a number, the call log with every status, the customers, the
// address book denied and with the number chooser, the confirmation and "Presto disponibile";
// the call page live and ended; the in-call screen connecting and, connected, muted.

#include "base/async.h"
#include "call/call_service.h"
#include "features/voce/in_call_screen.h"
#include "features/voce/voce_call_page.h"
#include "features/voce/voce_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *const kCalls = "/api/me/sites/demo-ristorante/voce/calls";
const char *const kClienti = "/api/me/sites/demo-ristorante/clienti";

VocePageState *lastPage = nullptr;

// A client that claims a media stack, so the confirmation shows; nothing is joined in a shot.
class ShotClient final : public ConferenceClient {
public:
    bool mediaAvailable() const override { return true; }
    std::shared_ptr<ConferenceRoom> createRoom() override { return standInConferenceClient()->createRoom(); }
    QCoro::Task<void> setSpeakerphoneOn(bool) override { co_return; }
};

// A room that joins at once, for the in-call screen once connected.
class ShotRoom final : public ConferenceRoom {
public:
    std::shared_ptr<RoomListener> createListener() override { return standInConferenceClient()->createRoom()->createListener(); }
    QCoro::Task<void> connect(QString, QString) override { co_return; }
    bool hasLocalParticipant() const override { return true; }
    QCoro::Task<void> setMicrophoneEnabled(bool) override { co_return; }
    QCoro::Task<void> disconnect() override { co_return; }
    QCoro::Task<void> dispose() override { co_return; }
};

class ShotLiveClient final : public ConferenceClient {
public:
    bool mediaAvailable() const override { return true; }
    std::shared_ptr<ConferenceRoom> createRoom() override { return std::make_shared<ShotRoom>(); }
    QCoro::Task<void> setSpeakerphoneOn(bool) override { co_return; }
};

class ShotBook final : public AddressBook {
public:
    QCoro::Task<bool> requestPermission() override { co_return true; }
    QCoro::Task<QList<AddressBookContact>> readContacts() override
    {
        co_return QList<AddressBookContact>{
            {QStringLiteral("Anna Conti"), {{QStringLiteral("+39 333 111 2233"), QStringLiteral("mobile"), QString()}}},
            {QStringLiteral("Bruno Galli"),
             {{QStringLiteral("+39 06 4455 6677"), QStringLiteral("home"), QString()},
              {QStringLiteral("+39 347 998 1122"), QStringLiteral("custom"), QStringLiteral("Bottega")},
              {QStringLiteral("+39 02 123 4567"), QStringLiteral("work"), QString()}}},
            {QStringLiteral("Ølga Rinaldi"), {{QStringLiteral("+39 320 555 1212"), QStringLiteral("mobile"), QString()}}}};
    }
};

Json call(const char *id, const char *caller, const char *direction, Json outcome, const char *at, Json duration,
          Json lastTurn, bool live = false)
{
    return Json{{"callId", id},       {"caller", caller},         {"direction", direction},
                {"outcome", outcome}, {"startedAt", at},          {"durationSec", duration},
                {"lastTurn", lastTurn}, {"live", live}};
}

QVariantMap phone(Fixture &f, int tab, bool media = true, bool book = false)
{
    signIn(f);
    if (media)
        f.c.overrideWith(callMediaProvider, [](state::Ref) { return CallMedia{std::make_shared<ShotClient>(), standInCallDisplay()}; });
    if (book)
        f.c.overrideWith(addressBookProvider, [](state::Ref) -> std::shared_ptr<AddressBook> { return std::make_shared<ShotBook>(); });
    f.cloud.on("GET", kCalls,
               test::CloudReply::json(Json::array(
                   {call("c1", "+39 333 765 4321", "in", nullptr, "2025-03-10T20:41:00", nullptr,
                         "Vorrei prenotare un tavolo per sei stasera alle nove.", true),
                    call("c2", "+39 347 112 2334", "in", "answered", "2025-03-10T13:02:00", 75, "Certo, vi aspettiamo all'una."),
                    call("c3", "+39 320 998 7766", "in", "missed", "2025-03-10T11:15:00", nullptr, nullptr),
                    call("c4", "+39 06 4455 6677", "in", "message", "2025-03-09T18:30:00", 42,
                         "Sono Paola, chiamo per la cena di venerdì: richiamatemi appena potete, grazie mille."),
                    call("c5", "", "in", nullptr, "2025-03-08T10:05:00", 18, "Il lunedì siamo chiusi, la aspettiamo da martedì."),
                    call("c6", "+39 339 445 5667", "out", "answered", "2025-03-07T19:20:00", 130, nullptr)})));
    f.cloud.on("GET", kClienti,
               test::CloudReply::json(Json{{"clienti",
                                            Json::array({Json{{"id", "k1"}, {"name", "Paola Ferri"}, {"phone", "390644556677"}},
                                                         Json{{"id", "k2"}, {"name", "Luca Moretti"}, {"phone", "+393471122334"}},
                                                         Json{{"id", "k3"}, {"name", "Élise Martin"}, {"email", "elise@example.fr"}},
                                                         Json{{"id", "k4"}, {"name", "Giorgio Sala"}, {"phone", "393209987766"}}})}}));
    lastPage = new VocePageState(f.c, shotSite());
    QQmlEngine::setObjectOwnership(lastPage, QQmlEngine::JavaScriptOwnership);
    lastPage->setTab(tab);
    if (tab == 0)
        for (QChar k : QStringLiteral("+393331234567"))
            lastPage->append(QString(k));
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(lastPage)}, {QStringLiteral("animated"), false}};
}

QVariantMap callPage(Fixture &f, bool live)
{
    signIn(f);
    Json turns = Json::array(
        {Json{{"role", "assistant"}, {"author", "ai"}, {"body", "Trattoria da Giulia, buongiorno! Come posso aiutarla?"}, {"at", "2025-03-10T20:41:02"}},
         Json{{"role", "user"}, {"body", "Vorrei prenotare un tavolo per sei stasera alle nove, se possibile all'aperto."}, {"at", "2025-03-10T20:41:10"}},
         Json{{"role", "assistant"}, {"author", "ai"}, {"body", "Controllo subito la disponibilità."}, {"at", "2025-03-10T20:41:15"}}});
    if (!live)
        turns.push_back(Json{{"role", "assistant"}, {"author", "owner"}, {"body", "Va benissimo, vi aspettiamo alle nove."}, {"at", "2025-03-10T20:42:01"}});
    f.cloud.on("GET", "/api/me/sites/demo-ristorante/voce/calls/c1",
               test::CloudReply::json(Json{{"callId", "c1"}, {"caller", "+39 333 765 4321"}, {"mode", live ? "ai" : "ivr"},
                                           {"outcome", live ? Json(nullptr) : Json("answered")}, {"startedAt", "2025-03-10T20:41:00"},
                                           {"durationSec", live ? Json(nullptr) : Json(75)}, {"live", live}, {"turns", turns}}));
    auto *state = new VoceCallPageState(f.c, QStringLiteral("demo-ristorante"), QStringLiteral("c1"), std::nullopt);
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

QVariantMap inCall(Fixture &f, bool connected)
{
    signIn(f);
    f.c.overrideWith(callMediaProvider, [](state::Ref) { return CallMedia{std::make_shared<ShotLiveClient>(), standInCallDisplay()}; });
    std::shared_ptr<CallService> service = f.c.read(callServiceProvider);
    auto *state = new InCallScreenState(f.c, service, QStringLiteral("Paola Ferri"), QStringLiteral("+39 06 4455 6677"),
                                        QStringLiteral("Chiamata dal numero del sito"));
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    if (connected) {
        fireAndForget(service->join(QStringLiteral("wss://shots"), QStringLiteral("shots")), QStringLiteral("shots"));
        fireAndForget(service->setMuted(true), QStringLiteral("shots"));
        f.clock->advanceMs((62 * 60 + 7) * 1000);  // past the hour
        state->tick();
    }
    settle(200);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}};
}

}  // namespace

QV_SHOTS(voce)
{
    const QUrl page = module("features/voce/VocePage.qml");
    shooter.shoot(QStringLiteral("voce-keypad"), page, [](Fixture &f) { return phone(f, 0); });
    shooter.shoot(QStringLiteral("voce-recents"), page, [](Fixture &f) { return phone(f, 1); });
    shooter.shoot(QStringLiteral("voce-customers"), page, [](Fixture &f) { return phone(f, 2); });
    shooter.shoot(QStringLiteral("voce-contacts-denied"), page, [](Fixture &f) { return phone(f, 3); });
    shooter.shoot(QStringLiteral("voce-contacts"), page, [](Fixture &f) { return phone(f, 3, true, true); });
    shooter.shoot(QStringLiteral("voce-chooser"), page, [](Fixture &f) { return phone(f, 3, true, true); },
                  [](Fixture &) {
                      lastPage->callContact(1);
                      settle(300);
                  });
    shooter.shoot(QStringLiteral("voce-confirm"), page, [](Fixture &f) { return phone(f, 0); },
                  [](Fixture &) {
                      lastPage->call();
                      settle(300);
                  });
    shooter.shoot(QStringLiteral("voce-soon"), page, [](Fixture &f) { return phone(f, 0, false); },
                  [](Fixture &) {
                      lastPage->call();
                      settle(300);
                  });
    const QUrl detail = module("features/voce/VoceCallPage.qml");
    const QUrl inCallScreen = module("features/voce/InCallScreen.qml");
    shooter.shoot(QStringLiteral("voce-incall-connecting"), inCallScreen, [](Fixture &f) { return inCall(f, false); });
    shooter.shoot(QStringLiteral("voce-incall-muted"), inCallScreen, [](Fixture &f) { return inCall(f, true); });
    shooter.shoot(QStringLiteral("voce-call-live"), detail, [](Fixture &f) { return callPage(f, true); });
    shooter.shoot(QStringLiteral("voce-call-ended"), detail, [](Fixture &f) { return callPage(f, false); });
}
