/*
 * Builds the two memo-backed grids of a consignment, goods values and cost lines, and moves rows
 * between their cursors and the scheme expansion. Both grids come from one builder that differs
 * only in column list and row rule; the grid itself carries the memo source and the "/" delimiter.
 * For an expansion, the consignment row is read into a plain input, the scheme is priced from it,
 * and the result replaces the contents of `pojpos_obracun`. The cursors belong to the formset's
 * session and are looked up by alias, so they must be open before a grid is built.
 */
#include "shipmentgrids.h"

#include "base/cursormodel.h"
#include "engine/cursor.h"
#include "engine/cursorxmlio.h"
#include "engine/fielddef.h"
#include "engine/value.h"
#include "forms/griddelegate.h"

#include <QHeaderView>

#include <functional>
#include <vector>

namespace shipments {

namespace {

// One visible column. `field` is the field's index in the cursor and also the grid's logical
// column number; an empty `settings` leaves the column's control as the grid made it.
struct MemoColumn {
    int field;
    const char *caption;
    int width;
    QString settings;
};

// The order of `columns` is the order on screen, independent of the field order. Fields not listed
// are hidden but stay in the cursor, so their values are still there when a row is read whole.
forms::xgrdstdmemo *memoGrid(QWidget *page, forms::xfrmsetdatastd &formset, const QString &alias, const QString &memo,
                             const std::vector<MemoColumn> &columns, std::function<bool(const engine::Cursor &)> keep)
{
    auto *grid = new forms::xgrdstdmemo(page);
    grid->setObjectName(alias);
    grid->setRecordSource(alias, &formset.session());
    grid->cdatasource = memo;
    grid->cflddelimiter = QStringLiteral("/");
    grid->init();
    const engine::Cursor *cursor = formset.session().cursor(alias);
    // Indexed by field. Without an open cursor it is empty, so nothing is hidden and no tick box
    // is set.
    std::vector<bool> shown(std::size_t(cursor ? cursor->fieldCount() : 0), false);
    int visual = 0;
    for (const MemoColumn &c : columns) {
        forms::xclmnstd *column = grid->columnOf(c.field);
        if (!column) continue;
        column->header()->setCaption(QString::fromUtf8(c.caption));
        column->setWidth(c.width);
        if (!c.settings.isEmpty()) column->setCurrentControl(forms::dataEntryCells(), c.settings);
        // The current visual index is asked for each time because earlier moves shift the later
        // columns. In the cost grid, moving field 9 to place 3 pushes field 8 from place 8 to 9,
        // from where it then goes to place 4.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(c.field), visual++);
        if (std::size_t(c.field) < shown.size()) shown[std::size_t(c.field)] = true;
        // A logical field is ticked in place, not typed as ".T.".
        if (cursor && std::size_t(c.field) < shown.size() && cursor->fields()[std::size_t(c.field)].type == engine::Type::Logical)
            grid->cursorModel()->setCheckBoxColumn(c.field);
    }
    for (std::size_t f = 0; f < shown.size(); ++f)
        if (!shown[f]) grid->setColumnHidden(int(f), true);
    engine::DataSession *session = &formset.session();
    // The rule judges the cursor's current row and finds the cursor by alias on each call, so it
    // holds no pointer to a cursor that may since have been closed. It does hold the session,
    // which must outlive the grid.
    grid->rowRule = [session, alias, keep] {
        const engine::Cursor *c = session->cursor(alias);
        return c && !c->eof() && keep(*c);
    };
    return grid;
}

} // namespace

// The row rule repeats the condition of `keepsGoodsValueRow`, by which the consignment's total is
// formed. Change both together, or the total and the stored memo will count different rows.
forms::xgrdstdmemo *goodsValueGrid(QWidget *page, forms::xfrmsetdatastd &formset, const QString &memoSource)
{
    return memoGrid(page, formset, QStringLiteral("pojpos_fakvripos"), memoSource,
                    {{0, "Iznos", 130, QStringLiteral("InputMask=9999999999999.99;StatusBarText=Iznos fakture;lCanBeEmpty=.T.")},
                     {1, "Val", 60,
                      QStringLiteral("InputMask=XXX;StatusBarText=Slovna šifra valute;cConvertCodes=U;Lookup_id=VALUTA;"
                                     "Lookup_template=CVALUTA;Lookup_RetFld=tekst;lCanBeEmpty=.T.;lMustBeInLookUp=.T.;"
                                     "lAutoComplete=.T.")}},
                    [](const engine::Cursor &c) { return c.value(0).toNumber() > 0 && !c.value(1).toText().trimmed().isEmpty(); });
}

// The numbers are positions in `costLineFields`: 0 `sifra`, 1 `iznbp`, 7 `tip_stranke`, 8
// `ozn_ugo`, 9 `iznfix`. Reordering that list would bind captions and lookups to the wrong fields.
// The row rule matches `keepsCostRow`.
forms::xgrdstdmemo *costLinesGrid(QWidget *page, forms::xfrmsetdatastd &formset, const QString &memoSource)
{
    return memoGrid(
        page, formset, QStringLiteral("pojpos_obracun"), memoSource,
        {{0, "Šifra", 120,
          QStringLiteral("StatusBarText=Šifra stavka;Lookup_id=USLUGA_ID;Lookup_template=USLUGE;Lookup_RetFld=sifra;"
                         "lCanBeEmpty=.T.;lMustBeInLookUp=.T.;lAutoComplete=.T.")},
         {1, "Iznos bez PDV-a", 130, QStringLiteral("StatusBarText=Iznos bez PDV-a;lCanBeEmpty=.T.")},
         {7, "Tip stranke", 130, QStringLiteral("StatusBarText=Tip stranke;lCanBeEmpty=.T.")},
         {9, "Fiksno", 50, QString()},
         {8, "Ugovor", 130,
          QStringLiteral("StatusBarText=Oznaka ugovora;Lookup_id=IOZN_UGO;Lookup_template=SPEDUGOIZL;Lookup_RetFld=ozn_ugo;"
                         "lCanBeEmpty=.T.;lMustBeInLookUp=.T.;lAutoComplete=.T.")}},
        [](const engine::Cursor &c) { return !c.value(0).toText().trimmed().isEmpty(); });
}

// Rows are read by record number, so the cursor's current row does not move under a grid that
// shows it. Incomplete rows are included; `goodsValueTotal` sorts them out itself.
std::vector<MemoRow> visibleMemoRows(const engine::Cursor *cursor)
{
    std::vector<MemoRow> rows;
    if (!cursor) return rows;
    for (int recno : cursor->visibleRows()) {
        MemoRow row;
        for (int f = 0; f < cursor->fieldCount(); ++f) row.push_back(cursor->valueAt(recno, f));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Leaves `goodsValues`, `rateDate` and `variant` at their defaults, as they do not come from the
// consignment row; the caller sets them. The named fields must exist in the cursor, since each
// lookup is dereferenced unchecked.
ExpansionInput expansionInputOf(const engine::Cursor &consignment)
{
    const auto text = [&](const char *field) { return consignment.value(QString::fromLatin1(field))->toText(); };
    const auto number = [&](const char *field) { return consignment.value(QString::fromLatin1(field))->toNumber(); };
    ExpansionInput input;
    input.importer = text("id_uvoz");
    input.consignee = text("id_koris");
    input.forwarder = text("id_otpr");
    input.foreignForwarder = text("id_inootpr");
    input.sender = text("id_posilj");
    input.senderSnapshot = text("tx_posilj");
    input.brutto = number("brutto");
    input.brkoleta = number("brkoleta");
    input.ladeM = number("lade_m");
    input.volumen = number("volumen");
    return input;
}

QString replaceCostLines(forms::xfrmsetdatastd &formset, const QString &code, const ExpansionInput &input, QString *error)
{
    const QString alias = QStringLiteral("pojpos_obracun");
    engine::Cursor *costs = formset.session().cursor(alias);
    if (!costs) return {};
    // Priced in full before the list is touched, so the old lines are still in place while the
    // scheme is worked out.
    const Expansion expansion = expandScheme(code, input);
    // A price too wide for the amount field leaves its line out, never the whole list.
    std::vector<MemoRow> rows;
    QStringList notices;
    const int amount = costs->fieldIndex(QStringLiteral("iznbp"));
    for (const MemoRow &row : expansion.rows) {
        if (amount >= 0 && std::size_t(amount) < row.size() &&
            !engine::fitToField(costs->fields().at(std::size_t(amount)), row[std::size_t(amount)])) {
            notices << QStringLiteral("Iznos %1 stavke %2 ne stane u polje iznosa: stavka nije u obračunu.")
                           .arg(engine::numberText(row[std::size_t(amount)].toNumber(), 2), engine::rtrim(row[0].toText()));
            continue;
        }
        rows.push_back(row);
    }
    // An expansion without rows therefore leaves an empty list, not the earlier one.
    costs->zap();
    engine::appendRowsToCursor(*costs, rows, error);
    costs->goTop();
    // Set whatever the outcome above, because the old rows are gone even when nothing was
    // appended.
    formset.setdatasourceprop(alias.toUpper(), QStringLiteral("LUPDATED"), engine::Value::logical(true));
    for (forms::StandardForm *form : formset.members())
        for (forms::xgrdstdmemo *grid : forms::memoGrids(form))
            if (grid->recordSource().compare(alias, Qt::CaseInsensitive) == 0) grid->refresh();
    const QString missing = missingRateListsNotice(expansion.missing);
    // Missing rate lists come first, then the lines left out in scheme order, one to a line.
    if (!missing.isEmpty()) notices.prepend(missing);
    return notices.join(QLatin1Char('\n'));
}

} // namespace shipments
