/*
 * Copies a table's rows between two database files and turns logical fields into numeric ones.
 * CopyTable reads the layout and all the rows from the source, closes it, then lets TableCopy
 * write the target inside one transaction. Rows of the two files are matched by the text that
 * rowKey builds, not by the key field, whose values the target draws for itself. Helpers return an
 * empty optional or false on failure, and the outer functions show the reason.
 */
#include "nativetables.h"

#include "appset.h"
#include "notices.h"
#include "workcursor.h"

#include "engine/connection.h"
#include "engine/guid.h"
#include "engine/schema.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace base {

namespace {

using engine::Value;
using Row = std::vector<Value>;

const QString kRowGuid = QStringLiteral("rowguid");

/// What CopyTable needs to know of the table: its fields, key field and the fields of its key.
struct CopyLayout {
    // A position in this list also indexes a source row, so the source query must return its
    // columns in this same order.
    std::vector<engine::FieldDef> fields;
    int keyField = -1;
    int rowGuid = -1;
    std::vector<int> copied;  ///< every field but the key field and rowguid
    std::vector<int> keyPart; ///< the fields whose values identify a row
};

/// The fields of the first unique index of a SQLite table that is not over its key field alone.
std::optional<QStringList> candidateKey(engine::Connection &conn, const QString &table, const QString &keyField)
{
    const auto unique = conn.query(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" = 1"),
                                   {Value::text(table)});
    // The set of unique names has no order, so the rowid of sqlite_master decides which index
    // counts as first. The table name is compared in lower case, so the caller's spelling may
    // differ in case.
    const auto created = conn.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                   "AND lower(tbl_name) = lower(?) ORDER BY rowid"),
                                    {Value::text(table)});
    // Nullopt means a failed query; a table without a usable index gives an empty list instead,
    // and copyLayout tells the two apart.
    if (!unique || !created) return std::nullopt;
    QSet<QString> uniqueNames;
    for (const Row &r : unique->rows) uniqueNames.insert(engine::rtrim(r.at(0).toText()));
    for (const Row &r : created->rows) {
        const QString index = engine::rtrim(r.at(0).toText());
        if (!uniqueNames.contains(index)) continue;
        const auto columns =
            conn.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {Value::text(index)});
        if (!columns) return std::nullopt;
        QStringList names;
        for (const Row &c : columns->rows) names << engine::rtrim(c.at(0).toText());
        // An index over the key field alone cannot match rows between files, since an added row
        // gets a new key. With the key field id, an index on (id) is passed over and one on (code,
        // year) gives {code, year}.
        if (names.size() == 1 && names.front().compare(keyField, Qt::CaseInsensitive) == 0) continue;
        if (!names.isEmpty()) return names;
    }
    return QStringList();
}

