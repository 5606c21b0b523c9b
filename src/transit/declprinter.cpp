/*
 * Checks that a print job has a declaration to print and prepares the extra cursors of the
 * guarantee print-out. beforeprint lets the base class read the declaration, refuses an empty
 * result and hands guarantee jobs to prepareguarantee. There the rows in the items' memos are
 * gathered into one cursor, tariff::f_prepdata turns them into print lines, and the job is pointed
 * at those lines. A running ordinal in `rbr_im` ties rows, commodity codes and item numbers
 * together through these steps.
 */
#include "declprinter.h"

#include "declfactory.h"

#include "printing/reportjob.h"
#include "printing/reportprint.h"
#include "tariff/gdavprint.h"
#include "tariff/guarow.h"

#include "component/model.h"
#include "engine/cursor.h"
#include "engine/cursorxmlio.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"

#include <map>

namespace ncts {

using component::ParamRef;
using engine::Value;

namespace {

const QString kItems = QStringLiteral("CA__GDITEM");
const QString kRows = QStringLiteral("curGuaAmtCalc");
const QString kLines = QStringLiteral("c_gdavobr2");

QString fieldtext(const engine::Cursor &c, const QString &f) { return c.value(f).value_or(Value()).toText(); }

} // namespace

printcontroler::printcontroler(QWidget *parent) : printing::printcontroler(parent) {}

const QString &printcontroler::guaranteeForm()
{
    static const QString id = QStringLiteral("IE015OBRDUG");
    return id;
}

const QString &printcontroler::notFound()
{
    static const QString text = QStringLiteral("Dokument za ispis nije pronađen.");
    return text;
}

bool printcontroler::beforeprint(const QString &alias, ParamRef job)
{
    engine::DataSession &session = datasession();
    engine::SessionGuard inSession(session);
    const QString previous = session.selectedAlias();
    // Called on both ways out, since reading and preparing may change the selected cursor. It does
    // nothing if the earlier cursor has been closed meanwhile.
    const auto restore = [&] {
        if (!previous.isEmpty() && session.selectedAlias() != previous && session.isOpen(previous)) session.select(previous);
    };
    // A read that succeeds without a row (a key no declaration has any more) is no document.
    bool ok = printing::printcontroler::beforeprint(alias, job);
    const engine::Cursor *head = model() ? model()->cursorOf(alias) : nullptr;
    if (!ok || !head || head->recordCount() == 0 || head->eof()) {
        restore();
        printing::tellNotPrinted(printing::notPrintedMessage(reportjob(*job), notFound()));
        return false;
    }
    if (job->value(QStringLiteral("id_obr")).toText().trimmed() == guaranteeForm()) ok = prepareguarantee(job);
    restore();
    return ok;
}

bool printcontroler::prepareguarantee(ParamRef job)
{
    engine::DataSession &session = datasession();
    QString why;
    // An earlier job may have left its print lines open, so they are closed before the cursor is
    // built anew.
    session.close(kLines);
    engine::Cursor *lines = session.create(kLines, tariff::guaranteeLineFields(), &why);
    // Each cursor is made only if the one before it succeeded. When the items are what is missing,
    // `why` is still empty and the not-found text is used.
    engine::Cursor *rows = lines ? tariff::createGuaranteeRowCursor(session, kRows, &why) : nullptr;
    engine::Cursor *items = model() ? model()->cursorOf(kItems) : nullptr;
    if (!lines || !rows || !items) {
        printing::tellNotPrinted(printing::notPrintedMessage(reportjob(*job), why.isEmpty() ? notFound() : why));
        return false;
    }
    // Every item with guarantee rows in item order: its rows carry the item's running ordinal,
    // the calculator gets the item's commodity code under that ordinal, and the print lines the
    // item's own number.
    std::map<int, QString> groupcodes;
    std::map<int, QString> itemnumbers;
    int ordinal = 0;
    for (bool more = items->recordCount() > 0 && items->goTop(); more && !items->eof(); more = items->skip()) {
        const QString memo = fieldtext(*items, QStringLiteral("guaamtcalc"));
        if (memo.trimmed().isEmpty()) continue;
        // Appended rows go to the end, so this item's rows run from `before` + 1 to the new count.
        // If item 1 gives two rows, item 2 none and item 3 three, then rows 3 to 5 get ordinal 2.
        const int before = rows->recordCount();
        if (!engine::appendAttributeXmlToCursor(*rows, memo, &why)) {
            // Half the print data is none: the report does not run over it.
            session.close(kLines);
            session.close(kRows);
            printing::tellNotPrinted(printing::notPrintedMessage(
                reportjob(*job), QStringLiteral("redovi izračuna mogućeg duga stavke %1 ne mogu se pročitati (%2).")
                                     .arg(engine::alltrim(fieldtext(*items, QStringLiteral("itemnum"))), why)));
            return false;
        }
        // A memo that was read but added no row takes no ordinal, which keeps the numbering free
        // of gaps.
        if (rows->recordCount() == before) continue;
        ++ordinal;
        for (int r = before + 1; r <= rows->recordCount(); ++r) {
            rows->goTo(r);
            rows->replace(QStringLiteral("rbr_im"), Value::number(ordinal, 0));
        }
        groupcodes[ordinal] = engine::alltrim(fieldtext(*items, QStringLiteral("commodcode")));
        itemnumbers[ordinal] = engine::alltrim(fieldtext(*items, QStringLiteral("itemnum")));
    }
    // The loop above leaves the cursor on the last row it numbered, so it is put back to the first
    // before the calculation.
    if (rows->recordCount() > 0) rows->goTop();
    if (!tariff::f_prepdata(*rows, *lines, groupcodes, false, &why)) {
        printing::tellNotPrinted(printing::notPrintedMessage(reportjob(*job), why));
        return false;
    }
    for (bool more = lines->recordCount() > 0 && lines->goTop(); more && !lines->eof(); more = lines->skip()) {
        // Translates the ordinal back to the item's own number: in the example of items 1 and 3,
        // ordinal 2 finds "3" when that is its `itemnum`. A line whose ordinal is not in the map
        // keeps its `pozicija`.
        const auto number = itemnumbers.find(int(lines->value(QStringLiteral("rbr_im")).value_or(Value()).toNumber()));
        if (number != itemnumbers.end()) lines->replace(QStringLiteral("pozicija"), Value::text(number->second));
    }
    // The numbering loop ran to the end of the lines, so the report is given the cursor at its
    // first line.
    if (lines->recordCount() > 0) lines->goTop();
    job->set(QStringLiteral("StartSelect"), Value::text(kLines));
    return true;
}

// The empty body keeps the base class's afterprint from running for these jobs.
void printcontroler::afterprint(const QString &, ParamRef) {}

void registerPrinter()
{
    shell::ClassRegistry::addWidget(kModule, QStringLiteral("printcontroler"),
                                    [](QWidget *p) -> QWidget * { return new printcontroler(p); });
}

} // namespace ncts
