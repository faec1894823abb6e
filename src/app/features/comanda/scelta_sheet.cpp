#include "features/comanda/scelta_sheet.h"

#include "core/format.h"
#include "features/page/page_state.h"

namespace qv {

SceltaSheetState::SceltaSheetState(MenuOrderableItem dish, QObject *parent)
    : QObject(parent),
      m_dish(std::move(dish))
{
    if (!m_dish.sizes().isEmpty())
        m_size = m_dish.sizes().constFirst();
}

QVariantList SceltaSheetState::sizes() const
{
    QVariantList out;
    for (const MenuChoiceOption &s : m_dish.sizes())
        out.append(QVariantMap{{QStringLiteral("id"), s.id()},
                               {QStringLiteral("name"), s.name()},
                               {QStringLiteral("price"), s.priceCents() ? euro(*s.priceCents()) : QString()},
                               {QStringLiteral("selected"), m_size && m_size->id() == s.id()}});
    return out;
}

QVariantList SceltaSheetState::extras() const
{
    QVariantList out;
    for (const MenuChoiceOption &e : m_dish.extras())
        out.append(QVariantMap{{QStringLiteral("id"), e.id()},
                               {QStringLiteral("name"), e.name()},
                               {QStringLiteral("price"), e.priceCents() ? QStringLiteral("+ ") + euro(*e.priceCents()) : QString()},
                               {QStringLiteral("checked"), m_ticked.contains(e.id())}});
    return out;
}

QVariantList SceltaSheetState::removals() const
{
    QVariantList out;
    for (const QString &r : m_dish.removals())
        out.append(QVariantMap{{QStringLiteral("name"), r},
                               {QStringLiteral("label"), QStringLiteral("Senza ") + r},
                               {QStringLiteral("checked"), m_removed.contains(r)}});
    return out;
}

QString SceltaSheetState::addLabel() const
{
    const auto unit = unitCents();
    if (!unit)
        return QStringLiteral("Aggiungi");
    return QStringLiteral("Aggiungi · ") + euro(timesClamped(*unit, m_quantity));
}

void SceltaSheetState::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    Q_EMIT noteChanged();
}

QList<MenuChoiceOption> SceltaSheetState::tickedExtras() const
{
    QList<MenuChoiceOption> out;
    for (const MenuChoiceOption &e : m_dish.extras())
        if (m_ticked.contains(e.id()))
            out.append(e);
    return out;
}

std::optional<qint64> SceltaSheetState::unitCents() const { return m_dish.unitPriceCents(m_size, tickedExtras()); }

Riga SceltaSheetState::riga() const
{
    const QString note = m_note.trimmed();
    return Riga{m_dish, m_quantity, m_size, tickedExtras(), m_removed,
                note.isEmpty() ? std::nullopt : std::optional<QString>(note)};
}

void SceltaSheetState::chooseSize(const QString &id)
{
    for (const MenuChoiceOption &s : m_dish.sizes())
        if (s.id() == id) {
            m_size = s;
            Q_EMIT changed();
            return;
        }
}

void SceltaSheetState::setExtra(const QString &id, bool ticked)
{
    if (ticked == m_ticked.contains(id))
        return;
    if (ticked)
        m_ticked.append(id);
    else
        m_ticked.removeAll(id);
    Q_EMIT changed();
}

void SceltaSheetState::setRemoved(const QString &ingredient, bool removed)
{
    if (removed == m_removed.contains(ingredient))
        return;
    // Ticked again, an ingredient moves to the end.
    if (removed)
        m_removed.append(ingredient);
    else
        m_removed.removeAll(ingredient);
    Q_EMIT changed();
}

void SceltaSheetState::lower()
{
    if (m_quantity < 2)
        return;
    --m_quantity;
    Q_EMIT changed();
}

void SceltaSheetState::raise()
{
    if (m_quantity == std::numeric_limits<qint64>::max())
        return;
    ++m_quantity;
    Q_EMIT changed();
}

QUrl sceltaSheetUrl() { return moduleFile("features/comanda/SceltaSheet.qml"); }

}  // namespace qv
