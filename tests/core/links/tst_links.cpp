// The link helper: what tel: and mailto: links are built from user text, which links may leave
// the app, and that only those reach the URL launcher channel, in a form the launcher accepts.

#include <QTest>

#include <channels.h>
#include <plugin_channels.h>

#include "base/container.h"
#include "core/config.h"
#include "core/links.h"
#include "core/qv_snackbar.h"
#include "test_engine.h"

using namespace qv;

namespace {

enum class Make { Tel, Mailto, Url };

// Not a coroutine lambda: the handler's coroutine is this free function (GCC 12 rule).
QCoro::Task<QVariant> recordLaunch(QStringList *sent, QVariant arguments)
{
    sent->append(arguments.toMap().value(QStringLiteral("url")).toString());
    co_return true;
}

}  // namespace

Q_DECLARE_METATYPE(Make)

class TstLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void links_data();
    void links();
    void openLinkWithoutChannels();
    void openLinkSaysWhenItCannot_data();
    void openLinkSaysWhenItCannot();
};

void TstLinks::links_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");  // the link's encoded text; empty: no link
    QTest::addColumn<bool>("openable");

    // Phone numbers keep their ASCII digits and one leading "+".
    QTest::newRow("tel international") << Make::Tel << "+39 06 1234 5678"
                                       << "tel:+390612345678" << true;
    QTest::newRow("tel punctuation") << Make::Tel << " (06) 123-456 "
                                     << "tel:06123456" << true;
    QTest::newRow("tel inner plus dropped") << Make::Tel << "06+123"
                                            << "tel:06123" << true;
    QTest::newRow("tel no digits") << Make::Tel << "chiamare"
                                   << "" << false;
    QTest::newRow("tel plus only") << Make::Tel << " + "
                                   << "" << false;
    QTest::newRow("tel non-ascii digits") << Make::Tel << QString::fromUtf8("٠٦١٢") << "" << false;
    QTest::newRow("tel empty") << Make::Tel << ""
                               << "" << false;

    // Addresses are encoded whole, so nothing in them can add headers or a body to the mail.
    QTest::newRow("mailto plain") << Make::Mailto << "mario.rossi@example.it"
                                  << "mailto:mario.rossi@example.it" << true;
    QTest::newRow("mailto trimmed, space encoded") << Make::Mailto << "  anna bianchi@example.it "
                                                   << "mailto:anna%20bianchi@example.it" << true;
    QTest::newRow("mailto query injection") << Make::Mailto << "a@example.it?cc=b@example.it&body=x"
                                            << "mailto:a@example.it%3Fcc%3Db@example.it%26body%3Dx" << true;
    QTest::newRow("mailto no at sign") << Make::Mailto << "mario.rossi"
                                       << "" << false;
    QTest::newRow("mailto empty") << Make::Mailto << ""
                                  << "" << false;

    // Links from elsewhere (a server, a page): only web pages with a host and well-formed
    // tel:/mailto: links.
    QTest::newRow("https") << Make::Url << "https://example.it/aggiornamento?v=2"
                           << "https://example.it/aggiornamento?v=2" << true;
    QTest::newRow("http") << Make::Url << "http://example.it"
                          << "http://example.it" << true;
    QTest::newRow("https without host") << Make::Url << "https:///percorso"
                                        << "https:///percorso" << false;
    QTest::newRow("relative") << Make::Url << "/percorso"
                              << "/percorso" << false;
    QTest::newRow("javascript") << Make::Url << "javascript:alert(1)"
                                << "javascript:alert(1)" << false;
    QTest::newRow("file") << Make::Url << "file:///etc/passwd"
                          << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << Make::Url << "ftp://example.it/a"
                         << "ftp://example.it/a" << false;
    QTest::newRow("tel well formed") << Make::Url << "tel:+390612345"
                                     << "tel:+390612345" << true;
    QTest::newRow("tel with letters") << Make::Url << "tel:+39abc"
                                      << "tel:+39abc" << false;
    QTest::newRow("tel empty") << Make::Url << "tel:"
                               << "tel:" << false;
    QTest::newRow("mailto with query") << Make::Url << "mailto:a@example.it?subject=x"
                                       << "mailto:a@example.it?subject=x" << false;
    QTest::newRow("mailto without at") << Make::Url << "mailto:mario"
                                       << "mailto:mario" << false;
    QTest::newRow("empty") << Make::Url << ""
                           << "" << false;
}

void TstLinks::links()
{
    QFETCH(Make, make);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(bool, openable);

    const QUrl link = make == Make::Tel ? telLink(input) : make == Make::Mailto ? mailtoLink(input) : QUrl(input);
    QCOMPARE(link.toString(QUrl::FullyEncoded), expected);
    QCOMPARE(isOpenableLink(link), openable);

    auto channels = std::make_shared<engine::Channels>();
    QStringList sent;
    channels->serveMethod(engine::channel::urlLauncher,
                          [&sent](QString, QVariant arguments) { return recordLaunch(&sent, std::move(arguments)); });
    QCOMPARE(openLink(channels, link), openable);
    QCoreApplication::processEvents();
    QCOMPARE(sent, openable ? QStringList{expected} : QStringList{});
    // What the app lets out, the launcher must take.
    for (const QString &text : sent)
        QVERIFY2(engine::channel::isLaunchableUrl(text), qPrintable(text));
}

void TstLinks::openLinkWithoutChannels() { QVERIFY(!openLink(nullptr, QUrl(QStringLiteral("https://example.it")))); }

void TstLinks::openLinkSaysWhenItCannot_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("served");    // whether a URL launcher answers at all
    QTest::addColumn<bool>("opens");     // what the system answers
    QTest::addColumn<bool>("sent");      // whether openLink handed it on
    QTest::addColumn<QString>("snack");  // what the snack bar says; empty: nothing

    QTest::newRow("opened") << "https://trattoria.example.it" << true << true << true << "";
    QTest::newRow("no browser") << "https://trattoria.example.it" << true << false << true << "Impossibile aprire il link";
    QTest::newRow("no phone program") << "tel:+39061234" << true << false << true << "Impossibile avviare la chiamata";
    QTest::newRow("no mail program") << "mailto:anna@example.it" << true << false << true << "Impossibile aprire l'email";
    QTest::newRow("no launcher") << "https://trattoria.example.it" << false << false << true << "Impossibile aprire il link";
    QTest::newRow("not a link that may leave") << "javascript:alert(1)" << true << true << false << "Impossibile aprire il link";
}

// The launcher's refusal, or a system with no program for the link, is shown, not only logged.
void TstLinks::openLinkSaysWhenItCannot()
{
    QFETCH(QString, url);
    QFETCH(bool, served);
    QFETCH(bool, opens);
    QFETCH(bool, sent);
    QFETCH(QString, snack);

    auto channels = std::make_shared<test::FakeChannels>();
    if (served)
        channels->serveUrlLauncher();
    channels->launchResult = opens;
    state::Container c;
    c.overrideWith(channelsProvider, [channels](state::Ref) { return std::shared_ptr<engine::Channels>(channels); });
    auto snackbar = c.read(snackbarProvider);

    QCOMPARE(openLink(c, QUrl(url)), sent);
    if (snack.isEmpty()) {
        QTRY_COMPARE(channels->launchedUrls, QStringList{url});
        QCoreApplication::processEvents();
        QCOMPARE(snackbar->text(), QString());
    } else {
        QTRY_COMPARE(snackbar->text(), snack);
        QCOMPARE(channels->launchedUrls, served && sent ? QStringList{url} : QStringList{});
    }
}

QTEST_GUILESS_MAIN(TstLinks)
#include "tst_links.moc"
