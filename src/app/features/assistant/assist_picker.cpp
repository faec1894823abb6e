#include "features/assistant/assist_picker.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStandardPaths>
#include <QUrl>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <atomic>
#include <stdexcept>

#include "core/file_picker.h"
#include "core/qv_dialogs.h"

namespace qv {

namespace {

// Runs on a pool thread.
QString scaleOnPool(const QString &path, const QString &folder, int maxWidth, int maxHeight, int quality)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);  // a phone's picture stands as it was taken
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("picture: cannot read " + path.toStdString() + ": " + reader.errorString().toStdString());
    if (image.width() > maxWidth || image.height() > maxHeight)
        image = image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A JPEG has no transparency: what was see-through becomes white, not black.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    QString base = QFileInfo(path).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("foto");
    const QString out = QDir(folder).filePath(base + QStringLiteral(".jpg"));
    QImageWriter writer(out, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("picture: cannot write " + out.toStdString() + ": " + writer.errorString().toStdString());
    return out;
}

QUrl picturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
}

QUrl documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

QCoro::Task<QUrl> askFile(std::shared_ptr<QvDialogs> dialogs, QVariantMap props)
{
    auto asking = dialogs->open(QvDialogRequest::Plain, filePickerDialogUrl(), props);
    const QVariant chosen = co_await std::move(asking);
    co_return chosen.isNull() ? QUrl() : chosen.toUrl();
}

}  // namespace

AssistPicker::~AssistPicker() = default;

DialogAssistPicker::DialogAssistPicker(std::shared_ptr<QvDialogs> dialogs) : m_dialogs(std::move(dialogs)) {}

DialogAssistPicker::~DialogAssistPicker() = default;

QCoro::Task<std::optional<QString>> DialogAssistPicker::pickImage(PictureSource source, int maxWidth, int maxHeight,
                                                                  int quality)
{
    if (source == PictureSource::camera)
        throw std::runtime_error("picture: no camera on this computer");
    const QVariantMap props{{QStringLiteral("title"), QStringLiteral("Scegli un'immagine")},
                            {QStringLiteral("folder"), picturesFolder()},
                            {QStringLiteral("nameFilters"),
                             QStringList{QStringLiteral("Immagini (*.png *.jpg *.jpeg *.webp *.bmp *.gif)")}}};
    std::shared_ptr<QvDialogs> dialogs = m_dialogs;
    auto asking = askFile(dialogs, props);
    const QUrl url = co_await std::move(asking);
    if (url.isEmpty())
        co_return std::nullopt;
    if (!url.isLocalFile())
        throw std::runtime_error("picture: not a local file: " + url.toString().toStdString());
    if (!m_scaled) {
        m_scaled = std::make_shared<QTemporaryDir>();
        if (!m_scaled->isValid())
            throw std::runtime_error("picture: no folder for the scaled copy");
    }
    // One folder per pick: two pictures of one name never overwrite each other.
    static std::atomic<int> picks{0};
    const QString folder = m_scaled->filePath(QString::number(++picks));
    if (!QDir().mkpath(folder))
        throw std::runtime_error("picture: cannot make " + folder.toStdString());
    auto scaling = scalePicture(url.toLocalFile(), folder, maxWidth, maxHeight, quality);
    co_return co_await std::move(scaling);
}

QCoro::Task<std::optional<PickedDocument>> DialogAssistPicker::pickFile(QStringList extensions)
{
    QStringList patterns;
    for (const QString &ext : extensions)
        patterns.append(QStringLiteral("*.") + ext);
    const QVariantMap props{{QStringLiteral("title"), QStringLiteral("Scegli un documento")},
                            {QStringLiteral("folder"), documentsFolder()},
                            {QStringLiteral("nameFilters"),
                             QStringList{QStringLiteral("Documenti (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')}}};
    std::shared_ptr<QvDialogs> dialogs = m_dialogs;
    auto asking = askFile(dialogs, props);
    const QUrl url = co_await std::move(asking);
    if (url.isEmpty())
        co_return std::nullopt;
    PickedDocument picked;
    picked.name = url.fileName();
    if (url.isLocalFile())
        picked.path = url.toLocalFile();
    co_return picked;
}

QCoro::Task<QString> scalePicture(QString path, QString folder, int maxWidth, int maxHeight, int quality)
{
    co_return co_await QtConcurrent::run(scaleOnPool, path, folder, maxWidth, maxHeight, quality);
}

const state::Provider<std::shared_ptr<AssistPicker>> assistPickerProvider{
    "assistPickerProvider",
    [](state::Ref ref) -> std::shared_ptr<AssistPicker> { return std::make_shared<DialogAssistPicker>(ref.watch(dialogsProvider)); }};

}  // namespace qv
