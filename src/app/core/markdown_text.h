#pragma once
// The minimal markdown of server and assistant text: bullet lines, bold, italic, inline code.
// Parsed into runs here; every run is escaped before it reaches a Text item, so markup, links
// or images inside the text show as text and nothing is ever fetched. (Qt's own markdown and
// HTML readers are never given the text itself.)

#include <QList>
#include <QString>

namespace qv {

struct MdRun {
    enum Style { Plain, Bold, Italic, Code };
    Style style = Plain;
    QString text;
    bool operator==(const MdRun &o) const { return style == o.style && text == o.text; }
};

struct MdLine {
    bool bullet = false;
    QList<MdRun> runs;  // empty for an empty line
    bool operator==(const MdLine &o) const { return bullet == o.bullet && runs == o.runs; }
};

// One entry per line of `text` (split at line feeds, trailing white space removed).
QList<MdLine> parseMarkdown(const QString &text);
// The runs of one line.
QList<MdRun> parseInline(const QString &line);
// The line as markup for a QML Text in rich-text mode: every character of the runs escaped,
// spaces kept, styles as <b>, <i> and a monospace span. A bullet line carries no bullet here
// (the row draws it). Nothing in it can name an image, a link or a style sheet.
QString markupLine(const QList<MdRun> &runs);
QString escapeMarkup(const QString &text);

}  // namespace qv
