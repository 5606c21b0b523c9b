#pragma once

#include "uniplusfile.h"

#include "engine/connection.h"
#include "engine/value.h"

#include <QHash>
#include <QSet>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace exchange {

/// Produces the lines of the accounting file from the stored invoices: reads the posting rows of
/// the schemes (`c_sch_knj`) and the exemptions' book categories once, then the headers, lines,
/// partners and (for the services' schemes) services of each chunk of documents with one query
/// each (on SQLite the headers and lines as runs of their keys, with a count beforehand), and
/// the rate once per date and currency.
class UniplusInvoices {
public:
    UniplusInvoices(engine::Connection &connection, const UniplusSettings &settings, bool servicesSchemes, const QDate &today);

    /// Fills `result` with the rows of the documents in list order; with `rowsMade`, hands them
    /// on once a few hundred are made (between two invoices) and at the end.
    void run(const std::vector<UniplusDocument> &documents, UniplusResult &result, const UniplusProgress &progress,
             const UniplusRowsMade &rowsMade = {});

    /// One posting row of a scheme: amount kind, account and side, with the kind's place in the
    /// file (-1: no posting line) and the line's second field for an account.
    struct SchemeRow {
        QString kind;
        QString account;
        QString side;
        int order = -1;
        QString posting;
        bool operator==(const SchemeRow &) const = default;
    };

private:
    /// A stored line of the chunk: its row of the lines read and what the file takes from it.
    struct Line {
        QString sifra;                                    ///< its service, without trailing blanks
        const std::vector<SchemeRow> *ownScheme = nullptr; ///< the posting rows of its own scheme
        const std::vector<SchemeRow> *scheme = nullptr;    ///< its posting rows; null for none
        int category = 0;
        double rate = 0;
        double iznbp = 0;
        double iznpor = 0;
        double iznos = 0;
        /// The three amounts in whole cents, as the file writes them in the invoice's own
        /// currency (at the rate 1 the kuna amount is the same product).
        std::int64_t netCents = 0;
        std::int64_t vatCents = 0;
        std::int64_t totalCents = 0;
    };
    /// A stored header of the chunk: its row of the headers read and its lines.
    struct Header {
        const std::vector<engine::Value> *row = nullptr; ///< uq_id, ozn_dok as stored, ...
        QDate datumDok;
        QDate datumVal;
        QString nid;
        QString cid;
        std::size_t firstLine = 0; ///< in `lines_`
        std::size_t lineCount = 0;
    };
    /// A partner's fields as read (in the order of PartnerField) and fields 39 and 40 of the
    /// header line.
    struct Partner {
        std::vector<QString> fields;
        QString maticni;
        QString pdvTip;
    };
    /// The sums of one posting line.
    struct Group {
        const SchemeRow *row = nullptr;
        std::int64_t kuna = 0, val = 0, base = 0;
    };

    bool loadSchemes(UniplusResult &result);
    bool loadCategories(UniplusResult &result);
    /// A run of keys, first and last as a table's key order holds them (SQLite), and how many
    /// of its rows are wanted.
    struct KeyRun {
        engine::Value first;
        engine::Value last;
        std::int64_t wanted = 0;
    };
    /// On SQLite, the run of header keys from the chunk's first to its last (`ids`).
    std::optional<KeyRun> headerRun(const std::vector<engine::Value> &ids) const;
    /// The rows of a run of keys in key order (`columns`: "SELECT ... FROM table "); none and
    /// `tooLong` when it holds many more rows than are wanted.
    std::optional<engine::ResultSet> selectRun(const QString &columns, const KeyRun &run, bool &tooLong, UniplusResult &result);
    /// Each stored line read, as the database gives it (id_parent, sifra, sch_knj, id_porosl,
    /// por_stopa, iznbp, iznpor, iznos).
    using LineRows = std::function<void(const engine::ScannedRow &)>;
    /// Hands `each` the stored lines of the chunk's headers (`ids`, or the run of header keys
    /// read), each header's in the order of their keys. On SQLite a sweep of the line keys that
    /// may hold lines of other invoices too (which the caller leaves out) and may stop short of
    /// some of the chunk's: `expected` is then how many lines the headers' keys have.
    bool chunkLines(const std::vector<engine::Value> &ids, const std::optional<KeyRun> &headers, std::int64_t &expected,
                    const LineRows &each, UniplusResult &result);
    /// Hands `each` the stored lines of the listed headers, read by their keys.
    bool linesByHeader(const std::vector<engine::Value> &ids, const LineRows &each, UniplusResult &result);
    /// Reads rows one by one into `each`; a failure is the result's fault.
    bool scan(const QString &sql, const std::vector<engine::Value> &params, const LineRows &each, UniplusResult &result);
    bool loadChunk(const std::vector<const UniplusDocument *> &chunk, UniplusResult &result);
    void addInvoice(const UniplusDocument &doc, const Header &header, UniplusResult &result);
    /// The invoice's rate per unit, and the number of the list it comes from.
    struct Rate {
        std::optional<double> perUnit; ///< nullopt (a fault): no list, or no rate of the currency in it
        QString list;                  ///< empty when no list is dated on or before the invoice
    };
    Rate rateOf(const Header &header);
    std::optional<engine::ResultSet> select(const QString &sql, const std::vector<engine::Value> &params, UniplusResult &result);
    /// A stored code without its trailing blanks, in a buffer reused from lookup to lookup (copy
    /// it to keep it).
    const QString &code(const engine::Value &v);
    /// The same of a code read as UTF-8 (its trailing blanks already left out).
    const QString &code(QByteArrayView bytes);

    engine::Connection &connection_;
    UniplusSettings settings_;
    bool servicesSchemes_;
    QDate today_;
    QString todayText_; ///< today as the file writes dates
    QHash<QString, std::vector<SchemeRow>> schemes_;  ///< `c_sch_knj` by scheme id
    QHash<QString, int> categories_;                   ///< book category by exemption code
    std::map<std::tuple<qint64, QString, QString>, Rate> rates_; ///< by date and currency
    // Partners and services read so far (invoices of a period share them: each is read once),
    // and the codes asked for that are not stored.
    QHash<QString, Partner> partners_;
    QSet<QString> noPartner_;
    QHash<QString, QString> serviceSchemes_;
    QSet<QString> noService_;
    // The chunk in hand: the rows read, its headers (found by key) and their lines in order.
    std::optional<engine::ResultSet> headRows_;
    std::vector<Header> headers_;
    QHash<QString, std::size_t> headerAt_;
    std::vector<Line> lines_;
    std::vector<Group> groups_; ///< of the invoice in hand
    QString code_;
};

} // namespace exchange
