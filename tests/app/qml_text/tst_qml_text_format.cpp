// Every text item of the app's QML whose text is not a fixed string states its format. Qt's
// Text and Label default to AutoText, which draws a string that looks like markup as rich text
// and fetches the images it names; a name, a message or a search hit from outside must never
// get there. The files are read as text, found by walking the folders, so a new QML file is
// covered the day it lands.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

struct Token {
    enum Kind { Name, String, Number, Punct, Newline };
    Kind kind;
    QString text;
    int line;
};

// Comments dropped, string contents folded into one String token each.
QList<Token> tokenize(const QString &src)
{
    QList<Token> out;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = src.size();
    auto at = [&](qsizetype j) { return j < n ? src.at(j) : QChar(); };
    while (i < n) {
        const QChar c = src.at(i);
        if (c == u'\n') {
            out.append({Token::Newline, {}, line++});
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == u'/' && at(i + 1) == u'/') {
            while (i < n && src.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && at(i + 1) == u'*') {
            for (i += 2; i < n && !(src.at(i) == u'*' && at(i + 1) == u'/'); ++i)
                line += src.at(i) == u'\n';
            i += 2;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            const int start = line;
            for (++i; i < n && src.at(i) != c; ++i) {
                if (src.at(i) == u'\\')
                    ++i;
                else if (src.at(i) == u'\n')
                    ++line;
            }
            ++i;
            out.append({Token::String, {}, start});
        } else if (c.isLetter() || c == u'_' || c == u'$') {
            qsizetype j = i;
            while (j < n && (src.at(j).isLetterOrNumber() || src.at(j) == u'_' || src.at(j) == u'$'))
                ++j;
            out.append({Token::Name, src.mid(i, j - i), line});
            i = j;
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (src.at(j).isLetterOrNumber() || src.at(j) == u'.'))
                ++j;
            out.append({Token::Number, src.mid(i, j - i), line});
            i = j;
        } else if (c == u'=') {
            // "=", "==", "===", "=>" apart, so an assignment is told from a comparison.
            qsizetype j = i + 1;
            while (at(j) == u'=')
                ++j;
            if (j == i + 1 && at(j) == u'>')
                ++j;
            out.append({Token::Punct, src.mid(i, j - i), line});
            i = j;
        } else {
            out.append({Token::Punct, QString(c), line});
            ++i;
        }
    }
    return out;
}

struct QmlObject {
    QString type;  // the last part of its type name
    int line = 0;
    QString component;  // the file's or inline component's name, for their roots
    QString id;
    bool textFormat = false;
    bool textBound = false;  // `text` given by anything but one string literal
};

// A small reader of QML's structure: objects, their bindings, and what to skip (functions,
// signals, script blocks, expressions).
class Reader {
public:
    Reader(QList<Token> tokens, QString component) : t(std::move(tokens)), name(std::move(component)) {}

    QList<QmlObject> read()
    {
        while (!end()) {
            if (isName(u"import") || isName(u"pragma"))
                skipLine();
            else if (objectHeader(k) >= 0)
                object(name);
            else
                ++k;
        }
        // Text given from a script: `label.text = ...` or `label.text += ...`.
        QSet<QString> assigned;
        for (qsizetype i = 0; i + 3 < t.size(); ++i) {
            if (t[i].kind == Token::Name && isPunct(i + 1, u".") && t[i + 2].kind == Token::Name && t[i + 2].text == u"text" &&
                (isPunct(i + 3, u"=") || (i + 4 < t.size() && isPunct(i + 3, u"+") && isPunct(i + 4, u"="))))
                assigned.insert(t[i].text);
        }
        for (QmlObject &o : objects)
            o.textBound = o.textBound || (!o.id.isEmpty() && assigned.contains(o.id));
        return objects;
    }

private:
    QList<Token> t;
    QString name;
    qsizetype k = 0;
    QList<QmlObject> objects;

