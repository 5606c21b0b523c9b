/*
 * Reads the tariff tables through short-lived named cursors and tests tariff numbers against
 * ranges kept as text. A queryscope owns the cursors it runs, while the field readers work on
 * whatever row a cursor stands on, and a missing field reads as empty, zero or false. The range
 * functions share one split point, the word "do".
 */
#include "tariffquery.h"

#include "base/querycursor.h"
#include "engine/datasession.h"

namespace tariff {

namespace {

constexpr int kNumberWidth = 10;

// The first "do" in either case splits the entry; -1 means a single number, not a range.
int rangeword(const QString &entry) { return entry.indexOf(QStringLiteral("do"), 0, Qt::CaseInsensitive); }

// Longer text is cut to ten characters, so all compared strings have equal length.
QString tenof(const QString &text, QChar fill) { return text.leftJustified(kNumberWidth, fill, true); }

} // namespace

queryscope::queryscope() : previous_(engine::DataSession::current().selectedAlias()) {}

queryscope::~queryscope()
{
    engine::DataSession &session = engine::DataSession::current();
    for (const QString &alias : opened_) session.close(alias);
    if (!previous_.isEmpty()) session.select(previous_);
}

engine::Cursor *queryscope::run(const QString &sql, const QString &alias, const engine::PropertyBag &values)
{
    // Noted before the query runs, so the destructor also closes the alias after a failure, and
    // just once if it is reused.
    if (!opened_.contains(alias, Qt::CaseInsensitive)) opened_ << alias;
    if (base::crecursor(sql, alias, &values) < 0) return nullptr;
    engine::Cursor *c = engine::DataSession::current().cursor(alias);
    if (c) c->goTop();
    return c;
}

QString textof(const engine::Cursor &c, const char *field)
{
    const auto v = c.value(QString::fromLatin1(field));
    return v ? engine::alltrim(v->toText()) : QString();
}

double numberof(const engine::Cursor &c, const char *field)
{
    const auto v = c.value(QString::fromLatin1(field));
    return v ? v->toNumber() : 0.0;
}

bool logicalof(const engine::Cursor &c, const char *field)
{
    const auto v = c.value(QString::fromLatin1(field));
    return v && v->toBool();
}

bool isrange(const QString &entry) { return rangeword(entry) >= 0; }

QString rangelower(const QString &entry)
{
    const int at = rangeword(entry);
    return at < 0 ? QString() : engine::alltrim(entry.left(at));
}

bool rangecovers(const QString &entry, const QString &tarbr)
{
    const int at = rangeword(entry);
    if (at < 0) return false;
    // "0101 do 0105" becomes 0101000000 to 0105999999, so 010290, padded with blanks, is covered.
    const QString lower = tenof(engine::alltrim(entry.left(at)), QLatin1Char('0'));
    const QString upper = tenof(engine::alltrim(entry.mid(at + 2)), QLatin1Char('9'));
    const QString number = tenof(engine::alltrim(tarbr).toUpper(), QLatin1Char(' '));
    return lower <= number && number <= upper;
}

} // namespace tariff
