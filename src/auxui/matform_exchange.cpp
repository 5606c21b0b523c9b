/*
 * Moves a table's rows out to a file and back in through two modal dialogs that take a plain table
 * name, so forms and form sets can share them. exportTable selects the rows into a work cursor and
 * gives its alias to the output control; importTable opens the table under a separate alias and
 * lets the input control write through it. exportdata and inportdata are the form's entry points:
 * they take the table from the adapter's update table and select ctable again afterwards.
 */
#include "matform.h"

#include "dataiocontrols.h"
#include "sgrid.h"
#include "tableexchange.h"

#include "base/appset.h"
#include "base/datacursor.h"
#include "base/querycursor.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/messagedialog.h"
#include "shell/tableaccess.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace auxui {

namespace {

// The caller owns the dialog and deletes it after exec, even though it has a parent.
shell::UbxForm *exchangeDialog(QWidget *parent, const QString &name, const QString &caption)
{
    auto *d = new shell::UbxForm(parent);
    d->setObjectName(name);
    d->setWindowTitle(caption);
    d->setModal(true);
    auto *layout = new QVBoxLayout(d);
    // Constructing the layout with the dialog installs it; callers reach it through layout(), so
    // the pointer is not needed here.
    Q_UNUSED(layout);
    return d;
}

void addExit(shell::UbxForm *d)
{
    auto *izlaz = new QPushButton(QStringLiteral("Izlaz"), d);
    izlaz->setObjectName(QStringLiteral("izlaz"));
    d->layout()->addWidget(izlaz);
    QObject::connect(izlaz, &QPushButton::clicked, d, [d] { d->done(QDialog::Rejected); });
}

} // namespace

namespace tableexchange {

void exportTable(QWidget *parent, const QString &tableName, const QString &importKey)
{
    engine::DataSession &session = engine::DataSession::current();
    const QString previous = session.selectedAlias();
    const QString table = tableName.trimmed().toUpper();
    // The import key as the expression of the table's business key; a file names its field.
    QString key = importKey.trimmed().toUpper();
    static const QRegularExpression asText(QStringLiteral(R"(^TRANSFORM\(\s*([A-Z_][A-Z0-9_]*)\s*\)$)"));
    // TRANSFORM(sifra) is upper-cased, matches, and leaves SIFRA. An expression of another shape,
    // such as A+B, does not match and is kept whole.
    if (const auto m = asText.match(key); m.hasMatch()) key = m.captured(1);
    // Each row carries the names its import needs: the key field and the table.
    const auto literal = [](QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    const QString alias = QStringLiteral("C") + table;
    // For the table ROBA and the key SIFRA this runs SELECT ROBA.*, 'SIFRA' AS idkey, 'ROBA' AS
    // idtable FROM ROBA into the alias CROBA. Quotes inside the names are doubled by literal. The
    // three values go into one arg call, so a percent sign in one of them is not taken for a
    // marker.
    base::crecursor(QStringLiteral("SELECT %1.*, %2 AS idkey, %3 AS idtable FROM %1").arg(table, literal(key), literal(table)), alias);
    session.select(alias);
    shell::UbxForm *dialog = exchangeDialog(parent, QStringLiteral("exportdata"), QStringLiteral("Izvoz podataka"));
    dialog->layout()->addWidget(new QLabel(QStringLiteral("Tabela: %1   Ključ: %2").arg(table, key), dialog));
    auto *output = new _outputcomand(dialog);
    output->setObjectName(QStringLiteral("izvoz"));
    output->sourcefile = alias;
    output->outputfile = table.toLower();
    dialog->layout()->addWidget(output);
    addExit(dialog);
    dialog->exec();
    delete dialog;
    // The work cursor was selected above, so the area that was selected on entry is put back.
    if (!previous.isEmpty()) session.select(previous);
}

// Does nothing without a connection or a table name. It reports no result, and refreshing the
// list's own cursor is left to the caller.
void importTable(QWidget *parent, const QString &tableName)
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Connection *conn = base::oappset().connection.get();
    const QString table = tableName.trimmed();
    if (!conn || table.isEmpty()) return;
    shell::UbxForm *dialog = exchangeDialog(parent, QStringLiteral("inportdata"), QStringLiteral("Uvoz podataka"));
    auto *file = new _getinputfile(dialog);
    file->setObjectName(QStringLiteral("datoteka"));
    dialog->layout()->addWidget(file);
    auto *input = new _inputcommand(dialog);
    input->setObjectName(QStringLiteral("uvoz"));
    dialog->layout()->addWidget(input);
    // The import writes through a table alias of its own, checked as every save is.
    const QString target = QStringLiteral("U") + table;
    // The alias is opened and closed within one click, so the button can be used again while the
    // dialog is open. If the open fails, nothing is imported. The connection is captured as a
    // plain pointer and has to live until exec returns.
    QObject::connect(input, &QPushButton::clicked, dialog, [input, table, target, conn] {
        if (!shell::DBOpenAlias(*conn, QStringLiteral("data!") + table, target)) return;
        input->uvoz(target);
        shell::DBCloseAlias(target);
    });
    addExit(dialog);
    dialog->exec();
    delete dialog;
    session.close(QStringLiteral("INPUTDATA"));
}

} // namespace tableexchange

// Returns 1 once the dialog has been shown, whether or not anything was exported. 0 means that
// there is no table, no adapter or no update table.
int matform::exportdata()
{
    if (ctable.isEmpty()) return 0;
    engine::DataSession &session = engine::DataSession::current();
    base::datacursor *adapter = base::datacursor::owning(session, ctable);
    if (!adapter || adapter->cupdatetable().isEmpty()) return 0;
    tableexchange::exportTable(this, adapter->cupdatetable(), adapter->getimpkey());
    session.select(ctable);
    return 1;
}

int matform::inportdata()
{
    if (!chkpristup()) return 0;
    engine::DataSession &session = engine::DataSession::current();
    base::datacursor *adapter = base::datacursor::owning(session, ctable);
    // importTable returns silently without a connection, so it is checked here to keep the result
    // 0 in that case.
    if (!adapter || adapter->cupdatetable().isEmpty() || !base::oappset().connection.get()) return 0;
    tableexchange::importTable(this, adapter->cupdatetable());
    // The dialog does not say whether rows were written, so the adapter is requeried and the grid
    // set up again in either case.
    adapter->requeryca(true);
    session.select(ctable);
    if (Grid1) Grid1->gridini(ctable);
    refreshForm();
    return 1;
}

} // namespace auxui
