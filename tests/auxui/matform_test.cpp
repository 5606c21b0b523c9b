#include "../shell/schematestsupport.h"
#include "screenshot.h"

#include "auxui/dataiocontrols.h"
#include "auxui/earlieringrid.h"
#include "auxui/matform.h"
#include "auxui/matform_v2.h"
#include "auxui/matformset.h"
#include "auxui/recordtoolbar.h"
#include "auxui/sgrid.h"
#include "base/appset.h"
#include "base/caerrormessage.h"
#include "base/cursormodel.h"
#include "base/datacursor.h"
#include "base/gporuka.h"
#include "base/trazi.h"
#include "base/trazifilter.h"
#include "base/ubxtextbox.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"
#include "shell/dialoganswerer.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

const char *kTables = R"(
TABLE mf_art
uq_id I NOT NULL
sifra C(6)
naziv C(20)
korisnik C(40)
tip_upd C(1)
datum_upd T
KEY uq_id
UNIQUE INDEX sifra

TABLE _mf_art
uq_id I NOT NULL
sifra C(6)
naziv C(20)
korisnik C(40)
tip_upd C(1)
datum_upd T
fildchange M
KEY uq_id

TABLE mf_artgrp
uq_id I NOT NULL
sifra C(6)
grupa C(10)
KEY uq_id
)";

/// The fixture's entry form: one box for the name of the current row of the selected alias.
class NazivForm : public auxui::addform {
public:
    explicit NazivForm(QWidget *parent) : auxui::addform(parent)
    {
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("naziv"));
        body()->addWidget(box);
        engine::Cursor *c = engine::DataSession::current().cursor(engine::DataSession::current().selectedAlias());
        if (c && !c->eof()) box->setText(engine::rtrim(c->value(QStringLiteral("naziv"))->toText()));
        connect(box, &QLineEdit::textEdited, this, [](const QString &text) {
            engine::DataSession &s = engine::DataSession::current();
            s.cursor(s.selectedAlias())->replace(QStringLiteral("naziv"), Value::text(text));
        });
    }
    QLineEdit *box = nullptr;
};

/// Three stored rows of a table with the audit fields, read by a cursor adapter "art", listed by
/// a master-file form whose entry form is the fixture's.
class MatformTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kTables));
        if (HasFatalFailure()) return;
        for (const char *sifra : {"A1", "B2", "C3"}) {
            const qint64 key = conn.nextKey(QStringLiteral("mf_art"), QStringLiteral("uq_id")).value_or(0);
            run(QStringLiteral("INSERT INTO mf_art (uq_id, sifra, naziv) VALUES (?, ?, ?)"),
                {Value::integer(key), Value::text(QString::fromLatin1(sifra)), Value::text(QStringLiteral("artikl ") + QString::fromLatin1(sifra))});
        }
        guard = std::make_unique<engine::SessionGuard>(session);
        previousConnection = base::oappset().connection;
        base::oappset().connection = &conn;
        previousUser = base::oappset().ckorisnik;
        base::oappset().ckorisnik = QStringLiteral("ana");
        adapter = std::make_unique<base::datacursor>(&conn, session);
        adapter->setAlias(QStringLiteral("art"));
        adapter->setCupdatetable(QStringLiteral("mf_art"));
        adapter->setCkeyfield(QStringLiteral("uq_id"));
        adapter->setCsqlparserstring(QStringLiteral("select * from mf_art order by uq_id"));
        ASSERT_TRUE(adapter->initca());
        previousAnswerer = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            asked << r.message;
            return answer;
        });
        shell::ClassRegistry::addWidget(QStringLiteral("auxui"), QStringLiteral("mf_naziv"), [this](QWidget *parent) -> QWidget * {
            auto *form = new NazivForm(parent);
            ++opened;
            QTimer::singleShot(0, form, [this, form] {
                if (entry) entry(*form);
                if (form->isVisible()) form->odustajem->click();
            });
            return form;
        });
        form = std::make_unique<auxui::matform>();
        form->ctable = QStringLiteral("art");
        form->ceditform = QStringLiteral("mf_naziv");
    }
    void TearDown() override
    {
        form.reset();
        shell::ClassRegistry::remove(QStringLiteral("auxui"), QStringLiteral("mf_naziv"));
        shell::setDialogAnswerer(previousAnswerer);
        base::oappset().ckorisnik = previousUser;
        base::oappset().connection = previousConnection;
        adapter.reset();
        session.closeAll();
        guard.reset();
        other.close();
        AppSchemaTest::TearDown();
    }
    void openForm(base::ubxtextbox *lookup = nullptr, const QString &filter = {})
    {
        form->init(lookup, QStringLiteral("mf_art"), {}, filter);
        form->resize(520, 300);
        form->show();
        form->activateWindow();
        form->Grid1->setFocus();
    }
    engine::Cursor &art() { return *session.cursor(QStringLiteral("art")); }
    QString current(const char *field) { return engine::rtrim(art().value(QString::fromLatin1(field))->toText()); }
    /// The given field of the rows the cursor shows, trimmed, in the order shown.
    QStringList shownValues(int field)
    {
        QStringList out;
        for (int r : art().visibleRows()) out << engine::rtrim(art().valueAt(r, field).toText());
        return out;
    }
    /// The grid of codes and names over the cursor, shown and focused as a user has it.
    static void showCodesAndNames(auxui::sgrid &grid)
    {
        grid.gridini(QStringLiteral("art"), QStringLiteral("art.sifra#Šifra#60;art.naziv#Naziv#150;"));
        grid.resize(300, 200);
        grid.show();
        grid.setFocus();
    }
    /// The stored rows as "sifra/naziv/korisnik/tip_upd" in key order.
    QStringList stored()
    {
        QStringList out;
        const auto rows = conn.query(QStringLiteral("SELECT sifra, naziv, korisnik, tip_upd FROM mf_art ORDER BY uq_id"));
        EXPECT_TRUE(rows.has_value()) << str(conn.lastError());
        if (!rows) return out;
        for (const auto &r : rows->rows) {
            QStringList cells;
            for (const Value &v : r) cells << engine::rtrim(v.toText());
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form->Grid1, Qt::Key(key), mods);
    }
    /// Opens the user record "KORISNIK" with the rights list.
    void openUser(const QString &tableprop)
    {
        session.close(QStringLiteral("KORISNIK"));
        engine::Cursor *u = session.create(QStringLiteral("KORISNIK"), QStringLiteral("ime C(10), tableprop M"));
        ASSERT_NE(u, nullptr);
        ASSERT_TRUE(u->append());
        ASSERT_TRUE(u->replace(QStringLiteral("tableprop"), Value::memo(tableprop)));
        session.select(QStringLiteral("art"));
    }

    engine::DataSession session;
    std::unique_ptr<engine::SessionGuard> guard;
    std::unique_ptr<base::datacursor> adapter;
    engine::Watch<engine::Connection> previousConnection;
    QString previousUser;
    shell::DialogAnswerer previousAnswerer;
    engine::Connection other;
    QStringList asked;
    int answer = 2;
    int opened = 0;
    std::function<void(NazivForm &)> entry;
    std::unique_ptr<auxui::matform> form;
};

} // namespace

