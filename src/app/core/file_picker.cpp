#include "core/file_picker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

#include "core/qv_dialogs.h"

namespace qv {

namespace {

// Runs on a pool thread: the file is read there, never on the interface thread.
PickedFile readFile(const QString &path, qint64 maxBytes)
{
    PickedFile picked;
    picked.name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("file picker: cannot open " + path.toStdString());
    if (file.size() > maxBytes) {
        picked.tooLarge = true;
        return picked;
    }
    // One byte more than allowed tells a file that grew since it was measured.
    picked.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("file picker: cannot read " + path.toStdString());
    if (picked.bytes.size() > maxBytes) {
        picked.bytes.clear();
        picked.tooLarge = true;
    }
    return picked;
}

// The user's pictures folder when there is one, else the home folder.
QUrl picturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
}

QVariantMap imagePickerProps()
{
    return {{QStringLiteral("title"), QStringLiteral("Scegli immagine")},
            {QStringLiteral("folder"), picturesFolder()},
            {QStringLiteral("nameFilters"),
             QStringList{QStringLiteral("Immagini (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"), QStringLiteral("Tutti i file (*)")}}};
}

QCoro::Task<std::optional<PickedFile>> pickWith(std::shared_ptr<QvDialogs> dialogs, qint64 maxBytes)
{
    const QVariantMap props = imagePickerProps();
    auto asking = dialogs->open(QvDialogRequest::Plain, filePickerDialogUrl(), props);
    const QVariant chosen = co_await std::move(asking);
    const QUrl url = chosen.toUrl();
    if (chosen.isNull() || url.isEmpty())
        co_return std::nullopt;
    auto reading = readPickedFile(url, maxBytes);
    co_return co_await std::move(reading);
}

}  // namespace

FilePicker::~FilePicker() = default;

QCoro::Task<std::optional<PickedFile>> DialogFilePicker::pickImage(qint64 maxBytes) { return pickWith(m_dialogs, maxBytes); }

QUrl filePickerDialogUrl() { return QUrl(QStringLiteral("qrc:/Quorvel/core/QvFilePicker.qml")); }

QCoro::Task<PickedFile> readPickedFile(QUrl url, qint64 maxBytes)
{
    if (!url.isLocalFile())
        throw std::runtime_error("file picker: not a local file: " + url.toString().toStdString());
    const QString path = url.toLocalFile();
    co_return co_await QtConcurrent::run(readFile, path, maxBytes);
}

const state::Provider<std::shared_ptr<FilePicker>> filePickerProvider{
    "filePickerProvider",
    [](state::Ref ref) -> std::shared_ptr<FilePicker> { return std::make_shared<DialogFilePicker>(ref.watch(dialogsProvider)); }};

}  // namespace qv
