#include "core/shown_answer.h"

namespace qv {

QString listAreaView(AsyncFace face, bool nothingListed)
{
    switch (face) {
    case AsyncFace::Progress:
        return QStringLiteral("progress");
    case AsyncFace::Error:
        return QStringLiteral("error");
    case AsyncFace::Content:
        break;
    }
    return nothingListed ? QStringLiteral("empty") : QStringLiteral("list");
}

}  // namespace qv
