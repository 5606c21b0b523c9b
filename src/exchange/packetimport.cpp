/*
 * Takes a packet file into the database, one document at a time. loadFile keeps the file's rows,
 * period and list show what can be chosen from them, and importDocuments runs each chosen document
 * through importDocument in a transaction of its own, so a refused document leaves the others
 * stored. writeBlock inserts or updates the records of one block after sameDocument, numberFree
 * and itemOfDocument have made sure that nothing of another document is overwritten. It also
 * collects the highest integer keys in takenKeys_, which raiseKeys uses once the document is
 * committed.
 */
#include "packetimport.h"

#include "packetformat.h"
#include "tablerows.h"

#include "invoicing/documentkinds.h"
#include "invoicing/documentnumber.h"

#include <QFile>
#include <QStringList>

#include <map>

namespace exchange {

using engine::FieldDef;
using engine::Value;

namespace {

/// The field that holds a document's number in its header table.
QString numberField(DocFamily family)
{
    return family == DocFamily::Shipment ? QStringLiteral("zbirpos_id") : QStringLiteral("ozn_dok");
}

/// The fields that link an item row to its document's header.
QStringList linkFields(DocFamily family)
{
    // The order matters: itemOfDocument compares stored links with the packet's links by their
    // position in this list.
    return family == DocFamily::Shipment ? QStringList{QStringLiteral("uq_iduzbpos"), QStringLiteral("uq_idizbpos")}
                                         : QStringList{QStringLiteral("id_parent")};
}

/// What a refusal for a key held by another document says beside the document: both offices
/// draw their keys with one branch prefix.
QString sharedPrefixText(const QString &key)
{
    // The prefix shown is cut from the key itself, so the message names the one both documents
    // have in common.
    return QStringLiteral("Ured koji je poslao paket i ovaj ured izdaju ključeve s istim prefiksom \"%1\": svaki ured "
                          "treba svoj prefiks (postavka branchPrefix odjeljka [Database] u datoteci ncts.conf, "
                          "postavlja je administrator prije prvog dokumenta).")
        .arg(key.left(engine::Connection::branchPrefixWidth));
}

} // namespace

QString ImportReport::message() const
{
    QString text = QStringLiteral("Učitano dokumenata: %1 (blokova: %2, zapisa: %3).").arg(documents).arg(blocks).arg(records);
    if (cancelled) text += QStringLiteral("\nUčitavanje je prekinuto; ostali dokumenti nisu učitani.");
    for (const QString &note : notes) text += QStringLiteral("\n") + note;
    // Each refused document gets its own line with the reason, after the counts and notes of those
    // that were stored.
    if (!refused.empty()) {
        text += QStringLiteral("\nNisu učitani:");
        for (const auto &[doc, why] : refused) text += QStringLiteral("\n%1: %2").arg(doc, why);
    }
    return text;
}

PacketImporter::PacketImporter(engine::Connection &conn, ExchangeTables tables) : conn_(&conn), tables_(std::move(tables)) {}

// The rows are replaced only after the whole file has been read. On failure error_ holds the
// reason and the rows of an earlier load stay in place.
bool PacketImporter::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Datoteku %1 nije moguće pročitati: %2").arg(path, file.errorString());
        return false;
    }
    QString why;
    auto rows = readPacket(file.readAll(), &why);
    if (!rows) {
        error_ = QStringLiteral("Datoteka %1 nije paket podataka: %2").arg(path, why);
        return false;
    }
    rows_ = std::move(*rows);
    return true;
}

// Spans the valid dates of all rows, headers and items alike. Without a single valid date there is
// no period and the result is empty.
std::optional<std::pair<QDate, QDate>> PacketImporter::period() const
{
    std::optional<std::pair<QDate, QDate>> p;
    for (const PacketRow &r : rows_) {
        if (!r.docdate.isValid()) continue;
        // The first valid date serves as both ends, so the min and max below always have something
        // to compare with.
        if (!p) p = std::pair{r.docdate, r.docdate};
        p->first = std::min(p->first, r.docdate);
        p->second = std::max(p->second, r.docdate);
    }
    return p;
}