// Ctrl+N appends a row the entry form fills and saves with the stamp "U" and the user; Ctrl+I
// changes it, stamped "I"; Ctrl+B asks and deletes it, stamped "B" first under the deletion log.
TEST_P(MatformTest, AddEditAndDeleteThroughTheEntryFormStampTheRows)
{
    openForm();
    QStringList stampsWritten;
    adapter->setCommitHandler([&](base::datacursor &a) {
        for (const auto &row : a.cursor()->pendingRows())
            stampsWritten << engine::rtrim(a.cursor()->valueAt(row.recno, a.cursor()->fieldIndex(QStringLiteral("tip_upd"))).toText());
        return a.writeChanges();
    });
    entry = [this](NazivForm &f) {
        QTest::keyClicks(f.box, QStringLiteral("novi"));
        saveScreenshot(f, QStringLiteral("matform-entry"));
        f.snimi->click();
    };
    press(Qt::Key_N);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(asked.isEmpty()) << str(asked.join('|'));
    EXPECT_EQ(stored(), (QStringList{"A1/artikl A1//", "B2/artikl B2//", "C3/artikl C3//", "/novi/ana/U"}));
    EXPECT_EQ(current("naziv"), QStringLiteral("novi"));
    saveScreenshot(*form, QStringLiteral("matform-list"));

    base::oappset().ckorisnik.clear();
    entry = [](NazivForm &f) {
        QTest::keyClicks(f.box, QStringLiteral(" 2"));
        f.snimi->click();
    };
    press(Qt::Key_I);
    EXPECT_EQ(stored().value(3), QStringLiteral("/novi 2/") + engine::rtrim(base::networkName()) + QStringLiteral("/I"));

    // " Ne " keeps the row; " Da " deletes it, and the deletion log stamps it first.
    answer = 1;
    press(Qt::Key_B);
    EXPECT_EQ(asked, QStringList{QStringLiteral(" Sigurni ste da želite obrisati zapis ? ")});
    EXPECT_EQ(stored().size(), 4);
    answer = 2;
    form->loginx = QStringLiteral(" t");
    stampsWritten.clear();
    press(Qt::Key_B);
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(stampsWritten, (QStringList{"B", "B"})) << "the stamped row is written, then its delete";
    EXPECT_EQ(current("sifra"), QStringLiteral("C3")) << "the last row stays current";
    EXPECT_EQ(opened, 2);
}

// A second workstation changes the row meanwhile: "Snimi" says so, the entry form stays open with
// the typing and the other user's value stays stored; cancelling then leaves the row as stored.
TEST_P(MatformTest, ASaveRefusedByAnotherUsersChangeKeepsTheEntryFormOpenWithTheTyping)
{
    openForm();
    ASSERT_TRUE(db_->open(other)) << str(db_->error());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE mf_art SET naziv = 'tuđe' WHERE sifra = 'A1'"))) << str(other.lastError());
    bool stayedOpen = false;
    QString typed;
    entry = [&](NazivForm &f) {
        QTest::keyClicks(f.box, QStringLiteral("X"));
        EXPECT_FALSE(f.save());
        stayedOpen = f.isVisible();
        typed = f.box->text();
        EXPECT_EQ(current("naziv"), QStringLiteral("artikl A1X")) << "the typing stays pending";
        EXPECT_EQ(current("tip_upd"), QString()) << "no stamp left behind";
        saveScreenshot(f, QStringLiteral("matform-conflict"));
    };
    press(Qt::Key_I);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(typed, QStringLiteral("artikl A1X"));
    EXPECT_EQ(asked, QStringList{QStringLiteral(" Podatak postoji promjena nije snimljena ! ")});
    EXPECT_EQ(stored().value(0), QStringLiteral("A1/tuđe//"));
    EXPECT_FALSE(art().hasPendingChanges()) << "Odustajem discarded the typing";

    // A new row whose save fails stays pending in the open form, without a stamp, and a later
    // save of it stores it with "U".
    adapter->setCommitHandler([](base::datacursor &) { return false; });
    entry = [&](NazivForm &f) {
        QTest::keyClicks(f.box, QStringLiteral("nov"));
        f.snimi->click();
        EXPECT_TRUE(f.isVisible());
        adapter->setCommitHandler({});
        f.snimi->click();
        EXPECT_FALSE(f.isVisible());
    };
    press(Qt::Key_N);
    EXPECT_EQ(stored().value(3), QStringLiteral("/nov/ana/U"));
}

// A delete the write refuses says so and brings the row back as the current one.
TEST_P(MatformTest, ARefusedDeleteBringsTheRowBack)
{
    openForm();
    form->sljedeci();
    ASSERT_EQ(current("sifra"), QStringLiteral("B2"));
    adapter->setCommitHandler([](base::datacursor &) { return false; });
    press(Qt::Key_B);
    EXPECT_EQ(asked.value(1), QStringLiteral(" Brisanje nije uspjelo ! "));
    EXPECT_EQ(art().visibleCount(), 3);
    EXPECT_EQ(current("sifra"), QStringLiteral("B2"));
    EXPECT_FALSE(art().hasPendingChanges());
    EXPECT_EQ(form->Grid1->cursorModel()->rowCount(), 3);
}

// The rights list of the current user: a listed table (any case, blanks and line breaks around)
// refuses add, edit and delete with the message and asks nothing; a longer name, a prefix or two
// names on two lines without ";" do not block it; no list allows everything.
TEST_P(MatformTest, TheRightsListRefusesChangesOfAListedTableOnly)
{
    openForm();
    struct Case { QString tableprop; bool refused; };
    const QString message = QStringLiteral("Korisnik nema dozvole mjenjati podatke u tabeli  mf_art");
    for (const Case &k : {Case{QStringLiteral("x; MF_Art ;y"), true}, Case{QStringLiteral("nesto;;\r\n  mf_art\r\n"), true},
                          Case{QStringLiteral("mf_artikl;mf"), false}, Case{QStringLiteral("mf_\r\nart"), true},
                          Case{QStringLiteral("prvi\r\nmf_art"), false}, Case{QString(), false}}) {
        SCOPED_TRACE(str(k.tableprop));
        openUser(k.tableprop);
        asked.clear();
        opened = 0;
        answer = 1; // " Ne " to the delete question
        press(Qt::Key_N);
        press(Qt::Key_I);
        press(Qt::Key_B);
        if (k.refused) {
            EXPECT_EQ(asked, (QStringList{message, message, message}));
            EXPECT_EQ(opened, 0);
        } else {
            EXPECT_EQ(asked, QStringList{QStringLiteral(" Sigurni ste da želite obrisati zapis ? ")});
            EXPECT_EQ(opened, 2);
        }
        EXPECT_EQ(art().visibleCount(), 3);
        EXPECT_FALSE(art().hasPendingChanges());
    }
    EXPECT_EQ(form->novizap() + form->izmjena(), 2) << "the last list allows both";
}

// Enter on a row of a lookup returns every field of that row in field order; Esc leaves the box's
// array as it set it.
TEST_P(MatformTest, ALookupReturnsTheRowOnEnterAndNothingOnEsc)
{
    base::ubxtextbox box;
    struct Case { Qt::Key key; bool returned; };
    for (const Case &k : {Case{Qt::Key_Escape, false}, Case{Qt::Key_Return, true}}) {
        SCOPED_TRACE(int(k.key));
        box.returnarray = engine::Array::twoDim(1, 2);
        form = std::make_unique<auxui::matform>();
        form->ctable = QStringLiteral("art");
        openForm(&box);
        EXPECT_TRUE(form->PREKID);
        form->zadnji();
        form->predhodni();
        QTest::keyClick(form->Grid1, k.key);
        EXPECT_FALSE(form->isVisible());
        if (!k.returned) {
            EXPECT_EQ(box.returnarray.rows(), 1);
            EXPECT_EQ(box.returnarray.at(0, 0).type(), engine::Type::Logical);
            continue;
        }
        ASSERT_EQ(box.returnarray.rows(), art().fieldCount());
        QStringList names, values;
        for (int i = 0; i < box.returnarray.rows(); ++i) {
            names << engine::rtrim(box.returnarray.at(i, 0).toText()).toLower();
            values << engine::rtrim(box.returnarray.at(i, 1).toText());
        }
        EXPECT_EQ(names, (QStringList{"uq_id", "sifra", "naziv", "korisnik", "tip_upd", "datum_upd"}));
        EXPECT_EQ(values.mid(1, 2), (QStringList{"B2", "artikl B2"}));
    }
}

