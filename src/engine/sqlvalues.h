#pragma once

#include "connection.h"
#include "fielddef.h"
#include "value.h"

#include <QMetaType>
#include <QVariant>

#include <vector>

// Conversions between engine values and the values Qt SQL binds and reads; used by Connection.
namespace engine::sqlvalues {

/// The value to bind for a parameter: texts without trailing blanks, empty dates as NULL,
/// logicals 0/1, dates and date-times as ISO texts on SQLite and as QDate/QDateTime elsewhere.
QVariant toBound(const Value &v, Dialect dialect);

/// A date from "yyyy-mm-dd" (and the date part of a longer ISO text); invalid otherwise.
QDate parseIsoDate(QStringView s);
/// A date-time from "yyyy-mm-dd[ T]hh:mm[:ss[.fff]]" or a bare ISO date; invalid otherwise.
QDateTime parseIsoDateTime(QStringView s);

/// Collects the rows of a result and gives each column its legacy type: a column of the
/// catalogue keeps its definition, any other column is typed from the driver and its values.
class ResultReader {
public:
    ResultReader(Dialect dialect, NullReading nulls) : dialect_(dialect), nulls_(nulls) {}

    void addKnownColumn(const FieldDef &def);
    void addComputedColumn(const QString &name, QMetaType driverType, int length, int precision);
    /// One row of driver values, one per column in the order the columns were added.
    void addRow(const std::vector<QVariant> &cells);
    /// Types the computed columns and hands out the columns and rows.
    void finish(std::vector<FieldDef> &fields, std::vector<std::vector<Value>> &rows);

private:
    struct Column {
        FieldDef def;
        bool known = false;
        QMetaType driverType;
        int length = -1;
        int precision = -1;
        int longestText = 0;          ///< known C(n): the longest value read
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
