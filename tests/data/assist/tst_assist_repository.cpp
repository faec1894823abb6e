// The assistant's client against FakeCloud: the conversation, messages with and without
// attachments, the multipart upload (base name only, quotes escaped, line breaks and bad media
// types refused before anything is sent), picture addresses and malformed answers.
#include "data/assist_repository.h"

#include "../rest_fixture.h"
#include "session_harness.h"

#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

namespace {

const QString site = QStringLiteral("sede/1");
const QString base = QStringLiteral("/me/assist/sede%2F1");
const QByteArray pdfBytes = QByteArray("%PDF-1.4\r\n\x00\x01 binario\r\n--finto confine\r\n", 36);

const Json threadJson{{"id", "t1"},
                      {"messages", Json::array({Json{{"id", "m1"}, {"createdAt", "2025-03-03T09:00:00Z"}, {"author", "user"}}})}};

}  // namespace

Q_DECLARE_METATYPE(qv::test::CloudReply)

class TestAssistRepository : public QObject {
    Q_OBJECT

    RestFixture f;
    QTemporaryDir m_dir;
    QString m_pdf;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_pdf = m_dir.filePath(QStringLiteral("menu.pdf"));
        QFile file(m_pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdfBytes);
    }
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void threadAndSend()
    {
        f.cloud->on("GET", "/api/me/assist/*", CloudReply::json(threadJson));
        f.cloud->on("POST", "/api/me/assist/*/message", CloudReply::json(threadJson));
        AssistRepository repo(f.http);
        QVERIFY(await(repo.thread(site)).awaitingReply());
        QVERIFY_SENT_ONE(*f.cloud, "GET", base, QByteArray(), QByteArray());

        f.cloud->clearRequests();
        QCOMPARE(await(repo.send(site, "Ciao", {})).messages().size(), 1);
        QVERIFY_SENT_ONE(*f.cloud, "POST", base + "/message", QByteArray(), QByteArray(R"({"body":"Ciao"})"));

        f.cloud->clearRequests();
        await(
            repo.send(site, "Ecco il menù",
                      {AssistAttachment("f1.pdf", "application/pdf", "pdf"), AssistAttachment("f2.jpg", "image/jpeg", "image")}));
        QVERIFY_SENT_ONE(
            *f.cloud, "POST", base + "/message", QByteArray(),
            QByteArray(R"({"body":"Ecco il menù","attachments":[{"name":"f1.pdf","mime":"application/pdf","kind":"pdf"},)"
                       R"({"name":"f2.jpg","mime":"image/jpeg","kind":"image"}]})"));
    }

    void upload_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QByteArray>("disposition");
        QTest::newRow("plain") << "menu.pdf"
                               << "application/pdf" << QByteArray(R"(form-data; name="file"; filename="menu.pdf")");
        QTest::newRow("a path: base name only")
            << "/home/anna/Documenti/menu.pdf"
            << "application/pdf" << QByteArray(R"(form-data; name="file"; filename="menu.pdf")");
        QTest::newRow("a Windows path") << "C:\\Users\\anna\\listino.pdf"
                                        << "application/pdf" << QByteArray(R"(form-data; name="file"; filename="listino.pdf")");
        QTest::newRow("quotes escaped") << "il \"nuovo\" menù.pdf"
                                        << "application/pdf"
                                        << QByteArray(R"(form-data; name="file"; filename="il \"nuovo\" menù.pdf")");
        QTest::newRow("a parameter in the type")
            << "sala.jpg"
            << "image/jpeg; q=\"0.9\"" << QByteArray(R"(form-data; name="file"; filename="sala.jpg")");
    }
    void upload()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, mime);
        QFETCH(QByteArray, disposition);
        f.cloud->on("POST", "/api/me/assist/*/attachment",
                    CloudReply::json(Json{{"name", "u/99.pdf"}, {"mime", "application/pdf"}, {"kind", "pdf"}}));
        AssistRepository repo(f.http);
        const AssistAttachment stored = await(repo.uploadAttachment(site, m_pdf, fileName, mime));
        QCOMPARE(stored.name(), QStringLiteral("u/99.pdf"));
        QVERIFY(!stored.isImage());

        const auto sent = f.cloud->requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QByteArray("POST"));
        QCOMPARE(QString::fromUtf8(sent[0].rawPath), "/api" + base + "/attachment");
        const QByteArray type = sent[0].header("content-type");
        QVERIFY2(type.startsWith("multipart/form-data; boundary="), type.constData());
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        const QByteArray expected = "--" + boundary + "\r\nContent-Disposition: " + disposition +
            "\r\nContent-Type: " + mime.toUtf8() + "\r\n\r\n" + pdfBytes + "\r\n--" + boundary + "--\r\n";
        QCOMPARE(sent[0].body, expected);
        QVERIFY(!pdfBytes.contains(boundary));
        QCOMPARE(sent[0].header("authorization"), QByteArray("Bearer ") + kBearer.toUtf8());
    }

    void uploadRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("missingFile");
        QTest::newRow("a type without a slash") << "menu.pdf"
                                                << "pdf" << false;
        QTest::newRow("a type without a subtype") << "menu.pdf"
                                                  << "image/" << false;
        QTest::newRow("an empty type") << "menu.pdf"
                                       << "" << false;
        QTest::newRow("a header smuggled into the type") << "menu.pdf"
                                                         << "application/pdf\r\nX-Altro: 1" << false;
        QTest::newRow("a line feed in the name") << "menu\n.pdf"
                                                 << "application/pdf" << false;
        QTest::newRow("a header smuggled into the name") << "a.pdf\"\r\nContent-Type: text/html\r\n\r\n<script>"
                                                         << "application/pdf" << false;
        QTest::newRow("no such file") << "menu.pdf"
                                      << "application/pdf" << true;
    }
    void uploadRefusedBeforeSending()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, mime);
        QFETCH(bool, missingFile);
        f.cloud->on("POST", "/api/me/assist/*/attachment", CloudReply::json(Json::object()));
        AssistRepository repo(f.http);
        const QString path = missingFile ? m_dir.filePath(QStringLiteral("assente.pdf")) : m_pdf;
        QVERIFY(failureOf(repo.uploadAttachment(site, path, fileName, mime)));
        QVERIFY(f.cloud->requests().isEmpty());
    }

    void uploadAnswers_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty: a picture without name") << CloudReply::status(201) << false;
        QTest::newRow("a list") << CloudReply::json(Json::array()) << true;
        QTest::newRow("name a number") << CloudReply::json(Json{{"name", 5}}) << true;
    }
    void uploadAnswers()
    {
        QFETCH(CloudReply, reply);
        QFETCH(bool, fails);
        f.cloud->on("POST", "/api/me/assist/*/attachment", reply);
        AssistRepository repo(f.http);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.uploadAttachment(site, m_pdf, "menu.pdf", "application/pdf")));
            return;
        }
        const AssistAttachment a = await(repo.uploadAttachment(site, m_pdf, "menu.pdf", "application/pdf"));
        QCOMPARE(a.name(), QString());
        QCOMPARE(a.mime(), QString());
        QVERIFY(a.isImage());
    }

    void malformedAnswersFail_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<CloudReply>("reply");
        QTest::newRow("thread: empty body has no id")
            << QByteArray("GET") << QStringLiteral("/api/me/assist/*") << CloudReply::status(200);
        QTest::newRow("thread: a list") << QByteArray("GET") << QStringLiteral("/api/me/assist/*")
                                        << CloudReply::json(Json::array());
        QTest::newRow("thread: not JSON") << QByteArray("GET") << QStringLiteral("/api/me/assist/*")
                                          << CloudReply::status(200, "<!doctype");
        QTest::newRow("send: empty body has no id")
            << QByteArray("POST") << QStringLiteral("/api/me/assist/*/message") << CloudReply::status(204);
        QTest::newRow("send: a message without createdAt")
            << QByteArray("POST") << QStringLiteral("/api/me/assist/*/message")
            << CloudReply::json(Json{{"id", "t"}, {"messages", Json::array({Json{{"id", "m"}}})}});
    }
    void malformedAnswersFail()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(CloudReply, reply);
        f.cloud->on(method, route, reply);
        AssistRepository repo(f.http);
        if (method == "GET")
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.thread(site)));
        else
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.send(site, "Ciao", {})));
    }

    void imageUrlLikeTheTableService()
    {
        AssistRepository repo(f.http);
        QCOMPARE(repo.imageUrl(site, "foto 1+2.jpg"),
                 f.cloud->apiBase() + "/public/orders/catalog-photo/sede%2F1/foto%201%2B2.jpg");
        QCOMPARE(repo.imageUrl("s1", "../x?.png"), f.cloud->apiBase() + "/public/orders/catalog-photo/s1/..%2Fx%3F.png");
        QVERIFY(f.cloud->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAssistRepository)
#include "tst_assist_repository.moc"
