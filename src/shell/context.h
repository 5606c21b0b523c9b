#pragma once

#include "engine/connection.h"
#include "engine/propertybag.h"
#include "engine/value.h"

#include <QString>

#include <vector>

namespace engine {
class Array;
}

namespace shell {

// The objects that describe the working context of a run: the logged-in user, the user's
// branch and the firm, read once and kept until the program ends, and the switched-off user
// settings store. Each reads its table through the run's connection.

/// A row copied onto an object: one member per non-memo field holding the field's value (C(n)
/// texts padded to n), beside the object's own members. A missing row gives the same members
/// with blank values.
class RecordObject {
public:
    /// The object's members, own ones and the row's fields.
    const engine::PropertyBag &members() const { return members_; }
    /// A member's value; the untyped null when there is no such member.
    engine::Value value(const QString &name) const { return members_.value(name); }
    /// A member's value as text (texts keep their padding).
    QString text(const QString &name) const { return members_.value(name).toText(); }
    /// Why the last load failed.
    QString lastError() const { return lastError_; }

protected:
    RecordObject() = default;
    /// Copies the first row of a query (or blanks of its columns) onto the members.
    bool copyFirstRow(engine::Connection &conn, const QString &sql, const std::vector<engine::Value> &params,
                      engine::ResultSet *result = nullptr);
    /// Sets every non-memo column of `result` from `row` (blanks when `row` is null).
    void copyRow(const engine::ResultSet &result, const std::vector<engine::Value> *row);

    engine::PropertyBag members_;
    QString lastError_;
};

/// The logged-in user (`oapp.user`): the `operateri` row whose `oper_id` is `userid`.
class UserAttr : public RecordObject {
public:
    UserAttr(); ///< own members `userid` and `uq_id`, empty texts
    /// Takes the user id and loads the user's row.
    bool Init(engine::Connection &conn, const QString &tcuserid);
    /// Copies the row whose `oper_id` equals `userid` (trailing blanks ignored); a blank id or
    /// no such row gives blank members.
    bool loadData(engine::Connection &conn);
};

/// The user's branch (`oapp.ou`): the `poslovnice` row whose `posl_id` is `posl_id`.
class Poslovnice : public RecordObject {
public:
    Poslovnice(); ///< own members `posl_id` and `uq_id`, empty texts
    /// Takes the branch id and loads the branch's row.
    bool Init(engine::Connection &conn, const QString &tcposl_id);
    /// Copies the row whose `posl_id` equals the member `posl_id` (trailing blanks ignored); a
    /// blank id or no such row gives blank members.
    bool loadData(engine::Connection &conn);
};

/// The firm's NCTS numbering prefixes (`oapp.company.ncts`).
struct NctsPrefixes {
    QString LRNPref = QStringLiteral("00"); ///< two characters, from the memo `nctsdata`
    QString G2BICRpref;                     ///< interchange prefix; the firm's data do not set it
};

/// The firm (`oapp.company`): the first row of `company` in key order, and its NCTS prefixes.
class Company : public RecordObject {
public:
    Company() = default;
    /// Loads the firm's row (the firm id is not used: there is one firm).
    bool Init(engine::Connection &conn, const QString &tccompanyid = QString());
    /// Copies the first row (blank members for an empty table) and reads the LRN prefix from
    /// the element `lrnpref` of the first row of the XML in `nctsdata`, taken as two characters
    /// (a shorter value padded with a blank); "00" when the memo is empty or holds no row. False
    /// when the table cannot be read or `nctsdata` is not readable XML (the prefix stays "00").
    bool loadData(engine::Connection &conn);

    NctsPrefixes ncts;
};

/// The LRN prefix that an `nctsdata` text gives: "00" for an empty text or one without rows.
/// Nullopt with `error` set when the text is not readable XML.
std::optional<QString> lrnPrefixFromNctsData(const QString &nctsdata, QString *error = nullptr);

/// The user settings store (`oapp.ousrsettings`). It is switched off (`nosettings` stays true):
/// nothing is read or written, so windows, grids and columns keep their designed layout.
class USERPROFILE {
public:
    QString profile_id = QString(10, QLatin1Char(' ')); ///< the logged-in user's profile
    bool nosettings = true;                             ///< the switch; nothing turns it off

    /// Switched off: logical false, and the array is left as it was.
    engine::Value getsettings(const QString &objectPath, engine::Array *tasetarray) const;
    /// Switched off: stores nothing; always logical false.
    engine::Value putsettings(const QString &objectPath, const engine::Array *tasetarray);
    /// Switched off: 0, and the collection is left as it was.
    int getsettingColl(const QString &objectPath, engine::PropertyBag &tosetcoll) const;
    /// Writes no attribute; false.
    bool putsettingsColl(const QString &objectPath, const engine::PropertyBag &tosetcoll);
};

/// The lookup cache (`oapp.singletone.dblookup`): the whole of `lookup` and `looktmpl`, read
/// once when it loads and never refreshed during the run.
class dbLookup {
public:
    /// Reads both tables in key order; false (and an empty cache) when one cannot be read.
    bool loadData(engine::Connection &conn);
    QString lastError() const { return lastError_; }

    /// A new object with one member per field (memo fields included) of the first `lookup` row
    /// whose `lookup_id`, without surrounding blanks, equals the id without surrounding blanks
    /// (letter case counts); an object without members when there is none.
    engine::PropertyBag dbGetLookupConfig(const QString &tclookupid) const;
    /// A new object holding the INI entries of the `templatedata` of the first `looktmpl` row
    /// whose `templatename`, without surrounding blanks, equals the name exactly as asked
    /// (untrimmed, letter case counts); an object without members when there is none.
    engine::PropertyBag dbGetLookupTemplate(const QString &tctemplatename) const;

private:
    engine::ResultSet lookup_;
    engine::ResultSet looktmpl_;
    QString lastError_;
};

/// Makes `cache` the one the global lookup procedures read (nullptr: none); returns the previous.
const dbLookup *setLookupCache(const dbLookup *cache);
/// The lookup configuration from the run's lookup cache (no members without a cache).
engine::PropertyBag dbGetLookupConfig(const QString &tclookupid);
/// The lookup template from the run's lookup cache (no members without a cache).
engine::PropertyBag dbGetLookupTemplate(const QString &tctemplatename);

} // namespace shell