std::optional<CopyLayout> copyLayout(engine::Connection &conn, const QString &table, QString &error)
{
    const auto fields = conn.tableColumns(table);
    // An unknown table gives no rows here and a key of two columns gives two, so both end in the
    // same refusal.
    const auto pk = conn.query(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0"), {Value::text(table)});
    if (!fields || !pk || pk->rows.size() != 1) {
        error = QStringLiteral("tablica ") + table + QStringLiteral(" nije poznata ili nema ključ");
        return std::nullopt;
    }
    CopyLayout layout;
    layout.fields = *fields;
    layout.keyField = engine::fieldIndex(layout.fields, engine::rtrim(pk->rows.front().front().toText()));
    layout.rowGuid = engine::fieldIndex(layout.fields, kRowGuid);
    if (layout.keyField < 0 || !engine::isNumericType(layout.fields[std::size_t(layout.keyField)].type)) {
        error = QStringLiteral("tablica ") + table + QStringLiteral(" nema brojčani ključ");
        return std::nullopt;
    }
    for (int i = 0; i < int(layout.fields.size()); ++i)
        if (i != layout.keyField && i != layout.rowGuid) layout.copied.push_back(i);
    const auto candidate = candidateKey(conn, table, layout.fields[std::size_t(layout.keyField)].name);
    if (!candidate) {
        error = conn.lastError();
        return std::nullopt;
    }
    for (const QString &name : *candidate) {
        const int i = engine::fieldIndex(layout.fields, name);
        if (i >= 0) layout.keyPart.push_back(i);
    }
    // Without such an index a row is recognised by all its copied values, so a source row that
    // differs in one field counts as new.
    if (layout.keyPart.empty()) layout.keyPart = layout.copied;
    return layout;
}

/// The key of a row as one text: its key fields' values, texts without trailing blanks.
QString rowKey(const Row &row, const std::vector<int> &keyPart)
{
    QStringList parts;
    // Trimming makes a padded text equal to an unpadded one: "AB  " and 12 give "AB", the
    // separator and "12". The separator keeps ("A", "BC") apart from ("AB", "C").
    for (int i : keyPart) {
        const Value &v = row[std::size_t(i)];
        parts << (v.isText() ? engine::rtrim(v.toText()) : engine::valueText(v));
    }
    return parts.join(QChar(0x1F));
}

// Writes source rows into the target table. It keeps references to the layout and the connection,
// so both must outlive it, and it leaves the transaction to its caller: when run fails halfway,
// rows already written stay until a rollback.
class TableCopy {
public:
    TableCopy(const QString &table, const CopyLayout &layout, engine::Connection &target)
        : table_(table), layout_(layout), target_(target)
    {
    }

    bool run(const std::vector<Row> &sourceRows, CopyMode mode, QString &error)
    {
        QHash<QString, Value> present; // row key -> the target row's key value
        // In this mode `present` stays empty, so no source row is found in it and each one is
        // inserted.
        if (mode == CopyMode::Replace) {
            if (!target_.exec(QStringLiteral("DELETE FROM ") + table_)) return failed(error);
        } else {
            const auto rows = target_.query(QStringLiteral("SELECT * FROM ") + table_);
            if (!rows) return failed(error);
            const int targetKey = engine::fieldIndex(rows->fields, keyName());
            std::vector<int> keyPart;
            // The target may hold the same fields in another order, so the positions for its rows
            // are looked up by name; -1 means the target lacks the field.
            for (int i : layout_.keyPart) keyPart.push_back(engine::fieldIndex(rows->fields, layout_.fields[std::size_t(i)].name));
            if (targetKey < 0 || std::find(keyPart.begin(), keyPart.end(), -1) != keyPart.end()) {
                error = QStringLiteral("tablice nemaju ista polja");
                return false;
            }
            for (const Row &r : rows->rows) present.insert(rowKey(r, keyPart), r[std::size_t(targetKey)]);
        }
        const QString count = QString::number(sourceRows.size());
        for (std::size_t n = 0; n < sourceRows.size(); ++n) {
            showMessage(QStringLiteral("Prijenos tablice : ") + table_ + QLatin1Char(' ') + QString::number(n + 1)
                        + QLatin1Char('/') + count + QStringLiteral(" ..."));
            const Row &row = sourceRows[n];
            const QString key = rowKey(row, layout_.keyPart);
            const auto found = present.constFind(key);
            if (found != present.constEnd()) {
                if (mode == CopyMode::Overwrite && !update(row, *found)) return failed(error);
                continue;
            }
            const auto newKey = insert(row);
            if (!newKey) return failed(error);
            // A second source row with the same key then counts as present: KeepExisting skips it
            // and Overwrite updates the row just inserted, so the later one wins.
            if (mode != CopyMode::Replace) present.insert(key, *newKey);
        }
        return true;
    }

private:
    QString keyName() const { return layout_.fields[std::size_t(layout_.keyField)].name; }

    bool failed(QString &error) const
    {
        error = target_.lastError();
        return false;
    }

    bool update(const Row &row, const Value &targetKey)
    {
        QStringList sets;
        std::vector<Value> values;
        // The key field and rowguid are not in `copied`, so the target row keeps its own. The
        // target key is added last because its placeholder follows those of the SET list: two
        // copied fields give SET a = ?, b = ? WHERE id = ?.
        for (int i : layout_.copied) {
            sets << layout_.fields[std::size_t(i)].name + QStringLiteral(" = ?");
            values.push_back(row[std::size_t(i)]);
        }
        values.push_back(targetKey);
        return target_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table_, sets.join(QStringLiteral(", ")), keyName()),
                            values);
    }

    std::optional<Value> insert(const Row &row)
    {
        auto drawn = target_.drawKey(table_, keyName());
        if (!drawn) return std::nullopt;
        // Names and values must grow in step, with the key first, as the end of this method
        // returns the first value. With a rowguid and two copied fields there are four names and
        // four marks.
        QStringList names{keyName()};
        std::vector<Value> values{std::move(*drawn)};
        if (layout_.rowGuid >= 0) {
            names << kRowGuid;
            values.push_back(Value::text(layout_.fields[std::size_t(layout_.rowGuid)].width >= 38 ? engine::getGUIDString()
                                                                                                   : engine::getGUID()));
        }
        for (int i : layout_.copied) {
            names << layout_.fields[std::size_t(i)].name;
            values.push_back(row[std::size_t(i)]);
        }
        const QStringList marks(names.size(), QStringLiteral("?"));
        if (!target_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table_, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          values))
            return std::nullopt;
        return values.front();
    }

    QString table_;
    const CopyLayout &layout_;
    engine::Connection &target_;
};

} // namespace

