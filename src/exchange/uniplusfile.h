#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "engine/lifetime.h"

namespace engine {
class Connection;
}

namespace exchange {

/// The settings of the accounting import file, with the values the accounting program expects
/// when none is set: the rate bank ("Uniplus/bank", "HNB"), `UNIPLUS_X_BANKA` ("Uniplus/banka",
/// "22"), `UNIPLUS_X_ODJEL` ("Uniplus/odjel", "01") and the file stem ("Uniplus/fileStem", "RYIF").
struct UniplusSettings {
    QString bank;
    QString banka;
    QString odjel;
    QString fileStem;
    static UniplusSettings fromSettings();
};

/// One ticked document of the export list: its kind, header key, number and date.
struct UniplusDocument {
    QString doctypeid;
    QString uqId;
    QString oznDok;
    QDate docdate;
};

/// One row of the packet: a line of the accounting file with the invoice it belongs to;
/// `lvId` "Z" for a header line, "S" for a posting line.
struct UniplusRow {
    QString doctypeid;
    QString uqId;
    QString oznDok;
    QDate docdate;
    QString lvId;
    QString docdata;
};

/// What producing or writing the file came to: the rows, the counts of the closing message and,
/// when nothing may be written, the reasons.
struct UniplusResult {
    std::vector<UniplusRow> rows;
    int invoices = 0;
    int postingLines = 0;
    int otherKinds = 0;      ///< listed documents of kinds the file does not take
    QStringList otherKindDocs; ///< those documents by kind and number, for the closing message
    int notFound = 0;        ///< listed invoices whose header is no longer stored
    int lines = 0;           ///< lines written to the file
    int unmappable = 0;      ///< characters Windows-1250 lacks, written as "?"
    bool cancelled = false;
    QStringList faults;      ///< each stops the file: no rate list or no rate of the currency in it, an amount too wide, a failed read or write
    bool ok() const { return !cancelled && faults.isEmpty(); }
};

/// Reports progress (done of total); answering false cancels.
using UniplusProgress = std::function<bool(int done, int total)>;

/// Takes the rows made so far: handed the result, whose rows it may take and clear.
using UniplusRowsMade = std::function<void(UniplusResult &)>;

/// The accounting import file of the formats "UNIPLUS_1_0" and "UNIPLUS_1_1": a header line per
/// invoice and a posting line per amount kind, account and side of its posting schemes. Reads
/// the invoices with a few bound set queries per chunk of documents; never a query per line.
class UniplusFile {
public:
    UniplusFile(engine::Connection &connection, UniplusSettings settings = UniplusSettings::fromSettings());

    /// The proposed file name: the stem, the last two digits of the year and "00001".
    QString proposedName(const QDate &today) const;

    /// The packet rows of the ticked documents in list order, in `format` ("UNIPLUS_1_1" takes
    /// each line's posting scheme from its service); `today` fills the fields of today's date.
    UniplusResult build(const QString &format, const std::vector<UniplusDocument> &documents, const QDate &today,
                        const UniplusProgress &progress = {});

    /// Builds the rows and writes them to `path` in Windows-1250, each followed by CR LF,
    /// replacing a file of that name only when all is written; a cancel or a failure leaves no
    /// new file and an older one as it was. What "Snimi na disk" does once the user has picked
    /// `path`; the result holds the counts, not the rows.
    UniplusResult exportFile(const QString &path, const QString &format, const std::vector<UniplusDocument> &documents,
                             const QDate &today, const UniplusProgress &progress = {});

    /// The closing message for the user: the file with the invoices and lines written, or why
    /// nothing was written.
    static QString message(const QString &path, const UniplusResult &result);

private:
    /// The rows of `build`; with `rowsMade`, handed on a few hundred at a time as they are made.
    UniplusResult produce(const QString &format, const std::vector<UniplusDocument> &documents, const QDate &today,
                          const UniplusProgress &progress, const UniplusRowsMade &rowsMade);

    engine::Watch<engine::Connection> connection_;
    UniplusSettings settings_;
};

} // namespace exchange
