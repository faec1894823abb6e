#pragma once
// The printer sheet of the station page: one network printer's address and port, found by hand
// or by probing the local network, its paper and copies, and a test page before it is saved.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "net/lan_scan.h"
#include "printing/printer_setup.h"

namespace qv {

// Where the sheet looks for printers: the printer port of this machine's /24 network. Tests
// give a loopback base and a free port.
struct PrinterScan {
    int port = PrinterProfile::kDefaultPort;
    ScanBase base;  // none: this machine's address on the local network
};
extern const state::Provider<PrinterScan> printerScanProvider;

// The port typed in the sheet: a whole number from 1 to 65535, else the printer port 9100.
int printerPortFrom(const QString &text);

class PrinterSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the station page")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString ip READ ip WRITE setIp NOTIFY changed)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY changed)
    Q_PROPERTY(QStringList widthOptions READ widthOptions CONSTANT)
    Q_PROPERTY(int widthIndex READ widthIndex WRITE setWidthIndex NOTIFY changed)
    Q_PROPERTY(QString copiesText READ copiesText NOTIFY changed)
    Q_PROPERTY(bool canLessCopies READ canLessCopies NOTIFY changed)
    Q_PROPERTY(bool canMoreCopies READ canMoreCopies NOTIFY changed)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
    Q_PROPERTY(QString scanLabel READ scanLabel NOTIFY changed)
    Q_PROPERTY(bool testing READ testing NOTIFY changed)
    Q_PROPERTY(QString testLabel READ testLabel NOTIFY changed)
    Q_PROPERTY(bool canTest READ canTest NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
public:
    PrinterSheetState(state::Container &container, QString title, PrinterProfile profile, QObject *parent = nullptr);
    ~PrinterSheetState() override;

    QString title() const { return m_title; }
    QString ip() const { return m_ip; }
    void setIp(const QString &ip);
    QString port() const { return m_port; }
    void setPort(const QString &port);
    static QStringList widthOptions();
    int widthMm() const { return m_widthMm; }
    int widthIndex() const { return m_widthMm == 58 ? 0 : 1; }
    void setWidthIndex(int index);
    int copies() const { return m_copies; }
    QString copiesText() const;
    bool canLessCopies() const { return m_copies >= 2; }
    bool canMoreCopies() const { return m_copies <= 2; }
    bool scanning() const { return m_scanning; }
    QString scanLabel() const;
    bool testing() const { return m_testing; }
    QString testLabel() const;
    bool canSave() const { return !m_ip.trimmed().isEmpty(); }
    bool canTest() const { return !m_testing && canSave(); }
    QString message() const { return m_message; }

    // The profile the form describes, always enabled.
    PrinterProfile current() const;

    Q_INVOKABLE void lessCopies();
    Q_INVOKABLE void moreCopies();
    Q_INVOKABLE void scan();
    Q_INVOKABLE void test();
    // "Salva": the sheet closes with current().
    Q_INVOKABLE void save();
    // The sheet went away: a scan or test that ends later changes nothing.
    void close() { m_closed = true; }

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QCoro::Task<void> runScan(PrinterScan where);
    QCoro::Task<void> runTest(PrinterProfile profile);
    void setMessage(QString message);

    QPointer<state::Container> m_container;
    QString m_title;
    PrinterProfile m_profile;
    QString m_ip;
    QString m_port;
    int m_widthMm;
    int m_copies;
    bool m_scanning = false;
    bool m_testing = false;
    QString m_message;
    bool m_closed = false;
};

}  // namespace qv
