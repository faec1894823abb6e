// The line's configuration against the fake cloud: the editor's edge cases as one table (who may
// edit, the department limit, a new department, the sliders' steps, the greeting, members on a
// site without collaborators), the body a save sends after edits, a failed save that keeps them,
// the load's failure and later reloads, and the page loaded in QML with its cards kept by id.

#include <QQuickItem>
#include <QtQuickTest/quicktest.h>
#include <QTest>

#include <memory>

#include "core/qv_snackbar.h"
#include "features/voce/voce_config_page.h"
#include "json_compare.h"
#include "qml_test.h"
#include "session_harness.h"
#include "snacks.h"
#include "state/messaging_sources.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kConfig = QStringLiteral("/api/me/sites/s1/voce/config");

UserSite site(const char *role)
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"role", role}, {"modules", Json::array({"voce"})}});
}

Json department(const char *id, const char *label, Json ring = Json{{"kind", "department"}, {"department", ""}},
                Json noAnswer = Json{{"action", "ai"}, {"timeoutSec", 25}})
{
    return Json{{"id", id}, {"label", label}, {"ring", std::move(ring)}, {"noAnswer", std::move(noAnswer)}};
}

Json departments(int n)
{
    Json out = Json::array();
    for (int i = 1; i <= n; ++i) {
        const std::string id = "d" + std::to_string(i);
        out.push_back(department(id.c_str(), ("Reparto " + std::to_string(i)).c_str()));
    }
    return out;
}

