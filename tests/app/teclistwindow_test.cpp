// The exchange-rate lists of the banks in the main window's work area, once per engine, over the
// demo lists of "HNB" (two lists of eight rates), driven by keys as the window system delivers
// them: the rates shown follow the list, a saved rate belongs to the current list, a list's base
// currency brings its numeric code, a list goes with its rates in one transaction, a rate goes
// without a question, and the list browse offers its print form. The calculation schemes' header
// editor over the demo schemes: its note saves, its button "Stavke" changes nothing.

#include "workareatestsupport.h"

#include "demodata.h"

#include "forms/dataformset.h"
#include "forms/standardformwidget.h"

#include "shell/scripts.h"

#include <QHeaderView>
#include <QPushButton>

namespace {

using engine::Value;

// Turns the text into UTF-8, so that the checks compare it with plain literals and a failed check
// prints it readably.
std::string str(const QString &s) { return s.toStdString(); }

// Each test calls open() first: it sets `doc`, and window(), grid(), box() and shown() all find
// their widgets through it. The members "frmBrowse" and "frmData" are the browse and entry form of
// the lists, "frmBrowse1" and "frmdata1" those of the rates; the last is spelt with a small d.
class TeclistWindowTest : public CodeListDemoTest {
protected:
    // The print opener is static and, in the F2 test, holds a reference to a local variable of
    // that test, so it must not outlive it. The statement hook is cleared here as well because a
    // failed ASSERT leaves a test before its own reset.
    void TearDown() override
    {
        conn.setStatementHook({});
        forms::StandardForm::setPrintManagerOpener({});
        CodeListDemoTest::TearDown();
    }

    /// Opens a window as its menu line does; the list browse focused.
    void open(const char *name = "teclist")
    {
        // The ASSERT macros return from the function they stand in, which is why the helpers that
        // use them return void.
        ASSERT_TRUE(commands.run(QStringLiteral("doForm(\"%1\")").arg(QString::fromLatin1(name))));
        QApplication::processEvents();
        // The loop does not stop at the first hit: each form window leads to the form set that
        // owns it, and the last match in the work area's list is kept.
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<forms::StandardFormWidget *>(sub->widget()))
                if (auto *form = qobject_cast<forms::DataFormsetForm *>(&w->form())) doc = &form->owner();
        ASSERT_TRUE(doc) << "no window " << name << " in the work area";
        ASSERT_TRUE(window("frmBrowse")->isVisible());
        focus(grid("frmBrowse"));
    }
    // Null before open(), for a member the set does not have, and for a form without a window.
    // shown() relies on this to pass over such members, while grid() and box() need a member that
    // has its window.
    forms::StandardFormWidget *window(const char *member) const
    {
        forms::StandardForm *form = doc ? doc->member(QString::fromLatin1(member)) : nullptr;
        return form ? dynamic_cast<forms::StandardFormWidget *>(form->view()) : nullptr;
    }
    forms::xgrdstd *grid(const char *member) const { return window(member)->findChild<forms::xgrdstd *>(); }
    // Entry boxes carry their field's name as object name, so the field is enough to find one at
    // any depth in the form.
    forms::DataEntryBox *box(const char *member, const char *field) const
    {
        return window(member)->findChild<forms::DataEntryBox *>(QString::fromLatin1(field));
    }
    /// Which of the four forms are shown, in member order.
    std::string shown() const
    {
        // The fixed order makes the result one comparable text: "frmBrowse1" alone says that the
        // rates browse is visible and also that the other three forms are not.
        QStringList out;
        for (const char *m : {"frmBrowse", "frmData", "frmBrowse1", "frmdata1"})
            if (window(m) && window(m)->isVisible()) out << QString::fromLatin1(m);
        return str(out.join(QLatin1Char(' ')));
    }
    void click(const char *member, const char *task)
    {
        auto *button = window(member)->findChild<QPushButton *>(QString::fromLatin1(task));
        ASSERT_NE(button, nullptr) << task;
        // QPushButton::click() works on a hidden button too, so visibility is checked first;
        // otherwise a test could press what no user can reach.
        ASSERT_TRUE(button->isVisible()) << task;
        button->click();
        QApplication::processEvents();
    }
    /// The texts a grid shows in a column, one per row, trimmed.
    static std::string columnTexts(forms::xgrdstd *grid, const char *field)
    {
        const int col = columnOf(grid, field);
        QStringList out;
        // Reads the display texts from the model, so rows scrolled out of view count too. Two
        // lists numbered 250 and 251 give "250 251".
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, col).data().toString().trimmed();
        return str(out.join(QLatin1Char(' ')));
    }
    // Only the row comes from the grid's cursor; the column comes from `field`, so the cursor may
    // stand in any column.
    static std::string current(forms::xgrdstd *grid, const char *field)
    {
        return str(grid->model()->index(grid->currentIndex().row(), columnOf(grid, field)).data().toString().trimmed());
    }
    /// From the list browse to the current list's rates: Ctrl+I, then the button "Tečaji".
    void toRates()
    {
        // The way leads through the list's entry form, which comes back when the rates are left:
        // returning to the list browse takes two Escapes, first to "frmData", then to "frmBrowse".
        key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
        click("frmData", "TECAJI");
        ASSERT_EQ(shown(), "frmBrowse1");
        focus(grid("frmBrowse1"));
    }
    // The condition is pasted into the statement as it stands, and the number comes back as text.
    // "1 = 1" counts the whole table, 16 in the demo data: two lists of eight rates.
    std::string count(const QString &where) { return column(QStringLiteral("SELECT COUNT(*) FROM tecaji WHERE ") + where); }

    // A QPointer becomes null when the form set is destroyed, so window() then returns null
    // instead of following a dead pointer.
    QPointer<forms::xfrmsetdatastd> doc;
};

