/*
 * Turns the engine's named settings into a report job and prints it. The constructor gives the
 * settings their defaults, `initsect2` lays the pairs of `cDataEnv` over them, and `jobFor` reads
 * them into a `ReportJob`. `printdocument` calls `jobFor` twice: first to learn which form and
 * layout to look for in `obl_obr`, then again with the file and header data found there. Settings
 * must therefore be complete before `printdocument` runs.
 */
#include "grafreportengine.h"

#include "printmanager.h"

#include "reportjob.h"
#include "reportprint.h"

#include "engine/array.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/inistring.h"
#include "shell/tableaccess.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

using engine::Value;

namespace {

const QString kLayouts = QStringLiteral("obl_obr");


// The first row of `obl_obr`, in its order, with the print form and layout (trailing blanks do
// not count); 0 when none.
int findLayout(const engine::Cursor &c, const QString &form, const QString &layout)
{
    // Without either key field no row can be identified, so the search ends as if the table were
    // empty.
    const int fForm = c.fieldIndex(QStringLiteral("id_obr"));
    const int fLayout = c.fieldIndex(QStringLiteral("id_obl"));
    if (fForm < 0 || fLayout < 0) return 0;
    for (int r : c.visibleRows())
        if (engine::rtrim(c.valueAt(r, fForm).toText()) == form && engine::rtrim(c.valueAt(r, fLayout).toText()) == layout)
            return r;
    return 0;
}

// A field the table lacks reads as empty text, so in `printdocument` it ends in one of the refusal
// reasons and not in a read at index -1.
QString fieldText(const engine::Cursor &c, int row, const char *name)
{
    const int f = c.fieldIndex(QLatin1String(name));
    return f < 0 ? QString() : c.valueAt(row, f).toText();
}

} // namespace

// The settings that `jobFor` reads get their type here as well as their value: texts start empty,
// one copy, no preview, pages 1 to 9999.
GrafReportEngine::GrafReportEngine(QObject *parent) : StandardForm(parent)
{
    forms::Properties &p = properties();
    for (const char *name : {"cID_Obr", "cID_Obl", "cID_Prn", "cDataEnv", "cForWhile", "cScope", "cStartSelect",
                             "cReportName", "cReportPath", "cCaption", "cListColumns"})
        p.setValue(QLatin1String(name), Value::text(QString()));
    p.setValue(QStringLiteral("nBrPrim"), Value::number(1, 0));
    p.setValue(QStringLiteral("lPreviewDoc"), Value::logical(false));
    p.setValue(QStringLiteral("lListShown"), Value::logical(false));
    p.setValue(QStringLiteral("nStartPage"), Value::number(1, 0));
    p.setValue(QStringLiteral("nEndPage"), Value::number(9999, 0));
}

void GrafReportEngine::initsect2()
{
    const QString env = properties().text(QStringLiteral("cDataEnv"));
    if (env.trimmed().isEmpty()) return;
    engine::Array pairs;
    if (engine::ParseIniStr(env, QString(), QString(), &pairs) <= 0) return;
    // Column 0 holds the name and column 1 the value. Pairs are applied in order, and a pair with
    // a blank name is skipped.
    for (int r = 0; r < pairs.rows(); ++r) {
        const QString name = pairs.at(r, 0).toText().trimmed();
        if (!name.isEmpty()) properties().setValue(name, pairs.at(r, 1));
    }
}

