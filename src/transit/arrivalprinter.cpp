/*
 * Prepares the data an arrival's print job runs over. beforeprint lets the base controller do the
 * reading, then parses the events memo of the head row into a flat cursor in the controller's data
 * session and names that cursor to the job as StartSelect. Its refusals go through one lambda that
 * closes the cursor and reports the reason, so a false return leaves no event rows behind.
 */
#include "arrivalprinter.h"

#include "declfactory.h"
#include "declprinter.h"

#include "printing/reportjob.h"
#include "printing/reportprint.h"

#include "component/model.h"
#include "engine/cursor.h"
#include "engine/cursorxmlio.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"

namespace ncts {

using component::ParamRef;
using engine::Value;

namespace {

const QString kArr = QStringLiteral("CA__GDARR");

} // namespace

gdarrprintcontroler::gdarrprintcontroler(QWidget *parent) : printing::printcontroler(parent) {}

const QString &gdarrprintcontroler::eventsAlias()
{
    static const QString alias = QStringLiteral("c_gdarrere");
    return alias;
}

bool gdarrprintcontroler::beforeprint(const QString &alias, ParamRef job)
{
    engine::DataSession &session = datasession();
    engine::SessionGuard inSession(session);
    // The print data of an earlier job never stands in for this one's.
    session.close(eventsAlias());
    const auto refuse = [&](const QString &why) {
        session.close(eventsAlias());
        printing::tellNotPrinted(printing::notPrintedMessage(reportjob(*job), why));
        return false;
    };
    // A read that succeeds without a row (an arrival deleted since the list was read) is no document.
    const bool read = printing::printcontroler::beforeprint(alias, job);
    // The head cursor is fetched after the base call, which does the reading; a missing model or
    // cursor is refused like an empty one.
    const engine::Cursor *head = model() ? model()->cursorOf(kArr) : nullptr;
    if (!read || !head || head->recordCount() == 0 || head->eof()) return refuse(ncts::printcontroler::notFound());

    QString why;
    engine::Cursor *events =
        session.create(eventsAlias(), QStringLiteral("rbr N(3,0), arectycode C(2), areplace C(35)"), &why);
    if (!events) return refuse(why.isEmpty() ? ncts::printcontroler::notFound() : why);
    // The events as the arrival stores them, in their order, numbered from 1.
    const QString memo = head->value(QStringLiteral("are")).value_or(Value()).toText();
    // The call appends, so it relies on the cursor having been closed and created anew above.
    if (!engine::appendAttributeXmlToCursor(*events, memo, &why))
        return refuse(QStringLiteral("događaji na putu ne mogu se pročitati (%1).").arg(why));
    // Record numbers start at 1, so three events get rbr 1, 2 and 3.
    for (int r = 1; r <= events->recordCount(); ++r) {
        events->goTo(r);
        events->replace(QStringLiteral("rbr"), Value::number(r, 0));
    }
    // The numbering loop ends on the last row; the cursor goes back to the first.
    if (events->recordCount() > 0) events->goTop();
    job->set(QStringLiteral("StartSelect"), Value::text(eventsAlias()));
    return true;
}

void registerArrivalPrinter()
{
    shell::ClassRegistry::addWidget(kModule, QStringLiteral("gdarrprintcontroler"),
                                    [](QWidget *p) -> QWidget * { return new gdarrprintcontroler(p); });
}

} // namespace ncts
