#pragma once
// Reads a record's QML properties by name, so record tests can be tables of JSON inputs and
// expected fields.

#include <QDateTime>
#include <QDebug>
#include <QMetaProperty>
#include <QTest>
#include <QVariantMap>

#include "base/json.h"

namespace qv::test {

inline qv::Json parsed(const QByteArray &text) { return qv::Json::parse(text.constData()); }

// Compares the named properties of a gadget with the expected values; names the first mismatch.
template<typename T>
bool fieldsMatch(const T &record, const QVariantMap &expected, QString *mismatch)
{
    const QMetaObject &meta = T::staticMetaObject;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const int index = meta.indexOfProperty(it.key().toLatin1().constData());
        if (index < 0) {
            *mismatch = QStringLiteral("no property %1").arg(it.key());
            return false;
        }
        const QVariant actual = meta.property(index).readOnGadget(&record);
        const bool bothNull = actual.isNull() && it.value().isNull();
        if (!bothNull && (actual.isNull() != it.value().isNull() || actual != it.value())) {
            QString a, e;
            QDebug(&a) << actual;
            QDebug(&e) << it.value();
            *mismatch = QStringLiteral("%1: actual %2, expected %3").arg(it.key(), a, e);
            return false;
        }
    }
    return true;
}

}  // namespace qv::test

#define QCOMPARE_FIELDS(record, expected)                                                                                        \
    do {                                                                                                                         \
        QString mismatch_;                                                                                                       \
        QVERIFY2(qv::test::fieldsMatch(record, expected, &mismatch_), qPrintable(mismatch_));                                    \
    } while (false)