// First, last, next on the last row and previous on the first keep the row; the toolbar's buttons
// call the same; resizing keeps the height asked for.
TEST_P(MatformTest, NavigationStopsAtTheEndsAndAResizeKeepsTheHeight)
{
    openForm();
    ASSERT_NE(form->datatoolbar, nullptr);
    saveScreenshot(*form, QStringLiteral("matform"));
    struct Step { const char *button; int key; const char *sifra; };
    const Step steps[] = {{"zadni", 0, "C3"}, {"naprijed", 0, "C3"}, {"nazad", 0, "B2"}, {nullptr, Qt::Key_Home, "A1"},
                          {"nazad", 0, "A1"}, {nullptr, Qt::Key_End, "C3"}, {"prvi", 0, "A1"}, {"naprijed", 0, "B2"}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.button ? s.button : "key");
        if (s.button) QTest::mouseClick(form->datatoolbar->button(QString::fromLatin1(s.button)), Qt::LeftButton);
        else press(s.key);
        EXPECT_EQ(current("sifra"), QString::fromLatin1(s.sifra));
        EXPECT_EQ(form->Grid1->currentIndex().row(), form->Grid1->cursorModel()->rowOfRecno(art().recno()));
    }
    for (int height : {300, 340, 310}) {
        form->resize(520, height);
        QApplication::processEvents();
        EXPECT_EQ(form->height(), height);
    }
}

// Ctrl+T opens the find dialog on the field and value of the list grid's current cell, over the
// form's table whatever alias is selected, and "Traži" moves to the row found. The toolbar's filter
// button opens the filter dialog over the table, and the list shows only the rows it keeps.
TEST_P(MatformTest, FindStartsFromTheCurrentCellAndTheFilterNarrowsTheList)
{
    openForm();
    int naziv = -1;
    for (int col = 0; col < form->Grid1->model()->columnCount(); ++col)
        if (art().fields()[std::size_t(form->Grid1->cursorModel()->fieldAt(col))].name.compare(QStringLiteral("naziv"), Qt::CaseInsensitive) == 0)
            naziv = col;
    ASSERT_GE(naziv, 0);
    form->sljedeci();
    form->Grid1->setCurrentIndex(form->Grid1->model()->index(1, naziv));
    ASSERT_EQ(current("sifra"), QStringLiteral("B2"));
    ASSERT_NE(session.create(QStringLiteral("drugi"), QStringLiteral("naziv C(20)")), nullptr);
    session.select(QStringLiteral("drugi"));
    QString field, value;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<base::afind *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        field = d->findfildname->text();
        value = d->findvalue->text().trimmed();
        d->findvalue->clear();
        QTest::keyClicks(d->findvalue, QStringLiteral("artikl C"));
        for (auto *b : d->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Traži")) QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(form->Grid1->currentIndex().row(), 2) << "the grid shows the row found";
        d->reject();
    });
    press(Qt::Key_T);
    EXPECT_EQ(field, QStringLiteral("NAZIV"));
    EXPECT_EQ(value, QStringLiteral("artikl B2"));
    EXPECT_EQ(current("sifra"), QStringLiteral("C3"));
    EXPECT_EQ(form->Grid1->currentIndex().row(), 2);
    EXPECT_TRUE(art().visibleCount() == 3 && session.cursor(QStringLiteral("drugi"))->visibleCount() == 0);

    session.select(QStringLiteral("drugi"));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QString caption;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<base::filter *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        caption = d->windowTitle();
        int row = -1;
        for (int r = 0; r < int(d->rows().size()); ++r)
            if (d->rows()[r].name.compare(QStringLiteral("sifra"), Qt::CaseInsensitive) == 0) row = r;
        ASSERT_GE(row, 0);
        QTest::mouseClick(d->fieldList->viewport(), Qt::LeftButton, {}, d->fieldList->visualItemRect(d->fieldList->item(row, 0)).center());
        const auto differs = d->operatorList->findItems(QStringLiteral("<>"), Qt::MatchExactly);
        ASSERT_EQ(differs.size(), 1);
        QTest::mouseClick(d->operatorList->viewport(), Qt::LeftButton, {}, d->operatorList->visualItemRect(differs[0]).center());
        QTest::keyClicks(d->value, QStringLiteral("b2"));
        QTest::mouseClick(d->addButton, Qt::LeftButton);
        QTest::mouseClick(d->actionButton, Qt::LeftButton);
        if (d->isVisible()) d->reject();
    });
    QTest::mouseClick(form->datatoolbar->button(QStringLiteral("trazi")), Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Filter art"));
    QStringList shown;
    for (int r = 0; r < form->Grid1->model()->rowCount(); ++r)
        shown << form->Grid1->model()->index(r, naziv).data().toString().trimmed();
    EXPECT_EQ(shown, (QStringList{"artikl A1", "artikl C3"}));
    EXPECT_EQ(art().visibleCount(), 2);
}

// The data environment: `vratica` names the adapter of a table (trimmed, any case), nothing for
// another table or a form without one, and says so for an empty name; `requeryca` reads an
// adapter of the form's data environment, or of a member's at its path, again and only those.
TEST_P(MatformTest, TheDataEnvironmentNamesItsAdaptersAndReadsThemAgain)
{
    struct Name { QString table; QString adapter; };
    for (const Name &k : {Name{QStringLiteral("mf_art"), QStringLiteral("art")}, Name{QStringLiteral("  MF_Art "), QStringLiteral("art")},
                          Name{QStringLiteral("mf_ar"), QString()}, Name{QStringLiteral("mf_artgrp"), QString()}}) {
        SCOPED_TRACE(str(k.table));
        EXPECT_EQ(form->vratica(k.table), QString()) << "no data environment";
        form->dataenvironment = QStringList{QStringLiteral("nema"), QStringLiteral(" art")};
        EXPECT_EQ(form->vratica(k.table), k.adapter);
        form->dataenvironment.clear();
    }
    EXPECT_TRUE(asked.isEmpty());
    form->dataenvironment = QStringList{QStringLiteral("art")};
    EXPECT_EQ(form->vratica(QStringLiteral(" ")), QString());
    EXPECT_EQ(asked, QStringList{QStringLiteral(" Mora biti upisan paramatar LOOKUPTABLE  ")});

    // A row another workstation stores appears after the requery; a refresh keeps the filter.
    const auto visible = [this] {
        QStringList out;
        for (int r : art().visibleRows()) out << engine::rtrim(art().valueAt(r, art().fieldIndex(QStringLiteral("sifra"))).toText());
        return out;
    };
    ASSERT_TRUE(art().setFilter(QStringLiteral("sifra <> 'A1'")));
    run(QStringLiteral("INSERT INTO mf_art (uq_id, sifra, naziv) VALUES (?, 'D4', 'novo')"),
        {Value::integer(conn.nextKey(QStringLiteral("mf_art"), QStringLiteral("uq_id")).value_or(0))});
    EXPECT_FALSE(form->requeryca(QStringLiteral("mf_art"))) << "a table is no adapter of the data environment";
    EXPECT_FALSE(form->requeryca(QStringLiteral("art"), false, QStringLiteral("stranica")));
    EXPECT_EQ(visible(), (QStringList{"B2", "C3"}));
    EXPECT_TRUE(form->requeryca(QStringLiteral("ART"), false));
    EXPECT_EQ(visible(), (QStringList{"B2", "C3", "D4"}));

    form->dataenvironment.clear();
    auto *page = new QWidget(form.get());
    auto *member = new QWidget(page);
    member->setObjectName(QStringLiteral("Stranica"));
    member->setProperty("dataenvironment", QStringList{QStringLiteral("art")});
    run(QStringLiteral("DELETE FROM mf_art WHERE sifra = 'D4'"));
    EXPECT_FALSE(form->requeryca(QStringLiteral("art")));
    EXPECT_FALSE(form->requeryca(QStringLiteral("art"), true, QStringLiteral("thisform.drugi")));
    EXPECT_TRUE(form->requeryca(QStringLiteral("art"), false, QStringLiteral("thisform.stranica")));
    EXPECT_EQ(visible(), (QStringList{"B2", "C3"}));
}

