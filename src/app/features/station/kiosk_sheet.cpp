#include "features/station/kiosk_sheet.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace qv {

KioskSheetState::KioskSheetState(QList<OperativeTab> tabs, KioskConfig current, QObject *parent)
    : QObject(parent), m_tabs(std::move(tabs)), m_current(std::move(current)), m_keys(m_current.allowedKeys())
{
    m_keys.removeDuplicates();
}

QVariantList KioskSheetState::tabs() const
{
    QVariantList out;
    for (const OperativeTab &tab : m_tabs)
        out.append(QVariantMap{{QStringLiteral("key"), tab.key},
                               {QStringLiteral("label"), tab.label},
                               {QStringLiteral("icon"), tab.icon},
                               {QStringLiteral("checked"), m_keys.contains(tab.key)}});
    return out;
}

QString KioskSheetState::pinLabel() const
{
    return m_current.usable() ? QStringLiteral("Nuovo PIN (vuoto = invariato)") : QStringLiteral("PIN (4-6 cifre)");
}

void KioskSheetState::setPin(const QString &pin)
{
    if (pin == m_pin)
        return;
    m_pin = pin;
    Q_EMIT changed();
}

void KioskSheetState::setRepeat(const QString &repeat)
{
    if (repeat == m_repeat)
        return;
    m_repeat = repeat;
    Q_EMIT changed();
}

void KioskSheetState::toggle(const QString &key)
{
    if (m_keys.contains(key))
        m_keys.removeAll(key);
    else
        m_keys.append(key);
    Q_EMIT changed();
}

void KioskSheetState::save()
{
    static const QRegularExpression pinPattern(QStringLiteral("^[0-9]{4,6}$"));
    const QString pin = m_pin.trimmed();
    QString error;
    if (m_keys.isEmpty()) {
        error = QStringLiteral("Scegli almeno una sezione.");
    } else if (pin.isEmpty() && m_current.usable()) {
        m_result = KioskConfig(true, m_current.pinHash(), m_current.pinSalt(), m_current.pinLen(), m_keys);
    } else if (pinPattern.match(pin).hasMatch()) {
        if (m_repeat.trimmed() == pin)
            m_result = kioskWithPin(m_keys, pin);
        else
            error = QStringLiteral("I due PIN non coincidono.");
    } else {
        error = QStringLiteral("Il PIN deve avere 4-6 cifre.");
    }
    if (m_result) {
        Q_EMIT closeRequested();
        return;
    }
    m_error = error;
    Q_EMIT changed();
}

}  // namespace qv
