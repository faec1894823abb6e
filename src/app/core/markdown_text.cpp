#include "markdown_text.h"

#include <QRegularExpression>

namespace qv {

namespace {

const QRegularExpression &bulletPattern()
{
    // Unicode white space, like the trimming of line ends (a no-break space counts too).
    static const QRegularExpression re(QStringLiteral("^\\s*[-*]\\s+(.*)$"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Tried in this order at each position; the leftmost match wins, shortest inside.
const QRegularExpression &inlinePattern()
{
    static const QRegularExpression re(QStringLiteral("\\*\\*(.+?)\\*\\*|__(.+?)__|\\*(.+?)\\*|_(.+?)_|`(.+?)`"));
    return re;
}

QString trimEnd(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

}  // namespace

QList<MdRun> parseInline(const QString &line)
{
    static const MdRun::Style styles[] = {MdRun::Bold, MdRun::Bold, MdRun::Italic, MdRun::Italic, MdRun::Code};
    QList<MdRun> runs;
    qsizetype pos = 0;
    auto it = inlinePattern().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > pos)
            runs.append({MdRun::Plain, line.mid(pos, m.capturedStart() - pos)});
        for (int group = 1; group <= 5; ++group) {
            if (m.capturedStart(group) >= 0) {
                runs.append({styles[group - 1], m.captured(group)});
                break;
            }
        }
        pos = m.capturedEnd();
    }
    if (pos < line.size())
        runs.append({MdRun::Plain, line.mid(pos)});
    return runs;
}

QList<MdLine> parseMarkdown(const QString &text)
{
    QList<MdLine> lines;
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : raw) {
        const QString line = trimEnd(rawLine);
        const QRegularExpressionMatch bullet = bulletPattern().match(line);
        if (bullet.hasMatch())
            lines.append({true, parseInline(bullet.captured(1))});
        else
            lines.append({false, parseInline(line)});
    }
    return lines;
}

QString escapeMarkup(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString markupLine(const QList<MdRun> &runs)
{
    // Only these tags ever reach the Text item: every character of the input is escaped.
    QString out = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const MdRun &run : runs) {
        const QString text = escapeMarkup(run.text);
        switch (run.style) {
        case MdRun::Plain: out += text; break;
        case MdRun::Bold: out += QLatin1String("<b>") + text + QLatin1String("</b>"); break;
        case MdRun::Italic: out += QLatin1String("<i>") + text + QLatin1String("</i>"); break;
        case MdRun::Code:
            out +=
                QLatin1String("<span style=\"font-family:monospace; letter-spacing:-0.2px\">") + text + QLatin1String("</span>");
            break;
        }
    }
    out += QLatin1String("</span>");
    return out;
}

}  // namespace qv