// A lookup over a form whose data come from its data environment: the filter becomes the where
// clause of the lookup table's adapter, which reads only those rows; a table without an adapter
// there leaves the rows as they were. Without the data environment the cursor is filtered.
TEST_P(MatformTest, TheLookupFilterOfADataEnvironmentFormReadsOnlyTheRowsItKeeps)
{
    struct Case { bool dataenvironmentca; QString table; QString where; int rows; int shown; };
    for (const Case &k : {Case{true, QStringLiteral("MF_ART"), QStringLiteral("sifra = 'B2'"), 1, 1},
                          Case{true, QStringLiteral("mf_artgrp"), QString(), 3, 3},
                          Case{false, QStringLiteral("MF_ART"), QString(), 3, 1}}) {
        SCOPED_TRACE(str(k.table) + (k.dataenvironmentca ? " (data environment)" : ""));
        adapter->setCwhere(QString());
        ASSERT_TRUE(adapter->requeryca(true));
        ASSERT_TRUE(art().setFilter(QString()));
        base::ubxtextbox box;
        form = std::make_unique<auxui::matform>();
        form->ctable = QStringLiteral("art");
        form->dataenvironmentca = k.dataenvironmentca;
        form->dataenvironment = QStringList{QStringLiteral("art")};
        form->init(&box, k.table, {}, QStringLiteral("sifra = 'B2'"));
        form->show();
        EXPECT_EQ(adapter->cwhere(), k.where);
        EXPECT_EQ(art().recordCount(), k.rows);
        EXPECT_EQ(form->Grid1->model()->rowCount(), k.shown);
        EXPECT_EQ(current("sifra"), k.shown == 1 ? QStringLiteral("B2") : QStringLiteral("A1"));
        EXPECT_TRUE(asked.isEmpty()) << str(asked.join('|'));
        form->hide();
    }
}

// Copy without an alias: the rows of the selected cursor with a line of field names; an empty
// cursor or none selected is said and nothing is copied.
TEST_P(MatformTest, CopyTakesTheSelectedCursorOrSaysWhyNot)
{
    openForm();
    QApplication::clipboard()->setText(QStringLiteral("prije"));
    QTest::mouseClick(form->datatoolbar->button(QStringLiteral("copy")), Qt::LeftButton);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].toLower(), QStringLiteral("uq_id\tsifra\tnaziv\tkorisnik\ttip_upd\tdatum_upd"));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("\tB2\tartikl B2\t"))) << str(lines[2]);

    QApplication::clipboard()->setText(QStringLiteral("prije"));
    ASSERT_NE(session.create(QStringLiteral("prazna"), QStringLiteral("a C(1)")), nullptr);
    session.select(QStringLiteral("prazna"));
    EXPECT_FALSE(form->copytoclipboard());
    session.select(QString());
    EXPECT_FALSE(form->copytoclipboard());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("U tabeli prazna nema podataka za kopiranje koristite desnu tipku miša na tabeli "),
                                  QStringLiteral(" Za ovu opciju koristite desnu tipku miša na tabeli koju želite kopirati ")}));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("prije"));
}

// Defaults fill the new row before the entry form opens; one that cannot be read refuses the add
// and names it; an entry form the registry does not know is said and nothing is appended.
TEST_P(MatformTest, DefaultsAndAnUnknownEntryFormRefuseTheAddWithoutARow)
{
    openForm();
    QString seen;
    entry = [&](NazivForm &f) { seen = f.box->text() + QLatin1Char('/') + current("sifra"); };
    form->cdefaultvalue = QStringLiteral("sifra='N1';naziv='zadano'");
    press(Qt::Key_N);
    EXPECT_EQ(seen, QStringLiteral("zadano/N1"));
    EXPECT_EQ(art().visibleCount(), 3) << "cancelled";

    struct Case { QString defaults; QString editform; QString said; };
    for (const Case &k : {Case{QStringLiteral("sifra='N2';nema=1"), QStringLiteral("mf_naziv"), QStringLiteral("\"nema=1\"")},
                          Case{QStringLiteral("sifra='N2';naziv=(1"), QStringLiteral("mf_naziv"), QStringLiteral("\"naziv=(1\"")},
                          Case{QString(), QStringLiteral("mf_nema"), QStringLiteral("Obrazac mf_nema ne postoji.")}}) {
        SCOPED_TRACE(str(k.defaults + k.editform));
        asked.clear();
        opened = 0;
        form->cdefaultvalue = k.defaults;
        form->ceditform = k.editform;
        press(Qt::Key_N);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(k.said)) << str(asked[0]);
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(art().visibleCount(), 3);
        EXPECT_FALSE(art().hasPendingChanges());
        EXPECT_EQ(current("sifra"), QStringLiteral("A1"));
    }
}

DBTEST_ON_BOTH_ENGINES(MatformTest);

namespace {

/// A form that edits the current row in place with the Save/Cancel pair.
class InPlaceForm : public QDialog {
    Q_OBJECT
public:
    InPlaceForm()
    {
        auto *layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        layout->addWidget(box);
        pair = new auxui::snimi_odu(this);
        layout->addWidget(pair);
    }
    Q_INVOKABLE void izlaz() { ++cancelled; }
    QLineEdit *box = nullptr;
    auxui::snimi_odu *pair = nullptr;
    int cancelled = 0;
};

} // namespace

