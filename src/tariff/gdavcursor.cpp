// The guarantee calculator's older operations on a cursor of calculation rows.

#include "gdavcursor.h"
#include "gdavrow.h"
#include "guarow.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/memorows.h"
#include "engine/value.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tariff {

namespace {

using engine::Value;

// Reads by record number and never moves the cursor, so the totals can run over a const cursor
// without disturbing its current row. A field the cursor lacks reads as empty text.
QString fieldtext(const engine::Cursor &c, int recno, const char *f)
{
    const int i = c.fieldIndex(QString::fromLatin1(f));
    return i < 0 ? QString() : engine::alltrim(c.valueAt(recno, i).toText());
}

/// A stored amount in cents; the fields hold two decimals, so this is exact.
long long centsAt(const engine::Cursor &c, int recno, const char *f)
{
    const int i = c.fieldIndex(QString::fromLatin1(f));
    return i < 0 ? 0 : engine::toUnits(c.valueAt(recno, i).toNumber(), 2);
}

/// The rows the navigation shows, deleted ones left out, in record order.
std::vector<int> liverows(const engine::Cursor &c)
{
    // Record numbers start at 1, and recordCount() takes in deleted records too, hence the test of
    // each one.
    std::vector<int> out;
    for (int r = 1; r <= c.recordCount(); ++r)
        if (!c.isDeleted(r)) out.push_back(r);
    return out;
}

} // namespace

double calcgdav1(const QString &tarbr, double v, double e, const QString &osn, const QString &stopa, double &izntar,
                 double &iznmin)
{
    // One call of calc2var yields all three results, so debt, tariff amount and minimum come from
    // the same calculation. Both references are overwritten on every call.
    const gdavdetail d = calc2var(tarbr, v, e, osn, stopa);
    izntar = d.izntar;
    iznmin = d.iznmin;
    return d.izndav;
}

double calcgardav(const QString &tarbr, double v, double e, const QString &osn, const QString &stopa, double &izntar,
                  double &iznmin)
{
    return calcgdav1(tarbr, v, e, osn, stopa, izntar, iznmin);
}

void mindata(const QString &stopa, double &oki, QString &okm, double &ogi, QString &ogm)
{
    oki = strgetval(stopa, QStringLiteral("OKI"));
    okm = engine::alltrim(strgetitem(stopa, QStringLiteral("OKM")).value_or(QString()));
    ogi = strgetval(stopa, QStringLiteral("OGI"));
    ogm = engine::alltrim(strgetitem(stopa, QStringLiteral("OGM")).value_or(QString()));
}

engine::Cursor *f_make_cur(engine::DataSession &session, const QString &alias, const QString &fields, QString *error)
{
    // A cursor already open keeps the structure it has: fields is not compared with it and counts
    // only for a new one. Its rows are lost.
    if (engine::Cursor *open = session.cursor(alias)) {
        open->zap();
        return open;
    }
    return session.create(alias, fields, error);
}

engine::Cursor *f_gdavcur(engine::DataSession &session, const QString &alias, QString *error)
{
    return f_make_cur(session, alias, guaranteeRowFields(), error);
}

bool p_newgdav(engine::Cursor &rows, QString *error)
{
    // Only a position on a real record has values to copy. With no current row the three values
    // stay null, and the new row is left without them.
    const bool onrow = !rows.eof() && !rows.bof() && rows.recno() >= 1 && rows.recno() <= rows.recordCount();
    const auto take = [&](const char *f) { return onrow ? rows.value(QString::fromLatin1(f)).value_or(Value()) : Value(); };
    // These must be read before the append, which moves the cursor to the new, blank row.
    const Value valuta = take("valuta");
    const Value tecaj = take("tecaj");
    const Value tecajeur = take("tecajeur");
    if (!rows.append(error)) return false;
    const std::pair<const char *, Value> values[] = {
        {"valuta", valuta}, {"tecaj", tecaj}, {"tecajeur", tecajeur}, {"stopa", Value::text(QStringLiteral("UST=30:"))}};
    for (const auto &[f, v] : values) {
        // A null is skipped, not written, so the field keeps what the append gave it. The rate
        // text is a constant and is written every time.
        if (v.isNull()) continue;
        if (!rows.replace(QString::fromLatin1(f), v, error)) {
            // Takes the half-filled row back out, so a failed call adds nothing.
            rows.revertRow(rows.recno());
            return false;
        }
    }
    return true;
}

bool readdav(engine::Cursor &rows, const QString &memo, const QString &tag, QString *error)
{
    // The rows are collected here first. The cursor is emptied only after the memo has been read,
    // so an unreadable memo or an unknown tag returns with the old rows still in place.
    std::vector<std::vector<Value>> read;
    switch (engine::memoRowFormat(tag)) {
    case engine::MemoRowFormat::Xml: {
        // A blank memo means no rows and is no error: the cursor ends up empty and the call goes
        // on to load nothing.
        if (memo.trimmed().isEmpty()) break;
        auto xml = engine::memoRowsReadXml(memo, rows.fields(), error);
        if (!xml) return false;
        read = std::move(*xml);
        break;
    }
    case engine::MemoRowFormat::Delimited: read = engine::memoRowsReadDel(memo, rows.fields()); break;
    case engine::MemoRowFormat::Unknown:
        if (error) *error = QStringLiteral("Nepoznat oblik zapisa redaka: %1").arg(tag);
        return false;
    }
    rows.zap();
    return rows.loadRows(std::move(read), error);
}

std::vector<davtotal> writedav(const engine::Cursor &rows)
{
    // The map supplies the order of the result: the codes sort as text and the empty code of
    // ungrouped rows comes first. Rows with the codes "B", "" and "B" give two totals, "" with one
    // row and "B" with two.
    std::map<QString, davtotal> groups;
    for (int r : liverows(rows)) {
        const QString code = fieldtext(rows, r, "osjtb");
        davtotal &t = groups[code];
        t.osjtb = code;
        t.izndav += centsAt(rows, r, "izndav");
        t.iznmin += centsAt(rows, r, "iznmin");
        ++t.rows;
    }
    std::vector<davtotal> out;
    for (auto &[code, t] : groups) out.push_back(t);
    return out;
}

QString p_dav2r47(const engine::Cursor &rows)
{
    long long flatValue = 0, flatDebt = 0, tariffValue = 0, tariffDebt = 0;
    for (int r : liverows(rows)) {
        // The empty tariff number alone marks a flat-rate row; the rate text is not looked at.
        const bool flat = fieldtext(rows, r, "tar_br").isEmpty();
        (flat ? flatValue : tariffValue) += centsAt(rows, r, "fakvrido");
        (flat ? flatDebt : tariffDebt) += centsAt(rows, r, "izndav");
    }
    const auto amount = [](long long cents) { return engine::numberText(double(cents) / 100, 2).rightJustified(16, QLatin1Char(' ')); };
    // Both lines are written even when one kind, or the whole cursor, has no rows; their sums are
    // then zero.
    return QStringLiteral("77") + amount(flatValue) + amount(flatDebt) + QStringLiteral("\r\n") + QStringLiteral("78") +
           amount(tariffValue) + amount(tariffDebt) + QStringLiteral("\r\n");
}

} // namespace tariff