bool CopyTable(const QString &table, const QString &sourceDatabase, const QString &targetDatabase, CopyMode mode)
{
    showMessage(QStringLiteral("Prijenos tablice : ") + table + QStringLiteral(" iz ") + sourceDatabase
                + QStringLiteral(" u ") + targetDatabase);
    auto report = [&](const QString &why) {
        clearMessage();
        messageBox(QStringLiteral("Prijenos tablice ") + table + QStringLiteral(" nije uspio : ") + why);
        return false;
    };
    const QString t = table.trimmed();
    // A table name cannot be bound as a parameter and goes into the SQL text itself, so it is
    // checked before either file is opened.
    if (!isSqlName(t)) return report(QStringLiteral("neispravan naziv tablice"));
    for (const QString &file : {sourceDatabase, targetDatabase})
        if (!QFileInfo(file).isFile()) return report(QStringLiteral("datoteka ") + file + QStringLiteral(" ne postoji"));

    engine::Connection source, target;
    if (!source.openNative(sourceDatabase)) return report(source.lastError());
    if (!target.openNative(targetDatabase)) return report(target.lastError());
    QString error;
    const auto layout = copyLayout(source, t, error);
    if (!layout) return report(error);
    const QString key = layout->fields[std::size_t(layout->keyField)].name;
    const auto rows = source.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t, key));
    if (!rows) return report(source.lastError());
    // All source rows are in memory by now, so the source is not held open during the write.
    source.close();

    if (!target.begin()) return report(target.lastError());
    TableCopy copy(t, *layout, target);
    if (!copy.run(rows->rows, mode, error)) {
        target.rollback();
        return report(error);
    }
    if (!target.commit()) return report(target.lastError());
    clearMessage();
    return true;
}

bool logictonum(const QString &table, const QString &fields)
{
    engine::Connection *conn = oappset().connection;
    if (!conn || !conn->isOpen()) return false;
    bool ok = true;
    for (const QString &entry : fields.split(QLatin1Char(';'))) {
        const QString field = entry.trimmed();
        if (field.isEmpty()) continue;
        const QString name = table + QLatin1Char('.') + field;
        showMessage(name + QStringLiteral(" ..."));
        // The columns are read anew for each entry, as an earlier conversion may have changed the
        // table. If they cannot be read, the field is shown as one that does not exist.
        const auto columns = conn->tableColumns(table);
        const int i = columns ? engine::fieldIndex(*columns, field) : -1;
        if (i < 0) {
            showMessage(name + QStringLiteral(" Ne postoji ! "));
            continue;
        }
        if ((*columns)[std::size_t(i)].type != engine::Type::Logical) continue;
        engine::FieldDef number = (*columns)[std::size_t(i)];
        number.type = engine::Type::Numeric;
        number.width = 1;
        number.decimals = 0;
        QString error;
        const QString column = number.name.toLower();
        // Comparing null with 1 does not give true, so null lands in ELSE: 1 gives 1, while 0 and
        // null give 0.
        if (!engine::Schema::retypeField(*conn, table, number,
                                         QStringLiteral("CASE WHEN %1 = 1 THEN 1 ELSE 0 END").arg(column), &error)) {
            messageBox(QStringLiteral("Pretvorba polja ") + name + QStringLiteral(" nije uspjela : ") + error);
            // One failed field does not stop the rest; the remaining entries are still tried.
            ok = false;
        }
    }
    clearMessage();
    return ok;
}

} // namespace base
