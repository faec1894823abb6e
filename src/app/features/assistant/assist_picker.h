#pragma once
// The pickers of the assistant's attachments: one picture from the camera or the gallery,
// scaled down and saved beside the app as a file of its own, and one PDF document by its local
// path. Screens reach them through `assistPickerProvider`, which tests replace with a fake.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"

namespace qv {

class QvDialogs;

enum class PictureSource { camera, gallery };

struct PickedDocument {
    QString name;  // the file's name, without its folder
    QString path;  // its local path; empty when the file has none
};

class AssistPicker {
public:
    virtual ~AssistPicker();
    // One picture, at most maxWidth x maxHeight, as the local path of a file whose ending names
    // what it holds; none when the user closed the picker. Fails when the source cannot give one.
    virtual QCoro::Task<std::optional<QString>> pickImage(PictureSource source, int maxWidth, int maxHeight,
                                                          int quality) = 0;
    // One file with one of `extensions` (without the dot); none when the picker was closed.
    virtual QCoro::Task<std::optional<PickedDocument>> pickFile(QStringList extensions) = 0;
};

// The picker window of the UI toolkit; a computer has no camera it could drive, so the camera
// fails.
class DialogAssistPicker final : public AssistPicker {
public:
    explicit DialogAssistPicker(std::shared_ptr<QvDialogs> dialogs);
    ~DialogAssistPicker() override;
    QCoro::Task<std::optional<QString>> pickImage(PictureSource source, int maxWidth, int maxHeight, int quality) override;
    QCoro::Task<std::optional<PickedDocument>> pickFile(QStringList extensions) override;

private:
    std::shared_ptr<QvDialogs> m_dialogs;
    std::shared_ptr<QTemporaryDir> m_scaled;  // the scaled pictures, gone with the picker
};

// Reads the picture at `path`, scales it to fit within maxWidth x maxHeight (never up), and
// writes it into `folder` as a JPEG of `quality`, named after the original with the ending
// ".jpg". Answers the written file's path; fails on a file that is no picture or cannot be
// written. Runs off the interface thread.
QCoro::Task<QString> scalePicture(QString path, QString folder, int maxWidth, int maxHeight, int quality);

extern const state::Provider<std::shared_ptr<AssistPicker>> assistPickerProvider;

}  // namespace qv