Json config(const char *mode, Json departmentList = Json::array(), Json extra = Json::object())
{
    Json c{{"mode", mode},          {"greeting", "Benvenuti."},   {"notifyOwner", true},
           {"ringTimeoutSec", 25}, {"ringNoAnswer", "ai"},       {"departments", std::move(departmentList)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

Json members()
{
    return Json::array({Json{{"userId", "u1"}, {"name", "Giulia"}}, Json{{"userId", "u2"}, {"name", "Marco"}}});
}

Json view(Json configJson, Json memberList = members(), Json number = "+39 06 1234 5678")
{
    return Json{{"config", std::move(configJson)}, {"number", std::move(number)}, {"members", std::move(memberList)}};
}

struct Fixture {
    Fixture() { h.storeSession(QStringLiteral("T1")); }

    // The page over `answer`, waited until its editor is there.
    std::unique_ptr<VoceConfigPageState> page(const Json &answer, const char *role = "owner")
    {
        h.cloud.on("GET", kConfig, CloudReply::json(answer));
        auto p = std::make_unique<VoceConfigPageState>(h.c, site(role));
        if (!QTest::qWaitFor([&p] { return p->editor() != nullptr; }))
            qWarning("the configuration did not load");
        return p;
    }
    QStringList snacks() { return takeSnacks(*h.c.read(snackbarProvider)); }
    QList<RecordedRequest> puts() const { return h.cloud.requestsTo("PUT", kConfig); }

    SessionHarness h;
};

QString lastId(ConfigEditorState &e)
{
    const QList<KeyedListModel::Row> &rows = e.departments()->rows();
    return rows.isEmpty() ? QString() : rows.last().value(QStringLiteral("departmentId")).toString();
}

// The title of the selected one of `choices`.
QString selectedTitle(const QVariant &choices)
{
    for (const QVariant &c : choices.toList())
        if (c.toMap().value(QStringLiteral("selected")).toBool())
            return c.toMap().value(QStringLiteral("title")).toString();
    return {};
}

// One step of a table row: "mode=ring", "greeting=text", "notify=0", "ringSlider=13.2", "add",
// "remove=ID", "kind=ID=1", "member=ID=USER=1", "label=ID=text", "save". "last" as ID is the
// department listed last.
void play(ConfigEditorState &e, const QString &step)
{
    const QStringList p = step.split(u'=');
    auto id = [&e, &p] { return p.value(1) == QStringLiteral("last") ? lastId(e) : p.value(1); };
    const QString &what = p.first();
    if (what == QStringLiteral("mode"))
        e.setMode(p.value(1));
    else if (what == QStringLiteral("greeting"))
        e.editGreeting(p.value(1));
    else if (what == QStringLiteral("notify"))
        e.setNotifyOwner(p.value(1) == QStringLiteral("1"));
    else if (what == QStringLiteral("ringSlider"))
        e.moveRingTimeout(p.value(1).toDouble());
    else if (what == QStringLiteral("add"))
        e.addDepartment();
    else if (what == QStringLiteral("remove"))
        e.removeDepartment(id());
    else if (what == QStringLiteral("kind"))
        e.chooseRingKind(id(), p.value(2).toInt());
    else if (what == QStringLiteral("member"))
        e.setRingMember(id(), p.value(2), p.value(3) == QStringLiteral("1"));
    else if (what == QStringLiteral("label"))
        e.editDepartmentLabel(id(), p.value(2));
    else if (what == QStringLiteral("save"))
        e.save();
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

// A fact about the editor: one of its properties by name, "rows" (the cards), or "last.ROLE"
// (a role of the last card; "last.noAnswer" is the title of its selected no-answer choice).
QVariant probe(ConfigEditorState &e, const QString &key)
{
    if (key == QStringLiteral("rows"))
        return e.departments()->count();
    if (key.startsWith(QStringLiteral("last."))) {
        const QList<KeyedListModel::Row> &rows = e.departments()->rows();
        if (rows.isEmpty())
            return QStringLiteral("<no cards>");
        const QString role = key.mid(5);
        if (role == QStringLiteral("noAnswer"))
            return selectedTitle(rows.last().value(QStringLiteral("noAnswerChoices")));
        return rows.last().value(role);
    }
    return e.property(qPrintable(key));
}

}  // namespace

class TstVoceConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void edgeCases_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QVariantMap>("expected");
        // JSON pointer -> value in the body of the one PUT; null: no PUT at all.
        QTest::addColumn<Json>("body");

        QTest::newRow("not the owner: read-only, no save")
            << "staff" << view(config("ivr", departments(1)))
            << QStringList{"mode=ring", "greeting=Ciao", "notify=0", "ringSlider=40", "add", "remove=d1", "kind=d1=1",
                           "label=d1=Bar", "save"}
            << QVariantMap{{"canEdit", false},
                           {"settingsOpacity", 0.55},
                           {"hasNumber", true},
                           {"numberTitle", "+39 06 1234 5678"},
                           {"mode", "ivr"},
                           {"greetingText", "Benvenuti."},
                           {"notifyOwner", true},
                           {"ringTimeoutSec", 25},
                           {"rows", 1},
                           {"last.label", "Reparto 1"},
                           {"last.ringKindIndex", 0}}
            << Json(nullptr);
        QTest::newRow("the owner edits at full opacity")
            << "owner" << view(config("ai")) << QStringList{}
            << QVariantMap{{"canEdit", true}, {"settingsOpacity", 1.0}, {"showRing", false}, {"showIvr", false}} << Json(nullptr);
        QTest::newRow("7 departments: add shown, the 8th hides it, a removal brings it back")
            << "owner" << view(config("ivr", departments(7))) << QStringList{"add", "add", "remove=d3"}
            << QVariantMap{{"rows", 7}, {"canAddDepartment", true}} << Json(nullptr);
        QTest::newRow("8 departments: no add") << "owner" << view(config("ivr", departments(7))) << QStringList{"add", "add"}
                                               << QVariantMap{{"rows", 8}, {"canAddDepartment", false}} << Json(nullptr);
        QTest::newRow("a new department")
            << "owner" << view(config("ivr")) << QStringList{"add"}
            << QVariantMap{{"showNoDepartments", false},
                           {"rows", 1},
                           {"last.label", ""},
                           {"last.ringKindIndex", 0},
                           {"last.byDepartment", true},
                           {"last.ringDepartment", ""},
                           {"last.noAnswerTimeoutSec", 25},
                           {"last.sliderLabel", "25s"},
                           {"last.noAnswer", "Risponde l'assistente AI"}}
            << Json(nullptr);
        QTest::newRow("no departments") << "owner" << view(config("ivr")) << QStringList{}
                                        << QVariantMap{{"showNoDepartments", true}, {"showIvr", true}, {"canAddDepartment", true}}
                                        << Json(nullptr);
        QTest::newRow("a stored 12 s reads 12 until moved")
            << "owner" << view(config("ring", Json::array(), {{"ringTimeoutSec", 12}})) << QStringList{}
            << QVariantMap{{"showRing", true}, {"ringTimeoutLabel", "Attesa prima del fallback: 12 secondi"}, {"ringSliderLabel", "12s"}}
            << Json(nullptr);
        QTest::newRow("moving the 12 s slider lands on a step")
            << "owner" << view(config("ring", Json::array(), {{"ringTimeoutSec", 12}})) << QStringList{"ringSlider=13.1", "save"}
            << QVariantMap{{"ringTimeoutLabel", "Attesa prima del fallback: 15 secondi"}, {"ringSliderLabel", "15s"}}
            << Json{{"/config/ringTimeoutSec", 15}};
        QTest::newRow("a greeting of spaces is saved empty")
            << "owner" << view(config("ai")) << QStringList{"greeting=   \t ", "save"} << QVariantMap{{"greetingText", "   \t "}}
            << Json{{"/config/greeting", ""}};
        // "e" and its combining accent count as one character.
        QTest::newRow("the greeting is kept to 200 characters and trimmed")
            << "owner" << view(config("ai")) << QStringList{"greeting= " + QStringLiteral("e\u0301").repeated(210), "save"}
            << QVariantMap{{"greetingCounter", "200/200"}}
            << Json{{"/config/greeting", QStringLiteral("e\u0301").repeated(199).toStdString()}};
        QTest::newRow("members on a site without collaborators")
            << "owner" << view(config("ivr", departments(1)), Json::array()) << QStringList{"kind=d1=1", "save"}
            << QVariantMap{{"last.byMembers", true}, {"last.noMembers", true}, {"last.ringKindIndex", 1}}
            << Json{{"/config/departments/0/ring", Json{{"kind", "members"}, {"userIds", Json::array()}}}};
        QTest::newRow("no number yet")
            << "owner" << view(config("ai"), members(), nullptr) << QStringList{}
            << QVariantMap{{"hasNumber", false}, {"numberTitle", "Numero in assegnazione…"}, {"numberLine", "Ti avviseremo appena il numero sarà attivo."}}
            << Json(nullptr);
        QTest::newRow("a word outside the set counts as the first")
            << "owner" << view(config("ring")) << QStringList{"mode=voicemail", "save"} << QVariantMap{{"mode", "ai"}}
            << Json{{"/config/mode", "ai"}};
        QTest::newRow("a repeated id gets one of its own, so both cards show")
            << "owner" << view(config("ivr", Json::array({department("d1", "Sala"), department("d1", "Cucina")})))
            << QStringList{"label=last=Bar", "save"} << QVariantMap{{"rows", 2}}
            << Json{{"/config/departments/0/label", "Sala"}, {"/config/departments/1/label", "Bar"}};
    }
    void edgeCases()
    {
        QFETCH(QString, role);
        QFETCH(Json, answer);
        QFETCH(QStringList, steps);
        QFETCH(QVariantMap, expected);
        QFETCH(Json, body);
        Fixture f;
        f.h.cloud.on("PUT", kConfig, CloudReply::json(Json::object()));  // no configuration: the one sent stands
        auto p = f.page(answer, qPrintable(role));
        ConfigEditorState *e = p->editor();
        QVERIFY(e);
        for (const QString &step : steps)
            play(*e, step);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(probe(*e, it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(": ") + probe(*e, it.key()).toString()));
        if (body.is_null()) {
            QTest::qWait(0);
            QVERIFY(!e->saving());
            QCOMPARE(f.puts().size(), 0);
            return;
        }
        QTRY_VERIFY(!e->saving());
        QTRY_VERIFY(!p->loading());
        QCOMPARE(f.puts().size(), 1);
        const Json sent = f.puts().first().json();
        for (auto it = body.begin(); it != body.end(); ++it) {
            const Json::json_pointer at(it.key());
            QVERIFY2(sent.contains(at), it.key().c_str());
            QCOMPARE_JSON(sent.at(at), it.value());
        }
    }

    // Both sliders give only the steps from 10 to 60, wherever they are let go.
    void slidersGiveOnlySteps()
    {
        Fixture f;
        auto p = f.page(view(config("ivr", departments(1), {{"ringTimeoutSec", 12}})));
        ConfigEditorState *e = p->editor();
        QSet<int> ring, department;
        for (double at = 0; at <= 70; at += 0.25) {
            e->moveRingTimeout(at);
            ring.insert(e->ringTimeoutSec());
            e->moveNoAnswerTimeout(QStringLiteral("d1"), at);
            department.insert(e->config().departments().first().noAnswerTimeoutSec());
        }
        const QSet<int> steps{10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
        QCOMPARE(ring, steps);
        QCOMPARE(department, steps);
        e->moveRingTimeout(qQNaN());
        QCOMPARE(e->ringTimeoutSec(), 10);
    }

    void putBodyAfterEdits()
    {
        Fixture f;
        const Json stored = config("ivr", Json::array({department("d1", "Sala", Json{{"kind", "department"}, {"department", "sala"}}),
                                                       department("d2", "Cucina", Json{{"kind", "department"}, {"department", ""}},
                                                                  Json{{"action", "message"}, {"timeoutSec", 30}})}));
        auto p = f.page(view(stored));
        ConfigEditorState *e = p->editor();
        e->editGreeting(QStringLiteral("  Buonasera da Giulia!  "));
        e->setNotifyOwner(false);
        e->setMode(QStringLiteral("ring"));
        e->moveRingTimeout(41);
        e->setRingNoAnswer(QStringLiteral("message"));
        e->setMode(QStringLiteral("ivr"));  // the ring section's values stay and go out too
        e->editDepartmentLabel(QStringLiteral("d1"), QStringLiteral("Prenotazioni"));
        e->chooseRingKind(QStringLiteral("d1"), 1);
        e->setRingMember(QStringLiteral("d1"), QStringLiteral("u2"), true);
        e->setRingMember(QStringLiteral("d1"), QStringLiteral("u1"), true);
        e->setRingMember(QStringLiteral("d1"), QStringLiteral("u2"), false);
        e->moveNoAnswerTimeout(QStringLiteral("d1"), 50);
        e->setNoAnswerAction(QStringLiteral("d1"), QStringLiteral("message"));
        e->removeDepartment(QStringLiteral("d2"));
        e->addDepartment();
        const QString fresh = lastId(*e);
        QVERIFY(fresh.startsWith(QStringLiteral("vd_")));
        e->editDepartmentLabel(fresh, QStringLiteral("Bar"));
        e->editRingDepartment(fresh, QStringLiteral("banco"));

        // The cloud stores it and answers with what it keeps (here a time-out of its own).
        Json answer;
        f.h.cloud.onHandler("PUT", kConfig, [&answer](const RecordedRequest &r) {
            answer = r.json().at("config");
            answer["ringTimeoutSec"] = 45;
            return CloudReply::json(Json{{"config", answer}});
        });
        f.h.cloud.clearRequests();
        e->save();
        QVERIFY(e->saving());
        QTRY_VERIFY(!e->saving());
        QCOMPARE(f.puts().size(), 1);
        const Json expected{{"config",
                             {{"mode", "ivr"},
                              {"greeting", "Buonasera da Giulia!"},
                              {"notifyOwner", false},
                              {"ringTimeoutSec", 40},
                              {"ringNoAnswer", "message"},
                              {"departments",
                               Json::array({Json{{"id", "d1"},
                                                 {"label", "Prenotazioni"},
                                                 {"ring", {{"kind", "members"}, {"userIds", Json::array({"u1"})}}},
                                                 {"noAnswer", {{"action", "message"}, {"timeoutSec", 50}}}},
                                            Json{{"id", fresh.toStdString()},
                                                 {"label", "Bar"},
                                                 {"ring", {{"kind", "department"}, {"department", "banco"}}},
                                                 {"noAnswer", {{"action", "ai"}, {"timeoutSec", 25}}}}})}}}};
        QCOMPARE_JSON(f.puts().first().json(), expected);
        QCOMPARE(f.snacks(), QStringList{QStringLiteral("Configurazione salvata")});
        // The answer is the working copy now; the field keeps what was typed; the source reloads.
        QCOMPARE(e->ringTimeoutSec(), 45);
        QCOMPARE(e->greetingText(), QStringLiteral("  Buonasera da Giulia!  "));
        QTRY_COMPARE(f.h.cloud.count("GET", kConfig), 1);
        QTRY_VERIFY(!p->loading());
        QCOMPARE(p->editor(), e);
        QCOMPARE(e->config().departments().size(), 2);
    }

    void failedSaveKeepsTheEdits()
    {
        Fixture f;
        auto p = f.page(view(config("ai")));
        ConfigEditorState *e = p->editor();
        e->setMode(QStringLiteral("ivr"));
        e->addDepartment();
        e->editDepartmentLabel(lastId(*e), QStringLiteral("Cucina"));
        f.h.cloud.on("PUT", kConfig, CloudReply::held(CloudReply::status(503, R"({"message":"Centralino non raggiungibile"})")));
        e->save();
        e->save();  // while the first one is on its way: nothing more goes out
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QVERIFY(e->saving());
        f.h.cloud.releaseHeld();
        QTRY_VERIFY(!e->saving());
        QCOMPARE(f.snacks(), QStringList{QStringLiteral("Centralino non raggiungibile")});
        QCOMPARE(e->mode(), QStringLiteral("ivr"));
        QCOMPARE(e->departments()->count(), 1);
        QCOMPARE(e->config().departments().first().label(), QStringLiteral("Cucina"));
        QCOMPARE(f.h.cloud.count("GET", kConfig), 1);  // nothing reloaded
        // Saved again, the same edits go out.
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kConfig, CloudReply::json(view(config("ai"))));
        f.h.cloud.on("PUT", kConfig, CloudReply::json(Json::object()));
        e->save();
        QTRY_VERIFY(!e->saving());
        const QList<RecordedRequest> puts = f.puts();
        QCOMPARE(puts.size(), 2);
        QCOMPARE_JSON(puts[1].json(), puts[0].json());
        QCOMPARE(f.snacks(), QStringList{QStringLiteral("Configurazione salvata")});
        QTRY_VERIFY(!p->loading());
    }

    // The answer becomes the working copy: a change made while it is on its way would be
    // dropped by it, so none is taken until it is there.
    void noEditsWhileSaving()
    {
        Fixture f;
        auto p = f.page(view(config("ivr", departments(1))));
        ConfigEditorState *e = p->editor();
        f.h.cloud.on("PUT", kConfig, CloudReply::held(CloudReply::json(Json::object())));
        e->save();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QVERIFY(!e->settingsEnabled());
        e->setMode(QStringLiteral("ring"));
        e->addDepartment();
        QCOMPARE(e->editDepartmentLabel(QStringLiteral("d1"), QStringLiteral("Bar")), QStringLiteral("Reparto 1"));
        QCOMPARE(e->mode(), QStringLiteral("ivr"));
        QCOMPARE(e->departments()->count(), 1);
        f.h.cloud.releaseHeld();
        QTRY_VERIFY(e->settingsEnabled());
        QTRY_VERIFY(!p->loading());
        e->setMode(QStringLiteral("ring"));
        QCOMPARE(e->mode(), QStringLiteral("ring"));
    }

    void closedWhileSavingChangesNothing()
    {
        Fixture f;
        auto p = f.page(view(config("ai")));
        ConfigEditorState *e = p->editor();
        e->setMode(QStringLiteral("ring"));
        f.h.cloud.on("PUT", kConfig, CloudReply::held(CloudReply::json(Json{{"config", config("ivr")}})));
        e->save();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        p->pageClosed();
        f.h.cloud.releaseHeld();
        QTRY_VERIFY(!e->saving());  // the answer came and was dropped
        QVERIFY(f.snacks().isEmpty());
        QCOMPARE(e->mode(), QStringLiteral("ring"));
        QCOMPARE(f.h.cloud.count("GET", kConfig), 1);
    }

    void loadFailureAndReloads()
    {
        Fixture f;
        f.h.cloud.on("GET", kConfig, CloudReply::status(500, R"({"message":"Configurazione non disponibile"})"));
        auto p = std::make_unique<VoceConfigPageState>(f.h.c, site("owner"));
        QTRY_COMPARE(p->loadError(), QStringLiteral("Configurazione non disponibile"));
        QVERIFY(!p->loaded());
        QVERIFY(!p->editor());
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kConfig, CloudReply::json(view(config("ai"), members(), nullptr)));
        p->retry();
        QTRY_VERIFY(p->loaded());
        ConfigEditorState *e = p->editor();
        QVERIFY(!e->hasNumber());
        e->setMode(QStringLiteral("ring"));
        // A later load brings the number but leaves the working copy alone.
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kConfig, CloudReply::json(view(config("ivr"), members(), "+39 06 1234 5678")));
        f.h.c.invalidate(voceConfigProvider(QStringLiteral("s1")));
        QTRY_VERIFY(e->hasNumber());
        QCOMPARE(p->editor(), e);
        QCOMPARE(e->mode(), QStringLiteral("ring"));
        // A later failure keeps the editor too.
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kConfig, CloudReply::status(503));
        f.h.c.invalidate(voceConfigProvider(QStringLiteral("s1")));
        QTRY_COMPARE(f.h.cloud.count("GET", kConfig), 4);
        QTRY_VERIFY(!p->loading());
        QVERIFY(p->loaded());
        QCOMPARE(p->editor(), e);
        QVERIFY(p->loadError().isEmpty());
        QCOMPARE(e->mode(), QStringLiteral("ring"));
    }

    void pageLoads_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("mode");
        QTest::newRow("owner, switchboard") << "owner"
                                            << "ivr";
        QTest::newRow("owner, app rings") << "owner"
                                          << "ring";
        QTest::newRow("owner, assistant") << "owner"
                                          << "ai";
        QTest::newRow("staff, read-only") << "staff"
                                          << "ivr";
    }
    void pageLoads()
    {
        QFETCH(QString, role);
        QFETCH(QString, mode);
        Fixture f;
        const Json stored = config(qPrintable(mode), Json::array({department("d1", "Sala"),
                                                                  department("d2", "Cucina", Json{{"kind", "members"}, {"userIds", Json::array({"u2"})}})}));
        f.h.cloud.on("GET", kConfig, CloudReply::json(view(stored)));
        auto owned = std::make_unique<VoceConfigPageState>(f.h.c, site(qPrintable(role)));
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/voce/VoceConfigPage.qml", owned.get());
        QVERIFY(root);
        QTRY_VERIFY(itemNamed(root, "configEditor"));
        const bool owner = role == QStringLiteral("owner");
        QQuickItem *settings = itemNamed(root, "voceConfigSettings");
        QVERIFY(settings);
        QCOMPARE(settings->isEnabled(), owner);
        QCOMPARE(settings->opacity(), owner ? 1.0 : 0.55);
        QCOMPARE(itemNamed(root, "voceConfigReadOnly")->isVisible(), !owner);
        QCOMPARE(itemNamed(root, "voceConfigSave")->isVisible(), owner);
        QCOMPARE(itemNamed(root, "voceRingSection")->isVisible(), mode == QStringLiteral("ring"));
        QCOMPARE(itemNamed(root, "voceDepartmentsSection")->isVisible(), mode == QStringLiteral("ivr"));
        // A click on another mode: the owner's choice, nothing for anyone else. Clicked once the
        // editor is laid out.
        QVERIFY(QQuickTest::qWaitForPolish(qml.window()));
        const QString other = mode == QStringLiteral("ring") ? QStringLiteral("ivr") : QStringLiteral("ring");
        QQuickItem *choice = itemNamed(root, "choice_" + other);
        QVERIFY(choice);
        const QPointF centre = choice->mapToScene(QPointF(choice->width() / 2, choice->height() / 2));
        QTest::mouseClick(qml.window(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(owned->editor()->mode(), owner ? other : mode);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        owned->pageClosed();
    }

    // Cards are kept by the department's id: adding or removing one leaves the others' items,
    // and what was typed in them, as they were.
    void cardsAreKeptById()
    {
        Fixture f;
        const Json stored = config("ivr", Json::array({department("d1", "Sala"), department("d2", "Cucina")}));
        f.h.cloud.on("GET", kConfig, CloudReply::json(view(stored)));
        auto owned = std::make_unique<VoceConfigPageState>(f.h.c, site("owner"));
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/voce/VoceConfigPage.qml", owned.get());
        QTRY_VERIFY(itemNamed(root, "departmentCard_d2"));
        ConfigEditorState *e = owned->editor();
        QPointer<QQuickItem> second = itemNamed(root, "departmentCard_d2");
        QQuickItem *name = itemNamed(second, "departmentName");
        QVERIFY(name);
        name->setProperty("text", QStringLiteral("Cucina e forno"));
        QMetaObject::invokeMethod(name, "textEdited");
        QCOMPARE(e->config().departments().at(1).label(), QStringLiteral("Cucina e forno"));
        e->removeDepartment(QStringLiteral("d1"));
        e->addDepartment();
        QTRY_COMPARE(e->departments()->count(), 2);
        QVERIFY(!itemNamed(root, "departmentCard_d1"));
        QVERIFY(second);
        QCOMPARE(itemNamed(root, "departmentCard_d2"), second.data());
        QCOMPARE(name->property("text").toString(), QStringLiteral("Cucina e forno"));
        QTRY_VERIFY(itemNamed(root, "departmentCard_" + lastId(*e)));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        owned->pageClosed();
    }
};

QTEST_MAIN(TstVoceConfig)
#include "tst_voce_config.moc"
