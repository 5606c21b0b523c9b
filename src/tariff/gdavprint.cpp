// The guarantee print data: report lines of every stored calculation row and their grouped copy.

#include "gdavprint.h"
#include "gdavrow.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/value.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace tariff {

namespace {

using engine::Value;

// Both readers work on the current row and trim only the right side, unlike the group code, which
// f_prepdata trims on both sides. A value the cursor cannot give is replaced by a null one.
QString fieldtext(const engine::Cursor &c, const char *f) { return engine::rtrim(c.value(QString::fromLatin1(f)).value_or(Value()).toText()); }
double fieldnumber(const engine::Cursor &c, const char *f) { return c.value(QString::fromLatin1(f)).value_or(Value()).toNumber(); }

/// One report line before it is stored.
struct line {
    // rbr_im is the item and rbr_sta the position of the calculation row in the input, counted
    // from 1. All lines made from one row share both.
    int rbr_im = 0, rbr_sta = 0;
    QString tar_br, osjtb;
    double fakvrido = 0;
    QString sifdav;
    // uk_izn_dav is the debt of the whole row and is set on only one of its lines, so that adding
    // up the column counts each row once. izndav is the amount of the single line.
    double osndav = 0, stodav = 0, izndav = 0, uk_izn_dav = 0, min_izn = 0;
};

/// The lines of one calculation row, by the kind of its detail amounts.
std::vector<line> linesof(const gdavdetail &d, int item, int number, const QString &tarbr, const QString &group, double value)
{
    // A tip other than "P", "T" or "M" gives no lines, so such a row is missing from the report
    // while its number stays used.
    std::vector<line> out;
    // Sets only what identifies the line. The amounts stay 0 unless the branch fills them.
    const auto make = [&](const QString &code) {
        line l;
        l.rbr_im = item;
        l.rbr_sta = number;
        l.tar_br = tarbr;
        l.osjtb = group;
        l.sifdav = code;
        return l;
    };
    if (d.tip == QLatin1String("P")) {
        line l = make(QStringLiteral("77"));
        // Flat lines carry neither number nor group, so in both modes of the grouped copy they
        // gather under an empty key.
        l.tar_br.clear();
        l.osjtb.clear();
        l.fakvrido = value;
        l.uk_izn_dav = d.izndav;
        l.osndav = value;
        l.stodav = d.stocar;
        l.izndav = d.izncar;
        l.min_izn = d.iznmin;
        out.push_back(l);
    } else if (d.tip == QLatin1String("T")) {
        // The value belongs to the line whose code sorts first as text, so that the lines of a row
        // don't each repeat it. With sifcar "B" and siftro "A" the duty line shows 0 and the
        // siftro line the value; without a siftro the duty line has it.
        const QString first = !d.siftro.isEmpty() && d.siftro < d.sifcar ? d.siftro : d.sifcar;
        line duty = make(d.sifcar);
        duty.fakvrido = d.sifcar == first ? value : 0;
        // The row's total debt and minimum stand on the duty line even when the value has gone to
        // the siftro line. This line is written in every "T" row.
        duty.uk_izn_dav = d.izndav;
        duty.osndav = d.osncar;
        duty.stodav = d.stocar;
        duty.izndav = d.izncar;
        duty.min_izn = d.iznmin;
        out.push_back(duty);
        // A blank code means the charge does not apply, and no line is written for it. The same
        // holds for sifpdv below.
        if (!d.sifprl.trimmed().isEmpty()) {
            line l = make(d.sifprl);
            l.osndav = d.osnprl;
            l.stodav = d.stoprl;
            l.izndav = d.iznprl;
            out.push_back(l);
        }
        if (!d.siftro.isEmpty()) {
            line l = make(d.siftro);
            l.fakvrido = d.siftro == first ? value : 0;
            l.osndav = d.osntro;
            l.stodav = d.stotro;
            l.izndav = d.izntro;
            out.push_back(l);
        }
        if (!d.sifpdv.trimmed().isEmpty()) {
            line l = make(d.sifpdv);
            l.osndav = d.osnpdv;
            l.stodav = d.stopdv;
            l.izndav = d.iznpdv;
            out.push_back(l);
        }
    } else if (d.tip == QLatin1String("M")) {
        line l = make(QStringLiteral("MN"));
        l.fakvrido = value;
        l.uk_izn_dav = d.izndav;
        // The minimum itself is the charge here, so it goes into izndav, and min_izn stays 0.
        l.osndav = d.osnmin;
        l.stodav = d.stomin;
        l.izndav = d.iznmin;
        out.push_back(l);
    }
    return out;
}

/// Writes the detail amounts of a row into the detail cursor, as the print-out keeps them.
bool storedetail(engine::Cursor &c, const gdavdetail &d, QString *error)
{
    // No kind means nothing was calculated. That counts as success, and linesof makes no lines for
    // such a row either.
    if (d.tip.isEmpty()) return true;
    if (!c.append(error)) return false;
    const bool flat = d.tip == QLatin1String("P");
    // The names must match guaranteeDetailFields. This is the full set of amounts; sifmax, iznncs,
    // iznnac and others kept here never reach a report line.
    const std::pair<const char *, Value> all[] = {
        {"sifcar", Value::text(d.sifcar)},   {"osncar", Value::number(d.osncar)}, {"stocar", Value::number(d.stocar)},
        {"izncar", Value::number(d.izncar)}, {"sifprl", Value::text(d.sifprl)},   {"osnprl", Value::number(d.osnprl)},
        {"stoprl", Value::number(d.stoprl)}, {"iznprl", Value::number(d.iznprl)}, {"sifmax", Value::text(d.sifmax)},
        {"osnmax", Value::number(d.osnmax)}, {"stomax", Value::number(d.stomax)}, {"iznmax", Value::number(d.iznmax)},
        {"siftro", Value::text(d.siftro)},   {"osntro", Value::number(d.osntro)}, {"stotro", Value::number(d.stotro)},
        {"izntro", Value::number(d.izntro)}, {"sifpdv", Value::text(d.sifpdv)},   {"osnpdv", Value::number(d.osnpdv)},
        {"stopdv", Value::number(d.stopdv)}, {"iznpdv", Value::number(d.iznpdv)}, {"iznncs", Value::number(d.iznncs)},
        {"iznnac", Value::number(d.iznnac)}, {"osnmin", Value::number(d.osnmin)}, {"stomin", Value::number(d.stomin)},
        {"iznmin", Value::number(d.iznmin)}, {"izntar", Value::number(d.izntar)}, {"izndav", Value::number(d.izndav)},
        {"tip", Value::text(d.tip)},
    };
    for (const auto &[f, v] : all) {
        const QString name = QString::fromLatin1(f);
        // A flat row stores only these four fields and leaves the others as the append made them,
        // though linesof also prints its minimum.
        if (flat && name != QLatin1String("stocar") && name != QLatin1String("izncar") && name != QLatin1String("izndav")
            && name != QLatin1String("tip"))
            continue;
        // Stops at the first field that cannot be stored. The partly filled row needs no clearing
        // up, because f_prepdata closes the cursor in either case.
        if (!c.replace(name, v, error)) return false;
    }
    return true;
}

// Whole cents let rates be compared exactly and sums be added without drift, which doubles would
// not allow: 0.1 + 0.2 differs from 0.3, but 10 + 20 is 30.
long long units(double v) { return engine::toUnits(v, 2); }

} // namespace

