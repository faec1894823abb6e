#pragma once
// A list for QML whose rows are keyed by an id. setRows() applies only the difference between
// the old and the new rows (removals, moves, insertions, changed roles), never a reset, so a
// view keeps its scroll position, its current item and its delegates through a refresh.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace qv {

class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a screen's state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using Row = QVariantMap;

    // `roles`: the row keys QML sees as roles; `keyRole` (one of them) identifies a row.
    explicit KeyedListModel(QList<QByteArray> roles, QByteArray keyRole = "id", QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    // The row of `key`, or -1.
    int indexOf(const QVariant &key) const;

    // Makes the list equal to `rows`. Of rows with one key, the first counts.
    void setRows(QList<Row> rows);

Q_SIGNALS:
    void countChanged();

private:
    QVariant keyOf(const Row &row) const { return row.value(m_keyName); }
    bool sameKeys(const QList<Row> &rows) const;
    void removeMissing(const QHash<QString, int> &next);
    void moveRetained(const QList<Row> &next);
    void insertNew(const QList<Row> &next);
    void updateChanged(const QList<Row> &next);

    QList<QByteArray> m_roles;
    QList<QString> m_roleNames;  // the roles as the rows' keys
    QByteArray m_keyRole;
    QString m_keyName;
    QList<Row> m_rows;
};

}  // namespace qv