// The result is grouped in the order of `kinds` and keeps file order within a kind. Both ends of
// the period are included.
std::vector<ListedDoc> PacketImporter::list(const std::vector<KindTick> &kinds, const QDate &start, const QDate &end) const
{
    std::vector<ListedDoc> docs;
    for (const KindTick &k : kinds) {
        // Header rows ("Z") alone stand for a document here; its item rows follow at import
        // through the same kind and key.
        if (!k.selected || !docKind(k.doctypeid)) continue;
        for (const PacketRow &r : rows_)
            if (r.lv_id == QLatin1String("Z") && r.doctypeid == k.doctypeid.trimmed() && r.docdate >= start && r.docdate <= end)
                docs.push_back({true, r.doctypeid, r.uq_id, r.ozn_dok, r.docdate});
    }
    return docs;
}

// Refusals are collected and the loop goes on. Cancelling stops before the next document and
// undoes nothing, since the earlier ones are already committed.
ImportReport PacketImporter::importDocuments(const std::vector<ListedDoc> &docs, const Progress &progress)
{
    ImportReport report;
    // The packet is judged whole first: a key that heads two documents of one table family
    // refuses both, as either would overwrite the other.
    std::map<std::pair<int, QString>, int> heads;
    // Counts over the whole packet, not just the ticked documents, so a twin that was left
    // unticked still refuses the other. The family is part of the map's key because one uq_id may
    // head a document in each family's table without a clash.
    for (const PacketRow &r : rows_)
        if (r.lv_id == QLatin1String("Z"))
            if (const DocKind *k = docKind(r.doctypeid)) ++heads[{int(k->family), r.uq_id}];
    std::vector<const ListedDoc *> ticked;
    // Documents of an unknown kind are dropped here, which is why the result of docKind can be
    // used below without a test. Pointers are kept, so `docs` must not change during the run.
    for (const ListedDoc &d : docs)
        if (d.selected && docKind(d.doctypeid)) ticked.push_back(&d);
    const int total = int(ticked.size());
    for (int i = 0; i < total; ++i) {
        // The callback gets the number of documents already handled and may be empty; returning
        // false cancels.
        if (progress && !progress(i, total)) {
            report.cancelled = true;
            break;
        }
        const ListedDoc &doc = *ticked[std::size_t(i)];
        const QString name = QStringLiteral("%1 %2 %3").arg(doc.doctypeid, doc.uq_id, doc.ozn_dok).trimmed();
        Written written;
        QString why, note;
        const int twins = heads[{int(docKind(doc.doctypeid)->family), doc.uq_id}];
        if (twins > 1) {
            report.refused.emplace_back(
                name, QStringLiteral("paket nosi %1 dokumenta s ključem %2; nijedan od njih nije učitan").arg(twins).arg(doc.uq_id));
            continue;
        }
        if (importDocument(doc.doctypeid, doc.uq_id, written, why, note)) {
            if (!note.isEmpty()) report.notes.push_back(name + QStringLiteral(": ") + note);
            ++report.documents;
            report.blocks += written.blocks;
            report.records += written.records;
        } else {
            report.refused.emplace_back(name, why);
        }
    }
    // Reports completion once. The answer is ignored, as nothing is left to cancel, and a
    // cancelled run never reports completion.
    if (progress && !report.cancelled) progress(total, total);
    return report;
}

// All blocks of the document share one transaction, so it is stored whole or not at all. `written`
// is set only after the commit and `why` only on failure, while `note` can be filled on success.
bool PacketImporter::importDocument(const QString &kindId, const QString &uqId, Written &written, QString &why, QString &note)
{
    engine::Connection *conn = conn_;
    if (!conn) {
        why = QStringLiteral("veza s bazom podataka nije otvorena");
        return false;
    }
    const DocKind *kind = docKind(kindId);
    // Drops keys left by an earlier document that was rolled back or whose key source could not be
    // raised; they must not count for this one.
    takenKeys_.clear();
    if (!conn->begin()) {
        why = conn->lastError();
        return false;
    }
    Written mine;
    bool ok = true;
    bool headerWritten = false;
    // Rows are taken in file order, and headerWritten passes from one block to the next: an item
    // block knows of the header only when the header's row came before it.
    for (const PacketRow &r : rows_) {
        if (r.doctypeid != kindId || r.uq_id != uqId) continue;
        const QString inner = unescapeInner(r.docdata);
        // A row with empty docdata carries no block and is passed over without an error.
        if (inner.trimmed().isEmpty()) continue;
        const bool header = r.lv_id == QLatin1String("Z");
        if (!header && r.lv_id != QLatin1String("S")) continue;
        // The number listed in the outer row goes along as a fallback for a header block that does
        // not carry its number field.
        if (!writeBlock(*kind, header, r.ozn_dok, inner, uqId, mine, headerWritten, why)) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        conn->rollback();
        return false;
    }
    if (!conn->commit()) {
        why = conn->lastError();
        return false;
    }
    // Copied only now, so a document that fails adds nothing to the report's counts.
    written = mine;
    // The document is stored; a key source that did not move is said beside it.
    raiseKeys(note);
    // True even when raiseKeys failed: the document is committed by then, and the problem reaches
    // the user through `note`.
    return true;
}