// The pair's "Snimi" runs the hooks around a stamped write; one that another user's change
// refuses says so with the reason, keeps the typing and skips the after-hook; Esc is "Odustajem",
// which calls the form's own cancel.
TEST_P(MatformTest, TheSaveCancelPairWritesStampedOrKeepsTheTyping)
{
    InPlaceForm f;
    QStringList hooks;
    f.pair->beforsave = [&] { hooks << QStringLiteral("prije"); };
    f.pair->aftersave = [&] { hooks << QStringLiteral("poslije"); };
    f.show();
    session.select(QStringLiteral("art"));
    art().goTop();
    ASSERT_TRUE(art().replace(QStringLiteral("naziv"), Value::text(QStringLiteral("moje"))));
    QTest::mouseClick(f.pair->snimi, Qt::LeftButton);
    EXPECT_EQ(hooks, (QStringList{"prije", "poslije"}));
    EXPECT_EQ(stored().value(0), QStringLiteral("A1/moje/ana/U"));

    ASSERT_TRUE(db_->open(other)) << str(db_->error());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE mf_art SET naziv = 'tuđe' WHERE sifra = 'A1'"))) << str(other.lastError());
    hooks.clear();
    ASSERT_TRUE(art().replace(QStringLiteral("naziv"), Value::text(QStringLiteral("opet"))));
    QTest::mouseClick(f.pair->snimi, Qt::LeftButton);
    EXPECT_EQ(hooks, QStringList{QStringLiteral("prije")});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral(" Podatak postoji promjena nije snimljena ! \n"))) << str(asked[0]);
    EXPECT_GT(asked[0].size(), 46) << "the reason follows";
    EXPECT_EQ(current("naziv"), QStringLiteral("opet"));
    EXPECT_EQ(current("tip_upd"), QStringLiteral("U")) << "the stamp of the earlier save, not a new one";
    EXPECT_EQ(stored().value(0), QStringLiteral("A1/tuđe/ana/U"));

    f.box->setFocus();
    QTest::keyClick(f.box, Qt::Key_Escape);
    EXPECT_EQ(f.cancelled, 1);
}

// The first member whose tab index is 1, as the container's path and its name; none is empty.
TEST(Stool, FirstMemberInTabOrder)
{
    QWidget page;
    struct Member { const char *name; QVariant tabindex; };
    for (const Member &m : {Member{"prvi", QVariant()}, Member{"drugi", 2}, Member{"treci", 1}, Member{"cetvrti", 1}}) {
        auto *w = new QLineEdit(&page);
        w->setObjectName(QString::fromLatin1(m.name));
        if (m.tabindex.isValid()) w->setProperty("tabindex", m.tabindex);
    }
    EXPECT_EQ(auxui::stool::getfrsttabindex(&page, QStringLiteral("thisform.pageframe.page2")),
              QStringLiteral("thisform.pageframe.page2.treci"));
    page.findChild<QWidget *>(QStringLiteral("treci"))->setProperty("tabindex", 3);
    page.findChild<QWidget *>(QStringLiteral("cetvrti"))->setProperty("tabindex", 0);
    EXPECT_EQ(auxui::stool::getfrsttabindex(&page, QStringLiteral("x")), QString());
    EXPECT_EQ(auxui::stool::firstTabMember(&page), nullptr);
}

// The archive's table takes the table's place in the FROM clause only, under the table's name
// when it has no alias of its own; a longer name and a literal stay as written.
TEST(MatformArchive, OnlyTheTableOfTheFromClauseIsReadFromItsArchive)
{
    struct Case { const char *from; const char *archive; };
    const Case cases[] = {
        {"mf_art ", "_mf_art mf_art "},
        {"MF_ART a ", "_MF_ART a "},
        {"mf_art left join mf_artgrp g on g.sifra = mf_art.sifra and g.grupa <> 'mf_art' ",
         "_mf_art mf_art left join mf_artgrp g on g.sifra = mf_art.sifra and g.grupa <> 'mf_art' "},
        {"mf_artgrp g , mf_art ", "mf_artgrp g , _mf_art mf_art "},
        {"x join mf_art on x.a = 'a mf_art b' ", "x join _mf_art mf_art on x.a = 'a mf_art b' "},
    };
    for (const Case &k : cases)
        EXPECT_EQ(auxui::matform::archiveFrom(QString::fromLatin1(k.from), QStringLiteral("mf_art")), QString::fromLatin1(k.archive));
}

