/*
 * Runs the window for a consignment edited together with its own transport row. Loading opens the
 * two tables and the work cursors for goods values, costs and, by profile, accompanying documents;
 * the data sources then chain transport to consignment to lists. Adding links the new pair, saving
 * first derives the consignment's totals and copies and may also move quantities into consolidated
 * transports, and printing prepares a VAT cursor that is closed afterwards. The profile decides
 * most differences between windows, and all methods share the session's cursors under the fixed
 * aliases below.
 */
#include "singleconsignmentformset.h"

#include "consolidatedtotals.h"
#include "savecopies.h"
#include "schemeexpansion.h"
#include "shipmentgrids.h"
#include "shipmentmemo.h"
#include "vatprintdata.h"

#include "base/appset.h"
#include "engine/cursor.h"
#include "engine/cursorxmlio.h"
#include "engine/lifetime.h"
#include "forms/gridmemo.h"
#include "shell/tableaccess.h"

#include <QPointer>

#include <algorithm>

namespace shipments {

using engine::Value;

namespace {

const QString kTransport = QStringLiteral("zbpos_z");
const QString kConsignment = QStringLiteral("pojpos_z");
const QString kGoods = QStringLiteral("pojpos_fakvripos");
const QString kCosts = QStringLiteral("pojpos_obracun");
const QString kDocuments = QStringLiteral("pojpos_poprdok");

// Ignores case because the aliases here are lower case while the data sources are registered in
// upper case.
bool is(const QString &alias, const QString &name) { return alias.trimmed().compare(name, Qt::CaseInsensitive) == 0; }

} // namespace

SingleConsignmentFormset::SingleConsignmentFormset(const ConsignmentProfile &profile, QObject *parent)
    : xfrmsetdatastd(parent), profile_(profile)
{
    setCdatasource(kConsignment);
    setCaption(profile.caption);
    setLmultiform(profile.multiform);
    // Kind and operation name the stored save scripts.
    properties().setValue(QStringLiteral("citem_id"), Value::text(profile.itemId));
    properties().setValue(QStringLiteral("coper_id"), Value::text(profile.operId));
    frmBrowse()->properties().setValue(QStringLiteral("cobrasci"), Value::text(profile.printForms));
}

bool SingleConsignmentFormset::load()
{
    engine::DataSession &s = session();
    // Closes every alias that may be open by then, so a load that breaks off at any later step
    // leaves none behind. The first open below returns directly, as nothing precedes it.
    const auto fail = [&] {
        s.close(kGoods);
        s.close(kCosts);
        s.close(kDocuments);
        shell::DBCloseAlias(kConsignment);
        shell::DBCloseAlias(kTransport);
        return false;
    };
    // Both tables are opened empty and read under their filters, which go to the table as bound
    // conditions: the list shows the window's own rows, the transport row follows the current
    // consignment, and a large table is read a chunk at a time from its first matching rows.
    if (!shell::DBOpenAlias(QStringLiteral("data!zbpos_z"), kTransport, shell::TableRows::None)) return false;
    // Set while the table is still empty; rows are read only by the requery at the end.
    s.cursor(kTransport)->setFilter(profile_.transportFilter());
    if (!s.create(kGoods, goodsValueFields()) || !s.create(kCosts, costLineFields())
        || (profile_.accompanyingDocuments && !s.create(kDocuments, accompanyingDocumentFields()))
        || !shell::DBOpenAlias(QStringLiteral("data!pojpos_z"), kConsignment, shell::TableRows::None))
        return fail();
    engine::Cursor *list = s.cursor(kConsignment);
    if (!profile_.listFilter().isEmpty()) list->setFilter(profile_.listFilter());
    if (!shell::tableRequery(kConsignment)) return fail();
    list->goTop();
    // Must come after the list stands on its first row, because the transport filter takes the
    // link from the current consignment.
    if (!shell::tableRequery(kTransport)) return fail();
    s.select(kConsignment);
    return true;
}

void SingleConsignmentFormset::unload()
{
    session().close(kGoods);
    session().close(kCosts);
    session().close(kDocuments);
    shell::DBCloseAlias(kConsignment);
    shell::DBCloseAlias(kTransport);
}

void SingleConsignmentFormset::setdatasources()
{
    const std::pair<QString, QString> rows[] = {{QStringLiteral("ZBPOS_Z"), {}},
                                                {QStringLiteral("POJPOS_Z"), QStringLiteral("ZBPOS_Z")},
                                                {QStringLiteral("POJPOS_FAKVRIPOS"), QStringLiteral("POJPOS_Z")},
                                                {QStringLiteral("POJPOS_OBRACUN"), QStringLiteral("POJPOS_Z")}};
    const auto add = [this](const QString &alias, const QString &parent) {
        adddatasource(alias);
        if (!parent.isEmpty()) setdatasourceprop(alias, QStringLiteral("PARENTALIAS"), Value::text(parent));
    };
    // Parents are added before their children. The documents list is slipped in directly after its
    // parent `POJPOS_Z`, and only for profiles that have it, matching the cursors `load` creates.
    for (const auto &[alias, parent] : rows) {
        add(alias, parent);
        if (alias == QLatin1String("POJPOS_Z") && profile_.accompanyingDocuments)
            add(QStringLiteral("POJPOS_POPRDOK"), QStringLiteral("POJPOS_Z"));
    }
}

bool SingleConsignmentFormset::setrefintrules()
{
    // With two links A and B the condition becomes "UQ_ID==POJPOS_Z.A .or. UQ_ID==POJPOS_Z.B"; a
    // profile without `transportLinks` gets the single term for `linkField`.
    QStringList terms;
    for (const QString &link : profile_.transportLinks.isEmpty() ? QStringList{profile_.linkField} : profile_.transportLinks)
        terms << QStringLiteral("UQ_ID==POJPOS_Z.") + link.toUpper(); // exact: a blank link names no row
    // A window that deletes no consignment never deletes a transport row with one.
    aRefIntRules = {{QStringLiteral("POJPOS_Z"), QStringLiteral("ZBPOS_Z"), terms.join(QStringLiteral(" .or. ")),
                     profile_.addsAndDeletes ? QStringLiteral("MUDAR") : QStringLiteral("MUAR")}};
    return true;
}

void SingleConsignmentFormset::adddataprepare(const QString &alias, engine::PropertyBag &record)
{
    if (!is(alias, kConsignment)) return;
    record.set(QStringLiteral("item_id"), Value::text(profile_.itemId));
    record.set(QStringLiteral("oper_id"), Value::text(profile_.operId));
}

// Joins the new consignment to its new transport row and gives that row its starting counts and
// position mark. The transport row must already be appended; each write that fails ends the step
// with false.
bool SingleConsignmentFormset::afteraddbeforesuccess(const QString &alias)
{
    if (!is(alias, kConsignment)) return true;
    engine::Cursor *consignment = session().cursor(kConsignment);
    engine::Cursor *transport = session().cursor(kTransport);
    if (!consignment || !transport || consignment->eof()) return false;
    // The appended transport row is the last one; the filter follows the link only once it is set.
    if (transport->eof()) transport->goTo(transport->heldCount());
    if (!consignment->replace(profile_.linkField, *transport->value(QStringLiteral("uq_id")))) return false;
    // With the link written, the filter admits the new transport row, and this places the cursor
    // on it for the writes below.
    transport->goTop();
    if (profile_.newPairConsignments > 0) {
        const Value count = Value::number(profile_.newPairConsignments);
        if (profile_.newPairDeclares && !transport->replace(QStringLiteral("prijavljeno_posiljki"), count)) return false;
        if (!transport->replace(QStringLiteral("pristiglo_posiljki"), count)) return false;
    }
    if (!profile_.positionMark.isEmpty()) {
        // Only the stored position changes here: "Id pošiljke:" follows a position typed or set by a rule.
        QString position = transport->value(QStringLiteral("pozicija"))->toText();
        // `positionMarkAt` counts from 1, and 0 or less is taken as 1. With mark "X" at 3, "AB" is
        // padded to "AB " and becomes "ABX", while "ABCDE" becomes "ABXDE": the mark overwrites
        // and never shifts what follows.
        const int at = std::max(profile_.positionMarkAt, 1) - 1;
        position = position.leftJustified(at + int(profile_.positionMark.size()), QLatin1Char(' '));
        position.replace(at, profile_.positionMark.size(), profile_.positionMark);
        if (!transport->replace(QStringLiteral("pozicija"), Value::text(position))) return false;
    }
    return true;
}

// For a profile that neither adds nor deletes, both tasks return true without reaching the base
// class, so they count as done though nothing happened.
bool SingleConsignmentFormset::frmBrowseExectask(forms::StandardForm &form, const Value &taskName)
{
    const QString task = taskName.isText() ? taskName.toText().trimmed().toUpper() : QString();
    const bool adds = task == QLatin1String("NEW");
    if (!profile_.addsAndDeletes && (adds || task == QLatin1String("DELETE"))) return true;
    const bool done = xfrmsetdatastd::frmBrowseExectask(form, taskName);
    // Checked after the base class has run NEW: the defaults are applied only if the consignment's
    // mode has become 2, so they are not written over an existing row when no add began.
    if (adds && applyNewDefaults && getdatasourceprop(kConsignment.toUpper(), QStringLiteral("NDATAMANMODE")).toNumber() == 2)
        applyNewDefaults();
    return done;
}

// Derives the stored total from the goods-value rows as they stand, so a value left from an
// earlier save is replaced, by 0 and a blank currency when no row counts.
bool SingleConsignmentFormset::beforesave(const QString &alias)
{
    if (!is(alias, kConsignment)) return true;
    engine::Cursor *consignment = session().cursor(kConsignment);
    engine::Cursor *transport = session().cursor(kTransport);
    if (!consignment || !transport) return false;
    const GoodsValueTotal total = goodsValueTotal(visibleMemoRows(session().cursor(kGoods)));
    QString error;
    // The steps stop at the first failure, whose text goes into the message. Values already
    // replaced stay in the cursor.
    if (!consignment->replace(QStringLiteral("vrijednost"), Value::number(total.vrijednost), &error)
        || !consignment->replace(QStringLiteral("cid_val"), Value::text(total.cidVal), &error)
        || !applySaveCopies(profile_, *consignment, *transport, &error)) {
        reportError(QStringLiteral("Pošiljka nije spremljena: %1").arg(error));
        return false;
    }
    return true;
}

bool SingleConsignmentFormset::aftersave(const QString &alias)
{
    if (profile_.refreshesAfterSave && is(alias, kConsignment))
        if (forms::StandardForm *entry = frmData()) entry->refreshform();
    return true;
}

// Wraps `write` so that a change in the consignment's quantities also reaches the totals of the
// consolidated transports it belongs to. Saves that do not include the consignment, or profiles
// without such totals, go straight to `write`.
bool SingleConsignmentFormset::savewrite(const QString &aliases, const std::function<bool(QString *error)> &write,
                                         QString *error)
{
    engine::Cursor *consignment = session().cursor(kConsignment);
    engine::Connection *conn = connection();
    if (!profile_.movesConsolidatedTotals || !consignment || consignment->eof() || !conn ||
        !aliases.contains(kConsignment, Qt::CaseInsensitive))
        return write(error);
    const ConsolidatedProfile &received = receivedConsolidatedProfile();
    const Value key = *consignment->value(QStringLiteral("uq_id"));
    // Must be read before `write` runs, since afterwards the table holds the new quantities and
    // the difference is lost.
    const auto previous = storedQuantities(*conn, received, key, error);
    if (!previous) return false;
    // The consolidated transports the stored consignment belongs to, received and dispatched.
    const auto links = conn->query(QStringLiteral("SELECT t.uq_id FROM %1 t, %2 p WHERE p.uq_id = ? AND t.item_id = ? "
                                                  "AND (t.uq_id = p.%3 OR t.uq_id = p.%4) ORDER BY t.uq_id")
                                       .arg(received.headerTable, received.consignmentTable, received.linkField,
                                            dispatchConsolidatedProfile().linkField),
                                   {key, Value::text(received.itemId)});
    // A consignment not yet stored matches no row in this query. The list is then empty and only
    // `write` takes effect.
    if (!links) {
        if (error) *error = conn->lastError();
        return false;
    }
    const auto number = [&](const char *field) {
        const std::optional<Value> v = consignment->value(QString::fromLatin1(field));
        // A missing field or a null counts as 0, so the change can always be computed.
        return v && !v->isNull() ? v->toNumber() : 0.0;
    };
    const HeaderTotalsChange change =
        totalsChange(*previous, {number("brutto"), number("brkoleta"), number("sklbrutto"), number("sklbrkol")});
    std::vector<Value> moved;
    for (const auto &row : links->rows) {
        // The totals are added before the consignment is written. If one addition fails, the
        // method returns false and `write` is not called.
        if (!change.isZero() && !addHeaderTotals(*conn, received, row.at(0), change, error)) return false;
        moved.push_back(row.at(0));
    }
    if (!write(error)) return false;
    if (moved.empty() || change.isZero()) return true;
    // Once stored, the transport row on show holds the totals the table holds.
    conn->afterOutermostCommit([self = QPointer<SingleConsignmentFormset>(this),
                                transport = engine::Watch<engine::Cursor>(session().cursor(kTransport)), moved] {
        // This runs after the commit, when the window or the cursor may already be gone; hence the
        // guarded pointers, and `moved` captured by value.
        engine::Cursor *t = transport;
        engine::Connection *c = self ? self->connection() : nullptr;
        if (!t || t->eof() || !c) return;
        const Value shown = *t->value(QStringLiteral("uq_id"));
        // The user may meanwhile stand on another transport row. Only a row whose totals were
        // moved is refreshed.
        if (std::none_of(moved.begin(), moved.end(), [&](const Value &k) { return k.toText().trimmed() == shown.toText().trimmed(); }))
            return;
        // Same order as the columns of the SELECT below, because name and value are paired by
        // position.
        const char *const totals[] = {"pristiglo_brutto", "pristiglo_koleta", "sklbrutto", "sklbrkol"};
        // Reads the stored figures again instead of adding the change to those on show, so changes
        // made elsewhere are picked up too.
        const auto rows = c->query(QStringLiteral("SELECT pristiglo_brutto, pristiglo_koleta, sklbrutto, sklbrkol FROM %1 WHERE uq_id = ?")
                                       .arg(kTransport),
                                   {shown});
        if (!rows || rows->rows.empty()) return;
        const int row = t->recno();
        // Taken before the replacements, which touch the row. Only a row that was clean is
        // committed again, so the refresh does not leave it looking edited; a row with edits
        // pending keeps them pending.
        const bool clean = t->rowState(row) == engine::RowState::Clean;
        for (std::size_t i = 0; i < std::size(totals); ++i) {
            const int f = t->fieldIndex(QString::fromLatin1(totals[i]));
            const Value &stored = rows->rows.front().at(i);
            if (f >= 0) t->replaceAt(row, f, stored.isNull() ? Value::number(0) : stored);
        }
        if (clean) t->commitRow(row);
        if (forms::StandardForm *entry = self->frmData()) entry->refreshform();
    });
    return true;
}

bool SingleConsignmentFormset::openprintdata(const QString &formId)
{
    // Compares only the first 10 characters for names starting with "ZBIR" and 11 for others:
    // "ZBIRabcdefgh" is looked up as "ZBIRABCDEF". Entries in `vatPrintForms` must be upper case
    // and of that length. True here means there is nothing to prepare.
    if (!isVatPrintForm(formId) || !profile_.vatPrintForms.contains(formId.trimmed().toUpper().left(formId.trimmed().startsWith(QLatin1String("ZBIR"), Qt::CaseInsensitive) ? 10 : 11)))
        return true;
    engine::Cursor *consignment = session().cursor(kConsignment);
    engine::Cursor *transport = session().cursor(kTransport);
    engine::Connection *conn = connection();
    if (!consignment || !transport || !conn) return false;
    // Stands in for the key of a table without a current row; the date is likewise passed invalid
    // when there is no transport row.
    const Value none = Value::null(engine::Type::Integer);
    const Value consignmentKey = consignment->eof() ? none : *consignment->value(QStringLiteral("uq_id"));
    const Value transportKey = transport->eof() ? none : *transport->value(QStringLiteral("uq_id"));
    const QDate date = transport->eof() ? QDate() : transport->value(QStringLiteral("datum_izrade"))->toDate();
    QString error;
    if (prepareVatPrintData(*conn, session(), formId, consignmentKey, transportKey, date, &error)) return true;
    reportError(error);
    return false;
}

bool SingleConsignmentFormset::closeprintdata(const QString &formId)
{
    if (!isVatPrintForm(formId) || !session().isOpen(kVatPrintAlias)) return true;
    // Remembered because closing the print cursor may change the selected alias. It is selected
    // again unless it was the print cursor itself.
    const QString selected = session().selectedAlias();
    session().close(kVatPrintAlias);
    if (!is(selected, kVatPrintAlias)) session().select(selected);
    return true;
}

void SingleConsignmentFormset::frmDataExectask(forms::StandardForm &form, const Value &taskName)
{
    const QString task = taskName.isText() ? taskName.toText().trimmed().toUpper() : QString();
    if (task != QLatin1String("SAVE") && task != QLatin1String("REVERT")) return; // the entry form knows no other task
    xfrmsetdatastd::frmDataExectask(form, taskName);
    // Once the consignment browses again, so do its transport row and its lists.
    if (getdatasourceprop(kConsignment.toUpper(), QStringLiteral("NDATAMANMODE")).toNumber() == 0)
        for (const char *alias : {"ZBPOS_Z", "POJPOS_FAKVRIPOS", "POJPOS_OBRACUN"}) {
            // While the consignment's mode is anything but 0, these three keep theirs, so the pair
            // and its lists leave editing together.
            setdatasourceprop(QString::fromLatin1(alias), QStringLiteral("NDATAMANMODE"), Value::integer(0));
            setdatasourceprop(QString::fromLatin1(alias), QStringLiteral("LCANNAVIGATE"), Value::logical(true));
        }
}

// Collects what the scheme is priced by from the cursors, replaces the cost list and reports the
// outcome. It does nothing when the consignment, transport or cost cursor is not open.
void SingleConsignmentFormset::expandCostScheme(const QString &code)
{
    engine::Cursor *consignment = session().cursor(kConsignment);
    engine::Cursor *transport = session().cursor(kTransport);
    if (!consignment || !transport || !session().cursor(kCosts)) return;
    ExpansionInput input = expansionInputOf(*consignment);
    // A window without the consignment's own weights prices by the declared figures as they
    // stand, which its save copies into the consignment.
    const bool declared = profile_.weightsFromDeclared && !transport->eof();
    // Only gross weight and package count are overridden; `lade_m` and `volumen` still come from
    // the consignment.
    if (declared) {
        input.brutto = transport->value(QStringLiteral("prijavljeno_brutto"))->toNumber();
        input.brkoleta = transport->value(QStringLiteral("prijavljeno_koleta"))->toNumber();
    }
    // For other profiles the list stays empty, so contract prices are worked out without any goods
    // value.
    if (profile_.passesGoodsValue) input.goodsValues = visibleMemoRows(session().cursor(kGoods));
    input.rateDate = transport->eof() ? QDate() : transport->value(QStringLiteral("datum_izrade"))->toDate();
    input.variant = profile_.costVariant;
    QString error;
    // Despite its name, `missing` also carries the lines left out for too wide an amount. An error
    // and a notice can both follow from one expansion.
    const QString missing = replaceCostLines(*this, code, input, &error);
    if (!error.isEmpty()) reportError(error);
    if (!missing.isEmpty()) notice(missing, true);
}

} // namespace shipments
