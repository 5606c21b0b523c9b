#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace engine {
class Cursor;
}

namespace tariff {

/// One item of a rate string or a base string: its three-letter key and its value.
using rateitem = std::pair<QString, QString>;

/// What a resolution of rates could not find, for the caller to say so on its row.
struct ratestatus {
    bool missingNumber = false; ///< the tariff number is not in `custtariff`
    bool missingRate = false;   ///< a contract or quota rate was not found, or a rate text reads as no number
};

/// Answers the product sub-group dialog: shown the choice list (`oznaka`, `opis`) with its
/// first row current, it leaves the record pointer on the row the user closed it on.
class subgroupchooser {
public:
    virtual ~subgroupchooser() = default;
    virtual void choose(engine::Cursor &list) = 0;
};

/// The guarantee calculator's rate operations. It keeps nothing between calls: every call reads
/// `custtariff`, `custtariffquote`, `sensgoods` and `trosgrp` anew through bound queries on the
/// run's connection, closes the query cursors it opened and leaves the caller's selected cursor
/// selected. Rate texts resolve into the six-line form: rate, levy, maximum rate, maximum levy,
/// levy coefficient and levy unit, joined by carriage returns.
class gdavcalc {
public:
    /// `chooser` answers the sub-group dialog; null: the real dialog "Podaci o proizvodu".
    explicit gdavcalc(subgroupchooser *chooser = nullptr) : chooser_(chooser) {}

    /// The rate string of a tariff number and product sub-group ("UST=30:" for an empty number).
    QString f_garstope(const QString &tarbr, const QString &subgroup, ratestatus *status = nullptr) const;
    /// The sensitive-goods minimum of a number: four lines each ended by a carriage return
    /// (quantity, its unit, minimum per unit, its unit), or empty.
    QString f_osjstope(const QString &tarbr, const QString &subgroup) const;
    /// The `sensgoods` entry covering the number (for a range the number cut to the lower bound).
    QString f_osjtarbr(const QString &tarbr, const QString &subgroup) const;
    /// Whether `trosgrp` has a row of that code and condition.
    bool is_smoke(const QString &subgroup, const QString &condition) const;
    /// That row's excise amount, or 0.
    double smoke_tros(const QString &subgroup, const QString &condition) const;
    /// That row's excise code, or empty.
    QString smoke_csif(const QString &subgroup, const QString &condition) const;
    /// Sets the product sub-group of a tariff number, asking the user where the number needs one.
    void vrb(const QString &tarbr, QString &subgroup) const;

    /// The six-line form of a rate text.
    QString f_tarstope(const QString &text, const QString &tarbr, bool quota, const QString &preference,
                       ratestatus *status = nullptr) const;
    /// A contract's (with `quota` its quota's) rate text for the number, or empty with a notice.
    QString f_ugostopa(const QString &contract, const QString &tarbr, bool quota, ratestatus *status = nullptr) const;
    /// The six-line form with lines 1 to 4 scaled by the factor.
    static QString f_setstope(const QString &form, double factor);
    /// The six-line form by the free-goods rule and the text's own parsing alone.
    static QString f_zaststo(const QString &text, const QString &tarbr);

    /// Splits a rate string into its items; answers their count. An empty text leaves `items`.
    static int ini2array(const QString &text, std::vector<rateitem> &items, const QString &delimiter = QStringLiteral(":"));
    /// Joins items into a rate string.
    static QString array2ini(const std::vector<rateitem> &items, const QString &delimiter = QStringLiteral(":"));

    void davload() const {}
    void davsave() const {}
    void deldav() const {}
    bool eukvota() const { return true; }

private:
    QString resolve(const QString &text, const QString &tarbr, bool quota, const QString &preference, int depth,
                    ratestatus *status) const;
    subgroupchooser *chooser_ = nullptr;
};

/// The numeric value of a text as the calculator reads it: the leading number of the trimmed
/// text, decimal comma or point; 0 when it has none.
double ratevalue(const QString &text);
/// Whether a text has a numeric reading at all.
bool hasratevalue(const QString &text);

/// The notice of a rate that cannot be resolved for a number.
QString checkratesnotice(const QString &tarbr);

} // namespace tariff
