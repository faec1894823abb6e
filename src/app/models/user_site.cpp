#include "models/user_site.h"

#include "base/json.h"

namespace qv {

namespace {

// Every element must be text: a list of module keys or capabilities with anything else in it
// is a malformed answer.
QStringList siteTextList(const Json &object, std::string_view key)
{
    QStringList out;
    for (const Json &item : json::array(object, key)) {
        if (!item.is_string())
            throw FormatError(QStringLiteral("\"%1\" contiene un valore che non è testo")
                                  .arg(QLatin1String(key.data(), qsizetype(key.size()))));
        out.append(fromStd(item.get<std::string>()));
    }
    return out;
}

}  // namespace

UserSite UserSite::fromJson(const Json &json)
{
    json::requireObject(json, "sito");
    const Json &id = json::at(json, "id");
    if (!id.is_string())
        throw FormatError(QStringLiteral("sito senza \"id\" di testo"));
    UserSite s;
    s.m_id = fromStd(id.get<std::string>());
    s.m_status = json::text(json, "status");
    s.m_businessType = json::text(json, "businessType");
    s.m_role = json::text(json, "role", QStringLiteral("owner"));
    s.m_jobRole = json::text(json, "jobRole", QStringLiteral("generico"));
    s.m_capabilities = siteTextList(json, "capabilities");
    s.m_businessName = json::optText(json, "businessName");
    s.m_siteUrl = json::optText(json, "siteUrl");
    s.m_subdomainUrl = json::optText(json, "subdomainUrl");
    s.m_modules = siteTextList(json, "modules");
    return s;
}

}  // namespace qv