// Must run inside the transaction opened by importDocument. Records are written as they are
// checked, so a refusal at the third record leaves two already written, and the caller's rollback
// takes them out again.
bool PacketImporter::writeBlock(const DocKind &kind, bool header, const QString &listedNumber, const QString &inner,
                                const QString &headerKey, Written &written, bool &headerWritten, QString &why)
{
    engine::Connection *conn = conn_;
    const QString table = header ? tables_.headers(kind.family) : tables_.items(kind.family);
    const bool invoiceLines = !header && kind.family == DocFamily::Invoice;
    // The block is read against the columns the table has here, so a field that exists only at the
    // sender is skipped.
    const auto columns = conn->tableColumns(table);
    if (!columns) {
        why = QStringLiteral("tablica %1 nije dostupna").arg(table);
        return false;
    }
    if (invoiceLines && !headerWritten) {
        // The lines of the header under the document's key are replaced below. When the packet
        // did not bring that header (its header block is empty or holds it under another key),
        // the header stored under the key must be this very document, not another one here.
        const QString headers = tables_.headers(kind.family);
        const auto headerColumns = conn->tableColumns(headers);
        const int headerKeyField = headerColumns ? engine::fieldIndex(*headerColumns, QStringLiteral("uq_id")) : -1;
        if (headerKeyField < 0) {
            why = QStringLiteral("tablica %1 nije dostupna").arg(headers);
            return false;
        }
        // Passes too when no header is stored under the key, because sameDocument has nothing to
        // object to then.
        if (!sameDocument(headers, kind.family, keyValue((*headerColumns)[std::size_t(headerKeyField)], headerKey), kind.itemId,
                          listedNumber, why))
            return false;
    }
    const int key = engine::fieldIndex(*columns, QStringLiteral("uq_id"));
    if (key < 0) {
        why = QStringLiteral("tablica %1 nema ključ uq_id").arg(table);
        return false;
    }
    QString error;
    const auto block = readInnerDocument(inner, *columns, &error);
    if (!block) {
        why = QStringLiteral("blok tablice %1 nije ispravan: %2").arg(table, error);
        return false;
    }
    // A block without records is let through. For an invoice whose header was written it means
    // that the invoice has no lines, and the deletion at the end acts on that.
    if (!block->rows.empty() && !block->carried.contains(QStringLiteral("uq_id"))) {
        why = QStringLiteral("blok tablice %1 ne nosi ključ uq_id").arg(table);
        return false;
    }
    const FieldDef &keyField = (*columns)[std::size_t(key)];
    // Gathers every key of the block for the deletion at the end, including records that need no
    // update.
    std::vector<Value> keys;
    for (const auto &record : block->rows) {
        const Value &k = record[std::size_t(key)];
        // A record whose key element is missing or empty would be stored under a blank key.
        if (keyText(k).isEmpty()) {
            why = QStringLiteral("blok tablice %1 ne nosi ključ uq_id").arg(table);
            return false;
        }
        keys.push_back(k);
        // The answer decides between UPDATE and INSERT below, and whether the check against a
        // stored record is needed at all.
        const auto found = conn->query(QStringLiteral("SELECT uq_id FROM %1 WHERE uq_id = ?").arg(table.toLower()), {k});
        if (!found) {
            why = conn->lastError();
            return false;
        }
        // The field's value when the block carries it and the table has it, otherwise the given
        // fallback.
        const auto carried = [&](const QString &field, const QString &otherwise) {
            const int f = engine::fieldIndex(*columns, field);
            return f >= 0 && block->carried.contains(field) ? engine::rtrim(record[std::size_t(f)].toText()) : otherwise;
        };
        if (header) {
            const QString itemId = engine::alltrim(carried(QStringLiteral("item_id"), kind.itemId));
            const QString number = carried(numberField(kind.family), listedNumber);
            if (!found->rows.empty() && !sameDocument(table, kind.family, k, itemId, number, why)) return false;
            // Checked for a stored header as well, since the packet may bring a new number that
            // another document here already has.
            if (!numberFree(table, kind.family, k, itemId, number, why)) return false;
            // Only a header under the document's own key counts; one under a different key must
            // not let the invoice's stored lines be deleted.
            if (keyText(k) == headerKey) headerWritten = true;
        } else {
            // The item itself must name this document among its links, or it would be written
            // into another document here.
            QStringList named;
            QStringList links; // the record's links in the order of linkFields, blank when not carried
            bool ours = false;
            // One matching link is enough. A shipment item that names another shipment in
            // uq_iduzbpos and this one in uq_idizbpos belongs to both and is accepted.
            for (const QString &link : linkFields(kind.family)) {
                const int f = engine::fieldIndex(*columns, link);
                links << (f >= 0 && block->carried.contains(link) ? keyText(record[std::size_t(f)]) : QString());
                if (f < 0 || !block->carried.contains(link)) continue;
                const QString linked = keyText(record[std::size_t(f)]);
                if (linked == headerKey) ours = true;
                else if (!linked.isEmpty()) named << linked;
            }
            if (!found->rows.empty() && !itemOfDocument(table, kind.family, k, headerKey, links, why)) return false;
            // Refused only when the record names another document and not this one; blank links
            // alone are no reason to refuse.
            if (!ours && !named.isEmpty()) {
                why = QStringLiteral("stavka %1 tablice %2 nije stavka ovog dokumenta nego dokumenta s ključem %3")
                          .arg(keyText(k), table, named.join(QStringLiteral(", ")));
                return false;
            }
        }
        QStringList names;
        std::vector<Value> values;
        for (std::size_t f = 0; f < columns->size(); ++f) {
            const QString name = (*columns)[f].name.toLower();
            // Fields the block does not carry are left out of the statement, so an update keeps
            // what is stored in them. The key is handled apart, in the WHERE clause or as the
            // first inserted column.
            if (!block->carried.contains(name) || int(f) == key) continue;
            names << name;
            values.push_back(record[f]);
        }
        QString sql;
        if (!found->rows.empty()) {
            // The record is stored and the packet brings nothing but its key: there is no column
            // to set, and it is not counted as written.
            if (names.isEmpty()) continue;
            // The join supplies all but the last "= ?": item_id and ozn_dok give "SET item_id = ?,
            // ozn_dok = ? WHERE uq_id = ?". The key is appended last to match the final
            // placeholder.
            sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE uq_id = ?").arg(table.toLower(), names.join(QStringLiteral(" = ?, ")));
            values.push_back(k);
        } else {
            names.prepend(QStringLiteral("uq_id"));
            // Put first in step with the name above it; names, values and marks must keep the same
            // order and length.
            values.insert(values.begin(), k);
            QStringList marks(names.size(), QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table.toLower(), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        if (!conn->exec(sql, values)) {
            why = QStringLiteral("zapis %1 tablice %2 nije upisan: %3").arg(keyText(k), table, conn->lastError());
            return false;
        }
        // Keeps one entry per table with the highest key written: 7, 12 and 9 leave 12. Keys of
        // other types are not collected.
        if (keyField.type == engine::Type::Integer) {
            auto it = std::find_if(takenKeys_.begin(), takenKeys_.end(), [&](const auto &p) { return p.first == table; });
            if (it == takenKeys_.end()) takenKeys_.emplace_back(table, qint64(k.toInteger()));
            else it->second = std::max<qint64>(it->second, k.toInteger());
        }
        ++written.records;
    }
    if (invoiceLines && headerWritten) {
        // The invoice's lines are the packet's: a local line of this invoice the packet lacks goes.
        // Only beside the header the packet brought, whose totals are those lines' sums; a packet
        // without the header (deleted at the sender before the save) leaves the stored lines and
        // the totals that count them.
        const int parent = engine::fieldIndex(*columns, QStringLiteral("id_parent"));
        // Without this column the invoice's lines cannot be told from those of others, so the
        // document is refused before anything is deleted.
        if (parent < 0) {
            why = QStringLiteral("tablica %1 nema polje id_parent").arg(table);
            return false;
        }
        QStringList marks(qsizetype(keys.size()), QStringLiteral("?"));
        // The parent's key comes first because its placeholder does; the keys to keep follow.
        std::vector<Value> params{keyValue((*columns)[std::size_t(parent)], headerKey)};
        params.insert(params.end(), keys.begin(), keys.end());
        QString sql = QStringLiteral("DELETE FROM %1 WHERE id_parent = ?").arg(table.toLower());
        // Two keys give "AND uq_id NOT IN (?, ?)". Without keys the condition is dropped, as an
        // empty list is not valid SQL everywhere, and all lines of the invoice go.
        if (!keys.empty()) sql += QStringLiteral(" AND uq_id NOT IN (%1)").arg(marks.join(QStringLiteral(", ")));
        if (!conn->exec(sql, params)) {
            why = QStringLiteral("stare stavke dokumenta nisu obrisane: %1").arg(conn->lastError());
            return false;
        }
    }
    ++written.blocks;
    return true;
}

// Tells whether the header stored under `key` is the document the packet brings, judged by kind
// and number. A false result always comes with `why` set.
bool PacketImporter::sameDocument(const QString &table, DocFamily family, const Value &key, const QString &itemId,
                                  const QString &number, QString &why)
{
    engine::Connection *conn = conn_;
    const QString numbers = numberField(family);
    const auto local = conn->query(QStringLiteral("SELECT item_id, %1 FROM %2 WHERE uq_id = ?").arg(numbers, table.toLower()), {key});
    if (!local) {
        why = conn->lastError();
        return false;
    }
    // No header under the key means there is nothing to overwrite.
    if (local->rows.empty()) return true;
    const QString localKind = engine::alltrim(local->rows[0][0].toText());
    const QString localNumber = engine::alltrim(local->rows[0][1].toText());
    // Both numbers pass through numberAsSeen before they are compared, so the raw text as stored
    // does not decide.
    if (localKind == itemId && invoicing::numberAsSeen(localNumber) == invoicing::numberAsSeen(number)) return true;
    why = QStringLiteral("ključ %1 ovdje već nosi drugi dokument, %2 %3; on je ostao kakav je bio. %4")
              .arg(keyText(key), localKind, localNumber, sharedPrefixText(keyText(key)));
    return false;
}

// When this office's prefix cannot be read or is empty, the answer is false. That is the stricter
// side: numberFree then checks shipments too, and itemOfDocument grants no exception.
bool PacketImporter::ofAnotherOffice(const Value &key)
{
    engine::Connection *conn = conn_;
    if (!conn) return false;
    const auto own = conn->branchPrefix();
    // With the own prefix "07", key "12000345" is of another office and "07000345" is not.
    return own && !own->isEmpty() && !keyText(key).startsWith(*own);
}

// Looks for another document with the same number among keys that share the prefix of `key`.
// Documents under other prefixes do not count, so two offices with different prefixes may use
// equal numbers.
bool PacketImporter::numberFree(const QString &table, DocFamily family, const Value &key, const QString &itemId,
                                const QString &number, QString &why)
{
    // Documents without a number do not collide with one another.
    if (invoicing::numberAsSeen(number).isEmpty()) return true;
    engine::Connection *conn = conn_;
    // A shipment's number is the position its windows copy in, which a job's receiving and
    // dispatching transports share: another office's shipments (keys of its own prefix) come in
    // whatever their numbers. Under this office's prefix a number held here still tells that
    // both offices draw one prefix.
    if (family == DocFamily::Shipment && ofAnotherOffice(key)) return true;
    const QString numbers = numberField(family);
    // A number is normally compared within its own kind; for a known invoice kind the group that
    // numberGroup returns takes its place.
    QStringList group{itemId};
    if (family == DocFamily::Invoice)
        if (const auto k = invoicing::documentKind(itemId)) group = invoicing::numberGroup(k->creditNote);
    const invoicing::NumberCondition same = invoicing::numberCondition(numbers, number);
    // The order must follow the placeholders of the query: the number, the kinds, the prefix
    // pattern, then the key to leave out.
    std::vector<Value> params{same.value};
    QStringList marks;
    for (const QString &id : group) {
        marks << QStringLiteral("?");
        params.push_back(Value::text(id));
    }
    const QString keyString = keyText(key);
    // The key's first characters and a "%" select the keys of one prefix: with a width of 2,
    // "07000345" gives "07%".
    params.push_back(Value::text(keyString.left(engine::Connection::branchPrefixWidth) + QLatin1Char('%')));
    params.push_back(key);
    const auto rows = conn->query(QStringLiteral("SELECT uq_id, item_id, %1 FROM %2 WHERE %3 AND item_id IN (%4) "
                                                 "AND uq_id LIKE ? AND uq_id <> ? ORDER BY uq_id")
                                      .arg(numbers, table.toLower(), same.sql, marks.join(QStringLiteral(", "))),
                                  params);
    if (!rows) {
        why = conn->lastError();
        return false;
    }
    for (const auto &row : rows->rows) {
        // The SQL condition only narrows the candidates; the comparison through numberAsSeen
        // decides, and a row that fails it is passed over.
        if (invoicing::numberAsSeen(row[2].toText()) != invoicing::numberAsSeen(number)) continue;
        why = QStringLiteral("broj %1 ovdje već nosi dokument %2 %3 pod ključem %4. %5")
                  .arg(number.trimmed(), engine::alltrim(row[1].toText()), engine::alltrim(row[2].toText()), keyText(row[0]),
                       sharedPrefixText(keyString));
        return false;
    }
    return true;
}

// Tells whether the item stored under `key` may be overwritten by this document. `packetLinks`
// must follow the order of linkFields, with a blank for each link the packet does not carry.
bool PacketImporter::itemOfDocument(const QString &table, DocFamily family, const Value &key, const QString &headerKey,
                                    const QStringList &packetLinks, QString &why)
{
    engine::Connection *conn = conn_;
    const QStringList links = linkFields(family);
    const auto local = conn->query(QStringLiteral("SELECT %1 FROM %2 WHERE uq_id = ?").arg(links.join(QStringLiteral(", ")), table.toLower()),
                                   {key});
    if (!local) {
        why = conn->lastError();
        return false;
    }
    if (local->rows.empty()) return true;
    // One stored link to this document is enough, whatever the other one holds.
    for (const Value &link : local->rows[0])
        if (keyText(link) == headerKey) return true;
    // A consignment taken in from another office with its receiving transport comes again with
    // the transport that dispatches it: the same item when its key is not of this office's prefix
    // and every link it holds here the packet's record holds too. A key of this office's prefix
    // is an item made here, whatever links another office of the same prefix names.
    bool linked = false, same = ofAnotherOffice(key);
    // Blank stored links are skipped, the rest must match by position. Stored ("12A", blank)
    // against the packet's ("12A", "12B") passes; stored ("12A", "12C") does not.
    for (std::size_t i = 0; same && i < local->rows[0].size(); ++i) {
        const QString here = keyText(local->rows[0][i]);
        if (here.isEmpty()) continue;
        linked = true;
        if (here != packetLinks.value(qsizetype(i))) same = false;
    }
    // An item whose stored links are all blank is refused, since nothing ties it to the packet's
    // record.
    if (linked && same) return true;
    why = QStringLiteral("ključ %1 tablice %2 ovdje već nosi stavka drugog dokumenta; ona je ostala kakva je bila. %3")
              .arg(keyText(key), table, sharedPrefixText(keyText(key)));
    return false;
}

// Runs after the commit, so a failure here cannot undo the document and only produces a note. It
// stops at the first table that fails, and the tables after it are not tried.
bool PacketImporter::raiseKeys(QString &why)
{
    engine::Connection *conn = conn_;
    // The highest key written is passed for each table, so that its key source can move past the
    // keys that came with the packet.
    for (const auto &[table, highest] : takenKeys_) {
        if (!conn->raiseKeySource(table, QStringLiteral("uq_id"), highest)) {
            why = QStringLiteral("dokument je učitan, ali izvor ključeva tablice %1 nije pomaknut: %2").arg(table, conn->lastError());
            return false;
        }
    }
    takenKeys_.clear();
    return true;
}

} // namespace exchange
