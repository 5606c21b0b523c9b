#pragma once

// The guarantee calculator's older operations on a cursor of calculation rows: the row debt
// through its by-reference results, the minimum items of a rate string, a new flat-rate row, the
// rows read from an item's memo, their totals and the two total lines of the flat and the
// tariff rows.

#include <QString>

#include <vector>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace tariff {

/// The possible debt of a row (the row arithmetic's `izndav`); its tariff amount and its
/// minimum are handed back through `izntar` and `iznmin`.
double calcgdav1(const QString &tarbr, double v, double e, const QString &osn, const QString &stopa, double &izntar,
                 double &iznmin);
/// The older form of `calcgdav1`, with the same results.
double calcgardav(const QString &tarbr, double v, double e, const QString &osn, const QString &stopa, double &izntar,
                  double &iznmin);

/// Reads the minimum items of a rate string: threshold quantity OKI and its unit OKM, minimum
/// per unit OGI and its unit OGM (0 and empty where an item is missing).
void mindata(const QString &stopa, double &oki, QString &okm, double &ogi, QString &ogm);

/// Creates a cursor of the field list under `alias`, or empties it when it is open; null, with
/// `error` set, when it cannot be made.
engine::Cursor *f_make_cur(engine::DataSession &session, const QString &alias, const QString &fields, QString *error = nullptr);
/// Creates (or empties) a cursor of calculation rows under `alias`.
engine::Cursor *f_gdavcur(engine::DataSession &session, const QString &alias, QString *error = nullptr);

/// Appends a flat-rate row ("UST=30:") that takes the currency and both exchange rates of the
/// current row; false, with `error` set and nothing appended, when it cannot be stored.
bool p_newgdav(engine::Cursor &rows, QString *error = nullptr);

/// Fills the cursor of calculation rows with the rows an item's memo holds, in the form its tag
/// names ("XML:", or "DEL:" with the delimiter "/"); false, with `error` set and the cursor as
/// it was, when the memo cannot be read or the tag names no form.
bool readdav(engine::Cursor &rows, const QString &memo, const QString &tag = QStringLiteral("XML:"), QString *error = nullptr);

/// The totals of the rows of one sensitive-goods group, in cents.
struct davtotal {
    QString osjtb;          ///< the group code, trimmed; empty for the rows of no group
    long long izndav = 0;   ///< sum of the possible debts
    long long iznmin = 0;   ///< sum of the minimums
    int rows = 0;
};
/// The totals of the cursor's rows by group code, in the order of the codes.
std::vector<davtotal> writedav(const engine::Cursor &rows);

/// The text of the two total lines of the rows: "77" the rows without a tariff number (the flat
/// rate of 30 %), "78" the others; each the code, the sum of the values in kuna and the sum of
/// the debts, ended by CR LF.
QString p_dav2r47(const engine::Cursor &rows);

} // namespace tariff
