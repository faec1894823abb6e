#pragma once
// Shared by the store and record tests: QCOMPARE cannot take JSON values (they convert to
// anything), so they are compared as their texts.

#include <QTest>

#include "base/json.h"

#define QCOMPARE_JSON(actual, expected)                                                                                          \
    QCOMPARE(QString::fromStdString(qv::Json(actual).dump()), QString::fromStdString(qv::Json(expected).dump()))
