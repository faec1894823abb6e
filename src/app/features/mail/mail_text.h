#pragma once
// A message's body as plain text: an HTML part reduced by a fixed chain of replacements (each
// a single pass, so a hostile body costs linear time), and the text split into plain runs and
// web addresses.

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The text part trimmed when it is not blank, else the HTML part reduced to text.
QString mailBodyText(const std::optional<QString> &text, const std::optional<QString> &html);
// The HTML reduced to text: style and script elements dropped with their content, line-break
// tags and the closing tags of blocks made line breaks, every other tag dropped, five entities
// decoded ("&amp;" before "&lt;" and "&gt;"), runs of three or more line breaks made two, trimmed.
QString mailHtmlToText(const QString &html);

struct MailRun {
    QString text;
    bool link = false;
    bool operator==(const MailRun &o) const { return text == o.text && link == o.link; }
};

// Plain runs and links: a link starts with "http://", "https://" or "www." and runs to white
// space or a quote; closing punctuation at its end follows it as plain text.
QList<MailRun> linkifyMail(const QString &text);
// What a link opens: "https://" in front unless it starts with "http".
QString mailLinkAddress(const QString &link);
// The runs as markup for a rich-text item: every run escaped, each link an anchor whose target
// is its index among the links.
QString mailRunsMarkup(const QList<MailRun> &runs, const QString &linkColor);

}  // namespace qv