const QString &guaranteeLineFields()
{
    // Built on the first call and kept, so the returned reference stays valid. f_prepdata fills
    // the fields up to min_izn; pozicija, brojdek, rubr_a and tip are not written there.
    static const QString fields = QStringLiteral(
        "rbr_im N(3,0), rbr_sta N(3,0), tar_br C(10), osjtb C(10), fakvrido N(13,2), sifdav C(10), osndav N(12,2), "
        "stodav N(12,2), izndav N(12,2), uk_izn_dav N(13,2), min_izn N(12,2), pozicija C(20), brojdek C(10), rubr_a C(250), tip C(1)");
    return fields;
}

const QString &guaranteeGroupFields()
{
    // Has no osjtb field: when the copy is grouped, tar_br holds the group code instead of a
    // tariff number. The row totals uk_izn_dav and min_izn are not carried over.
    static const QString fields = QStringLiteral(
        "rbr_im N(3,0), rbr_sta N(3,0), tar_br C(10), fakvrido N(13,2), sifdav C(10), osndav N(12,2), stodav N(12,2), "
        "izndav N(12,2), pozicija C(20), brojdek C(10), rubr_a C(250), tip C(1)");
    return fields;
}

const QString &guaranteeDetailFields()
{
    static const QString fields = QStringLiteral(
        "sifcar C(2), osncar N(12,2), stocar N(6,2), izncar N(12,2), sifprl C(2), osnprl N(12,2), stoprl N(12,2), iznprl N(12,2), "
        "sifmax C(2), osnmax N(12,2), stomax N(6,2), iznmax N(12,2), siftro C(10), osntro N(12,3), stotro N(12,2), izntro N(12,2), "
        "sifpdv C(2), osnpdv N(12,2), stopdv N(6,2), iznpdv N(12,2), iznncs N(12,2), iznnac N(12,2), osnmin N(12,2), "
        "stomin N(12,2), iznmin N(12,2), izntar N(12,2), izndav N(12,2), tip C(1)");
    return fields;
}

