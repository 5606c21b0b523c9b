#pragma once

#include "gdavcalc.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace engine {
class Cursor;
}

namespace tariff {

/// The working amounts of one run of the row arithmetic. Codes start as two blanks, amounts at
/// 0 and the kind empty.
struct gdavdetail {
    QString sifcar = QStringLiteral("  ");
    double osncar = 0, stocar = 0, izncar = 0;
    QString sifprl = QStringLiteral("  ");
    double osnprl = 0, stoprl = 0, iznprl = 0;
    QString sifmax = QStringLiteral("  ");
    double osnmax = 0, stomax = 0, iznmax = 0;
    QString siftro;
    double osntro = 0, stotro = 0, izntro = 0;
    double iznncs = 0, iznnac = 0;
    QString sifpdv = QStringLiteral("  ");
    double osnpdv = 0, stopdv = 0, iznpdv = 0;
    double osnmin = 0, stomin = 0, iznmin = 0;
    double izntar = 0, izndav = 0;
    QString tip; ///< "P" flat rate, "T" by tariff, "M" minimum, empty: neither UST nor CAR
};

/// What the bases dialog shows and what it answers: the texts, the start values and which
/// groups are shown.
struct basesdata {
    QString caption;
    QString lblPRL, lblPRLOsn;
    double fldPRLOsn = 0;
    bool VisiblePRL = false;
    QString lblTRI, lblTRIOsn;
    double fldTRIOsn = 0;
    bool VisibleTRI = false;
    QString lblTRTOsn;
    double fldTRTOsn = 0;
    bool VisibleTRT = false;
    QString lblOKI, lblOKIKol, lblOKIOsn;
    double fldOKIKol = 0, fldOKIOsn = 0;
    bool VisibleOKI = false;
};

/// Answers the bases dialog: true when the user saved ("Snimi"), with the five values written
/// into `data`; false when the dialog was left with Esc.
class basesasker {
public:
    virtual ~basesasker() = default;
    virtual bool ask(basesdata &data) = 0;
};

/// The progressive value table of the vehicle, aircraft and vessel excise (not rounded).
double trosprom(double value);
/// The excise of a row on `value` (value plus duty): by the tariff number for vehicles,
/// aircraft and vessels, else bases TRI × rates TRI rounded to the cent.
double calcgartro(const QString &tarbr, double value, const std::vector<rateitem> &bases, const std::vector<rateitem> &rates);
/// The row arithmetic on a value in kuna `v`, euro rate `e`, base string and rate string.
gdavdetail calc2var(const QString &tarbr, double v, double e, const QString &osn, const QString &stopa);

/// The number of an item of a rate string: the first item of the key, 0 when it is missing.
double strgetval(const QString &text, const QString &key, double fallback = 0);
/// The text of the first item of the key, not trimmed; nullopt when missing or not closed.
std::optional<QString> strgetitem(const QString &text, const QString &key);
/// The rate string with the item of the key set to `value`; an item of a missing key is appended
/// after the text's trailing blanks, and the result padded with blanks to the text's length.
QString strsetitem(const QString &text, const QString &key, const QString &value);

/// The kuna rates of a currency on a day, as the rows take them.
struct rowrates {
    double tecaj = 0;
    double tecajeur = 0;
    bool found = false; ///< whether the currency had a rate (kuna always has one)
};
/// The middle rate per unit of `currency` and of the euro in the latest list of the bank of the
/// setting "Tariff/rateBank" ("HNB" when unset) dated on or before `date` (today when empty);
/// kuna ("191") at 1 without a list. A missing rate is 0.
rowrates exchangerates(const QString &currency, const QDate &date);
/// The bank whose lists price the guarantee rows.
QString rateBank();

/// Processes a change of one field of a guarantee-calculation row: the current row of `row`
/// (a cursor of the guarantee-row layout), priced for the declaration `date`. The selected
/// cursor of the session stays as found. Every failure is reported once, and a step that
/// cannot complete leaves the row's amounts as they were; answers whether it completed.
class gdavrowcalc {
public:
    /// `chooser` answers the sub-group dialog, `asker` the bases dialog (null: the real dialogs).
    gdavrowcalc(subgroupchooser *chooser, basesasker *asker) : calc_(chooser), asker_(asker) {}

    bool valproc(engine::Cursor &row, const QString &field, const QDate &date);
    /// Asks the bases the rates need and returns the new base string (the row's own when the
    /// rates need none).
    QString inpdavosn(const QString &osn, const QString &stopa) const;
    /// The base string after the dialog: the items the rates need, set in their order, each
    /// twelve characters wide with three decimals.
    static QString sav_davosn(const QString &osn, const QString &stopa, const basesdata &data);
    /// The unit text shown in the bases dialog for an excise type and a unit code.
    static QString f_txtmje(const QString &type, const QString &unit);

    /// Recomputes every row of `rows` for the declaration `date`: a row with a currency takes
    /// that day's rates and its value in kuna anew, a row without one keeps its value in kuna.
    /// Each message is said once for all rows; a row that cannot be recomputed keeps its
    /// amounts. Answers whether every row was recomputed; the record pointer stays.
    bool recalc(engine::Cursor &rows, const QDate &date);

private:
    /// `valproc` without its messages: they are gathered, each once, into `said`.
    bool process(engine::Cursor &row, const QString &field, const QDate &date, QStringList &said);
    gdavcalc calc_;
    basesasker *asker_ = nullptr;
};

/// The message of a currency without a rate on a day.
QString missingratemessage(const QString &currency, const QDate &date);

} // namespace tariff
