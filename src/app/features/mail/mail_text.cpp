#include "mail_text.h"

#include "core/markdown_text.h"

namespace qv {

namespace {

bool startsAtCi(const QString &s, qsizetype at, QLatin1String word)
{
    return at + word.size() <= s.size() && QStringView(s).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Copies `in`, handing each "<" to `at(lt, replacement)`: it answers where its match ends (and
// sets what stands in for it), or -1 to keep the "<" as text and go on after it.
template<typename At>
QString rewriteTags(const QString &in, At at)
{
    QString out;
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        const qsizetype lt = in.indexOf(QLatin1Char('<'), i);
        if (lt < 0)
            break;
        out += QStringView(in).mid(i, lt - i);
        QLatin1String replacement;
        const qsizetype end = at(lt, replacement);
        if (end < 0) {
            out += QLatin1Char('<');
            i = lt + 1;
        } else {
            out += replacement;
            i = end;
        }
    }
    if (i < in.size())
        out += QStringView(in).mid(i);
    return out;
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
    return rewriteTags(in, [&](qsizetype lt, QLatin1String &) -> qsizetype {
        for (Element &e : elements) {
            if (!startsAtCi(in, lt, e.open))
                continue;
            const qsizetype from = lt + e.open.size();
            const bool known = e.searchedFrom >= 0 && e.searchedFrom <= from && (e.found < 0 || e.found >= from);
            if (!known) {
                e.searchedFrom = from;
                e.found = in.indexOf(e.close, from, Qt::CaseInsensitive);
            }
            if (e.found >= 0)
                return e.found + e.close.size();
        }
        return -1;
    });
}

// "<br>", "<br/>", "<br />" in any case, and the closing tags of paragraphs, blocks, table rows,
// list items and headings, become line breaks (one pass: neither can make the other).
QString breakLines(const QString &in)
{
    static const QLatin1String closers[] = {QLatin1String("</p>"), QLatin1String("</div>"), QLatin1String("</tr>"),
                                            QLatin1String("</li>")};
    return rewriteTags(in, [&](qsizetype i, QLatin1String &replacement) -> qsizetype {
        replacement = QLatin1String("\n");
        if (startsAtCi(in, i, QLatin1String("<br"))) {
            qsizetype j = i + 3;
            while (j < in.size() && in.at(j).isSpace())
                ++j;
            if (j < in.size() && in.at(j) == QLatin1Char('/'))
                ++j;
            if (j < in.size() && in.at(j) == QLatin1Char('>'))
                return j + 1;
        }
        for (const QLatin1String &word : closers)
            if (startsAtCi(in, i, word))
                return i + word.size();
        if (startsAtCi(in, i, QLatin1String("</h")) && i + 4 < in.size() && in.at(i + 3) >= QLatin1Char('1') &&
            in.at(i + 3) <= QLatin1Char('6') && in.at(i + 4) == QLatin1Char('>'))
            return i + 5;
        return -1;
    });
}

// Every tag left goes: "<", one or more characters that are not ">", then ">". The next ">" is
// remembered, so a body of lone "<" is searched once.
QString dropTags(const QString &in)
{
    qsizetype gt = -2;
    return rewriteTags(in, [&](qsizetype lt, QLatin1String &) -> qsizetype {
        if (gt != -1 && gt <= lt)
            gt = in.indexOf(QLatin1Char('>'), lt + 1);
        return gt > lt + 1 ? gt + 1 : -1;
    });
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
