/*
 * Drives the window that edits a consolidated transport (the header) together with the
 * consignments linked to it. load() opens both tables plus two work cursors, and the consignment
 * filter follows the header's current row, so the header has to be positioned first. A new
 * consignment gets a proposed number, beforesave() stamps the rows, and savewrite() routes a
 * consignment save through saveConsolidatedConsignment(), which calls the actual write back.
 * Header totals are never written from the buffer by a consignment save; readBackTotals() fetches
 * them afterwards. Deletions go to the database first, and the cursors are then brought into line.
 */
#include "consolidatedformset.h"

#include "consolidatednumber.h"
#include "consolidatedtotals.h"
#include "shipmentgrids.h"
#include "shipmentmemo.h"
#include "vatprintdata.h"

#include "contracts/windowparts.h"
#include "engine/cursor.h"
#include "engine/textprocs.h"
#include "forms/grid.h"
#include "forms/gridmemo.h"
#include "forms/standardform.h"
#include "shell/messagebox2.h"
#include "shell/scripts.h"
#include "shell/tableaccess.h"

namespace shipments {

using engine::Value;

namespace {

// Work cursors that load() creates and unload() closes; goods values and cost lines both hang
// below the current consignment.
const QString kGoods = QStringLiteral("pojpos_fakvripos");
const QString kCosts = QStringLiteral("pojpos_obracun");

// Header totals that belong to the database: saveConsignment() takes typed values back out of
// them, and readBackTotals() reads this same list into the buffer.
const char *const kTotals[] = {"pristiglo_brutto", "pristiglo_koleta", "sklbrutto", "sklbrkol", "pristiglo_posiljki"};

// Aliases need the loose comparison because setdatasources() registers them in upper case while
// the members keep the profile's spelling.
bool same(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// Null stands for "no current row", whether the cursor is missing or at its end. The cursor must
// have a uq_id field, since the value is dereferenced unchecked.
Value keyOf(const engine::Cursor *c) { return c && !c->eof() ? *c->value(QStringLiteral("uq_id")) : Value::null(); }

/// The width of a field of the cursor; 0 when it has none.
int fieldWidth(const engine::Cursor &c, const QString &field)
{
    const int f = c.fieldIndex(field);
    return f >= 0 ? c.fields().at(std::size_t(f)).width : 0;
}

// A missing field and a null both count as 0, so the quantities handed to a save are plain
// numbers.
double numberOf(const engine::Cursor &c, const char *field)
{
    const std::optional<Value> v = c.value(QString::fromLatin1(field));
    return v && !v->isNull() ? v->toNumber() : 0.0;
}

} // namespace

// The base class supplies the header's list and entry forms; the body adds a second pair for the
// consignments. Their names, frmBrowse1 and frmdata1, are the keys by which the task handlers
// below tell the consignment forms from the header's, so a rename has to be made in all those
// places.
ConsolidatedFormset::ConsolidatedFormset(const ConsolidatedProfile &profile, QObject *parent)
    : xfrmsetdatastd(parent), profile_(profile), headerAlias_(profile.headerTable), consignmentAlias_(profile.consignmentTable)
{
    setCdatasource(headerAlias_);
    setLmultiform(true);
    setCaption(profile.caption);
    properties().setValue(QStringLiteral("citem_id"), Value::text(profile.itemId));
    properties().setValue(QStringLiteral("coper_id"), Value::text(profile.operId));
    for (auto [name, role, caption] :
         {std::tuple{"frmBrowse1", forms::DataFormsetForm::Role::List, "Pregled pojedinačnih pošiljki"},
          std::tuple{"frmdata1", forms::DataFormsetForm::Role::Entry, "Unos / Ispravak  podataka o pojedinačnoj pošiljci"}}) {
        forms::DataFormsetForm *form = addMemberForm(QString::fromLatin1(name), role);
        form->setCdatasource(consignmentAlias_);
        form->setCaption(QString::fromUtf8(caption));
    }
    frmBrowse()->properties().setValue(QStringLiteral("cobrasci"), Value::text(profile.headerPrintForms));
    member(QStringLiteral("frmBrowse1"))->properties().setValue(QStringLiteral("cobrasci"), Value::text(profile.consignmentPrintForms));
}

bool ConsolidatedFormset::isHeader(const QString &alias) const { return same(alias, headerAlias_); }
bool ConsolidatedFormset::isConsignment(const QString &alias) const { return same(alias, consignmentAlias_); }

bool ConsolidatedFormset::load()
{
    engine::DataSession &s = session();
    // Used by each failure after the header table is open, so that a refused load closes the work
    // cursors and both tables whichever step went wrong.
    const auto fail = [&] {
        s.close(kGoods);
        s.close(kCosts);
        shell::DBCloseAlias(consignmentAlias_);
        shell::DBCloseAlias(headerAlias_);
        return false;
    };
    // Both tables are opened empty and read under their filters: the transports of the window's
    // kind and direction, and the consignments of the current transport, following it as it
    // moves (none without a transport: a blank link means "no transport").
    if (!shell::DBOpenAlias(QStringLiteral("data!") + headerAlias_, headerAlias_, shell::TableRows::None)) return false;
    if (!s.create(kGoods, goodsValueFields()) || !s.create(kCosts, costLineFields())
        || !shell::DBOpenAlias(QStringLiteral("data!") + consignmentAlias_, consignmentAlias_, shell::TableRows::None))
        return fail();
    engine::Cursor *headers = s.cursor(headerAlias_);
    engine::Cursor *consignments = s.cursor(consignmentAlias_);
    // Both filters must be in place before the requeries below, because the tables were opened
    // without rows and the requery is what reads them.
    if (!headers->setFilter(QStringLiteral("item_id = '%1 ' AND oper_id = '%2 '").arg(profile_.itemId, profile_.operId))
        || !consignments->setFilter(QStringLiteral("%1 = %2.uq_id AND NOT EMPTY(%2.uq_id)").arg(profile_.linkField, headerAlias_)))
        return fail();
    // The header is read and put on its first row before the consignments are requeried: their
    // filter compares the link with the uq_id of the header's current row.
    if (!shell::tableRequery(headerAlias_)) return fail();
    headers->goTop();
    if (!shell::tableRequery(consignmentAlias_)) return fail();
    consignments->goTop();
    s.select(headerAlias_);
    return true;
}

void ConsolidatedFormset::unload()
{
    // Closes from the bottom up: work cursors, then consignments, whose filter refers to the
    // header alias, then the header itself.
    session().close(kGoods);
    session().close(kCosts);
    shell::DBCloseAlias(consignmentAlias_);
    shell::DBCloseAlias(headerAlias_);
}

void ConsolidatedFormset::setdatasources()
{
    const QString header = headerAlias_.toUpper(), consignment = consignmentAlias_.toUpper();
    // Each pair is an alias and its parent. The header has none, the consignments hang below it,
    // and goods and costs hang below the consignment.
    const std::pair<QString, QString> rows[] = {{header, {}},
                                                {consignment, header},
                                                {kGoods.toUpper(), consignment},
                                                {kCosts.toUpper(), consignment}};
    for (const auto &[alias, parent] : rows) {
        adddatasource(alias);
        if (!parent.isEmpty()) setdatasourceprop(alias, QStringLiteral("PARENTALIAS"), Value::text(parent));
    }
}

bool ConsolidatedFormset::setrefintrules()
{
    // Parent, child and the expression that joins them, in the same upper-case spelling that
    // setdatasources() registers.
    aRefIntRules = {{headerAlias_.toUpper(), consignmentAlias_.toUpper(),
                     QStringLiteral("%1=%2.UQ_ID").arg(profile_.linkField.toUpper(), headerAlias_.toUpper()), QStringLiteral("MUDR")}};
    return true;
}

void ConsolidatedFormset::adddataprepare(const QString &alias, engine::PropertyBag &record)
{
    // Header and consignment rows both get kind and direction here. The header filter set in
    // load() tests these two fields, so a new transport without them would not match its own list.
    record.set(QStringLiteral("item_id"), Value::text(profile_.itemId));
    record.set(QStringLiteral("oper_id"), Value::text(profile_.operId));
    // A new consignment belongs to the current transport from the start, so that its list shows it.
    if (isConsignment(alias)) record.set(profile_.linkField, keyOf(session().cursor(headerAlias_)));
}

QStringList ConsolidatedFormset::pendingIds() const
{
    QStringList ids;
    // session() is not callable on a const object, hence the cast; the cursor is only read here.
    const engine::Cursor *c = const_cast<ConsolidatedFormset *>(this)->session().cursor(consignmentAlias_);
    if (!c) return ids;
    const int id = c->fieldIndex(QStringLiteral("id_pojpos"));
    // Rows pending deletion are skipped, so their numbers do not count as taken by this window.
    for (const engine::PendingRow &row : c->pendingRows())
        if (id >= 0 && row.action != engine::PendingAction::Delete) ids << c->valueAt(row.recno, id).toText();
    return ids;
}

// Numbers a freshly added consignment and, for profiles that ask for it, copies the declaration
// fields from the transport. Returning false reports the addition as failed; an empty number does
// not, since the user can still type one.
bool ConsolidatedFormset::afteraddbeforesuccess(const QString &alias)
{
    if (!isConsignment(alias)) return true;
    engine::Cursor *consignment = session().cursor(consignmentAlias_);
    engine::Cursor *header = session().cursor(headerAlias_);
    engine::Connection *conn = connection();
    if (!consignment || !header || !conn || consignment->eof() || header->eof()) return false;
    // The next number after the highest in use among the stored and the pending consignments.
    const QString position = header->value(QStringLiteral("pozicija"))->toText();
    QString error;
    QStringList pending = pendingIds();
    // The new row is itself among the pending ones, so its own number is taken out; otherwise it
    // would push up the sequence it is about to receive.
    pending.removeAll(consignment->value(QStringLiteral("id_pojpos"))->toText());
    // An empty result means the lookup failed, with the reason in error. A highest number of 7
    // makes the new consignment number 8.
    const auto highest = highestConsolidatedSequence(*conn, profile_, keyOf(header), position, pending, &error);
    if (!highest) {
        reportError(QStringLiteral("Nova pošiljka nije dodana: %1").arg(error));
        return false;
    }
    // A number wider than its field is never cut (a cut one would repeat for every consignment):
    // the number stays empty and the user is told, as when the sequence runs out.
    QString id = consolidatedNumber(position, *highest + 1);
    // A width of 0 means the cursor has no such field, and the length test is then skipped. With a
    // width of 14, a number of 15 characters is dropped and one of 14 is kept.
    const int width = fieldWidth(*consignment, QStringLiteral("id_pojpos"));
    QString tooWide;
    if (width > 0 && id.size() > width) {
        tooWide = consolidatedNumberTooWide(id);
        id.clear();
    }
    bool ok = consignment->replace(QStringLiteral("id_pojpos"), Value::text(id), &error);
    // A received consignment takes the declaration's office, text, control number and date
    // from the transport; a dispatched one takes nothing but its number.
    if (profile_.newTakesDeclaration)
        for (const char *field : {"ci_prijave_id", "ci_prijave_tx", "ci_pr_kontbr", "ci_pr_datum"})
            if (ok) ok = consignment->replace(QString::fromLatin1(field), *header->value(QString::fromLatin1(field)), &error);
    if (!ok) {
        reportError(QStringLiteral("Nova pošiljka nije dodana: %1").arg(error));
        return false;
    }
    // Number and row key are remembered together, so that saveConsignment() can tell an untouched
    // proposal from a number the user typed or one proposed for another row.
    proposedId_ = id;
    proposedFor_ = keyOf(consignment);
    // An empty number has two causes with different messages: it did not fit the field, or the
    // sequence has reached kMaxConsolidatedSequence.
    if (!tooWide.isEmpty())
        notice(tooWide, true);
    else if (id.isEmpty())
        notice(QStringLiteral("Prijevoz već ima %1 pošiljki: upišite broj pošiljke.").arg(kMaxConsolidatedSequence), true);
    return true;
}

bool ConsolidatedFormset::beforesave(const QString &alias)
{
    if (isHeader(alias)) {
        // The header step's script is run for its effects; its result does not stop the save.
        engine::PropertyBag caller;
        // The script sees the formset's plain properties as its caller; properties that hold
        // objects are left out.
        for (const QString &name : properties().names())
            if (!properties().object(name)) caller.set(name, properties().value(name));
        shell::Runscript(shell::scriptId(profile_.itemId, profile_.operId, QStringLiteral("BEFORESAVE_Z")), caller, session());
        engine::Cursor *header = session().cursor(headerAlias_);
        if (!header || header->eof()) return true;
        // Stamped after the script has run, so these values replace anything it put into the three
        // fields.
        header->replace(QStringLiteral("item_id"), Value::text(profile_.itemId));
        header->replace(QStringLiteral("oper_id"), Value::text(profile_.operId));
        header->replace(QStringLiteral("oper_sign"), Value::number(profile_.operSign, 0));
        return true;
    }
    if (isConsignment(alias)) {
        engine::Cursor *consignment = session().cursor(consignmentAlias_);
        engine::Cursor *header = session().cursor(headerAlias_);
        if (!consignment || consignment->eof() || !header || header->eof()) return true;
        // The link is set again at save time, which ties the row to the transport that is current
        // now, whatever the link held before.
        consignment->replace(profile_.linkField, keyOf(header));
        consignment->replace(QStringLiteral("item_id"), Value::text(profile_.itemId));
        consignment->replace(QStringLiteral("oper_id"), Value::text(profile_.operId));
        consignment->replace(QStringLiteral("oper_sign"), Value::number(profile_.operSign, 0));
    }
    return true;
}

bool ConsolidatedFormset::savewrite(const QString &aliases, const std::function<bool(QString *error)> &write, QString *error)
{
    // Tests the whole argument, so the special path is taken when the save names the consignment
    // alias and nothing else; a header save goes straight to the write.
    if (!isConsignment(aliases)) return write(error);
    return saveConsignment(write, error);
}

// Saves the current consignment in three stages: the header's pending edits, the consignment's
// number, and the row itself through the write callback. When a stage fails, both cursors go back
// to their state at entry, so the user keeps what was typed and can try again.
bool ConsolidatedFormset::saveConsignment(const std::function<bool(QString *error)> &write, QString *error)
{
    engine::Cursor *consignment = session().cursor(consignmentAlias_);
    engine::Cursor *header = session().cursor(headerAlias_);
    engine::Connection *conn = connection();
    if (!consignment || !header || !conn || header->eof()) {
        if (error) *error = QStringLiteral("pošiljka nema prijevoza");
        return false;
    }
    if (consignment->eof()) return write(error);
    // Taken before the totals are reset below, so that a failed save also brings back a total the
    // user had typed.
    const engine::BufferSnapshot headerBefore = header->snapshot();
    const engine::BufferSnapshot consignmentBefore = consignment->snapshot();
    const auto fail = [&] {
        header->restore(headerBefore);
        consignment->restore(consignmentBefore);
        return false;
    };
    // The header's pending edits go with the consignment, checked against what another
    // workstation stored meanwhile; its totals are not among them: they change only by the
    // consignments' increments, and a total typed and not saved is replaced by the stored one.
    const int row = header->recno();
    // If the stored total is 500 and the user typed 650, the buffer goes back to 500 here.
    // Otherwise the header update would write 650 over a figure that increments alone should move.
    for (const char *field : kTotals) {
        const int f = header->fieldIndex(QString::fromLatin1(field));
        if (f >= 0 && !(header->valueAt(row, f) == header->oldValue(row, f))) header->replaceAt(row, f, header->oldValue(row, f));
    }
    if (header->hasPendingChanges() && !shell::tableUpdate(headerAlias_, error)) return fail();

    ConsolidatedSave save;
    save.headerKey = keyOf(header);
    save.consignmentKey = keyOf(consignment);
    save.position = header->value(QStringLiteral("pozicija"))->toText();
    save.id = engine::rtrim(consignment->value(QStringLiteral("id_pojpos"))->toText());
    // The number counts as proposed only while it is unchanged and still belongs to the row it was
    // made for. A typed number fails the first test, a proposal for another consignment the
    // second.
    save.idProposed = !proposedId_.isEmpty() && save.id == proposedId_ && save.consignmentKey == proposedFor_;
    save.idWidth = fieldWidth(*consignment, QStringLiteral("id_pojpos"));
    // The order is positional: gross weight, packages, then the warehouse figures for both.
    save.quantities = {numberOf(*consignment, "brutto"), numberOf(*consignment, "brkoleta"), numberOf(*consignment, "sklbrutto"),
                       numberOf(*consignment, "sklbrkol")};
    const ConsolidatedSaveResult result =
        saveConsolidatedConsignment(*conn, profile_, save, [&](const QString &id, QString *why) {
            // The number to store is settled inside saveConsolidatedConsignment(), which passes it
            // in. If it differs from the one on screen, the row must take it before the write, or
            // the old number would be stored.
            if (id != save.id && !consignment->replace(QStringLiteral("id_pojpos"), Value::text(id), why)) return false;
            return write(why);
        });
    if (!result.ok) {
        if (error) *error = result.error;
        return fail();
    }
    if (result.renumbered) {
        // The proposal has been replaced, so it must not mark a later save of this row as carrying
        // a proposed number.
        proposedId_.clear();
        notice(QStringLiteral("Broj %1 je u međuvremenu zauzet: pošiljka je spremljena pod brojem %2.").arg(save.id.trimmed(), result.id.trimmed()),
               false);
    }
    return true;
}

// Brings the header's totals up to date after consignments were saved or deleted, without
// disturbing other edits in the header row. If the query fails or finds no row, the buffer stays
// as it is.
void ConsolidatedFormset::readBackTotals()
{
    engine::Cursor *header = session().cursor(headerAlias_);
    engine::Connection *conn = connection();
    if (!header || header->eof() || !conn) return;
    QStringList fields;
    for (const char *field : kTotals) fields << QString::fromLatin1(field);
    const auto rows = conn->query(QStringLiteral("SELECT %1 FROM %2 WHERE uq_id = ?").arg(fields.join(QStringLiteral(", ")), headerAlias_),
                                  {keyOf(header)});
    if (!rows || rows->rows.empty()) return;
    const int row = header->recno();
    // Noted before the replacements below, which themselves change the row. A row that already had
    // pending edits is not committed at the end, since that would pass those edits off as stored.
    const bool clean = header->rowState(row) == engine::RowState::Clean;
    // The index serves both sides: fields were selected in list order, so column i of the result
    // belongs to field i. A stored null is shown as 0.
    for (int i = 0; i < fields.size(); ++i) {
        const int f = header->fieldIndex(fields.at(i));
        if (f < 0) continue;
        const Value &stored = rows->rows.front().at(std::size_t(i));
        header->replaceAt(row, f, stored.isNull() ? Value::number(0) : stored);
    }
    // The row holds what the table holds: its next edit is checked against these values.
    if (clean) header->commitRow(row);
    if (forms::StandardForm *form = frmData()) form->refreshform();
}

void ConsolidatedFormset::expandCostScheme(const QString &code)
{
    engine::Cursor *consignment = session().cursor(consignmentAlias_);
    engine::Cursor *header = session().cursor(headerAlias_);
    if (!consignment || consignment->eof() || !header || !session().cursor(kCosts)) return;
    // The cost lines are worked out from the consignment on screen and the goods rows currently
    // visible, so unsaved entries count too.
    ExpansionInput input = expansionInputOf(*consignment);
    input.goodsValues = visibleMemoRows(session().cursor(kGoods));
    // One rate date for every consignment of the transport.
    input.rateDate = header->eof() ? QDate() : header->value(QStringLiteral("datum_izrade"))->toDate();
    QString error;
    // Two separate outcomes: error is reported as a failure, while the returned text is shown as a
    // notice.
    const QString missing = replaceCostLines(*this, code, input, &error);
    if (!error.isEmpty()) reportError(error);
    if (!missing.isEmpty()) notice(missing, true);
}

void ConsolidatedFormset::rowchanged(const QString &alias)
{
    xfrmsetdatastd::rowchanged(alias);
    if (isHeader(alias)) {
        // The filter now yields another transport's consignments, so the old position means
        // nothing and the cursor starts at the first of them.
        if (engine::Cursor *c = session().cursor(consignmentAlias_)) c->goTop();
        consignmentsShown();
    } else if (isConsignment(alias)) {
        forms::StandardForm *form = member(QStringLiteral("frmdata1"));
        // A form with unsaved changes is left alone, so a row change does not redraw it in the
        // middle of an edit.
        if (!form || form->lupdated()) return;
        for (forms::xgrdstdmemo *grid : forms::memoGrids(form)) grid->refresh();
        form->refreshform();
    }
}

void ConsolidatedFormset::consignmentsShown()
{
    // List and entry form are handled separately: one with unsaved changes is skipped while the
    // other is still refreshed. Grids come before the form that contains them.
    for (const char *name : {"frmBrowse1", "frmdata1"}) {
        forms::StandardForm *form = member(QString::fromLatin1(name));
        if (!form || form->lupdated()) continue;
        if (QWidget *window = contracts::memberWindow(*this, QString::fromLatin1(name)))
            for (forms::xgrdstd *grid : window->findChildren<forms::xgrdstd *>()) grid->refresh();
        form->refreshform();
    }
}

void ConsolidatedFormset::deleteConsignment()
{
    engine::Cursor *consignment = session().cursor(consignmentAlias_);
    engine::Cursor *header = session().cursor(headerAlias_);
    engine::Connection *conn = connection();
    if (!consignment || !header || !conn || consignment->eof() || header->eof()) return;
    QString error;
    // A row that was added but not saved exists only in the cursor, so reverting it is enough and
    // the database is not asked.
    if (consignment->rowState(consignment->recno()) == engine::RowState::Appended) {
        consignment->revertRow(consignment->recno());
    } else if (!deleteConsolidatedConsignment(*conn, profile_, keyOf(header), keyOf(consignment), &error)) {
        reportError(QStringLiteral("Brisanje nije izvedeno: %1").arg(error));
        return;
    } else {
        // The row is gone from the table: the list reads its transport's consignments again.
        const int at = consignment->recno();
        // The database has already deleted the row. Committing the deletion at once keeps it from
        // staying pending and being sent again with a later save.
        consignment->deleteAt(at);
        consignment->commitRow(at);
        // The cursor moves to the following row, or to the last one if none follows: after
        // deleting the third of three consignments, the second is current.
        consignment->skip(1);
        if (consignment->eof()) consignment->goBottom();
    }
    readBackTotals();
    consignmentsShown();
}

void ConsolidatedFormset::deleteHeader()
{
    engine::Cursor *header = session().cursor(headerAlias_);
    engine::Cursor *consignments = session().cursor(consignmentAlias_);
    engine::Connection *conn = connection();
    if (!header || !consignments || !conn || header->eof()) return;
    // An answer other than 6 leaves the transport and its consignments untouched.
    if (shell::messagebox2(QStringLiteral("Želite obrisati podatak ?"), 4 + 16 + 256, QString()) != 6) return;
    QString error;
    if (!deleteConsolidatedHeader(*conn, profile_, keyOf(header), &error)) {
        reportError(QStringLiteral("Brisanje nije izvedeno: %1").arg(error));
        return;
    }
    // Header and consignments are gone from the tables: the cursors forget them too.
    for (int recno : consignments->visibleRows()) {
        // The visible rows are those the filter ties to this transport, so this has to happen
        // before the header cursor moves to another one.
        consignments->deleteAt(recno);
        consignments->commitRow(recno);
    }
    const int at = header->recno();
    header->deleteAt(at);
    header->commitRow(at);
    header->skip(1);
    if (header->eof()) header->goBottom();
    // The header cursor was moved by hand, so the row change is announced here; that repositions
    // the consignments under the transport that is now current.
    rowchanged(headerAlias_);
    refreshform();
}

bool ConsolidatedFormset::frmBrowseExectask(forms::StandardForm &form, const Value &taskName)
{
    // A task that is not text becomes an empty string, matches none of the names below and is
    // passed on to the base class.
    const QString task = taskName.isText() ? taskName.toText().trimmed().toUpper() : QString();
    if (&form == member(QStringLiteral("frmBrowse1"))) {
        if (task == QLatin1String("DELETE")) {
            deleteConsignment(); // at once, without a question
            return true;
        }
        if (task == QLatin1String("EXIT")) {
            // Leaving the consignment list does not close the window; it leads back to the
            // transport's entry form.
            contracts::swapForms(*this, QStringLiteral("frmData"), QStringLiteral("frmBrowse1"));
            return true;
        }
        if (task == QLatin1String("RETRESULT")) return true;
        // A list that knows only its own tasks neither moves nor finds by the toolbar or F8.
        if (!profile_.consignmentListMoves && (task.startsWith(QLatin1String("MOVE")) || task.startsWith(QLatin1String("FIND"))))
            return true;
        const bool done = xfrmsetdatastd::frmBrowseExectask(form, taskName);
        if (task == QLatin1String("NEW")) consignmentsShown();
        return done;
    }
    if (task == QLatin1String("DELETE")) {
        deleteHeader();
        return true;
    }
    const bool done = xfrmsetdatastd::frmBrowseExectask(form, taskName);
    // A new transport changes which consignments the filter admits, so their forms are refreshed
    // once the base class has added the row.
    if (task == QLatin1String("NEW")) consignmentsShown();
    return done;
}

void ConsolidatedFormset::frmDataExectask(forms::StandardForm &form, const Value &taskName)
{
    const QString task = taskName.isText() ? taskName.toText().trimmed().toUpper() : QString();
    if (&form == frmData() && task == QLatin1String("POSILJKE")) {
        // The transport is stored before its consignments are entered; a refused save (the
        // save says why) keeps it in its form, still editing with navigation locked.
        if (!form.saveform(headerAlias_)) return;
        // Reached only after a successful save, when the header can leave edit mode before its
        // consignment list is shown.
        contracts::browseMode(*this, headerAlias_);
        contracts::showList(*this, QStringLiteral("frmBrowse1"));
        return;
    }
    if (&form == member(QStringLiteral("frmdata1"))) {
        // F7 in one of the form's grids searches its current column, wherever the form stands.
        if (task == QLatin1String("SEARCH")) {
            // The qualified name calls StandardForm's own implementation and bypasses any override
            // in the form's class.
            form.StandardForm::exectask(taskName);
            return;
        }
        // Other tasks are dropped in this form and do not reach the base class.
        if (task != QLatin1String("SAVE") && task != QLatin1String("REVERT")) return;
        const bool saving = task == QLatin1String("SAVE");
        xfrmsetdatastd::frmDataExectask(form, taskName);
        // A refused save stays in the form, still editing the same row.
        if (form.lupdated()) return;
        // Reverting stores nothing and so moves no totals; only a save calls for reading them
        // again.
        if (saving) readBackTotals();
        // Both aliases return to browse mode, because saving a consignment also stores the
        // header's pending edits.
        contracts::browseMode(*this, consignmentAlias_);
        contracts::browseMode(*this, headerAlias_);
        consignmentsShown();
        return;
    }
    xfrmsetdatastd::frmDataExectask(form, taskName);
}

bool ConsolidatedFormset::openprintdata(const QString &formId)
{
    if (!isVatPrintForm(formId)) return true;
    engine::Cursor *consignment = session().cursor(consignmentAlias_);
    engine::Cursor *header = session().cursor(headerAlias_);
    engine::Connection *conn = connection();
    if (!consignment || !header || !conn) return false;
    const QDate date = header->eof() ? QDate() : header->value(QStringLiteral("datum_izrade"))->toDate();
    QString error;
    // A failed preparation is reported to the user and the result is still true; false is kept for
    // a missing cursor or connection.
    if (prepareVatPrintData(*conn, session(), formId, keyOf(consignment), keyOf(header), date, &error)) return true;
    reportError(error);
    return true;
}

bool ConsolidatedFormset::closeprintdata(const QString &formId)
{
    if (!isVatPrintForm(formId) || !session().isOpen(kVatPrintAlias)) return true;
    // The selected alias is remembered before the close and selected again afterwards, unless it
    // was the VAT cursor itself, which no longer exists.
    const QString selected = session().selectedAlias();
    session().close(kVatPrintAlias);
    if (!same(selected, kVatPrintAlias)) session().select(selected);
    return true;
}

} // namespace shipments
