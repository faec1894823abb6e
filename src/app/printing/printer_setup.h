#pragma once
// The printer setup of one site on this device: a network printer per kitchen department,
// the receipt printer, and the pre-bill's header and logo. Stored as the site's blob "printers".

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

#include "base/json.h"

namespace qv {

// One network receipt printer.
class PrinterProfile {
    Q_GADGET
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(QString ip READ ip CONSTANT)
    Q_PROPERTY(int port READ port CONSTANT)
    Q_PROPERTY(int widthMm READ widthMm CONSTANT)
    Q_PROPERTY(int copies READ copies CONSTANT)
    Q_PROPERTY(bool usable READ usable CONSTANT)
public:
    static constexpr int kDefaultPort = 9100;

    PrinterProfile() = default;
    PrinterProfile(bool enabled, QString ip, int port = kDefaultPort, int widthMm = 80, int copies = 1);

    bool enabled() const { return m_enabled; }
    const QString &ip() const { return m_ip; }  // an IPv4 address or a host name
    int port() const { return m_port; }
    int widthMm() const { return m_widthMm; }  // 58 or 80
    int copies() const { return m_copies; }    // 1 to 3

    // Enabled with an address: the only kind ever printed to, the test page aside.
    bool usable() const { return m_enabled && !m_ip.isEmpty(); }

    PrinterProfile copyWith(bool enabled, std::optional<QString> ip = {}, std::optional<int> port = {},
                            std::optional<int> widthMm = {}, std::optional<int> copies = {}) const;

    // {"enabled", "ip", "port", "widthMm", "copies"} in this order.
    Json toJson() const;
    // Missing or null keys read as their defaults; a port outside 1-65535 or not finite reads
    // as 9100, a width other than 58 as 80, copies are kept within 1 to 3. A value of the wrong
    // JSON type throws FormatError.
    static PrinterProfile fromJson(const Json &json);

    bool operator==(const PrinterProfile &other) const = default;

private:
    bool m_enabled = false;
    QString m_ip;
    int m_port = kDefaultPort;
    int m_widthMm = 80;
    int m_copies = 1;
};

class PrintersSetup {
public:
    // Department id -> printer, in stored order; the id "" serves tickets without a department.
    using Departments = QList<QPair<QString, PrinterProfile>>;

    PrintersSetup() = default;
    PrintersSetup(Departments departments, PrinterProfile receipt, QString header = {},
                  std::optional<QString> logoB64 = std::nullopt);

    const Departments &departments() const { return m_departments; }
    const PrinterProfile &receipt() const { return m_receipt; }
    const QString &header() const { return m_header; }  // lines separated by "\n"
    const std::optional<QString> &logoB64() const { return m_logoB64; }

    // The profile stored under the department id; none when there is no such entry.
    const PrinterProfile *department(const QString &departmentId) const;
    bool anyDepartmentUsable() const;

    // The logo is given as a function so that it can also be set to none.
    PrintersSetup copyWith(std::optional<Departments> departments = {}, std::optional<PrinterProfile> receipt = {},
                           std::optional<QString> header = {}, const std::function<std::optional<QString>()> &logoB64 = {}) const;

    // {"departments", "receipt", "header", "logoB64"}; the logo only when one is set.
    Json toJson() const;
    // A value that is not a JSON object reads as the default setup; inside one, a value of the
    // wrong type throws FormatError.
    static PrintersSetup fromJson(const Json &json);

    bool operator==(const PrintersSetup &other) const = default;

private:
    Departments m_departments;
    PrinterProfile m_receipt;
    QString m_header;
    std::optional<QString> m_logoB64;
};

}  // namespace qv
