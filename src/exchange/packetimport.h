#pragma once

#include "exchangekinds.h"

#include "engine/connection.h"
#include "engine/lifetime.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace exchange {

/// What an import wrote and what it refused, for the closing message.
struct ImportReport {
    int documents = 0; ///< documents written whole
    int blocks = 0;
    int records = 0;
    std::vector<std::pair<QString, QString>> refused; ///< document ("ZBPOS 12 ZB-1") and the reason
    bool cancelled = false;
    std::vector<QString> notes; ///< what went wrong after a document was written
    /// The closing message: what was written and each document refused with its reason.
    QString message() const;
};

/// The import wizard's work without a window: holds the rows of a loaded packet, lists its
/// documents of ticked kinds in a period, and writes the ticked documents into the tables,
/// each document whole (header and item blocks in one transaction) or not at all.
class PacketImporter {
public:
    explicit PacketImporter(engine::Connection &conn, ExchangeTables tables = {});

    /// Reads a packet file; its rows replace the loaded ones. False with `error` naming the file.
    bool loadFile(const QString &path);
    void setRows(std::vector<PacketRow> rows) { rows_ = std::move(rows); }
    const std::vector<PacketRow> &rows() const { return rows_; }
    /// The earliest and the latest document date of the loaded rows; nullopt without rows.
    std::optional<std::pair<QDate, QDate>> period() const;

    /// The loaded documents of the ticked kinds dated from `start` to `end`, both included
    /// (`getdocids`), kinds in list order, each ticked.
    std::vector<ListedDoc> list(const std::vector<KindTick> &kinds, const QDate &start, const QDate &end) const;

    /// Writes the ticked documents (`getdocumentdata`): a record whose key exists overwrites the
    /// fields the packet carries, any other is inserted with its key; an invoice's lines become
    /// the packet's when the packet brings its header. Refused, each named in the report with the
    /// reason: two documents of the packet under one key (both); a document whose key another
    /// document holds here (another kind or number: the offices share a branch prefix), or whose
    /// item's key an item of another document holds; a document whose number another document of
    /// its number group and branch holds under another key (for shipments only under this
    /// office's prefix). A refused or failed document is rolled back and the next goes on.
    /// `progress` is asked between documents.
    ImportReport importDocuments(const std::vector<ListedDoc> &docs, const Progress &progress = {});

    QString error() const { return error_; }

private:
    struct Written {
        int blocks = 0;
        int records = 0;
    };
    bool importDocument(const QString &kindId, const QString &uqId, Written &written, QString &why, QString &note);
    bool writeBlock(const DocKind &kind, bool header, const QString &listedNumber, const QString &docdata,
                    const QString &headerKey, Written &written, bool &headerWritten, QString &why);
    /// Whether the stored header of `key` is the packet's document (its kind, its number as the
    /// user sees it); false with `why` naming the document that holds the key.
    bool sameDocument(const QString &table, DocFamily family, const engine::Value &key, const QString &itemId,
                      const QString &number, QString &why);
    /// Whether no other header of the number's group and the key's branch holds the number; a
    /// shipment of another office's prefix always is (a job's transports share one number).
    bool numberFree(const QString &table, DocFamily family, const engine::Value &key, const QString &itemId,
                    const QString &number, QString &why);
    /// Whether the stored item row of `key` belongs to the document `headerKey`, or is the
    /// packet's item of the same documents (`packetLinks`: the record's links in link order).
    bool itemOfDocument(const QString &table, DocFamily family, const engine::Value &key, const QString &headerKey,
                        const QStringList &packetLinks, QString &why);
    bool raiseKeys(QString &why);
    /// Whether a key is not of this office's branch prefix (false where this office has none).
    bool ofAnotherOffice(const engine::Value &key);

    engine::Watch<engine::Connection> conn_;
    ExchangeTables tables_;
    std::vector<PacketRow> rows_;
    QString error_;
    std::vector<std::pair<QString, qint64>> takenKeys_; ///< highest integer key written per table
};

} // namespace exchange
