#pragma once

#include "connection.h"
#include "fielddef.h"
#include "value.h"

#include <QMetaType>
#include <QVariant>

#include <optional>
#include <vector>

// Conversions between engine values and the values Qt SQL binds and reads; used by Connection.
namespace engine::sqlvalues {

/// The value to bind for a parameter: texts without trailing blanks, empty dates as NULL,
/// logicals 0/1, dates and date-times as ISO texts on SQLite and as QDate/QDateTime elsewhere.
QVariant toBound(const Value &v, Dialect dialect);

/// Why a statement may not reach the database: a NUL character in its text or in a text
/// parameter (PostgreSQL would end the text there, SQLite would keep it, so neither stores it);
/// empty when it may. The same words on every engine.
QString nulRefusal(const QString &sql, const std::vector<Value> &params);
/// The same for the statement's text alone (its values are checked as they are bound).
QString statementNulRefusal(const QString &sql);
/// The words of the refusal of text parameter `number` (from 1) for its NUL character.
QString nulValueRefusal(std::size_t number);

/// A date from "yyyy-mm-dd" (and the date part of a longer ISO text); invalid otherwise.
QDate parseIsoDate(QStringView s);
/// A date-time from "yyyy-mm-dd[ T]hh:mm[:ss[.fff]]" or a bare ISO date; invalid otherwise.
QDateTime parseIsoDateTime(QStringView s);
/// What parseIsoDate and parseIsoDateTime read, from `n` bytes of a database's text and without
/// the date and time objects: the Julian day of the date (as QDate counts it), and the
/// milliseconds since 1970 of the date-time's wall-clock reading (as Value holds it); nullopt
/// where they give no valid date or date-time. Only ASCII counts, so UTF-8 reads as its text.
std::optional<std::int64_t> isoJulianDay(const char *text, qsizetype n);
std::optional<std::int64_t> isoWallMsecs(const char *text, qsizetype n);
/// The logical a text stands for: "1", "T", "TRUE", "Y" or ".T." (any case, blanks ignored).
bool logicalFromText(const QString &s);

/// The outcome of a read that goes around Qt's value cache: the result, or the failure's
/// message and native code.
struct ReadOutcome {
    std::optional<ResultSet> result;
    QString error;
    QString code;
};

/// Collects the rows of a result and gives each column its legacy type: a column of the
/// catalogue keeps its definition, any other column is typed from the driver and its values.
class ResultReader {
public:
    ResultReader(Dialect dialect, NullReading nulls) : dialect_(dialect), nulls_(nulls) {}

    void addKnownColumn(const FieldDef &def);
    void addComputedColumn(const QString &name, QMetaType driverType, int length, int precision);
    /// One row of driver values, one per column in the order the columns were added.
    void addRow(const std::vector<QVariant> &cells);
    /// One row whose catalogue columns the caller has converted already (`values`, C(n) texts
    /// padded) while `cells` holds the driver values of the computed columns (the cells of
    /// known columns are not read). Both have one entry per column.
    void addConvertedRow(std::vector<Value> &&values, std::vector<QVariant> &cells);
    /// Whether a column (0-based) is one of the catalogue.
    bool isKnown(std::size_t column) const { return columns_[column].known; }
    const FieldDef &column(std::size_t column) const { return columns_[column].def; }
    /// Types the computed columns and hands out the columns and rows; `fitted`, when given,
    /// receives per column whether every value has its field's form already (ResultSet::fitted).
    void finish(std::vector<FieldDef> &fields, std::vector<std::vector<Value>> &rows, std::vector<bool> *fitted = nullptr);

private:
    struct Column {
        FieldDef def;
        bool known = false;
        QMetaType driverType;
        int length = -1;
        int precision = -1;
        int longestText = 0;          ///< known C(n): the longest value read
        bool unfitted = false;        ///< known C(n): a text read is not as wide as the field
        bool numbersFit = true;       ///< known numbers: every value read is already in the field's form
        std::vector<QVariant> raw;    ///< computed columns: the values until typed
    };

    Value convert(const QVariant &v, const FieldDef &def) const;
    FieldDef typeComputed(const Column &c) const;

    Dialect dialect_;
    NullReading nulls_;
    std::vector<Column> columns_;
    std::vector<std::vector<Value>> rows_;
};

} // namespace engine::sqlvalues
