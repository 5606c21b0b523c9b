#include "invoiceformset.h"

#include "contracts/windowparts.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "forms/grid.h"
#include "forms/gridmemo.h"
#include "invoicing/goodsvalue.h"
#include "invoicing/headerrules.h"
#include "invoicing/invoicesave.h"
#include "invoicing/printdata.h"
#include "invoicing/storedrate.h"
#include "invoicing/transfer.h"
#include "base/notices.h"
#include "shell/scripts.h"
#include "shell/tableaccess.h"

namespace invoicewindows {

using engine::Value;

namespace {

const QString kHeader = QStringLiteral("faktura_z");
const QString kLines = QStringLiteral("faktura_s");
const QString kGoods = QStringLiteral("faktura_fakvripos");
const QString kLineList = QStringLiteral("frmBrowse1");
const QString kLineEntry = QStringLiteral("frmdata1");

bool is(const QString &alias, const QString &name) { return alias.trimmed().compare(name, Qt::CaseInsensitive) == 0; }

QString taskOf(const Value &taskName) { return taskName.isText() ? taskName.toText().trimmed().toUpper() : QString(); }

QString textOf(const engine::Cursor *c, const char *field)
{
    if (!c || c->eof()) return {};
    const auto v = c->value(QString::fromLatin1(field));
    return v ? engine::rtrim(v->toText()) : QString();
}

/// Puts the rate of the header's bank list into `tecaj`; a header without such a list keeps
/// the rate it has, and the user is told which bank, currency and date found none (a header
/// without bank or currency keeps it without a word).
bool storeRate(engine::Cursor &header, QString *error)
{
    const QString bank = textOf(&header, "id_banke");
    const QDate date = header.value(QStringLiteral("datum_dok")).value_or(Value()).toDate();
    const QString nid = textOf(&header, "nid_val");
    const QString cid = textOf(&header, "cid_val");
    const std::optional<double> rate = invoicing::storedRate(bank, date, nid, cid);
    if (!rate) {
        // A header without bank or currency asks for no list, so there is nothing to tell.
        if (!bank.isEmpty() && !(nid.isEmpty() && cid.isEmpty()))
            base::showMessage(invoicing::rateKeptNotice(bank, cid.isEmpty() ? nid : cid, date), false);
        return true;
    }
    return header.replace(QStringLiteral("tecaj"), Value::number(*rate, 8), error);
}

/// Rereads every list grid of a member form (the line list after lines came or went).
void refreshGrids(forms::xfrmsetdatastd &formset, const QString &member)
{
    if (QWidget *window = contracts::memberWindow(formset, member))
        for (forms::xgrdstd *grid : window->findChildren<forms::xgrdstd *>()) grid->refresh();
    if (forms::StandardForm *form = formset.member(member)) form->refreshform();
}

} // namespace

InvoiceFormset::InvoiceFormset(const InvoiceProfile &profile, QObject *parent) : xfrmsetdatastd(parent), profile_(profile)
{
    setCdatasource(kHeader);
    setLmultiform(true);
    setCaption(profile.caption);
    // Kind and the empty operation name the stored save scripts.
    properties().setValue(QStringLiteral("citem_id"), Value::text(profile.itemId));
    properties().setValue(QStringLiteral("coper_id"), Value::text(QString()));
    properties().setValue(QStringLiteral("noper_sign"), Value::integer(profile.operSign));
    // F2 offers the same print forms in the header's list and in its entry form.
    for (forms::StandardForm *form : {frmBrowse(), frmData()})
        if (form) form->properties().setValue(QStringLiteral("cobrasci"), Value::text(profile.printForms));
    for (auto [name, role, caption] : {std::tuple{kLineList, forms::DataFormsetForm::Role::List, profile.lineListCaption},
                                       std::tuple{kLineEntry, forms::DataFormsetForm::Role::Entry, profile.lineEntryCaption}}) {
        forms::DataFormsetForm *form = addMemberForm(name, role);
        form->setCdatasource(kLines);
        form->setCaption(caption);
    }
}

bool InvoiceFormset::load()
{
    engine::DataSession &s = session();
    // Both tables are opened empty and read under their filters, which go to the table as bound
    // conditions: the list reads the window's own kind a chunk at a time, the lines those of the
    // current header.
    if (!shell::DBOpenAlias(QStringLiteral("data!faktura_s"), kLines, shell::TableRows::None)) return false;
    s.cursor(kLines)->setFilter(QStringLiteral("id_parent = faktura_z.uq_id"));
    const auto fail = [&] {
        s.close(kGoods);
        shell::DBCloseAlias(kHeader);
        shell::DBCloseAlias(kLines);
        return false;
    };
    if (!invoicing::openGoodsValues(s) || !shell::DBOpenAlias(QStringLiteral("data!faktura_z"), kHeader, shell::TableRows::None))
        return fail();
    s.cursor(kHeader)->setFilter(profile_.listFilter());
    if (!shell::tableRequery(kHeader)) return fail();
    s.cursor(kHeader)->goTop();
    if (!shell::tableRequery(kLines)) return fail();
    s.cursor(kLines)->goTop();
    s.select(kHeader);
    return true;
}

void InvoiceFormset::unload()
{
    invoicing::InvoicePrintData::closeprintdata(session(), profile_.itemId, profile_.itemId);
    workList_.reset();
    session().close(kGoods);
    shell::DBCloseAlias(kLines);
    shell::DBCloseAlias(kHeader);
}

void InvoiceFormset::setdatasources()
{
    const std::pair<QString, QString> rows[] = {{QStringLiteral("FAKTURA_Z"), {}},
                                                {QStringLiteral("FAKTURA_S"), QStringLiteral("FAKTURA_Z")},
                                                {QStringLiteral("FAKTURA_FAKVRIPOS"), QStringLiteral("FAKTURA_S")}};
    for (const auto &[alias, parent] : rows) {
        adddatasource(alias);
        if (!parent.isEmpty()) setdatasourceprop(alias, QStringLiteral("PARENTALIAS"), Value::text(parent));
    }
}

bool InvoiceFormset::setrefintrules()
{
    aRefIntRules = {{QStringLiteral("FAKTURA_Z"), QStringLiteral("FAKTURA_S"), QStringLiteral("ID_PARENT=FAKTURA_Z.UQ_ID"),
                     QStringLiteral("MUDR")}};
    return true;
}

bool InvoiceFormset::setstartmode()
{
    // A caller's criteria filtered the headers during the start: the window lists exactly its
    // own kind whatever the caller asked.
    if (engine::Cursor *header = session().cursor(kHeader)) {
        header->setFilter(profile_.listFilter());
        shell::tableRequery(kHeader);
        header->goTop();
    }
    return xfrmsetdatastd::setstartmode();
}

QString InvoiceFormset::headerKey() { return textOf(session().cursor(kHeader), "uq_id"); }

void InvoiceFormset::adddataprepare(const QString &alias, engine::PropertyBag &record)
{
    if (is(alias, kHeader)) {
        record.set(QStringLiteral("item_id"), Value::text(profile_.itemId));
        workList_.reset(); // a list belongs to the header it was picked for
    } else if (is(alias, kLines)) {
        record.set(QStringLiteral("id_parent"), Value::text(headerKey()));
    }
}

bool InvoiceFormset::startSave()
{
    beforeSaveRan_ = false;
    return lintask();
}

void InvoiceFormset::tellScriptRefusal(bool busy, const forms::StandardForm &form)
{
    // The window's own hooks run once the stored script let the save go on: a save they never
    // saw was stopped by the script, which the user is told, the typing kept.
    if (busy || beforeSaveRan_ || !form.lupdated()) return;
    reportError(QStringLiteral("Podaci nisu spremljeni: skripta %1 nije dopustila spremanje.")
                    .arg(shell::scriptId(profile_.itemId, QString(), QStringLiteral("BEFORESAVE"))));
}

bool InvoiceFormset::beforesave(const QString &alias)
{
    beforeSaveRan_ = true;
    if (!is(alias, kHeader)) return true;
    engine::Cursor *header = session().cursor(kHeader);
    if (!header || header->eof()) return true;
    QString error;
    // A header reaches the books and the accounting file only with its number, customer and date.
    const engine::Value date = header->value(QStringLiteral("datum_dok")).value_or(Value());
    const QString missing = invoicing::missingHeaderField(textOf(header, "ozn_dok"), textOf(header, "id_kupca"),
                                                          date.isNull() ? QDate() : date.toDate());
    if (!missing.isEmpty()) {
        reportError(missing);
        return false;
    }
    if (profile_.foreignCurrency && !storeRate(*header, &error)) {
        reportError(QStringLiteral("Zaglavlje nije spremljeno: %1").arg(error));
        return false;
    }
    // Its result is not used: the header's own script only prepares the row.
    runScript(QStringLiteral("BEFORESAVE_Z"));
    if (!header->replace(QStringLiteral("item_id"), Value::text(profile_.itemId), &error)
        || !header->replace(QStringLiteral("oper_id"), Value::text(QString()), &error)
        || !header->replace(QStringLiteral("oper_sign"), Value::number(profile_.operSign), &error)) {
        reportError(QStringLiteral("Zaglavlje nije spremljeno: %1").arg(error));
        return false;
    }
    // Only goods-value rows with an amount and a currency are kept.
    if (engine::Cursor *goods = session().cursor(kGoods))
        if (!header->replace(QStringLiteral("fakvripos"), Value::memo(invoicing::goodsValuesMemo(*goods)), &error)) {
            reportError(QStringLiteral("Zaglavlje nije spremljeno: %1").arg(error));
            return false;
        }
    return true;
}

bool InvoiceFormset::printform(const QString &printFormIds)
{
    if (!profile_.foreignCurrency || !profile_.printVariantByPosition) return xfrmsetdatastd::printform(printFormIds);
    return xfrmsetdatastd::printform(
        invoicing::InvoicePrintData::formsForPosition(printFormIds, textOf(session().cursor(kHeader), "pozicija")));
}

bool InvoiceFormset::datasave(const QString &aliases)
{
    engine::Connection *conn = connection();
    if (!conn) return xfrmsetdatastd::datasave(aliases);
    engine::SessionGuard guard(session());
    // The line forms save the lines with their header's totals; the header forms the headers,
    // their numbers checked and their totals set from their stored lines.
    const bool lines = aliases.trimmed().compare(kLines, Qt::CaseInsensitive) == 0;
    const invoicing::SaveResult result =
        lines ? invoicing::saveLines(*conn, headerKey(), kLines, kHeader) : invoicing::saveHeaders(*conn, kHeader);
    if (!result.ok) reportError(result.message);
    for (const QString &text : result.notices) reportError(text);
    // The goods-value rows written into the header's memo are the list's own again.
    if (result.ok && !lines)
        if (engine::Cursor *goods = session().cursor(kGoods)) goods->commitAll();
    return result.ok;
}

bool InvoiceFormset::aftersave(const QString &alias)
{
    if (is(alias, kLines)) {
        if (forms::StandardForm *entry = frmData()) entry->refreshform();
        return true;
    }
    if (!is(alias, kHeader)) return true;
    afterSaveDone_ = true;
    engine::Connection *conn = connection();
    const QString key = headerKey();
    if (conn && workList_ && workList_->belongsTo(key)) {
        engine::SessionGuard guard(session());
        const invoicing::SaveResult transfer = invoicing::transferWorkList(
            *conn, workList_, key, profile_.foreignCurrency ? textOf(session().cursor(kHeader), "lang_id") : QString());
        if (!transfer.ok) reportError(transfer.message);
        if (!workList_ || !workList_->belongsTo(key)) workList_.reset();
        if (engine::Cursor *lines = session().cursor(kLines)) {
            shell::tableRequery(kLines);
            lines->goTop();
        }
        // The header shows the totals the transfer stored.
        if (engine::Cursor *header = session().cursor(kHeader)) {
            const int at = header->recno();
            shell::tableRequery(kHeader);
            header->goTo(at);
        }
    }
    refreshGrids(*this, kLineList);
    if (forms::StandardForm *entry = frmData()) entry->refreshform();
    return true;
}

bool InvoiceFormset::afterrevert(const QString &alias)
{
    // A list picked for changes that were discarded goes with them.
    if (is(alias, kHeader)) workList_.reset();
    return true;
}

void InvoiceFormset::rowchanged(const QString &alias)
{
    if (is(alias, kHeader) && workList_ && !workList_->belongsTo(headerKey())) workList_.reset();
    xfrmsetdatastd::rowchanged(alias);
    // The entry forms open beside the lists show the rows the lists moved to: what is typed in
    // a form goes into the current row, which must be the row the form shows. A header's move
    // brings its entry form, its lines and the line entry; a line's move the line entry.
    const auto show = [](forms::StandardForm *form) {
        if (form && !form->lupdated()) form->refreshform();
    };
    if (is(alias, kHeader)) {
        show(frmData());
        refreshGrids(*this, kLineList);
        show(member(kLineEntry));
    } else if (is(alias, kLines)) {
        show(member(kLineEntry));
    }
}

void InvoiceFormset::setWorkList(std::optional<invoicing::WorkList> list) { workList_ = std::move(list); }

bool InvoiceFormset::openprintdata(const QString &formId)
{
    engine::Connection *conn = connection();
    if (!conn) return false;
    return invoicing::InvoicePrintData::openprintdata(*conn, session(), profile_.itemId, headerKey(), formId);
}

bool InvoiceFormset::closeprintdata(const QString &formId)
{
    return invoicing::InvoicePrintData::closeprintdata(session(), profile_.itemId, formId);
}

bool InvoiceFormset::frmBrowseExectask(forms::StandardForm &form, const Value &taskName)
{
    const QString task = taskOf(taskName);
    if (&form == member(kLineList)) {
        if (task == QLatin1String("DELETE")) {
            // A line goes at once, without a question, with its header's totals.
            engine::Connection *conn = connection();
            const engine::Cursor *lines = session().cursor(kLines);
            if (!conn || !lines || lines->eof() || lintask()) return true;
            engine::SessionGuard guard(session());
            const invoicing::SaveResult result = invoicing::deleteLine(*conn, headerKey(), kLines, kHeader);
            if (!result.ok) reportError(result.message);
            refreshGrids(*this, kLineList);
            if (forms::StandardForm *entry = frmData()) entry->refreshform();
            // A line entry open beside the list shows the line that took the deleted one's place.
            if (forms::StandardForm *line = member(kLineEntry); line && !line->lupdated()) line->refreshform();
            return true;
        }
        if (task == QLatin1String("EXIT")) {
            contracts::swapForms(*this, QStringLiteral("frmData"), kLineList);
            return true;
        }
        if (task != QLatin1String("NEW") && task != QLatin1String("EDIT") && task != QLatin1String("SEARCH")) return true;
        return xfrmsetdatastd::frmBrowseExectask(form, taskName);
    }
    const bool done = xfrmsetdatastd::frmBrowseExectask(form, taskName);
    if (task == QLatin1String("NEW") && getdatasourceprop(kHeader.toUpper(), QStringLiteral("NDATAMANMODE")).toNumber() == 2) {
        if (applyNewDefaults) applyNewDefaults();
        // The new header has no lines: the line forms show none.
        refreshGrids(*this, kLineList);
        if (forms::StandardForm *line = member(kLineEntry)) line->refreshform();
    }
    return done;
}

void InvoiceFormset::positionNotice()
{
    if (!profile_.positionNotice) return;
    const engine::Cursor *header = session().cursor(kHeader);
    if (invoicing::positionDiffers(textOf(header, "pozicija"), textOf(header, "id_pojpos")))
        base::showMessageFor(invoicing::positionNotice(), 2000); // the save goes on
}

void InvoiceFormset::frmDataExectask(forms::StandardForm &form, const Value &taskName)
{
    const QString task = taskOf(taskName);
    if (&form == frmData()) {
        if (task == QLatin1String("SAVE")) {
            positionNotice();
            const bool busy = startSave();
            xfrmsetdatastd::frmDataExectask(form, taskName);
            tellScriptRefusal(busy, form);
        } else if (task == QLatin1String("STAVKE")) {
            // A refused save keeps the header in its entry form, being edited, the typing kept;
            // a header written whose after-save step failed browses again but shows no lines.
            positionNotice();
            afterSaveDone_ = false;
            const bool busy = startSave();
            const bool saved = form.saveform(kHeader);
            tellScriptRefusal(busy, form);
            if (saved)
                for (const char *alias : {"FAKTURA_Z", "FAKTURA_S", "FAKTURA_FAKVRIPOS"})
                    contracts::browseMode(*this, QString::fromLatin1(alias));
            if (saved && afterSaveDone_) contracts::showList(*this, kLineList);
        } else if (task == QLatin1String("REVERT")) {
            xfrmsetdatastd::frmDataExectask(form, taskName);
        }
        return;
    }
    if (&form == member(kLineEntry)) {
        if (task != QLatin1String("SAVE") && task != QLatin1String("REVERT")) return;
        const bool wasUpdated = form.lupdated();
        const bool busy = startSave();
        xfrmsetdatastd::frmDataExectask(form, taskName);
        if (task == QLatin1String("SAVE")) tellScriptRefusal(busy, form);
        if (!form.lupdated() || !wasUpdated) {
            // Saved or reverted: the line list again, without the entry form.
            contracts::browseMode(*this, kLines);
            contracts::browseMode(*this, kHeader);
            refreshGrids(*this, kLineList);
            form.setVisible(false);
            if (forms::StandardForm *entry = frmData()) entry->refreshform();
        }
        return;
    }
    xfrmsetdatastd::frmDataExectask(form, taskName);
}

} // namespace invoicewindows
