#pragma once
// A hit of the site's global search.

#include <QDateTime>
#include <QString>

#include <optional>

#include "base/json.h"

namespace qv {

class SearchHit {
public:
    // "type", "title", "subtitle" and "date" texts (null counts as absent); "id" is checked as
    // text and not kept; a date that does not parse is none. Another type throws FormatError.
    static SearchHit fromJson(const Json &json);

    const QString &type() const { return m_type; }
    const QString &title() const { return m_title; }
    const std::optional<QString> &subtitle() const { return m_subtitle; }
    const std::optional<QDateTime> &date() const { return m_date; }
    // "<day> <time> · <subtitle>", either part alone, or empty for a hit with neither.
    QString secondLine() const;

    bool operator==(const SearchHit &) const = default;

private:
    QString m_type;
    QString m_title;
    std::optional<QString> m_subtitle;
    std::optional<QDateTime> m_date;
};

}  // namespace qv