ReportJob GrafReportEngine::jobFor(const QString &rptfile, const QString &overlay) const
{
    // `properties()` is not const; the cast only serves reading, and nothing is changed through
    // it.
    const forms::Properties &p = const_cast<GrafReportEngine *>(this)->properties();
    ReportJob job;
    job.rptfile = rptfile;
    job.printer = p.text(QStringLiteral("cID_Prn"));
    job.copies = int(p.value(QStringLiteral("nBrPrim"), Value::number(1, 0)).toNumber());
    job.overlay = overlay;
    job.forWhile = p.text(QStringLiteral("cForWhile"));
    job.scope = p.text(QStringLiteral("cScope"));
    job.startPage = int(p.value(QStringLiteral("nStartPage"), Value::number(1, 0)).toNumber());
    job.endPage = int(p.value(QStringLiteral("nEndPage"), Value::number(9999, 0)).toNumber());
    job.startSelect = p.text(QStringLiteral("cStartSelect"));
    job.preview = p.value(QStringLiteral("lPreviewDoc"), Value::logical(false)).toBool();
    job.formId = p.text(QStringLiteral("cID_Obr")).trimmed();
    job.layoutId = p.text(QStringLiteral("cID_Obl")).trimmed();
    // A blank layout id stands for "ETALON1", so the lookup in `obl_obr` and the messages both
    // work with that name.
    if (job.layoutId.isEmpty()) job.layoutId = QStringLiteral("ETALON1");
    job.caption = p.text(QStringLiteral("cCaption"));
    job.listShown = p.value(QStringLiteral("lListShown"), Value::logical(false)).toBool();
    if (job.listShown) job.listColumns = decodeListColumns(p.text(QStringLiteral("cListColumns")));
    return job;
}

void GrafReportEngine::printdocument()
{
    engine::DataSession &session = engine::DataSession::current();
    // This first job has no file yet. It supplies the trimmed ids for the search and the details
    // for a message if the print is refused.
    ReportJob job = jobFor(QString(), QString());
    // The print manager opens the layouts in the window's session; on its own the engine opens
    // them for this print.
    const bool opened = !session.isOpen(kLayouts);
    // `opened` is true only when the alias was not open before, so a table that the window itself
    // uses is not closed under it further down.
    if (opened && !shell::DBOpenAlias(QStringLiteral("data!obl_obr"), kLayouts)) return;
    const QString previous = session.selectedAlias();
    const engine::Cursor *layouts = session.cursor(kLayouts);
    const int row = layouts ? findLayout(*layouts, job.formId, job.layoutId) : 0;
    QString rptfile;
    QString overlay;
    QString reason;
    if (row == 0) {
        reason = QStringLiteral("nema oblika u tablici obl_obr.");
    } else if (const QString tip = fieldText(*layouts, row, "tip").trimmed(); tip != QLatin1String("GREPORT")) {
        reason = QStringLiteral("oblik je vrste \"%1\", a ovdje se ispisuju samo oblici \"GREPORT\".").arg(tip);
    } else {
        // The file name is trimmed, but the header data is passed on exactly as stored.
        rptfile = fieldText(*layouts, row, "rptfile").trimmed();
        overlay = fieldText(*layouts, row, "obr_data");
        if (rptfile.isEmpty()) reason = QStringLiteral("oblik ne navodi datoteku.");
    }
    // `rptfile`, `overlay` and `reason` hold their own texts by now, so nothing below reads
    // `layouts` after the alias is closed.
    if (opened) shell::DBCloseAlias(kLayouts);
    session.select(previous);
    if (!reason.isEmpty()) {
        tellNotPrinted(notPrintedMessage(job, reason));
        return;
    }
    // Only this copy gets forward slashes, since QFileInfo does not split at a backslash on every
    // platform; the job keeps the stored spelling. "obr\racun.rpt" gives the name "racun" and the
    // path "obr" with a native separator after it; "racun.rpt" alone gives an empty path.
    QString path = rptfile;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(path);
    properties().setValue(QStringLiteral("cReportName"), Value::text(info.completeBaseName()));
    properties().setValue(QStringLiteral("cReportPath"),
                          Value::text(path.contains(QLatin1Char('/')) ? QDir::toNativeSeparators(info.path() + QLatin1Char('/'))
                                                                      : QString()));
    job = jobFor(rptfile, overlay);
    printReport(job, session);
}

} // namespace printing
