#pragma once

#include "exchangekinds.h"

#include "engine/connection.h"
#include "engine/lifetime.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace exchange {

/// The export wizard's work without a window: finds the documents of ticked kinds in a period
/// and packs them as `INT_1_0` packet rows. Reads the tables directly; writes nothing into them.
class PacketExporter {
public:
    explicit PacketExporter(engine::Connection &conn, ExchangeTables tables = {});

    /// Appends to `out` the documents of one kind whose date lies from `start` to `end`, both
    /// days included (`getdocids`). A kind whose tables this database does not have finds none.
    bool findDocuments(const QString &kindId, const QDate &start, const QDate &end, std::vector<ListedDoc> &out);
    /// The documents of every ticked kind, kinds in list order.
    std::optional<std::vector<ListedDoc>> findAll(const std::vector<KindTick> &kinds, const QDate &start, const QDate &end);

    /// The packet rows of the documents (`getdocumentdata`): for each (ticked, unless
    /// `everyDocument`) document a "Z" block with its header, then its "S" blocks: a shipment's
    /// received and dispatched consignments, an invoice's lines. nullopt on an error (see
    /// `error`) or when `progress` stopped it (`cancelled`).
    std::optional<std::vector<PacketRow>> pack(const std::vector<ListedDoc> &docs, bool everyDocument = false,
                                               const Progress &progress = {});

    QString error() const { return error_; }
    bool cancelled() const { return cancelled_; }
    /// After a packing: the characters it had to leave out (control characters XML cannot carry)
    /// counted and each document named with its count, for the closing message; empty when none.
    QString leftOutNote() const;

private:
    bool fail(const QString &message);
    std::optional<QString> block(const QString &table, const QString &field, const QString &key, const QString &rowElement,
                                 int *records, int *leftOut);

    engine::Watch<engine::Connection> conn_;
    ExchangeTables tables_;
    QString error_;
    bool cancelled_ = false;
    std::vector<std::pair<QString, int>> leftOut_; ///< document and the characters left out of it
};

/// What a packing put into the packet, for the closing message.
struct PacketCounts {
    int documents = 0;
    int blocks = 0;
    int records = 0;
};
/// Counts the documents, blocks and records of packet rows.
PacketCounts countPacket(const std::vector<PacketRow> &rows);

/// Writes bytes to `path` through a side file that replaces the file only when every byte is
/// written; `progress` is asked between chunks and may stop the writing, which leaves the old
/// file as it was. False with `error` set (empty when cancelled).
bool writeFileSafely(const QString &path, const QByteArray &bytes, const Progress &progress, QString *error);

} // namespace exchange
