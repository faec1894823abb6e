// The module catalogue and the tracking id page against the fake cloud: which cards may be
// configured, the id's form, the exact body saved, a read that failed, and both pages in QML.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/qv_snackbar.h"
#include "features/modules/modules_page.h"
#include "features/modules/tracking_config_page.h"
#include "qml_test.h"
#include "session_harness.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kModules = QStringLiteral("/api/me/sites/s1/modules");
QString configPath(const char *module) { return kModules + "/" + module + "/config"; }

UserSite site(const char *role = "owner")
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "ristorante"}, {"role", role}, {"modules", Json::array()}});
}

Json module(const char *id, bool active, bool comingSoon = false)
{
    return Json{{"id", id}, {"label", std::string("Modulo ") + id}, {"description", "Descrizione"},
                {"active", active}, {"comingSoon", comingSoon}};
}

Json catalogue()
{
    return Json{{"modules", Json::array({module("prenotazioni", true), module("google-analytics", true),
                                         module("facebook-pixel", false), module("ecommerce", false, true),
                                         module("fidelity", false, true)})}};
}

QStringList ids(const QVariantList &cards, const char *flag = nullptr)
{
    QStringList out;
    for (const QVariant &v : cards)
        if (!flag || v.toMap().value(flag).toBool())
            out.append(v.toMap().value("id").toString());
    return out;
}

struct Harness {
    Harness() { h.storeSession(QStringLiteral("T1")); }
    QString snack() { return h.c.read(snackbarProvider)->text(); }
    SessionHarness h;
};

}  // namespace

