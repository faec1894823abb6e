#pragma once
// A file picker that answers what the test set: a file, nothing (closed), or a failure.

#include <optional>
#include <stdexcept>

#include "core/file_picker.h"

namespace qv::test {

class FakeFilePicker final : public FilePicker {
public:
    QCoro::Task<std::optional<PickedFile>> pickImage(qint64 maxBytes) override
    {
        ++calls;
        lastMaxBytes = maxBytes;
        if (fails)
            throw std::runtime_error("picker failed");
        co_return next;
    }

    std::optional<PickedFile> next;
    bool fails = false;
    int calls = 0;
    qint64 lastMaxBytes = 0;
};

}  // namespace qv::test