    bool end() const { return k >= t.size(); }
    bool isName(QStringView s, qsizetype i = -1) const
    {
        i = i < 0 ? k : i;
        return i < t.size() && t[i].kind == Token::Name && t[i].text == s;
    }
    bool isPunct(qsizetype i, QStringView s) const { return i < t.size() && t[i].kind == Token::Punct && t[i].text == s; }
    void skipLine()
    {
        while (!end() && t[k].kind != Token::Newline)
            ++k;
    }
    void skipNewlines()
    {
        while (!end() && (t[k].kind == Token::Newline || isPunct(k, u";")))
            ++k;
    }
    // Skips a balanced group starting at its opening token.
    void skipGroup()
    {
        int depth = 0;
        for (; !end(); ++k) {
            if (t[k].kind != Token::Punct)
                continue;
            if (t[k].text == u"(" || t[k].text == u"[" || t[k].text == u"{")
                ++depth;
            else if ((t[k].text == u")" || t[k].text == u"]" || t[k].text == u"}") && --depth == 0) {
                ++k;
                return;
            }
        }
    }
    // A dotted name at `i`; its end index, or -1.
    qsizetype path(qsizetype i, QString *last = nullptr) const
    {
        if (i >= t.size() || t[i].kind != Token::Name)
            return -1;
        while (isPunct(i + 1, u".") && i + 2 < t.size() && t[i + 2].kind == Token::Name)
            i += 2;
        if (last)
            *last = t[i].text;
        return i + 1;
    }
    // "Type {" or "Type on property {" at `i`: the index of its brace, or -1.
    qsizetype objectHeader(qsizetype i, QString *type = nullptr) const
    {
        QString last;
        qsizetype j = path(i, &last);
        if (j < 0 || !last.at(0).isUpper())
            return -1;
        if (isName(u"on", j) && j + 1 < t.size() && t[j + 1].kind == Token::Name)
            j += 2;
        if (!isPunct(j, u"{"))
            return -1;
        if (type)
            *type = last;
        return j;
    }

    void object(const QString &component)
    {
        QmlObject o;
        const qsizetype brace = objectHeader(k, &o.type);
        o.line = t[k].line;
        o.component = component;
        const qsizetype index = objects.size();
        objects.append(o);
        k = brace + 1;
        members(index, QString());
    }

    // The members of an object (or of a group such as `font { ... }`) up to its closing brace.
    void members(qsizetype index, const QString &prefix)
    {
        while (true) {
            skipNewlines();
            if (end())
                return;
            if (isPunct(k, u"}")) {
                ++k;
                return;
            }
            if (isName(u"component") && k + 2 < t.size() && t[k + 1].kind == Token::Name && isPunct(k + 2, u":")) {
                const QString inline_ = t[k + 1].text;
                k += 3;
                if (objectHeader(k) >= 0)
                    object(inline_);
                continue;
            }
            if (objectHeader(k) >= 0) {
                object(QString());
                continue;
            }
            if (isName(u"function") || isName(u"enum")) {
                while (!end() && !isPunct(k, u"{")) {
                    if (isPunct(k, u"("))
                        skipGroup();
                    else
                        ++k;
                }
                skipGroup();
                continue;
            }
            if (isName(u"signal")) {
                while (!end() && t[k].kind != Token::Newline && !isPunct(k, u";")) {
                    if (isPunct(k, u"("))
                        skipGroup();
                    else
                        ++k;
                }
                continue;
            }
            bool declaration = false;
            while (isName(u"default") || isName(u"required") || isName(u"readonly") || isName(u"property")) {
                if (isName(u"property")) {
                    declaration = true;
                    ++k;
                    k = std::max(path(k), k + 1);  // the type
                    if (isPunct(k, u"<")) {
                        while (!end() && !isPunct(k, u">"))
                            ++k;
                        ++k;
                    }
                    break;
                }
                ++k;
            }
            QString member;
            const qsizetype after = path(k);
            if (after < 0) {
                ++k;
                continue;
            }
            for (qsizetype i = k; i < after; ++i)
                member += t[i].text;
            k = after;
            if (isPunct(k, u"{") && !declaration) {  // a group: font { pixelSize: 12 }
                ++k;
                members(index, prefix + member + u'.');
                continue;
            }
            if (!isPunct(k, u":")) {
                skipLine();  // a declaration without a value, or something this reader skips
                continue;
            }
            ++k;
            value(index, declaration ? QString() : prefix + member);
        }
    }

    void value(qsizetype index, const QString &member)
    {
        if (objectHeader(k) >= 0) {  // contentItem: Text { ... }
            object(QString());
            return;
        }
        if (isPunct(k, u"[")) {  // a list of objects
            qsizetype i = k + 1;
            while (i < t.size() && t[i].kind == Token::Newline)
                ++i;
            if (objectHeader(i) >= 0) {
                k = i;
                while (!end()) {
                    skipNewlines();
                    if (isPunct(k, u"]")) {
                        ++k;
                        return;
                    }
                    if (isPunct(k, u","))
                        ++k;
                    else if (objectHeader(k) >= 0)
                        object(QString());
                    else
                        ++k;
                }
                return;
            }
        }
        const qsizetype first = k;
        const qsizetype count = expression();
        QmlObject &o = objects[index];
        if (member == u"text")
            o.textBound = o.textBound || !(count == 1 && t[first].kind == Token::String);
        else if (member == u"textFormat")
            o.textFormat = true;
        else if (member == u"id" && count == 1)
            o.id = t[first].text;
    }

