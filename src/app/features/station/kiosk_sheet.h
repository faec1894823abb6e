#pragma once
// The supervision sheet of the station page: the sections a locked workstation shows and the
// PIN that unlocks the rest. It gives back the new lock settings; the page stores them.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "features/home/home_shell.h"
#include "state/kiosk.h"

namespace qv {

class KioskSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the station page")
    // One row per feature tab: key, label, icon, checked.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(QString pinLabel READ pinLabel CONSTANT)
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY changed)
    Q_PROPERTY(QString repeat READ repeat WRITE setRepeat NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    KioskSheetState(QList<OperativeTab> tabs, KioskConfig current, QObject *parent = nullptr);

    QVariantList tabs() const;
    // In the order they were chosen; keys no longer among the tabs stay.
    QStringList keys() const { return m_keys; }
    QString pinLabel() const;
    QString pin() const { return m_pin; }
    void setPin(const QString &pin);
    QString repeat() const { return m_repeat; }
    void setRepeat(const QString &repeat);
    QString error() const { return m_error; }
    // The settings the sheet closed with.
    const std::optional<KioskConfig> &result() const { return m_result; }

    // Checking adds the key at the end, unchecking removes it.
    Q_INVOKABLE void toggle(const QString &key);
    // "Attiva supervisione": the settings when the form is valid (the sheet then closes), else
    // the reason in `error`.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QList<OperativeTab> m_tabs;
    KioskConfig m_current;
    QStringList m_keys;
    QString m_pin;
    QString m_repeat;
    QString m_error;
    std::optional<KioskConfig> m_result;
};

}  // namespace qv
