/*
 * Shows a modal list of stored scripts and runs the one in the current row. The constructor builds
 * the grid and reads the list once; an opener then sets `cskriptfilter` and calls `filter` again
 * to fill it. Rows are copied from the table `skripta` into the cursor `cskripta`, which the grid
 * displays, `kreni` reads and the destructor closes.
 */
#include "runscript.h"

#include "sgrid.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/propertybag.h"
#include "shell/messagedialog.h"
#include "shell/scripts.h"
#include "shell/tableaccess.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace auxui {

namespace {

// Entries are separated by ";" and hold source, caption and width divided by "#": the first shows
// `cskripta.opis` under "Naziv Skripte", 309 pixels wide.
const char *kColumns = "cskripta.opis#Naziv Skripte#309;cskripta.showprg#Lokacija#92;cskripta.exeprg#Prg#53;"
                       "cskripta.idskripte#Idskripte#44;cskripta.korisnik#Korisnik#53;cskripta.datum_upd#Datum_upd#144;"
                       "cskripta.tip_upd#Tip_upd#74;cskripta.skriptaid#Skriptaid#74";

} // namespace

runscript::runscript(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("runscript"));
    setWindowTitle(QStringLiteral("Skripte"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Sgrid1 = new sgrid(this);
    Sgrid1->setObjectName(QStringLiteral("Sgrid1"));
    layout->addWidget(Sgrid1, 1);
    auto *buttons = new QHBoxLayout;
    kreniButton = new QPushButton(QStringLiteral("Kreni >>"), this);
    odustajemButton = new QPushButton(QStringLiteral("Odustajem"), this);
    buttons->addStretch();
    buttons->addWidget(kreniButton);
    buttons->addWidget(odustajemButton);
    layout->addLayout(buttons);
    connect(kreniButton, &QPushButton::clicked, this, [this] { kreni(); });
    connect(odustajemButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(880, 420);
    // The default condition matches no row, so this first read only lays out an empty grid.
    filter();
}

runscript::~runscript() { engine::DataSession::current().close(QStringLiteral("cskripta")); }

// The list cursor is created with the table's fields on the first call and reused afterwards.
// Without an open `skripta` the result is false and nothing is said.
bool runscript::filter()
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *table = session.cursor(QStringLiteral("skripta"));
    if (!table) return false;
    engine::Cursor *list = session.cursor(QStringLiteral("cskripta"));
    if (!list) list = session.create(QStringLiteral("cskripta"), table->fields());
    QString error;
    // A negative result is the failure; zero rows is a valid, empty list.
    if (!list || shell::tableFetch(QStringLiteral("skripta"), cskriptfilter.sql, cskriptfilter.params, *list, 0, 0, &error) < 0) {
        shell::dialog(QStringLiteral("Popis skripti se ne može pročitati.\n") + error, QStringLiteral("Pazite"));
        return false;
    }
    list->goTop();
    Sgrid1->gridini(QStringLiteral("cskripta"), QString::fromUtf8(kColumns));
    return true;
}

bool runscript::kreni()
{
    engine::DataSession &session = engine::DataSession::current();
    engine::Cursor *list = session.cursor(QStringLiteral("cskripta"));
    if (!list || list->eof() || list->visibleCount() == 0) return false;
    // A missing `idskripte` becomes an empty value instead of failing; " ab1 " becomes "AB1".
    const QString id = engine::alltrim(list->value(QStringLiteral("idskripte")).value_or(engine::Value()).toText()).toUpper();
    engine::PropertyBag caller;
    shell::Runscript(id, caller, session);
    // True means that a script was started from a valid row; the script's own outcome is not
    // reported.
    return true;
}

} // namespace auxui