    // Skips one binding's expression; the number of its tokens.
    qsizetype expression()
    {
        int depth = 0;
        qsizetype count = 0;
        const Token *last = nullptr;
        while (!end()) {
            const Token &token = t[k];
            if (token.kind == Token::Newline) {
                if (depth == 0 && count > 0) {
                    qsizetype next = k;
                    while (next < t.size() && t[next].kind == Token::Newline)
                        ++next;
                    // A line ending in an operator, or a next line starting with one, goes on.
                    const bool openEnd =
                        last && last->kind == Token::Punct && last->text != u")" && last->text != u"]" && last->text != u"}";
                    const bool openStart = next < t.size() && t[next].kind == Token::Punct && t[next].text != u"}";
                    if (!openEnd && !openStart)
                        return count;
                }
                ++k;
                continue;
            }
            if (token.kind == Token::Punct) {
                if (token.text == u"(" || token.text == u"[" || token.text == u"{") {
                    ++depth;
                } else if (token.text == u")" || token.text == u"]" || token.text == u"}") {
                    if (depth == 0)
                        return count;  // the object's own closing brace
                    --depth;
                } else if (token.text == u";" && depth == 0) {
                    return count;
                }
            }
            last = &token;
            ++count;
            ++k;
        }
        return count;
    }
};

// The items that draw a `text` and default to AutoText.
const QSet<QString> kTextItems{QStringLiteral("Text"), QStringLiteral("Label"), QStringLiteral("TextEdit"),
                               QStringLiteral("TextArea")};

// `files`: a file's path (as reported) and its text. The offenders as "path:line Type".
QStringList textItemsWithoutFormat(const QList<std::pair<QString, QString>> &files, int *textItems = nullptr)
{
    QHash<QString, QList<QmlObject>> objects;
    QHash<QString, QString> rootType;  // component name -> the type of its root
    for (const auto &[path, text] : files) {
        const QString component = QFileInfo(path).completeBaseName();
        const QList<QmlObject> read = Reader(tokenize(text), component).read();
        objects.insert(path, read);
        for (const QmlObject &o : read) {
            if (!o.component.isEmpty())
                rootType.insert(o.component, o.type);
        }
    }
    // Components whose root is a text item are text items themselves (QvEyebrow).
    QSet<QString> textLike = kTextItems;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = rootType.cbegin(); it != rootType.cend(); ++it) {
            if (!textLike.contains(it.key()) && textLike.contains(it.value())) {
                textLike.insert(it.key());
                grew = true;
            }
        }
    }
    QStringList offenders;
    int seen = 0;
    for (const auto &[path, text] : files) {
        Q_UNUSED(text);
        for (const QmlObject &o : objects.value(path)) {
            if (!textLike.contains(o.type))
                continue;
            ++seen;
            // A text component's root states the format for every user; a plain text item
            // states it when its text is not a fixed string. A use of a text component relies on
            // its root.
            const bool needs = !o.component.isEmpty() || (kTextItems.contains(o.type) && o.textBound);
            if (needs && !o.textFormat)
                offenders.append(QStringLiteral("%1:%2 %3").arg(path).arg(o.line).arg(o.type));
        }
    }
    if (textItems)
        *textItems = seen;
    return offenders;
}

}  // namespace

class TestQmlTextFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The reader on small files: what it must catch and what it must let through.
    void readerFindsTheUnstatedOnes_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QStringList>("offenders");
        // Every row also has Eyebrow.qml, a text component that states its format.
        QTest::newRow("bound text") << "Item {\n  Text { text: root.name }\n}\n" << QStringList{"Probe.qml:2 Text"};
        QTest::newRow("stated") << "Item {\n  Text { text: root.name; textFormat: Text.PlainText }\n}\n" << QStringList{};
        QTest::newRow("fixed string") << "Item {\n  Label {\n    text: \"Salva }\"\n  }\n}\n" << QStringList{};
        QTest::newRow("string joined on the next line")
            << "Item {\n  Text {\n    text: \"Chiamata da \"\n      + root.caller\n  }\n}\n"
            << QStringList{"Probe.qml:2 Text"};
        QTest::newRow("ternary over lines")
            << "Item {\n  Text {\n    text: root.a\n        ? \"x\"\n        : \"y\"\n    color: \"red\"\n  }\n}\n"
            << QStringList{"Probe.qml:2 Text"};
        QTest::newRow("as a control's content and a delegate")
            << "Button {\n  contentItem: Text { text: parent.text }\n  Repeater { delegate: Label { text: modelData } }\n}\n"
            << QStringList{"Probe.qml:2 Text", "Probe.qml:3 Label"};
        QTest::newRow("text set from a script")
            << "Item {\n  function show(m) { label.text = m }\n  Text { id: label; text: \"\" }\n}\n"
            << QStringList{"Probe.qml:3 Text"};
        QTest::newRow("a comparison is no assignment")
            << "Item {\n  visible: label.text == \"\"\n  Text { id: label; text: \"\" }\n}\n"
            << QStringList{};
        QTest::newRow("a text component without its format") << "Text {\n  color: \"red\"\n}\n"
                                                             << QStringList{"Probe.qml:1 Text"};
        QTest::newRow("an inline text component")
            << "Item {\n  component Caption: Text { font.pixelSize: 12 }\n  Caption { text: root.name }\n}\n"
            << QStringList{"Probe.qml:2 Text"};
        QTest::newRow("a text component's use relies on it") << "Column {\n  Eyebrow { text: root.name }\n}\n" << QStringList{};
        QTest::newRow("inside a component, a list and a value source")
            << "Item {\n  property Component row: Component { Text { text: modelData } }\n"
               "  states: [\n    State { name: \"a\" },\n    State { Text { text: x } }\n  ]\n"
               "  NumberAnimation on x { }\n  Text { text: y }\n}\n"
            << QStringList{"Probe.qml:2 Text", "Probe.qml:5 Text", "Probe.qml:8 Text"};
        QTest::newRow("functions, groups, literals and handlers are no objects")
            << "Item {\n  function top(): Item { if (a) { return { text: b } } return null }\n"
               "  font { family: \"x\" }\n  model: [{ icon: \"a\", text: b }]\n"
               "  onClicked: { const o = { text: 1 }; }\n  signal picked(string id)\n"
               "  Text { text: z }\n}\n"
            << QStringList{"Probe.qml:7 Text"};
        QTest::newRow("comments and strings hide braces")
            << "Item {\n  // Text { text: a }\n  /* Text {\n text: b } */\n  Text { text: \"{ a: b\" }\n  Text { text: c }\n}\n"
            << QStringList{"Probe.qml:6 Text"};
    }
    void readerFindsTheUnstatedOnes()
    {
        QFETCH(QString, qml);
        QFETCH(QStringList, offenders);
        const QList<std::pair<QString, QString>> files{
            {QStringLiteral("Probe.qml"), QStringLiteral("import QtQuick\n") + qml},
            {QStringLiteral("Eyebrow.qml"), QStringLiteral("import QtQuick\nText { textFormat: Text.PlainText }\n")}};
        // The import line shifts the probe's lines by one.
        QStringList expected;
        for (const QString &o : std::as_const(offenders)) {
            const qsizetype colon = o.indexOf(u':');
            const qsizetype space = o.indexOf(u' ');
            expected.append(o.left(colon + 1) + QString::number(o.mid(colon + 1, space - colon - 1).toInt() + 1) + o.mid(space));
        }
        QCOMPARE(textItemsWithoutFormat(files), expected);
    }

    // The app's module and the picture tool's scenes.
    void everyBoundTextStatesItsFormat()
    {
        const QDir source(QStringLiteral(QUORVEL_SOURCE_DIR));
        QList<std::pair<QString, QString>> files;
        for (const char *folder : {"src/app", "tools/shots"}) {
            QDirIterator it(source.filePath(QLatin1String(folder)), {QStringLiteral("*.qml")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                QFile f(file);
                QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
                files.append({source.relativeFilePath(file), QString::fromUtf8(f.readAll())});
            }
        }
        std::sort(files.begin(), files.end());
        QVERIFY(std::any_of(files.cbegin(), files.cend(), [](const auto &f) { return f.first == u"src/app/RootPage.qml"; }));
        int textItems = 0;
        const QStringList offenders = textItemsWithoutFormat(files, &textItems);
        QVERIFY(textItems > 0);  // the walk found the files and the reader their items
        // One line each: Qt Test cuts a long failure message short.
        for (const QString &o : offenders)
            qInfo().noquote() << "no textFormat (Text.PlainText for any text from outside):" << o;
        QVERIFY2(offenders.isEmpty(), qPrintable(QStringLiteral("%1 text items state no format").arg(offenders.size())));
    }
};

QTEST_GUILESS_MAIN(TestQmlTextFormat)
#include "tst_qml_text_format.moc"