class TestModules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogue_data()
    {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<QStringList>("configurable");
        QTest::newRow("owner: only the active tracking module") << QByteArray("owner") << QStringList{"google-analytics"};
        QTest::newRow("staff: none") << QByteArray("staff") << QStringList{};
    }
    void catalogue()
    {
        QFETCH(QByteArray, role);
        QFETCH(QStringList, configurable);
        Harness f;
        f.h.cloud.on("GET", kModules, CloudReply::json(::catalogue()));
        ModulesPageState state(f.h.c, site(role.constData()));
        QCOMPARE(state.view(), QString("loading"));
        QTRY_COMPARE(state.view(), QString("list"));
        QCOMPARE(ids(state.available()), QStringList({"prenotazioni", "google-analytics", "facebook-pixel"}));
        QCOMPARE(ids(state.available(), "active"), QStringList({"prenotazioni", "google-analytics"}));
        QCOMPARE(ids(state.available(), "configurable"), configurable);
        QCOMPARE(ids(state.comingSoon()), QStringList({"ecommerce", "fidelity"}));

        // Only a card that shows "Configura" opens the tracking page.
        QSignalSpy opened(&state, &PageState::pageRequested);
        state.configure("facebook-pixel");
        state.configure("google-analytics");
        QCOMPARE(opened.size(), int(configurable.size()));
        if (!opened.isEmpty())
            QCOMPARE(opened[0][0].toUrl().fileName(), QString("TrackingConfigPage.qml"));
    }

    void catalogueFailsThenRetries()
    {
        Harness f;
        f.h.cloud.on("GET", kModules, CloudReply::status(500));
        ModulesPageState state(f.h.c, site());
        QTRY_COMPARE(state.view(), QString("failed"));
        QVERIFY(!state.failureText().isEmpty());
        f.h.cloud.on("GET", kModules, CloudReply::json(Json{{"modules", Json::array({module("news", true)})}}));
        state.retry();
        QTRY_COMPARE(state.view(), QString("list"));
        QCOMPARE(ids(state.available()), QStringList({"news"}));
        QVERIFY(state.comingSoon().isEmpty());
    }

    void idForm_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("GA") << "google-analytics" << "G-AB12CD34EF" << true;
        QTest::newRow("GA lower case") << "google-analytics" << "g-ab12cd34ef" << false;
        QTest::newRow("GA 3 characters") << "google-analytics" << "G-AB1" << false;
        QTest::newRow("GA 4 characters") << "google-analytics" << "G-AB12" << true;
        QTest::newRow("GA 14 characters") << "google-analytics" << "G-AB12CD34EF1234" << true;
        QTest::newRow("GA 15 characters") << "google-analytics" << "G-AB12CD34EF12345" << false;
        QTest::newRow("GA space inside") << "google-analytics" << "G-AB12 CD34EF" << false;
        QTest::newRow("GA blank") << "google-analytics" << "" << true;
        QTest::newRow("pixel 15") << "facebook-pixel" << "123456789012345" << true;
        QTest::newRow("pixel 16") << "facebook-pixel" << "1234567890123456" << true;
        QTest::newRow("pixel 14") << "facebook-pixel" << "12345678901234" << false;
        QTest::newRow("pixel 17") << "facebook-pixel" << "12345678901234567" << false;
        QTest::newRow("pixel separators") << "facebook-pixel" << "1234.5678.9012.345" << false;
        QTest::newRow("pixel Arabic-Indic digits") << "facebook-pixel" << QString::fromUtf8("١٢٣٤٥٦٧٨٩٠١٢٣٤٥") << false;
    }
    void idForm()
    {
        QFETCH(QString, module);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QCOMPARE(trackingValueValid(trackingGuide(module, AppSettings::defaults()), value), valid);
    }

    void guides()
    {
        AppSettings settings = AppSettings::defaults();
        settings.analyticsConsoleUrl = "https://analytics.example.com/a";
        const TrackingGuide ga = trackingGuide("google-analytics", settings);
        QCOMPARE(ga.title, QString("Google Analytics"));
        QCOMPARE(ga.steps.size(), 4);
        QVERIFY(ga.steps[0].startsWith("Vai su analytics.example.com e accedi con il tuo account Google"));
        QCOMPARE(ga.consoleUrl, QUrl("https://analytics.example.com/a"));
        const TrackingGuide pixel = trackingGuide("facebook-pixel", settings);
        QCOMPARE(pixel.linkCaption, QString("Apri Gestione eventi"));
        QCOMPARE(pixel.steps[0], "Vai su " + QUrl(settings.pixelConsoleUrl).host() +
                                     " e accedi con l'account che gestisce la tua pagina.");
    }

    // The consoles are settings: a web address is taken, anything else leaves the built-in one.
    void consolesFromSettings()
    {
        QTemporaryDir dir;
        const AppSettings loaded =
            AppSettings::load(dir.filePath("none.ini"), {{"QUORVEL_ANALYTICS_CONSOLE_URL", "https://ga.example.com/console"},
                                                          {"QUORVEL_PIXEL_CONSOLE_URL", "javascript:alert(1)"}});
        QCOMPARE(loaded.analyticsConsoleUrl, QString("https://ga.example.com/console"));
        QCOMPARE(loaded.pixelConsoleUrl, AppSettings::defaults().pixelConsoleUrl);
    }

    void save_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("body");  // empty: nothing sent
        QTest::addColumn<QString>("snack");
        QTest::addColumn<QString>("error");
        QTest::newRow("GA trimmed") << QByteArray("google-analytics") << "  G-AB12CD34EF " << QByteArray(R"({"value":"G-AB12CD34EF"})")
                                    << "Salvato: il sito si aggiorna con Google Analytics" << "";
        QTest::newRow("pixel") << QByteArray("facebook-pixel") << "1234567890123456" << QByteArray(R"({"value":"1234567890123456"})")
                               << "Salvato: il sito si aggiorna con Meta Pixel" << "";
        QTest::newRow("emptied") << QByteArray("facebook-pixel") << "   " << QByteArray(R"({"value":null})")
                                 << "Rimosso: il sito viene ripulito dal tracker" << "";
        QTest::newRow("wrong form") << QByteArray("google-analytics") << "AB12CD34EF" << QByteArray() << ""
                                    << "L'ID misurazione inizia con \"G-\" (es. G-AB12CD34EF)";
    }
    void save()
    {
        QFETCH(QByteArray, module);
        QFETCH(QString, typed);
        QFETCH(QByteArray, body);
        QFETCH(QString, snack);
        QFETCH(QString, error);
        Harness f;
        const QString path = configPath(module.constData());
        f.h.cloud.on("GET", path, CloudReply::json(Json{{"value", "G-OLD1"}}));
        f.h.cloud.on("PUT", path, CloudReply::json(Json::object()));
        f.h.cloud.on("GET", kModules, CloudReply::json(::catalogue()));
        TrackingConfigPageState state(f.h.c, "s1", module);
        QVERIFY(state.loading());
        QVERIFY(!state.canSave());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.value(), QString("G-OLD1"));
        QVERIFY(state.canSave());
        QSignalSpy closed(&state, &TrackingConfigPageState::closeRequested);
        state.setValue(typed);
        state.save();
        if (body.isEmpty()) {
            QCOMPARE(state.errorText(), error);
            QVERIFY(!state.saving());
            QCOMPARE(f.h.cloud.count("PUT", path), 0);
            return;
        }
        QVERIFY(state.saving());
        QVERIFY(!state.canSave());
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(f.h.cloud.requests().last().body, body);
        QCOMPARE(f.snack(), snack);
        QVERIFY(state.errorText().isEmpty());
    }

    // A save that fails keeps the page and the typed value, the server's reason under the field.
    void saveFails()
    {
        Harness f;
        const QString path = configPath("google-analytics");
        f.h.cloud.on("GET", path, CloudReply::json(Json{{"value", nullptr}}));
        f.h.cloud.on("PUT", path, CloudReply::json(Json{{"error", "Sito non raggiungibile"}}, 502));
        TrackingConfigPageState state(f.h.c, "s1", "google-analytics");
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.value(), QString());
        QSignalSpy closed(&state, &TrackingConfigPageState::closeRequested);
        state.setValue("G-AB12CD34EF");
        state.save();
        QTRY_VERIFY(!state.saving());
        QVERIFY(!state.errorText().isEmpty());
        QCOMPARE(state.value(), QString("G-AB12CD34EF"));
        QCOMPARE(closed.size(), 0);
        QVERIFY(state.canSave());
    }

    // The current id could not be read: the form waits, so an empty field saved cannot remove
    // a tracker the owner never saw.
    void readFailureBlocksSave()
    {
        Harness f;
        const QString path = configPath("facebook-pixel");
        f.h.cloud.on("GET", path, CloudReply::status(500));
        f.h.cloud.on("PUT", path, CloudReply::json(Json::object()));
        TrackingConfigPageState state(f.h.c, "s1", "facebook-pixel");
        QTRY_VERIFY(!state.loading());
        QVERIFY(!state.readFailure().isEmpty());
        QVERIFY(!state.canSave());
        state.save();
        QCOMPARE(f.h.cloud.count("PUT", path), 0);

        f.h.cloud.on("GET", path, CloudReply::json(Json{{"value", "123456789012345"}}));
        state.reload();
        QVERIFY(state.loading());
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.readFailure().isEmpty());
        QCOMPARE(state.value(), QString("123456789012345"));
        QVERIFY(state.canSave());
    }

    void pagesLoad_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("configAnswer");  // "fail" or the value
        QTest::addColumn<QString>("shown");
        QTest::newRow("catalogue") << "modules" << QByteArray() << "comingSoonHeading";
        QTest::newRow("tracking form") << "tracking" << QByteArray("G-AB12CD34EF") << "trackingForm";
        QTest::newRow("tracking unread") << "tracking" << QByteArray("fail") << "trackingReadFailed";
    }
    void pagesLoad()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, configAnswer);
        QFETCH(QString, shown);
        Harness f;
        f.h.cloud.on("GET", kModules, CloudReply::json(::catalogue()));
        const QString path = configPath("google-analytics");
        if (configAnswer == "fail")
            f.h.cloud.on("GET", path, CloudReply::status(500));
        else
            f.h.cloud.on("GET", path, CloudReply::json(Json{{"value", configAnswer.toStdString()}}));
        const PageOpen open =
            page == "modules" ? modulesPage(f.h.c, site()) : trackingConfigPage(f.h.c, "s1", "google-analytics");
        QObject *state = open.properties.value("pageState").value<QObject *>();  // the page's own
        QTemporaryDir dir;
        const QUrl url = writeQml(dir, "Frame.qml", R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
StackView {
    id: stack
    required property url page
    required property QtObject state
    Component.onCompleted: stack.push(stack.page, { pageState: stack.state, animated: false })
}
)");
        QmlLoad qml;
        QObject *frame = qml.load(url, {{"page", open.page}, {"state", QVariant::fromValue(state)}});
        QVERIFY2(frame, qPrintable(qml.errorString()));
        QQuickItem *block = nullptr;
        QTRY_VERIFY((block = itemNamed(qobject_cast<QQuickItem *>(frame), shown)) && block->isVisible());
        if (page == "modules") {
            QQuickItem *configure = nullptr;
            QTRY_VERIFY((configure = itemNamed(qobject_cast<QQuickItem *>(frame), "configure-google-analytics")));
            QVERIFY(configure->isVisible());
            const QQuickItem *inactive = itemNamed(qobject_cast<QQuickItem *>(frame), "configure-facebook-pixel");
            QVERIFY(!inactive || !inactive->isVisible());
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestModules)
#include "tst_modules.moc"
