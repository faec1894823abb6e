#include "base/keyed_list_model.h"

#include <QSet>

#include <algorithm>

namespace qv {

namespace {

// Keys are compared as text: ids arrive as strings or numbers from different sources.
QString keyText(const QVariant &key) { return key.toString(); }

// Indexes (into `seq`) of one longest strictly increasing subsequence.
QList<int> longestIncreasing(const QList<int> &seq)
{
    QList<int> tails;  // index into seq of the smallest tail of each length
    QList<int> prev(seq.size(), -1);
    for (int i = 0; i < seq.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), seq[i], [&](int t, int v) { return seq[t] < v; });
        const int len = int(it - tails.begin());
        if (len > 0)
            prev[i] = tails[len - 1];
        if (it == tails.end())
            tails.append(i);
        else
            *it = i;
    }
    QList<int> out;
    for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = prev[i])
        out.prepend(i);
    return out;
}

}  // namespace

KeyedListModel::KeyedListModel(QList<QByteArray> roles, QByteArray keyRole, QObject *parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)), m_keyRole(std::move(keyRole))
{
    if (!m_roles.contains(m_keyRole))
        m_roles.prepend(m_keyRole);
    for (const QByteArray &role : std::as_const(m_roles))
        m_roleNames.append(QString::fromUtf8(role));
    m_keyName = QString::fromUtf8(m_keyRole);
}

int KeyedListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row();
    const int k = role - Qt::UserRole;
    if (index.parent().isValid() || r < 0 || r >= m_rows.size() || k < 0 || k >= m_roles.size())
        return {};
    return m_rows[r].value(m_roleNames[k]);
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int k = 0; k < m_roles.size(); ++k)
        names.insert(Qt::UserRole + k, m_roles[k]);
    return names;
}

int KeyedListModel::indexOf(const QVariant &key) const
{
    const QString wanted = keyText(key);
    for (int r = 0; r < m_rows.size(); ++r)
        if (keyText(keyOf(m_rows[r])) == wanted)
            return r;
    return -1;
}

bool KeyedListModel::sameKeys(const QList<Row> &rows) const
{
    if (rows.size() != m_rows.size())
        return false;
    for (qsizetype r = 0; r < rows.size(); ++r)
        if (!rows[r].isSharedWith(m_rows[r]) && keyText(keyOf(rows[r])) != keyText(keyOf(m_rows[r])))
            return false;
    return true;
}

void KeyedListModel::setRows(QList<Row> rows)
{
    // The same keys in the same order (rows changed in place): nothing to remove, move or insert.
    if (sameKeys(rows)) {
        updateChanged(rows);
        return;
    }
    // One row per key: later duplicates are dropped.
    QList<Row> next;
    QHash<QString, int> nextIndex;
    for (Row &row : rows) {
        const QString key = keyText(keyOf(row));
        if (nextIndex.contains(key))
            continue;
        nextIndex.insert(key, int(next.size()));
        next.append(std::move(row));
    }
    const int before = count();
    removeMissing(nextIndex);
    moveRetained(next);
    insertNew(next);
    updateChanged(next);
    if (count() != before)
        Q_EMIT countChanged();
}

void KeyedListModel::removeMissing(const QHash<QString, int> &next)
{
    // From the end, one signal per run of adjacent rows.
    int r = int(m_rows.size()) - 1;
    while (r >= 0) {
        if (next.contains(keyText(keyOf(m_rows[r])))) {
            --r;
            continue;
        }
        const int last = r;
        while (r > 0 && !next.contains(keyText(keyOf(m_rows[r - 1]))))
            --r;
        beginRemoveRows({}, r, last);
        m_rows.remove(r, last - r + 1);
        endRemoveRows();
        --r;
    }
}

void KeyedListModel::moveRetained(const QList<Row> &next)
{
    // The retained rows in their new order; the longest run already in order stays, every
    // other row moves once, to just after the row that precedes it in the new order.
    QHash<QString, int> current;
    for (int r = 0; r < m_rows.size(); ++r)
        current.insert(keyText(keyOf(m_rows[r])), r);
    QList<QString> target;
    QList<int> positions;
    for (const Row &row : next) {
        const QString key = keyText(keyOf(row));
        auto it = current.constFind(key);
        if (it != current.constEnd()) {
            target.append(key);
            positions.append(*it);
        }
    }
    QSet<QString> stays;
    for (int i : longestIncreasing(positions))
        stays.insert(target[i]);
    for (int i = 0; i < target.size(); ++i) {
        if (stays.contains(target[i]))
            continue;
        const int from = indexOf(target[i]);
        const int after = i == 0 ? -1 : indexOf(target[i - 1]);
        const int to = after < from ? after + 1 : after;  // the row's index once it is moved
        if (to == from)
            continue;
        // Qt's destination is the index before which the row lands, in the old numbering.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        m_rows.move(from, to);
        endMoveRows();
    }
}

void KeyedListModel::insertNew(const QList<Row> &next)
{
    QSet<QString> present;
    for (const Row &row : std::as_const(m_rows))
        present.insert(keyText(keyOf(row)));
    // In the new order; the rows before each run are already in place.
    int i = 0;
    while (i < next.size()) {
        if (present.contains(keyText(keyOf(next[i])))) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < next.size() && !present.contains(keyText(keyOf(next[last + 1]))))
            ++last;
        beginInsertRows({}, i, last);
        for (int j = i; j <= last; ++j)
            m_rows.insert(j, next[j]);
        endInsertRows();
        i = last + 1;
    }
}

void KeyedListModel::updateChanged(const QList<Row> &next)
{
    for (int r = 0; r < m_rows.size(); ++r) {
        // A row kept by its source is the same map: nothing of it is compared.
        if (m_rows[r].isSharedWith(next[r]))
            continue;
        QList<int> changed;
        for (int k = 0; k < m_roleNames.size(); ++k) {
            const QString &name = m_roleNames[k];
            if (m_rows[r].value(name) != next[r].value(name))
                changed.append(Qt::UserRole + k);
        }
        m_rows[r] = next[r];
        if (!changed.isEmpty())
            Q_EMIT dataChanged(index(r), index(r), changed);
    }
}

}  // namespace qv
