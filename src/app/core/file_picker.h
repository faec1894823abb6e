#pragma once
// The system's file picker: one file chosen by the user, given back as its name and its bytes.
// Screens reach it through `filePickerProvider`, which tests replace with a fake.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"

namespace qv {

class QvDialogs;

struct PickedFile {
    QString name;  // the file's name, without its folder
    QByteArray bytes;
    // Larger than the caller's limit: `bytes` is then left empty, the file unread.
    bool tooLarge = false;
    bool operator==(const PickedFile &) const = default;
};

class FilePicker {
public:
    virtual ~FilePicker();
    // One image file, or none when the user closes the picker. A file that cannot be read fails.
    virtual QCoro::Task<std::optional<PickedFile>> pickImage(qint64 maxBytes) = 0;
};

// The picker window of the UI toolkit, opened through the app's dialog host.
class DialogFilePicker final : public FilePicker {
public:
    explicit DialogFilePicker(std::shared_ptr<QvDialogs> dialogs) : m_dialogs(std::move(dialogs)) {}
    QCoro::Task<std::optional<PickedFile>> pickImage(qint64 maxBytes) override;

private:
    std::shared_ptr<QvDialogs> m_dialogs;
};

// The component the dialog host shows; it finishes with the chosen file's URL or null.
QUrl filePickerDialogUrl();

// The local file `url` read off the interface thread: more than `maxBytes` gives tooLarge and
// no bytes; a file that cannot be opened, or a URL that is no local file, fails.
QCoro::Task<PickedFile> readPickedFile(QUrl url, qint64 maxBytes);

extern const state::Provider<std::shared_ptr<FilePicker>> filePickerProvider;

}  // namespace qv
