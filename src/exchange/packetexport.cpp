/*
 * Turns database documents into packet rows and writes finished bytes to disk. The search lists
 * documents by kind and period, and packing reads each listed document's header and items again by
 * its key and makes one escaped block of each query. Failures leave their text in `error_`, while
 * a stop asked for by the progress callback is told apart by `cancelled_`. The functions at the
 * end work without the exporter: one counts what the rows hold, the other saves bytes in chunks.
 */
#include "packetexport.h"

#include "packetformat.h"
#include "tablerows.h"

#include <QSaveFile>
#include <QStringList>

namespace exchange {

using engine::Value;

PacketExporter::PacketExporter(engine::Connection &conn, ExchangeTables tables) : conn_(&conn), tables_(std::move(tables)) {}

bool PacketExporter::fail(const QString &message)
{
    error_ = message;
    return false;
}

// An unknown kind or a missing table counts as nothing found and returns true; false is kept for a
// closed connection or a failed read, with the reason in `error_`.
bool PacketExporter::findDocuments(const QString &kindId, const QDate &start, const QDate &end, std::vector<ListedDoc> &out)
{
    // The connection is watched, not owned, and may have ended since the exporter was made, so it
    // is tested before use.
    engine::Connection *conn = conn_;
    if (!conn) return fail(QStringLiteral("Veza s bazom podataka nije otvorena."));
    const DocKind *kind = docKind(kindId);
    if (!kind) return true;
    const QString table = tables_.headers(kind->family);
    const auto exists = conn->tableExists(table);
    if (!exists) return fail(conn->lastError());
    if (!*exists) return true;
    const auto columns = conn->tableColumns(table);
    if (!columns) return fail(conn->lastError());
    const bool shipment = kind->family == DocFamily::Shipment;
    const QString dateField = shipment ? QStringLiteral("datum_izrade") : QStringLiteral("datum_dok");
    const QString numberField = shipment ? QStringLiteral("zbirpos_id") : QStringLiteral("ozn_dok");
    const int d = engine::fieldIndex(*columns, dateField);
    // The end day is the last day of the period, whether the field holds a date or a moment.
    const bool moment = d >= 0 && (*columns)[std::size_t(d)].type == engine::Type::DateTime;
    const QString upper = moment ? QStringLiteral("%1 < ?").arg(dateField) : QStringLiteral("%1 <= ?").arg(dateField);
    // A moment late on the end day lies after that day's midnight, so the bound becomes the next
    // midnight, exclusive: with an end on the 31st, 23:59 of the 31st is still found and 00:00 of
    // the 1st is not. A plain date compares with the end day itself.
    const Value upperValue = moment ? Value::dateTime(QDateTime(end.addDays(1), QTime(0, 0))) : Value::date(end);
    const Value lowerValue = moment ? Value::dateTime(QDateTime(start, QTime(0, 0))) : Value::date(start);
    const auto rs = conn->query(QStringLiteral("SELECT uq_id, %1, %2 FROM %3 WHERE item_id = ? AND %2 >= ? AND %4 "
                                               "ORDER BY %2, uq_id")
                                    .arg(numberField, dateField, table.toLower(), upper),
                                {Value::text(kind->itemId), lowerValue, upperValue});
    if (!rs) return fail(conn->lastError());
    // The listed document carries the kind's id, not its `item_id`, because packing looks the kind
    // up by id again: "ADEVFAKT" is listed although its headers hold "AWBDEVFAKT".
    for (const auto &row : rs->rows)
        out.push_back({true, kind->id, keyText(row[0]), row[1].toText().trimmed(),
                       moment ? row[2].toDateTime().date() : row[2].toDate()});
    return true;
}

// One failing kind discards the whole list, so a caller never takes a partial result for a
// complete one. Within a kind the documents come by date, then by `uq_id`.
std::optional<std::vector<ListedDoc>> PacketExporter::findAll(const std::vector<KindTick> &kinds, const QDate &start,
                                                              const QDate &end)
{
    std::vector<ListedDoc> docs;
    for (const KindTick &k : kinds)
        if (k.selected && !findDocuments(k.doctypeid, start, end, docs)) return std::nullopt;
    return docs;
}

// Reads the rows of `table` whose `field` equals `key` and returns them as one escaped inner
// document. The number of rows is added to `records`, not assigned.
std::optional<QString> PacketExporter::block(const QString &table, const QString &field, const QString &key,
                                             const QString &rowElement, int *records, int *leftOut)
{
    engine::Connection *conn = conn_;
    const auto columns = conn->tableColumns(table);
    if (!columns) {
        fail(QStringLiteral("Tablica %1 nije dostupna: %2").arg(table, conn->lastError()));
        return std::nullopt;
    }
    const int k = engine::fieldIndex(*columns, field);
    if (k < 0) {
        fail(QStringLiteral("Tablica %1 nema polje %2.").arg(table, field));
        return std::nullopt;
    }
    // The key travels as text in the listed document, so it is turned into a value fitting the
    // column's definition before the comparison; that is why the columns are read first.
    const auto rs = rowsWhere(*conn, table, field, keyValue((*columns)[std::size_t(k)], key));
    if (!rs) {
        fail(QStringLiteral("Čitanje tablice %1 nije uspjelo: %2").arg(table, conn->lastError()));
        return std::nullopt;
    }
    *records += int(rs->rows.size());
    return escapeInner(innerDocument(rs->fields, rs->rows, rowElement, leftOut));
}

// Error, cancel flag and left-out counts are reset at the start, so they describe the latest
// packing only. A failure or a stop returns nullopt and drops the rows gathered so far.
std::optional<std::vector<PacketRow>> PacketExporter::pack(const std::vector<ListedDoc> &docs, bool everyDocument,
                                                           const Progress &progress)
{
    error_.clear();
    cancelled_ = false;
    leftOut_.clear();
    if (!conn_) {
        fail(QStringLiteral("Veza s bazom podataka nije otvorena."));
        return std::nullopt;
    }
    std::vector<PacketRow> rows;
    const int total = int(docs.size());
    for (int i = 0; i < total; ++i) {
        // Asked before every document, skipped ones included: for three documents the calls are 0,
        // 1 and 2 of 3, then 3 of 3 after the loop, where a stop still discards the packet.
        if (progress && !progress(i, total)) {
            cancelled_ = true;
            return std::nullopt;
        }
        const ListedDoc &doc = docs[std::size_t(i)];
        const DocKind *kind = docKind(doc.doctypeid);
        if (!kind || !(doc.selected || everyDocument)) continue;
        const bool shipment = kind->family == DocFamily::Shipment;
        int leftOut = 0;
        // A query that finds no rows still adds its block; only a failed read ends the packing.
        const auto add = [&](const QString &table, const QString &field, const QString &rowElement, const char *level) {
            int records = 0;
            const auto data = block(table, field, doc.uq_id, rowElement, &records, &leftOut);
            if (!data) return false;
            rows.push_back({true, doc.doctypeid, doc.uq_id, doc.ozn_dok, doc.docdate, *data, QString::fromLatin1(level)});
            return true;
        };
        const QString items = tables_.items(kind->family);
        // The order of the calls is the order in the packet: the header block first, then the
        // items. A shipment gives three rows, its items table being read once by each of two link
        // fields, and an invoice gives two. The && chain stops at the first failure, so `error_`
        // keeps that reason.
        const bool ok = add(tables_.headers(kind->family), QStringLiteral("uq_id"), QStringLiteral("curoutdoclv1"), "Z") &&
                        (shipment ? add(items, QStringLiteral("uq_iduzbpos"), QStringLiteral("curoutdoclv2"), "S") &&
                                        add(items, QStringLiteral("uq_idizbpos"), QStringLiteral("curoutdoclv2"), "S")
                                  : add(items, QStringLiteral("id_parent"), QStringLiteral("curoutdoclv2"), "S"));
        if (!ok) return std::nullopt;
        if (leftOut > 0) leftOut_.emplace_back(QStringLiteral("%1 %2").arg(doc.doctypeid, doc.ozn_dok).trimmed(), leftOut);
    }
    if (progress && !progress(total, total)) {
        cancelled_ = true;
        return std::nullopt;
    }
    return rows;
}

// With "ZBPOS 7" missing 1 character and "SPEDFAKT 12" missing 3, the note gives the total 4 and
// lists "ZBPOS 7 (1), SPEDFAKT 12 (3)".
QString PacketExporter::leftOutNote() const
{
    if (leftOut_.empty()) return {};
    int total = 0;
    QStringList docs;
    for (const auto &[doc, count] : leftOut_) {
        total += count;
        docs << QStringLiteral("%1 (%2)").arg(doc).arg(count);
    }
    return QStringLiteral("Izostavljeno znakova koje paket ne može nositi (kontrolni znakovi): %1, u dokumentima: %2.")
        .arg(total)
        .arg(docs.join(QStringLiteral(", ")));
}

// Header rows count as records too: a shipment with 2 received and 3 dispatched consignments gives
// 1 document, 3 blocks and 6 records. The text searched for is the common start of both row
// element names, so it matches header and item rows alike.
PacketCounts countPacket(const std::vector<PacketRow> &rows)
{
    PacketCounts c;
    for (const PacketRow &r : rows) {
        ++c.blocks;
        if (r.lv_id == QLatin1String("Z")) ++c.documents;
        // Every record of a block is one row element; the escape wrote its start tag "&ltcuroutdoclv".
        c.records += int(r.docdata.count(QStringLiteral("&ltcuroutdoclv")));
    }
    return c;
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, const Progress &progress, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("Datoteku %1 nije moguće otvoriti za pisanje: %2").arg(path, file.errorString());
        return false;
    }
    constexpr qsizetype chunk = 64 * 1024;
    // Rounds up, so a last partial chunk is written too: 65537 bytes give 2 chunks. Empty input
    // gives 0, so the loop and its progress calls are skipped and an empty file is committed.
    const int chunks = int((bytes.size() + chunk - 1) / chunk);
    for (int i = 0; i < chunks; ++i) {
        if (progress && !progress(i, chunks)) {
            file.cancelWriting();
            // The cleared text is how the caller tells a stop from a failure, since both return
            // false.
            if (error) error->clear();
            return false;
        }
        const QByteArray part = bytes.mid(qsizetype(i) * chunk, chunk);
        if (file.write(part) != part.size()) {
            if (error) *error = QStringLiteral("Pisanje datoteke %1 nije uspjelo: %2").arg(path, file.errorString());
            file.cancelWriting();
            return false;
        }
    }
    // Until this point the bytes sit in a temporary file; the commit puts it in place of `path`,
    // and every earlier return leaves the old file untouched.
    if (!file.commit()) {
        if (error) *error = QStringLiteral("Datoteka %1 nije spremljena: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace exchange