// On, the form lists the archive rows of the condition, with its value bound, read-only under the
// caption "*ARHIVA*"; the detail names the changed fields. Off, the statement, its condition and
// order are back exactly, with the caption and the row that was current.
TEST_P(MatformTest, TheArchiveViewShowsTheArchiveRowsAndGivesTheFormBack)
{
    run(QStringLiteral("INSERT INTO mf_artgrp (uq_id, sifra, grupa) VALUES (1, 'A1', 'mf_art'), (2, 'B2', 'roba')"));
    run(QStringLiteral("INSERT INTO _mf_art (uq_id, sifra, naziv, fildchange) VALUES (11, 'A1', 'prvo ime', 'naziv;'), "
                       "(12, 'A1', 'drugo ime', 'naziv;sifra;'), (13, 'B2', 'staro', 'naziv;')"));
    const QString sql = QStringLiteral("select mf_art.*, g.grupa from mf_art left join mf_artgrp g on g.sifra = mf_art.sifra "
                                       "and g.grupa <> 'mf_art' where mf_art.naziv <> 'x''mf_art' order by mf_art.uq_id");
    adapter->setCsqlparserstring(sql);
    ASSERT_TRUE(adapter->requeryca(true));
    openForm();
    form->setWindowTitle(QStringLiteral("Artikli"));
    const QString where = adapter->cwhere();
    const QString orderby = adapter->corderby();
    form->sljedeci();
    ASSERT_EQ(current("sifra"), QStringLiteral("B2"));

    form->arhivauvid();
    EXPECT_EQ(asked.value(0), QStringLiteral(" Opcija je dostupna samo kroz arhivu ! "));
    engine::PropertyBag params;
    params.set(QStringLiteral("sifra"), Value::text(QStringLiteral("A1")));
    ASSERT_TRUE(form->getarhiva(QStringLiteral("mf_art.sifra = ?oreferenca.sifra"), params));
    EXPECT_TRUE(form->arhivamod);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("*ARHIVA*"));
    EXPECT_FALSE(form->datatoolbar->button(QStringLiteral("novi"))->isEnabled());
    QStringList names;
    for (int recno : art().visibleRows()) names << engine::rtrim(art().valueAt(recno, art().fieldIndex(QStringLiteral("naziv"))).toText());
    names.sort();
    EXPECT_EQ(names, (QStringList{"drugo ime", "prvo ime"}));
    EXPECT_EQ(form->Grid1->cursorModel()->rowCount(), 2);
    saveScreenshot(*form, QStringLiteral("matform-archive"));
    art().goTop();
    const QString changed = engine::rtrim(art().value(QStringLiteral("fildchange"))->toText());
    form->arhivauvid();
    EXPECT_EQ(asked.value(1), QStringLiteral("Promjenjeni podaci su :\n") + changed);

    ASSERT_TRUE(form->getarhiva());
    EXPECT_FALSE(form->arhivamod);
    EXPECT_EQ(adapter->csqlparserstring(), sql);
    EXPECT_EQ(adapter->cwhere(), where);
    EXPECT_EQ(adapter->corderby(), orderby);
    EXPECT_EQ(adapter->cupdatetable(), QStringLiteral("mf_art"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Artikli"));
    EXPECT_TRUE(form->datatoolbar->button(QStringLiteral("novi"))->isEnabled());
    EXPECT_EQ(art().visibleCount(), 3);
    EXPECT_EQ(current("sifra"), QStringLiteral("B2"));
    EXPECT_EQ(current("grupa"), QStringLiteral("roba"));
}

// The in-place form: Ctrl+I edits the row on page 2; a save another user's change refuses is said
// with its reason and the form stays in edit mode with the typing; Esc then cancels. Ctrl+N
// appends a row that "Snimi" stores stamped.
TEST_P(MatformTest, TheInPlaceFormStaysInEditModeWhenASaveIsRefused)
{
    auxui::matform_v2 v2;
    v2.ctable = QStringLiteral("art");
    auto *box = new QLineEdit(v2.pregled);
    box->setProperty("tabindex", 1);
    v2.pregled->layout()->addWidget(box);
    QObject::connect(box, &QLineEdit::textEdited, box, [this](const QString &t) { art().replace(QStringLiteral("naziv"), Value::text(t)); });
    v2.init();
    v2.resize(520, 300);
    v2.show();
    v2.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v2));
    v2.Sgrid1->setFocus();
    EXPECT_TRUE(box->isReadOnly());

    ASSERT_TRUE(db_->open(other)) << str(db_->error());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE mf_art SET naziv = 'tuđe' WHERE sifra = 'A1'"))) << str(other.lastError());
    QTest::keyClick(v2.Sgrid1, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(v2.editing());
    EXPECT_EQ(v2.Pageframe->currentIndex(), 1);
    EXPECT_TRUE(v2.container->isVisible());
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_FALSE(v2.datatoolbar->button(QStringLiteral("novi"))->isEnabled());
    QTest::keyClicks(box, QStringLiteral("moje"));
    saveScreenshot(v2, QStringLiteral("matform-v2-edit"));
    QTest::mouseClick(v2.snimi, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral(" Podatak postoji promjena nije snimljena ! \n"))) << str(asked[0]);
    EXPECT_TRUE(v2.editing());
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_EQ(current("naziv"), QStringLiteral("moje"));
    EXPECT_EQ(stored().value(0), QStringLiteral("A1/tuđe//"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(v2.editing());
    EXPECT_TRUE(v2.isVisible()) << "Esc cancelled the edit, not the form";
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_FALSE(art().hasPendingChanges());
    EXPECT_TRUE(v2.datatoolbar->button(QStringLiteral("novi"))->isEnabled());

    v2.Sgrid1->setFocus();
    QTest::keyClick(v2.Sgrid1, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(v2.editing());
    EXPECT_EQ(QApplication::focusWidget(), box);
    box->clear();
    QTest::keyClicks(box, QStringLiteral("novi"));
    QTest::mouseClick(v2.snimi, Qt::LeftButton);
    EXPECT_FALSE(v2.editing());
    EXPECT_EQ(stored().value(3), QStringLiteral("/novi/ana/U"));
}

// The form set: next on the last row and previous on the first keep the row; exchange without
// its settings is not offered; a save another user's change refuses keeps the entry window open
// with the typing; a refused delete brings the row back.
TEST_P(MatformTest, TheFormSetKeepsTheTypingOfARefusedSaveAndTheRowOfARefusedDelete)
{
    auxui::matformset set;
    session.select(QStringLiteral("art"));
    set.init();
    set.showSet();
    ASSERT_TRUE(QTest::qWaitForWindowActive(set.MATFORM));
    for (const char *b : {"naprijed", "naprijed", "naprijed"}) QTest::mouseClick(set.Tbar1->button(QString::fromLatin1(b)), Qt::LeftButton);
    EXPECT_EQ(current("sifra"), QStringLiteral("C3"));
    for (const char *b : {"nazad", "nazad", "nazad"}) QTest::mouseClick(set.Tbar1->button(QString::fromLatin1(b)), Qt::LeftButton);
    EXPECT_EQ(current("sifra"), QStringLiteral("A1"));
    QTest::keyClick(set.Sgrid1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(set.Sgrid1, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(asked, (QStringList{QStringLiteral(" Ova opcija nije dostupna ! "), QStringLiteral(" Ova opcija nije dostupna ! ")}));
    saveScreenshot(*set.MATFORM, QStringLiteral("matformset"));

    asked.clear();
    ASSERT_TRUE(db_->open(other)) << str(db_->error());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE mf_art SET naziv = 'tuđe' WHERE sifra = 'A1'"))) << str(other.lastError());
    QTest::keyClick(set.Sgrid1, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(set.editing());
    EXPECT_TRUE(set.ADDEDIT->isVisible());
    ASSERT_TRUE(art().replace(QStringLiteral("naziv"), Value::text(QStringLiteral("moje"))));
    QTest::mouseClick(set.snimiButton, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral(" Podatak postoji promjena nije snimljena ! ")});
    EXPECT_TRUE(set.editing());
    EXPECT_TRUE(set.ADDEDIT->isVisible());
    EXPECT_EQ(current("naziv"), QStringLiteral("moje"));
    EXPECT_EQ(stored().value(0), QStringLiteral("A1/tuđe//"));
    QTest::keyClick(set.odustajemButton, Qt::Key_Escape);
    EXPECT_FALSE(set.editing());
    EXPECT_FALSE(set.ADDEDIT->isVisible());
    EXPECT_TRUE(set.MATFORM->isVisible());
    EXPECT_FALSE(art().hasPendingChanges());

    asked.clear();
    set.naprijed();
    adapter->setCommitHandler([](base::datacursor &) { return false; });
    QTest::keyClick(set.Sgrid1, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(asked, (QStringList{QStringLiteral(" Sigurni ste da želite obrisati zapis ? "), QStringLiteral(" Brisanje nije uspjelo ! ")}));
    EXPECT_EQ(current("sifra"), QStringLiteral("B2"));
    EXPECT_EQ(art().visibleCount(), 3);
    adapter->setCommitHandler({});
    QTest::keyClick(set.Sgrid1, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(stored().size(), 2);
}

// The document set opens: its document window with the header grid, the two record toolbars, the
// total box and the data toolbar; the keys move through the headers.
TEST_P(MatformTest, TheDocumentSetOpens)
{
    auxui::onetomany_v1 set;
    session.select(QStringLiteral("art"));
    set.init();
    set.showSet();
    ASSERT_TRUE(QTest::qWaitForWindowActive(set.docform));
    EXPECT_EQ(set.docform->windowTitle(), QStringLiteral("Dokument"));
    ASSERT_NE(set.Tbar1, nullptr);
    EXPECT_TRUE(set.Tbar1->isVisible());
    EXPECT_FALSE(set.tool_zag->button(QStringLiteral("delete"))->isVisible());
    EXPECT_EQ(set.zaglavlj->cursorModel()->rowCount(), 3);
    saveScreenshot(*set.docform, QStringLiteral("onetomany-v1"));
    QTest::keyClick(set.zaglavlj, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(current("sifra"), QStringLiteral("C3"));
    QTest::keyClick(set.zaglavlj, Qt::Key_Escape);
    EXPECT_FALSE(set.docform->isVisible());
}

// Both form sets with their exchange settings: Ctrl+Z offers every row of the table in "C" + table
// with the key and the table named in each row (the toolbar off meanwhile, the alias and its order
// given back), and Ctrl+U merges that file back: a changed row is replaced, a removed one added
// again, and the set's list shows it.
TEST_P(MatformTest, TheFormSetsExportTheirTableAndImportItBack)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<auxui::matformset>()> make;
    };
    for (const Case &k : {Case{"matformset", [] { return std::make_unique<auxui::matformset>(); }},
                          Case{"onetomany_v1", [] { return std::make_unique<auxui::onetomany_v1>(); }}}) {
        SCOPED_TRACE(k.name);
        asked.clear();
        std::unique_ptr<auxui::matformset> set = k.make();
        set->expinpdata = QStringLiteral("art");
        set->expinpkey = QStringLiteral("sifra");
        if (!art().hasTag(QStringLiteral("silazno"))) {
            ASSERT_TRUE(art().addTag(QStringLiteral("silazno"), QStringLiteral("naziv"), true));
        }
        session.select(QStringLiteral("art"));
        set->init(nullptr, QStringLiteral("art"), QStringLiteral("silazno"), QStringLiteral("sifra <> 'B2'"));
        set->showSet();
        ASSERT_TRUE(QTest::qWaitForWindowActive(set->MATFORM));
        ASSERT_EQ(art().visibleCount(), 2);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("mf_art.xml"));
        auto &saveDialog = auxui::_outputcomand::saveDialog();
        const auto savedSave = saveDialog;
        saveDialog = [&](QWidget *, const QString &, const QString &) { return file; };
        QStringList exported;
        bool toolbarOff = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<shell::UbxForm *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->objectName(), QStringLiteral("exportdata"));
            toolbarOff = !set->Tbar1->button(QStringLiteral("naprijed"))->isEnabled();
            EXPECT_EQ(session.selectedAlias().toUpper(), QStringLiteral("CMF_ART"));
            engine::Cursor *c = session.cursor(QStringLiteral("CMF_ART"));
            ASSERT_NE(c, nullptr);
            for (int r : c->visibleRows())
                exported << engine::rtrim(c->valueAt(r, c->fieldIndex(QStringLiteral("sifra"))).toText()) + QLatin1Char('/')
                                + engine::rtrim(c->valueAt(r, c->fieldIndex(QStringLiteral("idkey"))).toText()) + QLatin1Char('/')
                                + engine::rtrim(c->valueAt(r, c->fieldIndex(QStringLiteral("idtable"))).toText());
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("izvoz")), Qt::LeftButton);
            d->findChild<QPushButton *>(QStringLiteral("izlaz"))->click();
        });
        QTest::keyClick(set->Sgrid1, Qt::Key_Z, Qt::ControlModifier);
        saveDialog = savedSave;
        EXPECT_TRUE(toolbarOff);
        EXPECT_TRUE(set->Tbar1->button(QStringLiteral("naprijed"))->isEnabled());
        exported.sort();
        EXPECT_EQ(exported, (QStringList{"A1/SIFRA/MF_ART", "B2/SIFRA/MF_ART", "C3/SIFRA/MF_ART"}));
        ASSERT_TRUE(QFile::exists(file)) << str(asked.join('|'));
        EXPECT_EQ(session.selectedAlias(), QStringLiteral("art"));
        EXPECT_EQ(art().order(), QStringLiteral("silazno"));

        run(QStringLiteral("UPDATE mf_art SET naziv = 'promijenjeno' WHERE sifra = 'A1'"));
        run(QStringLiteral("DELETE FROM mf_art WHERE sifra = 'C3'"));
        auto &openDialog = auxui::_getinputfile::openDialog();
        const auto savedOpen = openDialog;
        openDialog = [&](QWidget *, const QString &) { return file; };
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<shell::UbxForm *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->objectName(), QStringLiteral("inportdata"));
            EXPECT_TRUE(d->findChild<auxui::_getinputfile *>()->choose());
            auto *importer = d->findChild<auxui::_inputcommand *>();
            importer->replacetype = true;
            QTest::mouseClick(importer, Qt::LeftButton);
            d->findChild<QPushButton *>(QStringLiteral("izlaz"))->click();
        });
        QTest::keyClick(set->Sgrid1, Qt::Key_U, Qt::ControlModifier);
        openDialog = savedOpen;
        EXPECT_EQ(asked, QStringList{QStringLiteral(" Uvoz podataka završen !")});
        const QStringList after = stored();
        EXPECT_EQ(after.size(), 3) << str(after.join('|'));
        EXPECT_TRUE(after.contains(QStringLiteral("A1/artikl A1//"))) << str(after.join('|'));
        EXPECT_TRUE(after.contains(QStringLiteral("C3/artikl C3//"))) << str(after.join('|'));
        EXPECT_EQ(session.selectedAlias(), QStringLiteral("art"));
        // The list reads the table again, under the order and filter the set was opened with.
        QStringList listed;
        const QAbstractItemModel *model = set->Sgrid1->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int col = 0; col < model->columnCount(); ++col)
                if (model->index(r, col).data().toString().trimmed().startsWith(QStringLiteral("artikl")))
                    listed << model->index(r, col).data().toString().trimmed();
        EXPECT_EQ(listed, (QStringList{"artikl C3", "artikl A1"}));
        EXPECT_EQ(art().order(), QStringLiteral("silazno"));
        set->izlaz();
        ASSERT_TRUE(art().setFilter(QString()));
    }
}

