#include "pe_resources.h"

#include <QtEndian>

namespace {

struct Reader {
    const QByteArray &bytes;

    bool has(qint64 offset, qint64 length) const { return offset >= 0 && length >= 0 && offset + length <= bytes.size(); }
    quint16 u16(qint64 offset) const { return qFromLittleEndian<quint16>(bytes.constData() + offset); }
    quint32 u32(qint64 offset) const { return qFromLittleEndian<quint32>(bytes.constData() + offset); }
};

struct Section {
    quint32 virtualAddress, virtualSize, rawOffset, rawSize;
};

qint64 fileOffset(const QList<Section> &sections, quint32 rva)
{
    for (const Section &s : sections) {
        const quint32 span = qMax(s.virtualSize, s.rawSize);
        if (rva >= s.virtualAddress && rva - s.virtualAddress < span)
            return qint64(s.rawOffset) + (rva - s.virtualAddress);
    }
    return -1;
}

constexpr quint32 kSubdirectory = 0x80000000u;

}  // namespace

QList<PeResource> readPeResources(const QByteArray &image, QString *error)
{
    const Reader r{image};
    auto fail = [error](const char *why) {
        *error = QString::fromLatin1(why);
        return QList<PeResource>();
    };
    if (!r.has(0, 0x40) || r.u16(0) != 0x5A4D)
        return fail("no MZ header");
    const qint64 pe = r.u32(0x3C);
    if (!r.has(pe, 24) || r.u32(pe) != 0x00004550)
        return fail("no PE signature");
    const int sectionCount = r.u16(pe + 6);
    const int optionalSize = r.u16(pe + 20);
    const qint64 optional = pe + 24;
    if (!r.has(optional, optionalSize) || optionalSize < 112 + 3 * 8 || r.u16(optional) != 0x20B)
        return fail("not a PE32+ optional header");
    const quint32 resourceRva = r.u32(optional + 112 + 2 * 8);
    if (resourceRva == 0)
        return fail("no resource directory");

    QList<Section> sections;
    const qint64 table = optional + optionalSize;
    if (!r.has(table, qint64(sectionCount) * 40))
        return fail("truncated section table");
    for (int i = 0; i < sectionCount; ++i) {
        const qint64 s = table + qint64(i) * 40;
        sections.append({r.u32(s + 12), r.u32(s + 8), r.u32(s + 20), r.u32(s + 16)});
    }
    const qint64 root = fileOffset(sections, resourceRva);
    if (root < 0)
        return fail("resource directory outside every section");

    // Three levels: type, id, language; entries point into the directory by offset from root.
    QList<PeResource> resources;
    auto entries = [&](qint64 directory, auto &&visit) {
        if (!r.has(directory, 16))
            return false;
        const int count = r.u16(directory + 12) + r.u16(directory + 14);
        if (!r.has(directory + 16, qint64(count) * 8))
            return false;
        for (int i = 0; i < count; ++i) {
            const qint64 entry = directory + 16 + qint64(i) * 8;
            if (!visit(r.u32(entry), r.u32(entry + 4)))
                return false;
        }
        return true;
    };
    const bool ok = entries(root, [&](quint32 type, quint32 typeTarget) {
        if (type & kSubdirectory || !(typeTarget & kSubdirectory))
            return true;
        return entries(root + (typeTarget & ~kSubdirectory), [&](quint32 id, quint32 idTarget) {
            if (id & kSubdirectory || !(idTarget & kSubdirectory))
                return true;
            return entries(root + (idTarget & ~kSubdirectory), [&](quint32 language, quint32 leaf) {
                const qint64 dataEntry = root + (leaf & ~kSubdirectory);
                if (leaf & kSubdirectory || !r.has(dataEntry, 16))
                    return false;
                const qint64 at = fileOffset(sections, r.u32(dataEntry));
                const quint32 size = r.u32(dataEntry + 4);
                if (!r.has(at, size))
                    return false;
                resources.append({type, id, language, image.mid(at, size)});
                return true;
            });
        });
    });
    if (!ok)
        return fail("malformed resource directory");
    return resources;
}

namespace {

// One node of the version tree: length, value length, type, key, value, children, each aligned
// to 4 bytes from the start of the resource.
bool parseVersionNode(const Reader &r, qint64 at, qint64 end, PeVersion *version, const QString &parent)
{
    if (!r.has(at, 6) || at + 6 > end)
        return false;
    const quint16 length = r.u16(at);
    const quint16 valueLength = r.u16(at + 2);
    const quint16 type = r.u16(at + 4);
    const qint64 nodeEnd = at + length;
    if (length < 6 || nodeEnd > end || !r.has(at, length))
        return false;
    qint64 p = at + 6;
    QString key;
    while (p + 2 <= nodeEnd && r.u16(p) != 0) {
        key.append(QChar(r.u16(p)));
        p += 2;
    }
    p += 2;
    p = (p + 3) & ~qint64(3);
    const qint64 valueBytes = type == 1 ? qint64(valueLength) * 2 : valueLength;
    if (p + valueBytes > nodeEnd)
        return false;
    if (key == QLatin1String("VS_VERSION_INFO")) {
        if (valueLength < 52 || r.u32(p) != 0xFEEF04BDu)
            return false;
        const quint32 fileMs = r.u32(p + 8), fileLs = r.u32(p + 12);
        const quint32 productMs = r.u32(p + 16), productLs = r.u32(p + 20);
        const quint32 parts[] = {fileMs, fileLs, productMs, productLs};
        for (int i = 0; i < 2; ++i) {
            version->file[2 * i] = quint16(parts[i] >> 16);
            version->file[2 * i + 1] = quint16(parts[i] & 0xFFFF);
            version->product[2 * i] = quint16(parts[2 + i] >> 16);
            version->product[2 * i + 1] = quint16(parts[2 + i] & 0xFFFF);
        }
    } else if (type == 1 && !parent.isEmpty() && parent != QLatin1String("StringFileInfo") &&
               parent != QLatin1String("VS_VERSION_INFO")) {
        // A string of a string table: UTF-16 up to its terminating zero.
        QString value;
        for (qint64 q = p; q + 2 <= p + valueBytes && r.u16(q) != 0; q += 2)
            value.append(QChar(r.u16(q)));
        version->strings.insert(key, value);
    }
    p = (p + valueBytes + 3) & ~qint64(3);
    while (p < nodeEnd) {
        if (!parseVersionNode(r, p, nodeEnd, version, key))
            return false;
        p = (p + r.u16(p) + 3) & ~qint64(3);
    }
    return true;
}

}  // namespace

bool parsePeVersion(const QByteArray &data, PeVersion *version)
{
    const Reader r{data};
    return parseVersionNode(r, 0, data.size(), version, QString());
}