bool f_prepdata(engine::Cursor &input, engine::Cursor &lines, const std::map<int, QString> &groupcodes, bool grouped, QString *error)
{
    // The session is needed because the detail cursor and the grouped copy are opened beside the
    // report cursor.
    engine::DataSession *session = lines.session();
    if (!session) {
        if (error) *error = QStringLiteral("Kursor ispisa nije u podatkovnoj sesiji.");
        return false;
    }
    // Opening and closing cursors can change the selected work area, so every later exit goes
    // through restore, on failure by way of fail.
    const QString previous = session->selectedAlias();
    const auto restore = [&] {
        if (!previous.isEmpty() && session->selectedAlias() != previous) session->select(previous);
    };
    const auto fail = [&](const QString &why) {
        if (error) *error = why;
        restore();
        return false;
    };

    // Compute every row first: a line that cannot be stored leaves the print data untouched.
    std::vector<line> all;
    // The loop below moves the input cursor; its place is kept and set again once all rows are
    // calculated. 0 stands for an empty input.
    const int start = input.recordCount() > 0 ? input.recno() : 0;
    int number = 1;
    // number counts the rows visited, not their record numbers, and becomes rbr_sta. It also names
    // the row in the error text.
    for (bool more = input.recordCount() > 0 && input.goTop(); more && !input.eof(); more = input.skip(), ++number) {
        const int item = int(fieldnumber(input, "rbr_im"));
        const auto code = groupcodes.find(item);
        // An item missing from the map is no error; its lines get an empty group code.
        const QString group = code == groupcodes.end() ? QString() : engine::alltrim(code->second);
        const QString tarbr = fieldtext(input, "tar_br");
        const double value = fieldnumber(input, "fakvrido");
        const gdavdetail d = calc2var(tarbr, value, fieldnumber(input, "tecajeur"), fieldtext(input, "osn"), fieldtext(input, "stopa"));
        QString why;
        // The detail cursor serves one row at a time: it is closed again after each, so the next
        // row starts with a new one. If the amounts cannot be stored, the print stops before any
        // report line is written.
        engine::Cursor *detail = session->cursor(QStringLiteral("c_gdavobr1"));
        if (!detail) detail = session->create(QStringLiteral("c_gdavobr1"), guaranteeDetailFields(), &why);
        const bool stored = detail && storedetail(*detail, d, &why);
        session->close(QStringLiteral("c_gdavobr1"));
        if (!stored) return fail(QStringLiteral("Red %1 izračuna jamstva ne može se ispisati: %2").arg(number).arg(why));
        for (const line &l : linesof(d, item, number, tarbr, group, value)) all.push_back(l);
    }
    if (start > 0) input.goTo(start);

    // The report lines.
    const int before = lines.recordCount();
    for (const line &l : all) {
        QString why;
        // After the first failure the remaining fields are skipped, so why keeps the message of
        // the step that failed.
        bool ok = lines.append(&why);
        const std::pair<const char *, Value> values[] = {
            {"rbr_im", Value::number(l.rbr_im, 0)},   {"rbr_sta", Value::number(l.rbr_sta, 0)}, {"tar_br", Value::text(l.tar_br)},
            {"osjtb", Value::text(l.osjtb)},          {"fakvrido", Value::number(l.fakvrido)},  {"sifdav", Value::text(l.sifdav)},
            {"osndav", Value::number(l.osndav)},      {"stodav", Value::number(l.stodav)},      {"izndav", Value::number(l.izndav)},
            {"uk_izn_dav", Value::number(l.uk_izn_dav)}, {"min_izn", Value::number(l.min_izn)},
        };
        for (const auto &[f, v] : values)
            if (ok) ok = lines.replace(QString::fromLatin1(f), v, &why);
        if (!ok) {
            while (lines.recordCount() > before && lines.goBottom()) {
                lines.deleteRow();
                if (lines.recordCount() == before) break;
            }
            return fail(QStringLiteral("Redak ispisa jamstva ne može se spremiti: %1").arg(why));
        }
    }

    // The grouped copy, summed in cents.
    struct group {
        int rbr_im = 0, rbr_sta = 0;
        QString tar_br, sifdav;
        // The rate is part of the group's identity and is never summed. It is held in cents so
        // that equal rates meet exactly.
        long long stodav = 0;
        long long fakvrido = 0, osndav = 0, izndav = 0;
    };
    // From every line of the report cursor, as the report shows them.
    std::vector<line> shown;
    // Reading back gives the amounts as the fields hold them, so the sums of the copy agree with
    // the printed lines, and lines from before this call are included.
    for (bool more = lines.recordCount() > 0 && lines.goTop(); more && !lines.eof(); more = lines.skip()) {
        line l;
        l.rbr_im = int(fieldnumber(lines, "rbr_im"));
        l.rbr_sta = int(fieldnumber(lines, "rbr_sta"));
        l.tar_br = fieldtext(lines, "tar_br");
        l.osjtb = fieldtext(lines, "osjtb");
        l.fakvrido = fieldnumber(lines, "fakvrido");
        l.sifdav = fieldtext(lines, "sifdav");
        l.osndav = fieldnumber(lines, "osndav");
        l.stodav = fieldnumber(lines, "stodav");
        l.izndav = fieldnumber(lines, "izndav");
        shown.push_back(l);
    }
    std::vector<group> groups;
    for (const line &l : shown) {
        // Chooses what tar_br of the copy will hold, and with it what is merged. Grouped, rows 1
        // and 2 of one item with the same osjtb, sifdav and rate 5.00 become one line: values
        // 100.00 and 50.00 give 15000 cents. At rates 5.00 and 10.00 they stay apart. Ungrouped,
        // the row number must match too, so different rows never merge.
        const QString key = grouped ? l.osjtb : l.tar_br;
        const long long rate = units(l.stodav);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const group &g) {
            return g.rbr_im == l.rbr_im && g.tar_br == key && g.sifdav == l.sifdav && g.stodav == rate
                   && (grouped || g.rbr_sta == l.rbr_sta);
        });
        if (it == groups.end()) {
            // The sums start at 0 because the line that opens a group is added below like every
            // other one.
            groups.push_back(group{l.rbr_im, l.rbr_sta, key, l.sifdav, rate, 0, 0, 0});
            // push_back may move the vector's storage, so the iterator from the search cannot be
            // used any more.
            it = groups.end() - 1;
        }
        // A merged group shows the highest of its row numbers; ungrouped, the numbers are equal
        // and nothing changes.
        it->rbr_sta = std::max(it->rbr_sta, l.rbr_sta);
        it->fakvrido += units(l.fakvrido);
        it->osndav += units(l.osndav);
        it->izndav += units(l.izndav);
    }
    // Each order compares the same fields as the search above, so no two groups tie. Grouped, the
    // row number is left out, since it is only the highest of the merged rows.
    std::stable_sort(groups.begin(), groups.end(), [grouped](const group &a, const group &b) {
        if (grouped) return std::tie(a.rbr_im, a.tar_br, a.sifdav, a.stodav) < std::tie(b.rbr_im, b.tar_br, b.sifdav, b.stodav);
        return std::tie(a.rbr_im, a.rbr_sta, a.tar_br, a.sifdav, a.stodav) < std::tie(b.rbr_im, b.rbr_sta, b.tar_br, b.sifdav, b.stodav);
    });
    // Drops the copy of an earlier call, so its rows don't mix with the new ones. The new cursor
    // stays open under this alias for the report to read.
    session->close(QStringLiteral("c_gdavobr"));
    QString why;
    engine::Cursor *copy = session->create(QStringLiteral("c_gdavobr"), guaranteeGroupFields(), &why);
    // The report lines are already stored at this point and stay in their cursor when the copy
    // cannot be made.
    if (!copy) return fail(why);
    for (const group &g : groups) {
        bool ok = copy->append(&why);
        // Cents go back to amounts with two decimals only on storing: 15000 becomes 150.00.
        const std::pair<const char *, Value> values[] = {
            {"rbr_im", Value::number(g.rbr_im, 0)},        {"rbr_sta", Value::number(g.rbr_sta, 0)},
            {"tar_br", Value::text(g.tar_br)},             {"fakvrido", Value::number(double(g.fakvrido) / 100, 2)},
            {"sifdav", Value::text(g.sifdav)},             {"osndav", Value::number(double(g.osndav) / 100, 2)},
            {"stodav", Value::number(double(g.stodav) / 100, 2)}, {"izndav", Value::number(double(g.izndav) / 100, 2)},
        };
        for (const auto &[f, v] : values)
            if (ok) ok = copy->replace(QString::fromLatin1(f), v, &why);
        if (!ok) return fail(QStringLiteral("Zbirni redak ispisa jamstva ne može se spremiti: %1").arg(why));
    }
    // Both cursors are left on their first row, ready to be read from the top, before the caller's
    // work area is selected again.
    copy->goTop();
    lines.goTop();
    restore();
    return true;
}

} // namespace tariff
