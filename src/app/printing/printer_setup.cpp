#include "printing/printer_setup.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

int readPort(const Json &object)
{
    const auto port = json::optNumber(object, "port");
    if (!port || !std::isfinite(*port))
        return PrinterProfile::kDefaultPort;
    const double whole = std::trunc(*port);
    // Outside the range of TCP ports (1e300 among them) nothing could be reached.
    if (whole < 1 || whole > 65535)
        return PrinterProfile::kDefaultPort;
    return int(whole);
}

int readWidth(const Json &object)
{
    const auto width = json::optNumber(object, "widthMm");
    return width && std::isfinite(*width) && std::trunc(*width) == 58 ? 58 : 80;
}

int readCopies(const Json &object)
{
    const auto copies = json::optNumber(object, "copies");
    if (!copies || std::isnan(*copies))
        return 1;
    return int(std::clamp(std::trunc(*copies), 1.0, 3.0));
}

}  // namespace

PrinterProfile::PrinterProfile(bool enabled, QString ip, int port, int widthMm, int copies)
    : m_enabled(enabled), m_ip(std::move(ip)), m_port(port), m_widthMm(widthMm), m_copies(copies)
{}

PrinterProfile PrinterProfile::copyWith(bool enabled, std::optional<QString> ip, std::optional<int> port,
                                        std::optional<int> widthMm, std::optional<int> copies) const
{
    PrinterProfile p = *this;
    p.m_enabled = enabled;
    if (ip)
        p.m_ip = std::move(*ip);
    if (port)
        p.m_port = *port;
    if (widthMm)
        p.m_widthMm = *widthMm;
    if (copies)
        p.m_copies = *copies;
    return p;
}

Json PrinterProfile::toJson() const
{
    Json j = Json::object();
    j["enabled"] = m_enabled;
    j["ip"] = toStd(m_ip);
    j["port"] = m_port;
    j["widthMm"] = m_widthMm;
    j["copies"] = m_copies;
    return j;
}

PrinterProfile PrinterProfile::fromJson(const Json &json)
{
    json::requireObject(json, "stampante");
    PrinterProfile p;
    p.m_enabled = json::flag(json, "enabled");
    p.m_ip = json::text(json, "ip");
    p.m_port = readPort(json);
    p.m_widthMm = readWidth(json);
    p.m_copies = readCopies(json);
    return p;
}

PrintersSetup::PrintersSetup(Departments departments, PrinterProfile receipt, QString header, std::optional<QString> logoB64)
    : m_departments(std::move(departments)),
      m_receipt(std::move(receipt)),
      m_header(std::move(header)),
      m_logoB64(std::move(logoB64))
{}

const PrinterProfile *PrintersSetup::department(const QString &departmentId) const
{
    for (const auto &entry : m_departments)
        if (entry.first == departmentId)
            return &entry.second;
    return nullptr;
}

bool PrintersSetup::anyDepartmentUsable() const
{
    return std::any_of(m_departments.begin(), m_departments.end(), [](const auto &entry) { return entry.second.usable(); });
}

PrintersSetup PrintersSetup::copyWith(std::optional<Departments> departments, std::optional<PrinterProfile> receipt,
                                      std::optional<QString> header, const std::function<std::optional<QString>()> &logoB64) const
{
    PrintersSetup s = *this;
    if (departments)
        s.m_departments = std::move(*departments);
    if (receipt)
        s.m_receipt = std::move(*receipt);
    if (header)
        s.m_header = std::move(*header);
    if (logoB64)
        s.m_logoB64 = logoB64();
    return s;
}

Json PrintersSetup::toJson() const
{
    Json departments = Json::object();
    for (const auto &[id, profile] : m_departments)
        departments[toStd(id)] = profile.toJson();
    Json j = Json::object();
    j["departments"] = std::move(departments);
    j["receipt"] = m_receipt.toJson();
    j["header"] = toStd(m_header);
    if (m_logoB64)
        j["logoB64"] = toStd(*m_logoB64);
    return j;
}

PrintersSetup PrintersSetup::fromJson(const Json &json)
{
    PrintersSetup s;
    if (!json.is_object())
        return s;
    for (const auto &[id, profile] : json::object(json, "departments").items()) {
        if (!profile.is_object())
            throw FormatError(QStringLiteral("stampante del reparto %1: atteso un oggetto").arg(fromStd(id)));
        s.m_departments.append({fromStd(id), PrinterProfile::fromJson(profile)});
    }
    s.m_receipt = PrinterProfile::fromJson(json::object(json, "receipt"));
    s.m_header = json::text(json, "header");
    s.m_logoB64 = json::optText(json, "logoB64");
    return s;
}

}  // namespace qv
