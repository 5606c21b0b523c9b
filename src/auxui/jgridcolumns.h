#pragma once

#include "engine/fielddef.h"
#include "engine/value.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace auxui {

/// The aggregate a grid column totals its values with, numbered as the column string writes it.
enum class JgridAggregate { None = 0, Count = 1, Sum = 2, Avg = 3, Min = 4, Max = 5, Stdev = 6, VCount = 7 };

/// One column of the grid wrapper: the field it shows (its key) and how it is shown and totalled.
struct JgridColumn {
    QString key;         ///< the field name of the copied rows
    QString caption;
    int width = 70;      ///< pixels
    bool visible = true;
    int aggregate = 0;   ///< a JgridAggregate code
    QString prefix;      ///< the text before the column's total
    QString format;      ///< "", "Currency", "General Number", "Standard", "Fixed", "Yes/No"
};

/// The key and caption of the sort-key column the wrapper adds after the column string.
inline constexpr const char *kSortKeyColumn = "jPoredakKeyCol";

/// One entry of a column string: its fields as the non-empty runs between "#" (carriage returns,
/// line feeds and tabs read as blanks), so an empty field moves the later ones forward.
QStringList columnEntryFields(const QString &entry);
/// The entries of a column string: the non-empty runs between ";".
QStringList columnStringEntries(const QString &text);

/// Applies a column string to the columns: every column with a key is hidden, then each entry
/// naming a known key (letters compared as written) shows it or not and sets caption, width,
/// aggregate (when given), prefix and format. Entries with an empty or unknown key are skipped.
/// An empty string changes nothing and returns false.
bool applyColumnString(QList<JgridColumn> &columns, const QString &text);
/// The column string of the columns as they stand: "visible#key#caption#width#aggregate#prefix
/// #format ;\r" per column, a blank written behind prefix and format so neither field is empty.
QString columnString(const QList<JgridColumn> &columns);

/// The total of a column's values by an aggregate code; nullopt where there is none (no
/// aggregate, or no value to take it of). Sums add whole units of the field's last decimal.
std::optional<engine::Value> aggregateValues(int code, const engine::FieldDef &field,
                                             const std::vector<const engine::Value *> &values);
/// A value as a grid cell shows it in a format: numbers with a decimal comma ("Standard" and
/// "Currency" grouped, "Fixed" and those two at 2 decimals), "Yes/No" as "Da"/"Ne", dates
/// dd.mm.yyyy, texts without trailing blanks.
QString formatCell(const engine::Value &value, const QString &format, int decimals = -1);

} // namespace auxui
