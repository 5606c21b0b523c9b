#include "sqlparser.h"

#include <QStringList>

#include <array>

namespace auxui {

namespace {

enum Clause { None = -1, Select, From, Where, Having, GroupBy, OrderBy, Into, ClauseCount };

/// The words of a statement: outside quotes, line breaks and tabs are blanks, ";" goes, and each
/// ",", "(" and ")" stands alone, all in upper case; a quoted literal is one word as written
/// (an unclosed one runs to the end of the text).
QStringList words(const QString &text)
{
    QStringList out;
    QString word;
    // A word holding a literal is never cut: cut, the literal would lose its value's end and its
    // closing quote.
    bool literal = false;
    const auto flush = [&] {
        if (!word.isEmpty()) out << (literal ? word : word.left(sqlparser::kMaxWord));
        word.clear();
        literal = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            qsizetype end = text.indexOf(ch, i + 1);
            // A doubled quote inside the literal is part of it.
            while (end >= 0 && end + 1 < text.size() && text[end + 1] == ch) end = text.indexOf(ch, end + 2);
            if (end < 0) end = text.size() - 1;
            word += text.mid(i, end - i + 1);
            literal = true;
            i = end;
            continue;
        }
        if (ch == QLatin1Char(';')) continue;
        if (ch.isSpace()) {
            flush();
            continue;
        }
        if (ch == QLatin1Char(',') || ch == QLatin1Char('(') || ch == QLatin1Char(')')) {
            flush();
            out << QString(ch);
            continue;
        }
        word += ch.toUpper();
    }
    flush();
    return out;
}

Clause keywordClause(const QString &w)
{
    if (w == QLatin1String("SELECT")) return Select;
    if (w == QLatin1String("FROM")) return From;
    if (w == QLatin1String("WHERE")) return Where;
    if (w == QLatin1String("HAVING")) return Having;
    if (w == QLatin1String("ORDER")) return OrderBy;
    if (w == QLatin1String("GROUP")) return GroupBy;
    if (w == QLatin1String("INTO")) return Into;
    return None;
}

bool droppedAtTop(const QString &w)
{
    return w == QLatin1String("BY") || (keywordClause(w) != None && w != QLatin1String("SELECT"));
}

} // namespace

void sqlparser::setCselectincommand(const QString &text)
{
    selectparser(text);
    command_ = text;
}

void sqlparser::selectparser(const std::optional<QString> &text)
{
    const QString source = text ? *text : command_;
    if (!text && source.isEmpty()) return;
    std::array<QString, ClauseCount> clauses;
    int open = 0;
    int close = 0;
    int selects = 0;
    Clause current = None;
    const QStringList list = words(source);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &w = list[i];
        if (w == QLatin1String("(")) ++open;
        else if (w == QLatin1String(")")) ++close;
        else if (w == QLatin1String("SELECT")) ++selects;
        int level = selects;
        if (open == close) {
            selects = 1;
            level = 1;
        }
        if (level == 1) {
            if (const Clause k = keywordClause(w); k != None) current = k;
        }
        if (i == 0 || current == None) continue;
        if (level == 1 && droppedAtTop(w)) continue;
        clauses[std::size_t(current)] += w + QLatin1Char(' ');
    }
    cselect = clauses[Select];
    cfrom = clauses[From];
    cwhere = clauses[Where];
    chaving = clauses[Having];
    cgroupby = clauses[GroupBy];
    corderby = clauses[OrderBy];
    cinto = clauses[Into];
}

QString sqlparser::newselectcommand() const
{
    QString out;
    const auto part = [&out](const char *keyword, const QString &text) {
        if (!text.isEmpty()) out += QLatin1String(keyword) + text;
    };
    part("SELECT ", cselect);
    part(" FROM ", cfrom);
    part(" WHERE ", cwhere);
    part(" GROUP BY ", cgroupby);
    part(" HAVING ", chaving);
    part(" ORDER BY ", corderby);
    part(" INTO ", cinto);
    return out;
}

} // namespace auxui
