#include "sqltext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <array>
#include <vector>

namespace base {

namespace {

using engine::Dialect;

constexpr QChar kProtectedBlank(0xE000);
const QString kOddQuotes = QStringLiteral(" Greška neparan broj navodnika !");

bool isQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

/// A piece of SQL text: either outside quoted literals, or one literal with its quotes.
struct Run {
    QString text;
    bool quoted = false;
};

/// Splits a text into runs outside and inside quoted literals; `open` tells whether the last
/// literal is left unclosed.
std::vector<Run> splitQuoted(const QString &text, bool *open = nullptr)
{
    std::vector<Run> runs;
    Run current;
    QChar quote;
    for (QChar c : text) {
        if (!current.quoted && isQuote(c)) {
            if (!current.text.isEmpty()) runs.push_back(current);
            current = Run{QString(c), true};
            quote = c;
        } else if (current.quoted && c == quote) {
            current.text += c;
            runs.push_back(current);
            current = Run{};
        } else {
            current.text += c;
        }
    }
    if (open) *open = current.quoted;
    if (!current.text.isEmpty()) runs.push_back(current);
    return runs;
}

/// Applies `f` to the parts of a text outside quoted literals.
template <class F> QString mapOutsideQuotes(const QString &text, F f)
{
    QString out;
    out.reserve(text.size());
    for (const Run &r : splitQuoted(text)) out += r.quoted ? r.text : f(r.text);
    return out;
}

QString upperOutsideQuotes(const QString &text)
{
    return mapOutsideQuotes(text, [](const QString &s) { return s.toUpper(); });
}

QString flattenControls(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c == QLatin1Char(';') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return out;
}

QString replaceAll(QString s, const QRegularExpression &re, const QString &with)
{
    s.replace(re, with);
    return s;
}

const QRegularExpression &nvlCall()
{
    static const QRegularExpression re(QStringLiteral("\\bNVL\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    return re;
}

/// {^yyyy-mm-dd} and {^yyyy-mm-dd hh:mm[:ss]} become quoted ISO texts.
QString dateLiterals(const QString &s)
{
    static const QRegularExpression re(
        QStringLiteral(R"(\{\^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T,]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*\})"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        auto two = [&](int i) { return m.captured(i).rightJustified(2, QLatin1Char('0')); };
        QString lit = m.captured(1) + QLatin1Char('-') + two(2) + QLatin1Char('-') + two(3);
        if (m.capturedLength(4) > 0)
            lit += QLatin1Char(' ') + two(4) + QLatin1Char(':') + two(5) + QLatin1Char(':')
                   + (m.capturedLength(6) > 0 ? two(6) : QStringLiteral("00"));
        out += QLatin1Char('\'') + lit + QLatin1Char('\'');
        last = m.capturedEnd();
    }
    return out + s.mid(last);
}

QString sqliteForms(const QString &s)
{
    static const QRegularExpression logical(QStringLiteral("(?<!\\w)\\.([TF])\\.(?!\\w)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out = replaceAll(s, nvlCall(), QStringLiteral("IFNULL("));
    out.replace(QLatin1String("=="), QLatin1String("="));
    QString result;
    qsizetype last = 0;
    auto it = logical.globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        result += out.mid(last, m.capturedStart() - last);
        result += m.captured(1).toUpper() == QLatin1String("T") ? QLatin1Char('1') : QLatin1Char('0');
        last = m.capturedEnd();
    }
    return dateLiterals(result + out.mid(last));
}

QString sqlServerForms(const QString &s)
{
    static const QRegularExpression substr(QStringLiteral("\\bSUBSTR\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    QString out = s;
    out.replace(QLatin1String("||"), QLatin1String("+"));
    out = replaceAll(out, nvlCall(), QStringLiteral("ISNULL("));
    return replaceAll(out, substr, QStringLiteral("SUBSTRING("));
}

QString otherOdbcForms(const QString &s)
{
    QString out = s;
    out.replace(QLatin1String("||"), QLatin1String("+"));
    out.replace(QLatin1String("SUBSTRING("), QLatin1String("SUBSTR("));
    return out;
}

/// Moves every "SELECT [DISTINCT|ALL] TOP n" limit to a "LIMIT n" at the end of that SELECT:
/// before the parenthesis that closes a sub-select, or at the end of the text.
QString topToLimit(const QString &text)
{
    static const QRegularExpression top(
        QStringLiteral(R"(\s+((?:(?:DISTINCT|ALL)\s+)?)TOP\s+(\d+)\b(?!\s*PERCENT)\s*)"),
        QRegularExpression::CaseInsensitiveOption);
    struct Pending {
        int depth;
        QString count;
    };
    std::vector<Pending> pending;
    QString out;
    int depth = 0;
    auto closeLimit = [&]() {
        while (out.endsWith(QLatin1Char(' '))) out.chop(1);
        out += QStringLiteral(" LIMIT ") + pending.back().count;
        pending.pop_back();
    };
    for (const Run &r : splitQuoted(text)) {
        if (r.quoted) {
            out += r.text;
            continue;
        }
        const QString &s = r.text;
        for (qsizetype i = 0; i < s.size();) {
            const QChar c = s.at(i);
            if (c == QLatin1Char('(')) ++depth;
            if (c == QLatin1Char(')')) {
                while (!pending.empty() && pending.back().depth == depth) closeLimit();
                --depth;
            }
            const bool wordStart = (i == 0 ? out.isEmpty() || !isWordChar(out.back()) : !isWordChar(s.at(i - 1)));
            if (wordStart && s.mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
                && (i + 6 == s.size() || !isWordChar(s.at(i + 6)))) {
                out += s.mid(i, 6);
                i += 6;
                const auto m = top.match(s, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
                if (m.hasMatch()) {
                    out += QLatin1Char(' ') + m.captured(1);
                    pending.push_back({depth, m.captured(2)});
                    i = m.capturedEnd();
                }
                continue;
            }
            out += c;
            ++i;
        }
    }
    while (!pending.empty()) closeLimit();
    return out;
}

QString &logPathOverride()
{
    static QString path;
    return path;
}

int &logSwitch()
{
    static int on = 0;
    return on;
}

/// Hides the passwords of connection texts and of SQL statements that set one: every form a
/// statement of the engines we reach can carry, each replaced by "***".
QString withoutSecrets(const QString &text)
{
    // A quoted SQL literal: '...' with '' inside (N'...' and E'...' too), or "..." with "".
    const QString literal = QStringLiteral(R"((?:[NE]?'(?:[^']|'')*'?|"(?:[^"]|"")*"?))");
    static const struct Rule {
        QRegularExpression pattern;
        QString replacement;
    } rules[] = {
        // ALTER ROLE u PASSWORD 'x', CREATE LOGIN u WITH PASSWORD = N'x', OPTIONS (password 'x')
        {QRegularExpression(QStringLiteral(R"(\b(PASSWORD\s*(?:=\s*)?))") + literal, QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1'***'")},
        // SET PASSWORD = PASSWORD('x'), OLD_PASSWORD('x')
        {QRegularExpression(QStringLiteral(R"(\b(PASSWORD\s*\(\s*))") + literal, QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1'***'")},
        // CREATE USER u IDENTIFIED BY "x" / BY 'x' / BY x, IDENTIFIED WITH plugin BY 'x', BY VALUES 'hash'
        {QRegularExpression(QStringLiteral(R"(\b(IDENTIFIED\s+(?:WITH\s+\w+\s+)?BY\s+(?:VALUES\s+)?))") + QStringLiteral("(?:")
                                + literal + QStringLiteral(R"(|[^\s;,)]+))"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1***")},
        // SQL Server's procedures that take a password among their arguments: every literal goes
        {QRegularExpression(QStringLiteral(R"(\b(sp_password|sp_addlogin|sp_setapprole|sp_addapprole|sp_approlepassword)\b[^;]*)"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1 ***")},
        // user:password@host of a connection address
        {QRegularExpression(QStringLiteral(R"(\b([a-z][a-z0-9+.-]*://[^:/@\s]*:)[^@\s]*@)"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1***@")},
    };
    QString out = engine::redactConnectionText(text);
    for (const Rule &rule : rules) out.replace(rule.pattern, rule.replacement);
    return out;
}

/// The statements the SQL log holds: SELECT (also one opened by WITH), INSERT, UPDATE, DELETE.
bool isLoggedStatement(const QString &sql)
{
    static const QRegularExpression kinds(QStringLiteral(R"(^\s*\(?\s*(SELECT|INSERT|UPDATE|DELETE|WITH)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return kinds.match(sql).hasMatch();
}

} // namespace

QString RemoveChr13(const QString &text, engine::Dialect dialect)
{
    switch (dialect) {
    case Dialect::SQLite:
        return topToLimit(mapOutsideQuotes(text, [](const QString &s) { return sqliteForms(flattenControls(s)); }));
    case Dialect::PostgreSQL: return topToLimit(mapOutsideQuotes(text, flattenControls));
    case Dialect::SqlServer:
        return mapOutsideQuotes(text, [](const QString &s) { return sqlServerForms(flattenControls(s)); });
    case Dialect::OtherOdbc:
        return mapOutsideQuotes(text, [](const QString &s) { return otherOdbcForms(flattenControls(s)); });
    }
    return text;
}

const QStringList &suiteDatabasePrefixes()
{
    // The suite's directory database, the sibling module, and the databases of its other
    // modules; the last two only where a blank stands before them.
    static const QStringList prefixes = {
        QStringLiteral("rivora!"), QStringLiteral("Pryd!"),      QStringLiteral("zunt!"),
        QStringLiteral("carina!"), QStringLiteral("skladiste!"), QStringLiteral("financ!"),
        QStringLiteral("place!"),  QStringLiteral("osnovna!"),   QStringLiteral(" kadr!"),
        QStringLiteral(" arhiv!"),
    };
    return prefixes;
}

QString removesuitedatabase(const QString &text)
{
    return mapOutsideQuotes(text, [](const QString &s) {
        QString r = s;
        for (const QString &prefix : suiteDatabasePrefixes()) r.replace(prefix, QStringLiteral(" "), Qt::CaseInsensitive);
        return r;
    });
}

QString quotefiller(const QString &text, QString *warning)
{
    bool open = false;
    const std::vector<Run> runs = splitQuoted(text, &open);
    if (open && warning) *warning = kOddQuotes;
    QString out;
    for (const Run &r : runs) {
        if (!r.quoted) {
            out += r.text;
            continue;
        }
        QString lit = r.text;
        lit.replace(QLatin1Char(' '), kProtectedBlank);
        out += lit;
    }
    return out;
}

SqlClauses sqlparser(const QString &text, QString *warning)
{
    enum class Clause { Main, Field, From, Where, Having, Order, Group, Into, Limit };

    // 1-2: flatten, blanks around parentheses and commas, protect the literals.
    const QString spaced = mapOutsideQuotes(text, [](const QString &s) {
        QString r;
        r.reserve(s.size() + 16);
        for (QChar c : s) {
            if (c == QLatin1Char(';')) continue;
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) r += QLatin1Char(' ');
            else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(','))
                r += QLatin1Char(' ') + QString(c) + QLatin1Char(' ');
            else r += c;
        }
        return r;
    });
    const QStringList words = quotefiller(spaced, warning).split(QLatin1Char(' '), Qt::SkipEmptyParts);

    SqlClauses out;
    QString limitText;
    Clause clause = Clause::Main;
    Clause beforeLimit = Clause::Main;
    bool limitTaken = false;
    int open = 0, close = 0, fieldDepth = 0;
    QString lastKeyword;
    for (int n = 0; n < words.size(); ++n) {
        QString word = words[n];
        word.replace(kProtectedBlank, QLatin1Char(' '));
        const QString upper = word.toUpper();

        // 4: clause keywords count only outside every parenthesis, so sub-selects and
        // EXTRACT(YEAR FROM d) stay whole.
        if (upper == QLatin1String("(")) ++open;
        if (upper == QLatin1String(")")) ++close;
        const bool topLevel = open == close;

        // 5, 7: clause keywords at the top level start their clause and are dropped.
        if (topLevel) {
            static const QStringList starters = {QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
                                                 QStringLiteral("HAVING"), QStringLiteral("ORDER"), QStringLiteral("GROUP"),
                                                 QStringLiteral("INTO")};
            const qsizetype k = starters.indexOf(upper);
            if (k >= 0) {
                clause = std::array{Clause::Field, Clause::From,  Clause::Where, Clause::Having,
                                    Clause::Order, Clause::Group, Clause::Into}[std::size_t(k)];
                lastKeyword = upper;
                if (n == 0 || k > 0) continue;
                // A SELECT further on (UNION) stays a word of the select list.
            } else if (upper == QLatin1String("BY")
                       && (lastKeyword == QLatin1String("ORDER") || lastKeyword == QLatin1String("GROUP"))) {
                lastKeyword.clear();
                continue;
            } else if (upper == QLatin1String("TOP") || upper == QLatin1String("LIMIT")) {
                // The limit is the one word that follows; the clause before goes on behind it.
                beforeLimit = clause;
                clause = Clause::Limit;
                limitTaken = false;
                lastKeyword.clear();
                continue;
            }
            lastKeyword.clear();
        }
        if (clause == Clause::Limit) {
            if (!limitTaken) {
                limitText += word + QLatin1Char(' ');
                limitTaken = true;
                clause = beforeLimit;
                continue;
            }
        }

        // 6, 8: the word joins its clause; top-level commas of the select list separate items.
        switch (clause) {
        case Clause::Main:
        case Clause::Into:
        case Clause::Limit: break;
        case Clause::Field: {
            if (upper == QLatin1String("(")) ++fieldDepth;
            if (upper == QLatin1String(")")) --fieldDepth;
            out.cselect += word + QLatin1Char(' ');
            if (upper == QLatin1String(",") && fieldDepth == 0) out.cfieldwithdlimit += QLatin1Char(';');
            else out.cfieldwithdlimit += upperOutsideQuotes(word) + QLatin1Char(' ');
            break;
        }
        case Clause::From: out.cfrom += word + QLatin1Char(' '); break;
        case Clause::Where: out.cwhere += word + QLatin1Char(' '); break;
        case Clause::Having: out.chaving += word + QLatin1Char(' '); break;
        case Clause::Order: out.corderby += word + QLatin1Char(' '); break;
        case Clause::Group: out.cgroupby += word + QLatin1Char(' '); break;
        }
    }
    // 9: the limit is the leading number of its text.
    out.climit = int(engine::leadingNumber(limitText, QLatin1Char('.')));
    return out;
}

QString buildSelectText(const SqlClauses &c)
{
    auto set = [](const QString &s) { return !s.trimmed().isEmpty(); };
    QString where;
    // Both conditions in parentheses, so an OR in one of them cannot reach into the other.
    if (set(c.cwhere) && set(c.cdefaultwhere))
        where = QStringLiteral(" WHERE (") + c.cwhere + QStringLiteral(") AND (") + c.cdefaultwhere + QLatin1Char(')');
    else if (set(c.cwhere)) where = QStringLiteral(" WHERE ") + c.cwhere;
    else if (set(c.cdefaultwhere)) where = QStringLiteral(" WHERE ") + c.cdefaultwhere;

    QString sql = QStringLiteral("SELECT ");
    QString list = c.cselect;
    if (c.climit > 0) {
        // TOP follows DISTINCT, where SQL Server expects it.
        static const QRegularExpression distinct(QStringLiteral("^\\s*DISTINCT\\s+"), QRegularExpression::CaseInsensitiveOption);
        const auto m = distinct.match(list);
        if (m.hasMatch()) {
            sql += QStringLiteral("DISTINCT");
            list = list.mid(m.capturedEnd());
        }
        sql += QStringLiteral(" TOP %1 ").arg(c.climit);
    }
    if (set(list)) sql += list;
    if (c.lq7marker) sql += QStringLiteral(" , 0 as q7marker ");
    if (set(c.cfrom)) sql += QStringLiteral(" FROM ") + c.cfrom;
    sql += where;
    if (set(c.cgroupby)) sql += QStringLiteral(" GROUP BY ") + c.cgroupby;
    if (set(c.chaving)) sql += QStringLiteral(" HAVING ") + c.chaving;
    if (set(c.corderby)) sql += QStringLiteral(" ORDER BY ") + c.corderby;
    return sql;
}

QString requerycaText(const SqlClauses &clauses, engine::Dialect dialect)
{
    if (dialect == engine::Dialect::SQLite && !clauses.chaving.trimmed().isEmpty() && clauses.cgroupby.trimmed().isEmpty()) {
        // SQLite takes HAVING only in a grouped query; without GROUP BY the condition is on the
        // result's rows, so it goes to the WHERE of a query over that result, where the
        // select list's names stand as columns.
        SqlClauses inner = clauses;
        inner.chaving.clear();
        inner.corderby.clear();
        inner.climit = 0;
        SqlClauses outer;
        outer.cselect = QStringLiteral("*");
        outer.cfrom = QStringLiteral("( ") + buildSelectText(inner) + QStringLiteral(" ) AS q7result");
        outer.cwhere = clauses.chaving;
        outer.corderby = clauses.corderby;
        outer.climit = clauses.climit;
        return removesuitedatabase(RemoveChr13(buildSelectText(outer), dialect));
    }
    return removesuitedatabase(RemoveChr13(buildSelectText(clauses), dialect));
}

int nsqllog() { return logSwitch(); }

void setNsqllog(int value)
{
    logSwitch() = value;
    // The log holds what the connection sends, as sent: values stay bound to "?".
    if (value == 1)
        engine::setStatementObserver([](const QString &sql) {
            if (isLoggedStatement(sql)) sqlLogAppend(sql);
        });
    else
        engine::setStatementObserver({});
}

QString sqlLogPath()
{
    if (!logPathOverride().isEmpty()) return logPathOverride();
    const QString fallback = QDir::home().filePath(QStringLiteral("SqlLog.txt"));
    if (QCoreApplication::organizationName().isEmpty()) return fallback;
    return QSettings().value(QStringLiteral("SqlLog/path"), fallback).toString();
}

void setSqlLogPath(const QString &path) { logPathOverride() = path; }

bool sqlLogAppend(const QString &text)
{
    if (nsqllog() != 1) return true;
    QFile file(sqlLogPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray entry = (withoutSecrets(text) + QStringLiteral("\r;")).toUtf8();
    return file.write(entry) == entry.size();
}

} // namespace base
