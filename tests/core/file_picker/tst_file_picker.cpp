// The file picker: the chosen file read off the interface thread with its size limit, and the
// picker window opened through the dialog host without a kit frame around it.

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "core/file_picker.h"
#include "core/qv_dialogs.h"
#include "qml_test.h"

using namespace qv;
using namespace qv::test;

namespace {

QUrl fileOf(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'L')) != size)
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

}  // namespace

class TestFilePicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsUpToTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("empty") << qint64(0) << false;
        QTest::newRow("at the limit") << qint64(4096) << false;
        QTest::newRow("one byte over") << qint64(4097) << true;
        QTest::newRow("far over") << qint64(1 << 20) << true;
    }
    void readsUpToTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, tooLarge);
        QTemporaryDir dir;
        const QUrl url = fileOf(dir, "Logo della trattoria.png", size);
        QVERIFY(url.isValid());
        const PickedFile picked = await(readPickedFile(url, 4096));
        QCOMPARE(picked.name, QString("Logo della trattoria.png"));
        QCOMPARE(picked.tooLarge, tooLarge);
        QCOMPARE(picked.bytes, tooLarge ? QByteArray() : QByteArray(size, 'L'));
    }

    void unreadableFilesFail_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("a file that is gone") << QUrl::fromLocalFile("/nonexistent/quorvel/logo.png");
        QTest::newRow("a folder") << QUrl::fromLocalFile(QDir::tempPath());
        QTest::newRow("not a local file") << QUrl("https://example.it/logo.png");
    }
    void unreadableFilesFail()
    {
        QFETCH(QUrl, url);
        QVERIFY_THROWS_EXCEPTION(std::exception, await(readPickedFile(url, 4096)));
    }

    void dialogPickerOpensThePlainComponent()
    {
        QTemporaryDir dir;
        const QUrl url = fileOf(dir, "logo.png", 10);
        auto dialogs = std::make_shared<QvDialogs>();
        DialogFilePicker picker(dialogs);

        auto chosen = picker.pickImage(100);
        QCOMPARE(dialogs->count(), 1);
        QCOMPARE(dialogs->top()->kind(), QvDialogRequest::Plain);
        QCOMPARE(dialogs->top()->component(), filePickerDialogUrl());
        dialogs->top()->finish(url);
        QCOMPARE(await(std::move(chosen)), (std::optional<PickedFile>(PickedFile{"logo.png", QByteArray(10, 'L')})));

        auto closed = picker.pickImage(100);
        dialogs->top()->dismiss();
        QCOMPARE(await(std::move(closed)), std::nullopt);
    }

    void pickerLoadsInTheHost()
    {
        QvDialogs dialogs;
        QmlLoad qml(QmlLoad::Warnings::Fail, {800, 600});
        auto *host = qobject_cast<QQuickItem *>(qml.load("core/QvDialogHost.qml", {{"dialogs", QVariant::fromValue(&dialogs)}}));
        QVERIFY2(host, qPrintable(qml.errorString()));
        auto dialogsPtr = std::shared_ptr<QvDialogs>(&dialogs, [](QvDialogs *) {});
        DialogFilePicker picker(dialogsPtr);
        auto chosen = picker.pickImage(100);
        QQuickItem *component = nullptr;
        QTRY_VERIFY((component = itemNamed(host, "filePicker")));
        QCOMPARE(component->property("title").toString(), QString("Scegli immagine"));
        dialogs.top()->dismiss();
        QCOMPARE(await(std::move(chosen)), std::nullopt);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestFilePicker)
#include "tst_file_picker.moc"
