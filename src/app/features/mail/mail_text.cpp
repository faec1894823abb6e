#include "mail_text.h"

#include "core/markdown_text.h"

namespace qv {

namespace {

bool startsAtCi(const QString &s, qsizetype at, QLatin1String word)
{
    return at + word.size() <= s.size() && QStringView(s).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Drops every "<style…</style>" and "<script…</script>", each up to the nearest closing tag of
// its own element. The position of the next closing tag is remembered, so a body of unclosed
// openers is searched once, not once per opener.
QString dropStyleAndScript(const QString &in)
{
    struct Element {
        QLatin1String open;
        QLatin1String close;
        qsizetype searchedFrom = -1;  // where the last search for `close` started
        qsizetype found = -1;         // its answer (-1: none after searchedFrom)
    };
    Element elements[] = {{QLatin1String("<style"), QLatin1String("</style>")},
                          {QLatin1String("<script"), QLatin1String("</script>")}};
    QString out;
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        const qsizetype lt = in.indexOf(QLatin1Char('<'), i);
        if (lt < 0)
            break;
        qsizetype end = -1;
        for (Element &e : elements) {
            if (!startsAtCi(in, lt, e.open))
                continue;
            const qsizetype from = lt + e.open.size();
            const bool known = e.searchedFrom >= 0 && e.searchedFrom <= from && (e.found < 0 || e.found >= from);
            if (!known) {
                e.searchedFrom = from;
                e.found = in.indexOf(e.close, from, Qt::CaseInsensitive);
            }
            if (e.found >= 0) {
                end = e.found + e.close.size();
                break;
            }
        }
        if (end < 0) {
            out += QStringView(in).mid(i, lt + 1 - i);
            i = lt + 1;
        } else {
            out += QStringView(in).mid(i, lt - i);
            i = end;
        }
    }
    if (i < in.size())
        out += QStringView(in).mid(i);
    return out;
}

// "<br>", "<br/>", "<br />" in any case, and the closing tags of paragraphs, blocks, table rows,
// list items and headings, become line breaks (one pass: neither can make the other).
QString breakLines(const QString &in)
{
    static const QLatin1String closers[] = {QLatin1String("</p>"), QLatin1String("</div>"), QLatin1String("</tr>"),
                                            QLatin1String("</li>")};
    QString out;
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        const qsizetype lt = in.indexOf(QLatin1Char('<'), i);
        if (lt < 0)
            break;
        out += QStringView(in).mid(i, lt - i);
        i = lt;
        qsizetype end = -1;
        if (startsAtCi(in, i, QLatin1String("<br"))) {
            qsizetype j = i + 3;
            while (j < in.size() && in.at(j).isSpace())
                ++j;
            if (j < in.size() && in.at(j) == QLatin1Char('/'))
                ++j;
            if (j < in.size() && in.at(j) == QLatin1Char('>'))
                end = j + 1;
        }
        for (const QLatin1String &word : closers)
            if (end < 0 && startsAtCi(in, i, word))
                end = i + word.size();
        if (end < 0 && startsAtCi(in, i, QLatin1String("</h")) && i + 4 < in.size() && in.at(i + 3) >= QLatin1Char('1') &&
            in.at(i + 3) <= QLatin1Char('6') && in.at(i + 4) == QLatin1Char('>'))
            end = i + 5;
        if (end < 0) {
            out += in.at(i);
            ++i;
        } else {
            out += QLatin1Char('\n');
            i = end;
        }
    }
    if (i < in.size())
        out += QStringView(in).mid(i);
    return out;
}

// Every tag left goes: "<", one or more characters that are not ">", then ">".
QString dropTags(const QString &in)
{
    QString out;
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        const qsizetype lt = in.indexOf(QLatin1Char('<'), i);
        if (lt < 0)
            break;
        out += QStringView(in).mid(i, lt - i);
        const qsizetype gt = in.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0) {
            // No ">" after it: no tag is left anywhere.
            i = lt;
            break;
        }
        if (gt == lt + 1) {
            out += QLatin1Char('<');
            i = lt + 1;
        } else {
            i = gt + 1;
        }
    }
    if (i < in.size())
        out += QStringView(in).mid(i);
    return out;
}

QString squeezeLineBreaks(const QString &in)
{
    QString out;
    out.reserve(in.size());
    qsizetype run = 0;
    for (const QChar c : in) {
        if (c == QLatin1Char('\n')) {
            if (++run <= 2)
                out += c;
        } else {
            run = 0;
            out += c;
        }
    }
    return out;
}

bool endsLink(QChar c)
{
    return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`');
}

bool trailingPunctuation(QChar c) { return QStringView(u".,;:!?)]").contains(c); }

}  // namespace

QString mailHtmlToText(const QString &html)
{
    QString s = dropTags(breakLines(dropStyleAndScript(html)));
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return squeezeLineBreaks(s).trimmed();
}

QString mailBodyText(const std::optional<QString> &text, const std::optional<QString> &html)
{
    if (text) {
        const QString trimmed = text->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return mailHtmlToText(html.value_or(QString()));
}

QList<MailRun> linkifyMail(const QString &text)
{
    static const QLatin1String starts[] = {QLatin1String("http://"), QLatin1String("https://"), QLatin1String("www.")};
    QList<MailRun> runs;
    QString plain;
    auto flushPlain = [&] {
        if (!plain.isEmpty())
            runs.append({plain, false});
        plain.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype prefix = 0;
        for (const QLatin1String &s : starts)
            if (QStringView(text).mid(i).startsWith(s)) {
                prefix = s.size();
                break;
            }
        if (prefix == 0 || i + prefix >= text.size() || endsLink(text.at(i + prefix))) {
            plain += text.at(i);
            ++i;
            continue;
        }
        qsizetype end = i + prefix;
        while (end < text.size() && !endsLink(text.at(end)))
            ++end;
        qsizetype cut = end;
        while (cut > i + prefix && trailingPunctuation(text.at(cut - 1)))
            --cut;
        if (cut == i + prefix) {
            // Nothing but punctuation after the prefix ("http://."): no address to open.
            plain += QStringView(text).mid(i, end - i);
        } else {
            flushPlain();
            runs.append({text.mid(i, cut - i), true});
            plain += QStringView(text).mid(cut, end - cut);
        }
        i = end;
    }
    flushPlain();
    return runs;
}

QString mailLinkAddress(const QString &link)
{
    return link.startsWith(QLatin1String("http")) ? link : QStringLiteral("https://") + link;
}

QString mailRunsMarkup(const QList<MailRun> &runs, const QString &linkColor)
{
    // Only these tags reach the item: every character of the text is escaped.
    QString out = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    int index = 0;
    for (const MailRun &run : runs) {
        const QString escaped = escapeMarkup(run.text);
        if (run.link)
            out += QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>").arg(index++).arg(escapeMarkup(linkColor), escaped);
        else
            out += escaped;
    }
    return out + QStringLiteral("</span>");
}

}  // namespace qv
