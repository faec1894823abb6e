#pragma once
// Reads the resources of a Windows program file (PE32+), for checking what the build put in.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

struct PeResource {
    quint32 type = 0;  // RT_ICON 3, RT_GROUP_ICON 14, RT_VERSION 16, RT_MANIFEST 24
    quint32 id = 0;    // named resources are skipped
    quint32 language = 0;
    QByteArray data;
};

// Every resource with a numeric type and id; an empty list and the reason in error when the
// file is not a well-formed PE32+ image.
QList<PeResource> readPeResources(const QByteArray &image, QString *error);

struct PeVersion {
    quint16 file[4] = {};  // major, minor, patch, build of the fixed file version
    quint16 product[4] = {};
    QMap<QString, QString> strings;  // StringFileInfo values, all tables merged
};

// Parses a version resource (RT_VERSION); false when it is malformed.
bool parsePeVersion(const QByteArray &data, PeVersion *version);