// The lists 250 and 251 have the keys 1 and 2 in id_liste. No step types that key, so the counts
// by id_liste show that a rate took it from the list it was opened under.
TEST_P(TeclistWindowTest, TheRatesFollowTheListAndASavedRateBelongsToTheCurrentList)
{
    open();
    EXPECT_EQ(columnTexts(grid("frmBrowse"), "brliste"), "250 251");
    EXPECT_EQ(shown(), "frmBrowse");
    toRates();
    EXPECT_EQ(window("frmBrowse1")->windowTitle(), QStringLiteral("Pregled tečaja"));
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 8);
    EXPECT_EQ(current(grid("frmBrowse1"), "cid_val"), "EUR");

    // A new rate: the first save fails on the server and keeps the entry form with the typing.
    key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(shown(), "frmdata1");
    EXPECT_EQ(window("frmdata1")->windowTitle(), QStringLiteral("* Unos / Ispravak  tečaja")) << "new, so marked changed";
    type(box("frmdata1", "nid_val"), QStringLiteral("036"));
    type(box("frmdata1", "cid_val"), QStringLiteral("AUD"));
    type(box("frmdata1", "jedinica"), QStringLiteral("1"));
    type(box("frmdata1", "stecaj"), QStringLiteral("7,12345678"));
    EXPECT_EQ(str(box("frmdata1", "stecaj")->text().trimmed()), "7,12345678");
    main->mdiArea()->activeSubWindow()->resize(520, 360);
    QApplication::processEvents();
    // The engine's name is part of the picture's name, so the run on one engine does not overwrite
    // the picture of the other.
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/teclist-rate-%1.png").arg(QString::fromStdString(GetParam()))));
    // A hook that returns false makes the statement fail. Only the insert of a rate is refused;
    // every other statement of the save goes through.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(QLatin1String("INSERT INTO tecaji")); });
    key(box("frmdata1", "stecaj"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(shown(), "frmdata1") << "a failed save keeps the rate's form";
    EXPECT_EQ(str(box("frmdata1", "cid_val")->text().trimmed()), "AUD");
    EXPECT_EQ(count(QStringLiteral("cid_val = 'AUD'")), "0");
    conn.setStatementHook({});
    // Nothing is typed again: with the hook gone, the same key must store what the failed save
    // left in the form.
    key(box("frmdata1", "stecaj"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(shown(), "frmBrowse1");
    EXPECT_EQ(count(QStringLiteral("cid_val = 'AUD' AND id_liste = 1")), "1") << "the rate belongs to the first list";
    const auto rate = conn.query(QStringLiteral("SELECT stecaj FROM tecaji WHERE cid_val = 'AUD'"));
    ASSERT_TRUE(rate && rate->rows.size() == 1);
    // The tolerance is far below the eighth decimal. A value cut to seven decimals, 7.1234568,
    // would be off by 0.00000002 and fail.
    EXPECT_NEAR(rate->rows.front().front().toNumber(), 7.12345678, 1e-10) << "eight decimals kept";
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 9);

    // Back to the lists: the second list shows only its own eight rates.
    key(grid("frmBrowse1"), Qt::Key_Escape);
    ASSERT_EQ(shown(), "frmData");
    key(box("frmData", "brliste"), Qt::Key_Escape);
    ASSERT_EQ(shown(), "frmBrowse");
    key(grid("frmBrowse"), Qt::Key_Down);
    EXPECT_EQ(current(grid("frmBrowse"), "brliste"), "251");
    toRates();
    // Eight, not nine: the AUD rate was added under the first list, so the rates must have been
    // read again for the second.
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 8);
    EXPECT_EQ(columnTexts(grid("frmBrowse1"), "cid_val").find("AUD"), std::string::npos);

    // A rate edited under the second list stays with it.
    key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
    retype(box("frmdata1", "jedinica"), QStringLiteral("100"));
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    // The condition on id_liste is what would catch an edit that moved the rate to the other list
    // or changed the EUR rate there.
    EXPECT_EQ(count(QStringLiteral("cid_val = 'EUR' AND jedinica = 100 AND id_liste = 2")), "1");
}

TEST_P(TeclistWindowTest, ANewListTakesItsBaseCurrencysNumericCodeAndAddsNoRate)
{
    open();
    key(grid("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(shown(), "frmData");
    type(box("frmData", "id_banke"), QStringLiteral("ZABA"));
    type(box("frmData", "brliste"), QStringLiteral("7"));
    type(box("frmData", "datum"), QStringLiteral("02012023"));
    forms::DataEntryBox *valuta = box("frmData", "cid_val");
    type(valuta, QStringLiteral("EUR"));
    // F5 shows the currencies on the typed code; the user goes up to the kuna and takes it.
    key(valuta, Qt::Key_F5);
    // Read only after F5, which brings up the lookup. It is a form set of its own, and the window
    // holding its grid is its parent.
    auto *lookup = qobject_cast<forms::xfrmsetdatastd *>(valuta->olookupobject());
    ASSERT_NE(lookup, nullptr);
    auto *list = qobject_cast<forms::LookupFormsetWindow *>(lookup->parent());
    ASSERT_NE(list, nullptr);
    focus(list->browsegrid());
    EXPECT_EQ(current(list->browsegrid(), "tekst"), "EUR");
    // At most four steps up, so that a list without the kuna ends in the check below and not in an
    // endless loop.
    for (int i = 0; i < 4 && current(list->browsegrid(), "tekst") != "HRK"; ++i) key(list->browsegrid(), Qt::Key_Up);
    ASSERT_EQ(current(list->browsegrid(), "tekst"), "HRK");
    key(list->browsegrid(), Qt::Key_Return);
    EXPECT_EQ(str(valuta->text().trimmed()), "HRK");
    key(valuta, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(shown(), "frmBrowse");
    // The test never types nid_val; 191 can only have come along with the choice of HRK, replacing
    // whatever belonged to the EUR typed first.
    EXPECT_EQ(column(QStringLiteral("SELECT id_banke || '/' || cid_val || '/' || nid_val FROM teclist WHERE brliste = '7'")),
              "ZABA/HRK/191");
    // The table still holds its two times eight rates, while the browse has grown from two lists
    // to three.
    EXPECT_EQ(count(QStringLiteral("1 = 1")), "16") << "adding a list adds no rate";
    EXPECT_EQ(grid("frmBrowse")->model()->rowCount(), 3);
}

TEST_P(TeclistWindowTest, AListGoesWithItsRatesInOneTransactionARateWithoutAQuestion)
{
    open();
    const QString question = QStringLiteral("Želite obrisati podatak ?");
    // Declined: nothing goes.
    answer = 7;
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{question});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM teclist")), "2");
    EXPECT_EQ(count(QStringLiteral("1 = 1")), "16");

    // The list's own delete fails on the server: its rates stay too.
    answer = 6;
    // The delete of the rates is let through and only that of the list is refused, so eight rates
    // afterwards mean that no delete of rates was kept without the list's own.
    conn.setStatementHook([](const QString &sql, const std::vector<Value> &) { return !sql.startsWith(QLatin1String("DELETE FROM teclist")); });
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    conn.setStatementHook({});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM teclist")), "2");
    EXPECT_EQ(count(QStringLiteral("id_liste = 1")), "8") << "the rates went back with the list";
    EXPECT_EQ(columnTexts(grid("frmBrowse"), "brliste"), "250 251");

    // Confirmed: the list goes with its eight rates; the other list keeps its own.
    key(grid("frmBrowse"), Qt::Key_B, Qt::ControlModifier);
    // The failed delete left the cursor on the first list, so the same key now removes 250 and
    // leaves 251.
    EXPECT_EQ(column(QStringLiteral("SELECT brliste FROM teclist")), "251");
    EXPECT_EQ(count(QStringLiteral("id_liste = 1")), "0");
    EXPECT_EQ(count(QStringLiteral("id_liste = 2")), "8");
    EXPECT_EQ(columnTexts(grid("frmBrowse"), "brliste"), "251");

    // A rate in the rates browse goes at once.
    messages.clear();
    toRates();
    // Noted before the delete, as the row is gone afterwards. The count by this code needs no
    // id_liste, because the first list's rates have already been deleted.
    const std::string first = current(grid("frmBrowse1"), "cid_val");
    key(grid("frmBrowse1"), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList()) << "no question";
    EXPECT_EQ(count(QStringLiteral("id_liste = 2")), "7");
    EXPECT_EQ(count(QStringLiteral("cid_val = '") + QString::fromStdString(first) + QStringLiteral("'")), "0");
    EXPECT_EQ(grid("frmBrowse1")->model()->rowCount(), 7);
}

/// The fields of the columns a grid shows, in their order.
std::string shownFields(forms::xgrdstd *grid)
{
    // Hidden columns are left out. The field is the part of the control source after the first
    // dot, in small letters whatever its spelling there; a source without a dot gives an empty
    // text.
    QStringList out;
    for (forms::xclmnstd *c : grid->columns())
        if (!grid->isColumnHidden(c->index())) out << c->controlsource().section(QLatin1Char('.'), 1).toLower();
    return str(out.join(QLatin1Char(' ')));
}

TEST_P(TeclistWindowTest, TheGridsShowNoKeysCutNoValueAndTheRateFormsCloseOnlyByTheirKeys)
{
    open();
    forms::xgrdstd *lists = grid("frmBrowse");
    EXPECT_EQ(shownFields(lists), "id_banke brliste datum cid_val nid_val");
    // The date and the currency show whole, under headers shown whole.
    for (const char *field : {"datum", "cid_val"}) {
        const int col = columnOf(lists, field);
        const QString header = lists->model()->headerData(col, Qt::Horizontal).toString();
        // QTableView makes sizeHintForColumn() protected, while QAbstractItemView has it public,
        // hence the cast.
        EXPECT_GE(lists->columnWidth(col), static_cast<QAbstractItemView *>(lists)->sizeHintForColumn(col)) << field;
        EXPECT_GE(lists->columnWidth(col), lists->horizontalHeader()->fontMetrics().horizontalAdvance(header)) << field;
    }
    EXPECT_EQ(str(lists->model()->index(0, columnOf(lists, "datum")).data().toString().trimmed()), "29.12.2022");
    // The buttons stand above the grid, from its left edge.
    auto *add = window("frmBrowse")->findChild<QPushButton *>(QStringLiteral("NEW"));
    ASSERT_NE(add, nullptr);
    EXPECT_LT(add->geometry().bottom(), lists->geometry().top());
    EXPECT_LE(add->geometry().left(), lists->geometry().left() + 4);
    auto *listFrame = qobject_cast<QMdiSubWindow *>(window("frmBrowse")->parentWidget());
    ASSERT_NE(listFrame, nullptr);
    EXPECT_TRUE(listFrame->windowFlags().testFlag(Qt::WindowCloseButtonHint)) << "the list browse closes as any window";

    toRates();
    EXPECT_EQ(shownFields(grid("frmBrowse1")), "nid_val cid_val jedinica ktecaj stecaj ptecaj");
    main->mdiArea()->activeSubWindow()->resize(640, 360);
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/teclist-rates-%1.png").arg(QString::fromStdString(GetParam()))));
    // Neither rate form offers or takes a close from its frame; each is left by its keys.
    for (const char *member : {"frmBrowse1", "frmdata1"}) {
        SCOPED_TRACE(member);
        if (std::string(member) == "frmdata1") {
            key(grid("frmBrowse1"), Qt::Key_I, Qt::ControlModifier);
            ASSERT_EQ(shown(), "frmdata1");
        }
        auto *frame = qobject_cast<QMdiSubWindow *>(window(member)->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Without the hint the frame merely lacks its button; close() returns false only when the
        // form itself refuses, so both are checked.
        EXPECT_FALSE(frame->close());
        QApplication::processEvents();
        EXPECT_EQ(shown(), member);
    }
    key(box("frmdata1", "stecaj"), Qt::Key_Escape);
    EXPECT_EQ(shown(), "frmBrowse1");
    key(grid("frmBrowse1"), Qt::Key_Escape);
    EXPECT_EQ(shown(), "frmData");
    // An edit was opened and left by Escape, and the number of rates is as before.
    EXPECT_EQ(count(QStringLiteral("1 = 1")), "16");
}

TEST_P(TeclistWindowTest, AListsSaveRunsTheScriptsOfItsDocumentKind)
{
    shell::ConnectionScriptSource source(conn);
    // The script source is shared by the whole program and points to a local object here, so the
    // previous one is put back at the end, while `source` still exists.
    shell::ScriptSource *previous = shell::setScriptSource(&source);
    // The script's key joins the document kind and the event, with an empty part between. Saving
    // an edited list has noper_sign 1, so this script returns false and the save is refused.
    run(QStringLiteral("INSERT INTO scripts (uq_id, script_id, scr_code) VALUES (?, 'teclist;;BEFORESAVE', ?)"),
        {Value::integer(*conn.nextKey(QStringLiteral("scripts"), QStringLiteral("uq_id"))),
         Value::memo(QStringLiteral("return caller.noper_sign != 1;"))});
    open();
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    retype(box("frmData", "brliste"), QStringLiteral("250A"));
    key(focused(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(shown(), "frmData") << "the kind's script refused the save";
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM teclist WHERE brliste = '250A'")), "0");
    EXPECT_EQ(str(box("frmData", "brliste")->text().trimmed()), "250A") << "the typing kept";

    // The script changes while the form stays open, so the next save must run the new text. It
    // returns true only if both the kind and the sign reach the script.
    run(QStringLiteral("UPDATE scripts SET scr_code = ? WHERE script_id = 'teclist;;BEFORESAVE'"),
        {Value::memo(QStringLiteral("return caller.citem_id == 'teclist' && caller.noper_sign == 1;"))});
    key(box("frmData", "brliste"), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(shown(), "frmBrowse");
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM teclist WHERE brliste = '250A'")), "1");
    shell::setScriptSource(previous);
}

TEST_P(TeclistWindowTest, F2InTheListBrowseOffersTheRateListsPrintForm)
{
    QString asked;
    // Stands in for the print manager and notes the form it was asked for. `asked` stays empty
    // when no row is named cObrasci, and the check then fails.
    forms::StandardForm::setPrintManagerOpener([&](const std::vector<forms::ParamRow> &rows) {
        for (const forms::ParamRow &row : rows)
            if (row.name.compare(QLatin1String("cObrasci"), Qt::CaseInsensitive) == 0) asked = row.value.toText();
    });
    open();
    key(grid("frmBrowse"), Qt::Key_F2);
    EXPECT_EQ(str(asked), "TECLIST");
}

TEST_P(TeclistWindowTest, TheSchemesHeaderEditorSavesItsNoteAndStavkeChangesNothing)
{
    // This form set names its browse and entry form like the rate lists do, so the same helpers
    // serve it.
    open("sch_obr1");
    EXPECT_EQ(columnTexts(grid("frmBrowse"), "ozn_scheme"), "UVOZ-STD IZVOZ-STD");
    main->mdiArea()->activeSubWindow()->resize(640, 300);
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/sch_obr1-list-%1.png").arg(QString::fromStdString(GetParam()))));
    key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(shown(), "frmData");
    main->mdiArea()->activeSubWindow()->resize(640, 300);
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/sch_obr1-entry-%1.png").arg(QString::fromStdString(GetParam()))));
    // Looked up as a plain QWidget, since box() finds only a DataEntryBox.
    auto *note = window("frmData")->findChild<QWidget *>(QStringLiteral("napomena"));
    ASSERT_NE(note, nullptr);
    // The notes of all schemes in key order, so that a change to either one by the button would
    // show.
    const std::string before = column(QStringLiteral("SELECT napomena FROM schobr_z ORDER BY uq_id"));
    click("frmData", "STAVKE");
    EXPECT_EQ(shown(), "frmData");
    EXPECT_FALSE(doc->member(QStringLiteral("frmData"))->lupdated()) << "nothing marked";
    EXPECT_EQ(column(QStringLiteral("SELECT napomena FROM schobr_z ORDER BY uq_id")), before);
    EXPECT_EQ(messages, QStringList());

    // Ctrl+End puts the cursor behind the existing text, so the typing is appended: "... prijevoz"
    // becomes "... prijevoz (2023)".
    key(note, Qt::Key_End, Qt::ControlModifier);
    type(note, QStringLiteral(" (2023)"));
    key(note, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(shown(), "frmBrowse");
    EXPECT_EQ(column(QStringLiteral("SELECT napomena FROM schobr_z WHERE ozn_scheme = 'UVOZ-STD'")),
              "Uvoz: carinjenje, tranzit i prijevoz (2023)");
}

} // namespace

// Runs every test above once per engine; GetParam() gives the engine's name.
DBTEST_ON_BOTH_ENGINES(TeclistWindowTest);
