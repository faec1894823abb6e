#pragma once
// Every text the snack bar showed or queued, in order; the bar is left empty.

#include <QStringList>

#include "core/qv_snackbar.h"

namespace qv::test {

inline QStringList takeSnacks(QvSnackbar &bar)
{
    QStringList out;
    while (bar.showing()) {
        out.append(bar.text());
        bar.dismiss();
    }
    return out;
}

}  // namespace qv::test