// The earlier column search: in SQL mode every typed character opens the search dialog with the
// text, and Enter keeps the rows whose column equals the text, bound as a value, so a quote in it
// is a letter and not SQL; no row asks nothing and the condition stays. In local mode Enter goes
// to the first row that begins with the text as typed.
TEST_P(MatformTest, TheEarlierColumnSearchComparesTheTextAsAValue)
{
    run(QStringLiteral("INSERT INTO mf_art (uq_id, sifra, naziv) VALUES (?, 'D4', 'O''Brien d.o.o.')"),
        {Value::integer(conn.nextKey(QStringLiteral("mf_art"), QStringLiteral("uq_id")).value_or(0))});
    adapter->setCsqlparserstring(QStringLiteral("select sifra, naziv from mf_art group by sifra, naziv order by sifra"));
    ASSERT_TRUE(adapter->requeryca(true));
    auxui::sgrid grid;
    showCodesAndNames(grid);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    auxui::earlier::ingrid box(&grid, 1);
    box.clocateexpression = QStringLiteral("art.naziv");
    QStringList opened;
    box.opensearch = [&](const QString &text) { opened << text; };
    auto shown = [this] { return shownValues(1); };
    struct Case { QString typed; QStringList rows; };
    for (const Case &k : {Case{QStringLiteral("artikl B2"), {"artikl B2"}}, Case{QStringLiteral("O'Brien d.o.o."), {"O'Brien d.o.o."}},
                          Case{QStringLiteral("x' OR naziv LIKE 'a"), {}}}) {
        SCOPED_TRACE(str(k.typed));
        opened.clear();
        QTest::keyClicks(&grid, k.typed);
        EXPECT_EQ(opened.size(), k.typed.size());
        EXPECT_EQ(opened.value(opened.size() - 1), k.typed);
        QTest::keyClick(&grid, Qt::Key_Return);
        EXPECT_EQ(shown(), k.rows);
        EXPECT_EQ(adapter->chaving(), QStringLiteral("naziv = ?oreferenca.") + auxui::earlier::ingrid::kValueName);
        EXPECT_EQ(box.headerColour(), QColor(192, 192, 192));
    }
    EXPECT_TRUE(asked.isEmpty()) << "no question without rows";

    adapter->setChaving(QString());
    ASSERT_TRUE(adapter->requeryca(true));
    grid.gridini();
    grid.setCurrentIndex(grid.model()->index(0, 1));
    QTest::keyClick(&grid, Qt::Key_Backspace);
    EXPECT_EQ(box.headerColour(), QColor(Qt::white));
    box.lsqlsearch = false;
    opened.clear();
    QTest::keyClicks(&grid, QStringLiteral("ARTIKL C"));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(current("sifra"), QStringLiteral("A1")) << "compared as typed, letter case too";
    QTest::keyClicks(&grid, QStringLiteral("artikl C"));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(current("sifra"), QStringLiteral("C3"));
}

