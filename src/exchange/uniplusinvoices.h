#pragma once

#include "uniplusfile.h"

#include "engine/connection.h"
#include "engine/value.h"

#include <QHash>
#include <QSet>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace exchange {

/// Produces the lines of the accounting file from the stored invoices: reads the posting rows of
/// the schemes (`c_sch_knj`) and the exemptions' book categories once, then the headers, lines,
/// partners and (for the services' schemes) services of each chunk of documents with one query
/// each, and the rate once per date and currency.
class UniplusInvoices {
public:
    UniplusInvoices(engine::Connection &connection, const UniplusSettings &settings, bool servicesSchemes, const QDate &today);

    /// Fills `result` with the rows of the documents in list order.
    void run(const std::vector<UniplusDocument> &documents, UniplusResult &result, const UniplusProgress &progress);

    /// One posting row of a scheme: amount kind, account and side.
    struct SchemeRow {
        QString kind;
        QString account;
        QString side;
        bool operator==(const SchemeRow &) const = default;
    };

private:
    struct Line {
        QString sifra;
        QString scheme;
        int category = 0;
        double rate = 0;
        double iznbp = 0;
        double iznpor = 0;
        double iznos = 0;
    };
    struct Header {
        QString uqId;
        engine::Value oznDok; ///< as stored, with its field's trailing blanks
        QDate datumDok;
        QDate datumVal;
        QString nid;
        QString cid;
        QString customer;
        engine::Value pozicija;
        std::vector<Line> lines;
    };

    bool loadSchemes(UniplusResult &result);
    bool loadCategories(UniplusResult &result);
    bool loadChunk(const std::vector<const UniplusDocument *> &chunk, UniplusResult &result);
    void addInvoice(const UniplusDocument &doc, const Header &header, UniplusResult &result);
    /// The invoice's rate per unit, or nullopt (a fault) when no list is dated on or before it.
    std::optional<double> rateOf(const Header &header);
    std::optional<engine::ResultSet> select(const QString &sql, const std::vector<engine::Value> &params, UniplusResult &result);

    engine::Connection &connection_;
    UniplusSettings settings_;
    bool servicesSchemes_;
    QDate today_;
    QString todayText_; ///< today as the file writes dates
    QHash<QString, std::vector<SchemeRow>> schemes_;  ///< `c_sch_knj` by scheme id
    QHash<QString, int> categories_;                   ///< book category by exemption code
    QHash<QString, std::optional<double>> rates_;      ///< by date and currency
    // Partners and services read so far (invoices of a period share them: each is read once),
    // and the codes asked for that are not stored.
    QHash<QString, std::vector<QString>> partners_;
    QSet<QString> noPartner_;
    QHash<QString, QString> serviceSchemes_;
    QSet<QString> noService_;
    // The chunk in hand.
    QHash<QString, Header> headers_;
};

} // namespace exchange
