#pragma once
// Pickers that answer what the test set: a path or a document, nothing (closed), or a failure.

#include <QSize>

#include <stdexcept>

#include "features/assistant/assist_picker.h"

namespace qv::test {

class FakeAssistPicker final : public AssistPicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(PictureSource source, int maxWidth, int maxHeight, int quality) override
    {
        ++imageCalls;
        lastSource = source;
        lastMax = {maxWidth, maxHeight};
        lastQuality = quality;
        if (fails || (source == PictureSource::camera && noCamera))
            throw std::runtime_error("picker failed");
        co_return picture;
    }
    QCoro::Task<std::optional<PickedDocument>> pickFile(QStringList extensions) override
    {
        ++fileCalls;
        lastExtensions = extensions;
        if (fails)
            throw std::runtime_error("picker failed");
        co_return document;
    }

    std::optional<QString> picture;
    std::optional<PickedDocument> document;
    bool fails = false;
    bool noCamera = false;
    int imageCalls = 0;
    int fileCalls = 0;
    PictureSource lastSource = PictureSource::gallery;
    QSize lastMax;
    int lastQuality = 0;
    QStringList lastExtensions;
};

}  // namespace qv::test