// Every character the earlier column search takes enters its text as typed: the codes 48 to
// 126 (underscore, at sign, colon, brackets among them), so a name holding them is found by it,
// in SQL mode and in local mode alike.
TEST_P(MatformTest, TheEarlierColumnSearchTakesEveryCharacterTyped)
{
    struct Row { const char *sifra; const char *naziv; const char *prefix; };
    const Row rows[] = {{"D4", "A_B 1", "A_B"}, {"E5", "x@y.hr", "x@y"}, {"F6", "12:30 [a]~", "12:30 [a"}, {"G7", "a=b;c?", "a=b;c?"}};
    for (const Row &r : rows)
        run(QStringLiteral("INSERT INTO mf_art (uq_id, sifra, naziv) VALUES (?, ?, ?)"),
            {Value::integer(conn.nextKey(QStringLiteral("mf_art"), QStringLiteral("uq_id")).value_or(0)),
             Value::text(QString::fromLatin1(r.sifra)), Value::text(QString::fromLatin1(r.naziv))});
    adapter->setCsqlparserstring(QStringLiteral("select sifra, naziv from mf_art group by sifra, naziv order by sifra"));
    ASSERT_TRUE(adapter->requeryca(true));
    auxui::sgrid grid;
    showCodesAndNames(grid);
    auxui::earlier::ingrid box(&grid, 1);
    box.clocateexpression = QStringLiteral("art.naziv");
    QStringList opened;
    box.opensearch = [&](const QString &text) { opened << text; };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.naziv);
        adapter->setChaving(QString());
        ASSERT_TRUE(adapter->requeryca(true));
        grid.gridini();
        grid.setCurrentIndex(grid.model()->index(0, 1));
        box.lsqlsearch = true;
        opened.clear();
        QTest::keyClicks(&grid, QString::fromLatin1(r.naziv));
        EXPECT_EQ(opened.value(opened.size() - 1), QString::fromLatin1(r.naziv));
        QTest::keyClick(&grid, Qt::Key_Return);
        EXPECT_EQ(shownValues(0), QStringList{QString::fromLatin1(r.sifra)});

        adapter->setChaving(QString());
        ASSERT_TRUE(adapter->requeryca(true));
        grid.gridini();
        grid.setCurrentIndex(grid.model()->index(0, 1));
        box.lsqlsearch = false;
        QTest::keyClicks(&grid, QString::fromLatin1(r.prefix));
        QTest::keyClick(&grid, Qt::Key_Return);
        EXPECT_EQ(current("sifra"), QString::fromLatin1(r.sifra));
    }
}

// The earlier column search binds its text beside the values the adapter's own query binds: the
// query still finds them, and once the search box is gone the adapter holds the caller's values
// again, never the box's, so later queries bind as before.
TEST_P(MatformTest, TheEarlierColumnSearchKeepsTheCallersValuesAndLeavesNothingBehind)
{
    int fatalEnds = 0;
    const auto previousEnd = base::setFatalEnd([&fatalEnds] { ++fatalEnds; });
    engine::PropertyBag caller;
    caller.set(QStringLiteral("odsifre"), Value::text(QStringLiteral("B")));
    adapter->setParameterObject(&caller);
    adapter->setCsqlparserstring(
        QStringLiteral("select sifra, naziv from mf_art where sifra >= ?oreferenca.odsifre group by sifra, naziv order by sifra"));
    ASSERT_TRUE(adapter->requeryca(true));
    auto shown = [this] { return shownValues(1); };
    ASSERT_EQ(shown(), (QStringList{"artikl B2", "artikl C3"}));
    auxui::sgrid grid;
    showCodesAndNames(grid);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    {
        auxui::earlier::ingrid box(&grid, 1);
        box.clocateexpression = QStringLiteral("art.naziv");
        box.opensearch = [](const QString &) {};
        QTest::keyClicks(&grid, QStringLiteral("artikl C3"));
        QTest::keyClick(&grid, Qt::Key_Return);
        EXPECT_EQ(fatalEnds, 0) << "the query of the search binds every value it names";
        EXPECT_EQ(shown(), QStringList{"artikl C3"});
    }
    EXPECT_EQ(adapter->parameterObject(), &caller) << "the adapter points at the caller's values again";
    adapter->setChaving(QString());
    EXPECT_TRUE(adapter->requeryca(true));
    EXPECT_EQ(fatalEnds, 0);
    EXPECT_EQ(shown(), (QStringList{"artikl B2", "artikl C3"}));
    adapter->setParameterObject(nullptr);
    base::setFatalEnd(previousEnd);
}

// Ctrl+Z offers every row of the table, whatever the form shows, in the cursor "C" + table with
// the import key and the table named in each row; the file written imports back through Ctrl+U:
// a changed row is replaced, a removed one added again.
TEST_P(MatformTest, TheExportedFileImportsBack)
{
    openForm(nullptr, QStringLiteral("sifra = 'A1'"));
    ASSERT_EQ(art().visibleCount(), 1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mf_art.xml"));
    auto &saveDialog = auxui::_outputcomand::saveDialog();
    const auto savedSave = saveDialog;
    saveDialog = [&](QWidget *, const QString &, const QString &) { return file; };
    QStringList exported;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<shell::UbxForm *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        engine::Cursor *c = session.cursor(QStringLiteral("CMF_ART"));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(session.selectedAlias().toUpper(), QStringLiteral("CMF_ART"));
        for (int r : c->visibleRows())
            exported << engine::rtrim(c->valueAt(r, c->fieldIndex(QStringLiteral("sifra"))).toText()) + QLatin1Char('/')
                            + engine::rtrim(c->valueAt(r, c->fieldIndex(QStringLiteral("idkey"))).toText()) + QLatin1Char('/')
                            + engine::rtrim(c->valueAt(r, c->fieldIndex(QStringLiteral("idtable"))).toText());
        saveScreenshot(*d, QStringLiteral("matform-export"));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("izvoz")), Qt::LeftButton);
        d->findChild<QPushButton *>(QStringLiteral("izlaz"))->click();
    });
    press(Qt::Key_Z);
    saveDialog = savedSave;
    EXPECT_EQ(exported, (QStringList{"A1/SIFRA/MF_ART", "B2/SIFRA/MF_ART", "C3/SIFRA/MF_ART"}));
    ASSERT_TRUE(QFile::exists(file)) << str(asked.join('|'));
    EXPECT_EQ(session.selectedAlias(), QStringLiteral("art"));

    run(QStringLiteral("UPDATE mf_art SET naziv = 'promijenjeno' WHERE sifra = 'A1'"));
    run(QStringLiteral("DELETE FROM mf_art WHERE sifra = 'C3'"));
    auto &openDialog = auxui::_getinputfile::openDialog();
    const auto savedOpen = openDialog;
    openDialog = [&](QWidget *, const QString &) { return file; };
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<shell::UbxForm *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto *picker = d->findChild<auxui::_getinputfile *>();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->choose());
        auto *importer = d->findChild<auxui::_inputcommand *>();
        importer->replacetype = true;
        QTest::mouseClick(importer, Qt::LeftButton);
        d->findChild<QPushButton *>(QStringLiteral("izlaz"))->click();
    });
    press(Qt::Key_U);
    openDialog = savedOpen;
    EXPECT_EQ(asked.value(0), QStringLiteral(" Uvoz podataka završen !")) << str(asked.join('|'));
    const QStringList after = stored();
    ASSERT_EQ(after.size(), 3);
    EXPECT_TRUE(after.contains(QStringLiteral("A1/artikl A1//"))) << str(after.join('|'));
    EXPECT_TRUE(after.contains(QStringLiteral("C3/artikl C3//"))) << str(after.join('|'));
}

#include "matform_test.moc"
