#include "dataentrytestsupport.h"
#include "gridtestsupport.h"
#include "recordingform.h"

#include "../shell/schematestsupport.h"

#include "base/appset.h"
#include "shell/dialoganswerer.h"
#include "shell/tableaccess.h"

#include "forms/dataformset.h"
#include "forms/dataformsetwindow.h"
#include "forms/griddelegate.h"
#include "forms/gridmemo.h"
#include "forms/standardformwidget.h"

#include "base/cursormodel.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

/// A consignment with its cost lines in the memo `obracun`, edited in a memo grid over the
/// work cursor `pojpos_obracun`; the form is a member of a recording formset.
struct MemoWindow {
    engine::DataSession session;
    GridFormset formset{session};
    forms::StandardForm *form = new forms::StandardForm;
    forms::StandardFormWidget widget{form};
    QLineEdit *other = new QLineEdit;
    forms::xgrdstdmemo *grid = new forms::xgrdstdmemo;
    engine::Cursor *header = nullptr;
    engine::Cursor *lines = nullptr;

    MemoWindow()
    {
        header = session.create(QStringLiteral("pojpos_z"), QStringLiteral("uq_id I, obracun M, stari M"));
        header->append();
        header->replace(0, Value::integer(1));
        lines = session.create(QStringLiteral("pojpos_obracun"),
                               QStringLiteral("sifra C(8), iznbp N(10,2), datum D, iznfix L"));
        form->setFormset(&formset);
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(other);
        layout->addWidget(grid);
        grid->setRecordSource(QStringLiteral("pojpos_obracun"), &session);
        grid->cdatasource = QStringLiteral("pojpos_z.obracun");
        grid->cflddelimiter = QStringLiteral("/");
        EXPECT_TRUE(grid->init());
        widget.resize(520, 240);
        widget.show();
        QApplication::setActiveWindow(&widget);
        QApplication::processEvents();
    }
    void addLine(const QString &sifra, double iznos, const QDate &datum, bool fix)
    {
        lines->append();
        lines->replace(0, Value::text(sifra));
        lines->replace(1, Value::number(iznos));
        lines->replace(2, Value::date(datum));
        lines->replace(3, Value::logical(fix));
    }
    /// Opens the plain editor of a cell as the user does (the grid focused, the cell current),
    /// focused with its text selected; null unless one plain editor opened.
    QLineEdit *openCell(int row, int column)
    {
        grid->setFocus();
        QApplication::processEvents();
        grid->setCurrentIndex(grid->cursorModel()->index(row, column));
        grid->edit(grid->currentIndex());
        const QList<QWidget *> editors = grid->cellDelegate()->openEditors();
        auto *cell = editors.size() == 1 ? qobject_cast<QLineEdit *>(editors.front()) : nullptr;
        if (!cell) return nullptr;
        cell->setFocus();
        cell->selectAll();
        return cell;
    }
    QString memo() const { return header->value(1).toText(); }
    QStringList codes() const
    {
        QStringList out;
        for (int recno : lines->visibleRows()) out << lines->valueAt(recno, 0).toText().trimmed();
        return out;
    }
};

TEST(MemoGrid, WritesTheRowsTheRuleKeepsAndReadsThemBackUnchanged)
{
    MemoWindow w;
    w.addLine(QStringLiteral("A/B"), 12.5, QDate(2024, 3, 1), true);
    w.addLine(QString(), 3, QDate(), false); // no code: the rule leaves it out
    w.addLine(QStringLiteral("  PRI"), -7.25, QDate(2024, 12, 31), false);
    w.lines->goTo(2);
    w.grid->rowRule = [&w] { return !w.lines->value(0).isEmpty(); };

    ASSERT_TRUE(w.grid->writememodata());
    // Texts at the field width ("/" escaped), numbers right-aligned with ",", dd.mm.yyyy,
    // .t./.f., every field followed by the delimiter and every row by CR alone.
    EXPECT_EQ(str(w.memo()), "A&SLB     /     12,50/01.03.2024/.t./\r"
                             "  PRI   /     -7,25/31.12.2024/.f./\r");
    EXPECT_EQ(w.lines->recno(), 2); // the pointer is back where it was

    w.lines->zap();
    ASSERT_TRUE(w.grid->readmemodata());
    EXPECT_EQ(w.codes(), (QStringList{"A/B", "PRI"})); // pieces are trimmed on reading
    EXPECT_EQ(w.lines->recno(), 1);
    EXPECT_DOUBLE_EQ(w.lines->valueAt(2, 1).toNumber(), -7.25);
    EXPECT_EQ(w.lines->valueAt(1, 2).toDate(), QDate(2024, 3, 1));
    EXPECT_TRUE(w.lines->valueAt(1, 3).toBool());
    EXPECT_FALSE(w.lines->valueAt(2, 3).toBool());
    EXPECT_EQ(w.grid->cursorModel()->rowCount(), 2);
    EXPECT_EQ(str(w.grid->cursorModel()->data(w.grid->cursorModel()->index(0, 0)).toString().trimmed()), "A/B");

    // A rule that keeps nothing stores the empty text.
    w.grid->rowRule = [] { return false; };
    ASSERT_TRUE(w.grid->writememodata());
    EXPECT_TRUE(w.memo().isEmpty());
}

TEST(MemoGrid, ReadsAGivenTextAndWritesIntoANamedField)
{
    MemoWindow w;
    w.header->replace(1, Value::memo(QStringLiteral("X/1/")));
    ASSERT_TRUE(w.grid->readmemodata(Value::text(QStringLiteral("K1/5,5/02.01.2025/.T./extra/\rK2/\r"))));
    EXPECT_EQ(w.codes(), (QStringList{"K1", "K2"}));
    EXPECT_DOUBLE_EQ(w.lines->valueAt(1, 1).toNumber(), 5.5);
    EXPECT_TRUE(w.lines->valueAt(1, 3).toBool());
    // A short line leaves the other fields blank.
    EXPECT_DOUBLE_EQ(w.lines->valueAt(2, 1).toNumber(), 0);
    EXPECT_FALSE(w.lines->valueAt(2, 2).toDate().isValid());

    ASSERT_TRUE(w.grid->writememodata(Value::text(QStringLiteral("pojpos_z.stari"))));
    EXPECT_EQ(str(w.header->value(2).toText().section(QLatin1Char('\r'), 0, 0)), "K1      /      5,50/02.01.2025/.t./");
    EXPECT_EQ(str(w.memo()), "X/1/"); // the grid's own memo field is untouched
    // Without a text the grid reads its memo field.
    ASSERT_TRUE(w.grid->readmemodata());
    EXPECT_EQ(w.codes(), QStringList{"X"});
}

TEST(MemoGrid, EntersItsFormsListWhichReadsAndWritesIt)
{
    MemoWindow w;
    ASSERT_EQ(forms::memoGrids(w.form), QList<forms::xgrdstdmemo *>{w.grid});
    w.addLine(QStringLiteral("T1"), 1, QDate(), false);
    ASSERT_TRUE(forms::writeMemoGrids(w.form));
    EXPECT_TRUE(w.memo().startsWith(QLatin1String("T1")));
    w.header->replace(1, Value::memo(QStringLiteral("R1/\rR2/\r")));
    forms::readMemoGrids(w.form);
    EXPECT_EQ(w.codes(), (QStringList{"R1", "R2"}));
    EXPECT_EQ(w.grid->cursorModel()->rowCount(), 2);
}

TEST(MemoGrid, CellsAreEditedWithTheKeysAndMovingBelowTheLastRowAppends)
{
    MemoWindow w;
    w.addLine(QStringLiteral("S1"), 1, QDate(), false);
    w.lines->goTop();
    w.grid->setFocus();
    QApplication::processEvents();
    // Typing into the current cell opens its editor with the key typed.
    w.grid->setCurrentIndex(w.grid->cursorModel()->index(0, 1));
    pressKey(w.grid, Qt::Key_4, QStringLiteral("4"));
    QList<QWidget *> editors = w.grid->cellDelegate()->openEditors();
    ASSERT_EQ(editors.size(), 1);
    typeText(editors.front(), QStringLiteral("2,75"));
    pressKey(editors.front(), Qt::Key_Return);
    QApplication::processEvents(); // the view stores and closes an editor after its key
    EXPECT_DOUBLE_EQ(w.lines->valueAt(1, 1).toNumber(), 42.75);

    // Down on the last row appends a blank row and makes it current.
    pressKey(w.grid, Qt::Key_Down);
    ASSERT_EQ(w.lines->recordCount(), 2);
    EXPECT_EQ(w.lines->recno(), 2);
    EXPECT_EQ(w.grid->currentIndex().row(), 1);
    EXPECT_EQ(w.grid->currentIndex().column(), 1);
    // An edit still open is stored before the row is added.
    w.grid->setCurrentIndex(w.grid->cursorModel()->index(1, 0));
    pressKey(w.grid, Qt::Key_N, QStringLiteral("N"));
    editors = w.grid->cellDelegate()->openEditors();
    ASSERT_EQ(editors.size(), 1);
    typeText(editors.front(), QStringLiteral("OVO"));
    pressKey(editors.front(), Qt::Key_Down);
    EXPECT_EQ(w.codes(), (QStringList{"S1", "NOVO", ""}));
}

TEST(MemoGrid, ACellWhoseTypingCannotBeWrittenKeepsItsRowAndTheTyping)
{
    // A number too wide for N(10,2), an impossible date: the row the user moves to by the
    // arrow keys or a click is not taken, the cell stays open, red, with what was typed.
    struct Case {
        const char *what;
        int row;
        int column;
        const char *typed;
        std::function<void(MemoWindow &, QWidget *)> leave;
    };
    const std::vector<Case> cases = {
        {"a number, Down to the next row", 1, 1, "1234567890123", [](MemoWindow &, QWidget *e) { pressKey(e, Qt::Key_Down); }},
        {"a number, Up to the row before", 1, 1, "1234567890123", [](MemoWindow &, QWidget *e) { pressKey(e, Qt::Key_Up); }},
        {"a number, Down on the last row, which would add one", 2, 1, "1234567890123",
         [](MemoWindow &, QWidget *e) { pressKey(e, Qt::Key_Down); }},
        {"a date, a click on another row", 1, 2, "32.13.2024", [](MemoWindow &w, QWidget *) { clickCell(*w.grid, 2, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoWindow w;
        for (const char *code : {"S1", "S2", "S3"}) w.addLine(QString::fromLatin1(code), 1, QDate(2024, 5, 2), false);
        w.lines->goTo(c.row + 1);
        QLineEdit *cell = w.openCell(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        typeText(cell, QString::fromLatin1(c.typed));
        c.leave(w, cell);
        QApplication::processEvents();
        EXPECT_EQ(w.lines->recordCount(), 3) << "no row added";
        EXPECT_EQ(w.lines->recno(), c.row + 1) << "on its row";
        EXPECT_EQ(w.grid->currentIndex().row(), c.row);
        // The highlight stays with the open cell: none on the row the move aimed at.
        for (const QModelIndex &selected : w.grid->selectionModel()->selectedIndexes())
            EXPECT_EQ(selected.row(), c.row) << "a highlighted cell in column " << selected.column();
        EXPECT_DOUBLE_EQ(w.lines->valueAt(c.row + 1, 1).toNumber(), 1.0) << "the field keeps what it held";
        EXPECT_EQ(w.lines->valueAt(c.row + 1, 2).toDate(), QDate(2024, 5, 2));
        const QList<QWidget *> editors = w.grid->cellDelegate()->openEditors();
        if (editors.size() != 1 || editors.front() != cell) {
            ADD_FAILURE() << "the cell was closed, its typing gone";
            continue;
        }
        EXPECT_EQ(str(cell->text().trimmed()), c.typed) << "with the typing";
        EXPECT_EQ(cell->palette().color(QPalette::Text), QColor(255, 0, 0));
        // Mended, the move goes on.
        cell->selectAll();
        typeText(cell, QString::fromLatin1(c.column == 1 ? "12,5" : "03.05.2024"));
        pressKey(cell, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_TRUE(w.grid->cellDelegate()->openEditors().isEmpty());
        EXPECT_EQ(w.grid->currentIndex().row(), c.row + 1);
        if (c.column == 1) EXPECT_DOUBLE_EQ(w.lines->valueAt(c.row + 1, 1).toNumber(), 12.5);
        else EXPECT_EQ(w.lines->valueAt(c.row + 1, 2).toDate(), QDate(2024, 5, 3));
    }
}

TEST(MemoGrid, CellEditorsComeFromTheColumnsFactory)
{
    MemoWindow w;
    w.addLine(QStringLiteral("S1"), 1, QDate(), false);
    QStringList made;
    forms::xclmnstd *code = w.grid->columns().front();
    code->setCurrentControl(
        [&made](QWidget *parent, forms::xclmnstd &column) {
            made << column.objectName() + QLatin1Char(':') + column.cellSettings();
            auto *edit = new QLineEdit(parent);
            edit->setObjectName(QStringLiteral("txtSifra"));
            return edit;
        },
        QStringLiteral("InputMask=XXXXXXXX;lMustBeInLookUp=.T."));
    w.grid->columns()[1]->setReadonly(true);
    w.grid->setFocus();
    w.grid->setCurrentIndex(w.grid->cursorModel()->index(0, 1));
    pressKey(w.grid, Qt::Key_5, QStringLiteral("5"));
    EXPECT_TRUE(w.grid->cellDelegate()->openEditors().isEmpty()); // a read-only column opens none
    w.grid->setCurrentIndex(w.grid->cursorModel()->index(0, 0));
    pressKey(w.grid, Qt::Key_K, QStringLiteral("K"));
    ASSERT_EQ(made, QStringList{"column1:InputMask=XXXXXXXX;lMustBeInLookUp=.T."});
    ASSERT_EQ(w.grid->cellDelegate()->openEditors().size(), 1);
    EXPECT_EQ(str(w.grid->cellDelegate()->openEditors().front()->objectName()), "txtSifra");
}

TEST(MemoGrid, LeavingTheGridEndsItsEditingModeInTheFormset)
{
    MemoWindow w;
    w.addLine(QStringLiteral("S1"), 1, QDate(), false);
    w.grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w.grid->hasFocus());
    w.formset.log.clear();
    w.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.formset.log, (QStringList{"pojpos_obracun.ndatamanmode=0", "pojpos_obracun.lcannavigate=.T."}));
}

/// The check a formset runs on a control of its forms before a save.
bool formCheck(QObject *control)
{
    bool ok = true;
    QMetaObject::invokeMethod(control, "procdataentry", Q_RETURN_ARG(bool, ok));
    return ok;
}

/// A code cell of a goods-value grid: the currency code comes from the code list, and the
/// record found sets the currency's number in the same row.
class CurrencyCell : public forms::DataEntryBox {
public:
    CurrencyCell(QWidget *parent, FakeLookup &lookup, engine::Cursor &rows) : DataEntryBox(parent), rows_(rows)
    {
        properties().setObject(QStringLiteral("oLookUpObject"), &lookup);
    }
    bool updateruledobjects(engine::Array &record) override
    {
        if (const std::optional<Value> sifra = forms::lookupResultValue(record, QStringLiteral("sifra")); sifra && !rows_.eof())
            rows_.replace(2, *sifra);
        return true;
    }

private:
    engine::Cursor &rows_;
};

/// Goods values per currency in the memo of an invoice header, edited through data-entry cells.
struct ValueCells {
    engine::DataSession session;
    GridFormset formset{session};
    forms::StandardForm *form = new forms::StandardForm;
    forms::StandardFormWidget widget{form};
    forms::xgrdstdmemo *grid = new forms::xgrdstdmemo;
    FakeLookup lookup;
    engine::Cursor *header = nullptr;
    engine::Cursor *values = nullptr;

    ValueCells()
    {
        header = session.create(QStringLiteral("faktura_z"), QStringLiteral("uq_id I, fakvripos M"));
        header->append();
        values = session.create(QStringLiteral("fakvri"), QStringLiteral("valuta C(3), iznos N(12,2), sifra C(3)"));
        values->append();
        values->append();
        values->goTop();
        form->setFormset(&formset);
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(grid);
        grid->setRecordSource(QStringLiteral("fakvri"), &session);
        grid->cdatasource = QStringLiteral("faktura_z.fakvripos");
        grid->cflddelimiter = QStringLiteral("/");
        EXPECT_TRUE(grid->init());
        const QList<forms::xclmnstd *> columns = grid->columns();
        columns[0]->setCurrentControl(
            forms::dataEntryCells([this](QWidget *parent) { return new CurrencyCell(parent, lookup, *values); }),
            QStringLiteral("Lookup_RetFld=tekst;lAutoComplete=.T.;lMustBeInLookUp=.T.;cConvertCodes=U"));
        columns[1]->setCurrentControl(forms::dataEntryCells(), QStringLiteral("InputMask=99,999,999.99"));
        columns[2]->setReadonly(true);
        widget.resize(520, 240);
        widget.show();
        QApplication::setActiveWindow(&widget);
        grid->setFocus();
        QApplication::processEvents();
    }
    /// Types into the cell at (row, column): the first key opens its editor.
    QWidget *type(int row, int column, const QString &text)
    {
        grid->setCurrentIndex(grid->cursorModel()->index(row, column));
        pressKey(grid, text.front().toUpper().unicode(), text.left(1));
        const QList<QWidget *> editors = grid->cellDelegate()->openEditors();
        if (editors.size() != 1) return nullptr;
        typeText(editors.front(), text.mid(1));
        return editors.front();
    }
    QString field(int recno, int f) const { return values->valueAt(recno, f).toText().trimmed(); }
};

TEST(MemoGridCells, DataEntryCellsCompleteCodesFromTheirListAndReadTheirMask)
{
    ValueCells w;
    QWidget *editor = w.type(0, 0, QStringLiteral("eu"));
    ASSERT_NE(dynamic_cast<CurrencyCell *>(editor), nullptr);
    EXPECT_EQ(w.grid->cellDelegate()->openEditors().size(), 1);
    pressKey(editor, Qt::Key_Tab); // leaves the cell: checked against the list and completed
    QApplication::processEvents();
    EXPECT_EQ(str(w.field(1, 0)), "EUR");
    EXPECT_EQ(str(w.field(1, 2)), "978"); // set by the cell's rule from the record found

    // Tab went on to the amount cell, whose editor reads its masked text as a number.
    QList<QWidget *> editors = w.grid->cellDelegate()->openEditors();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(w.grid->currentIndex().column(), 1);
    typeText(editors.front(), QStringLiteral("1234,5"));
    pressKey(editors.front(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(w.values->valueAt(1, 1).toNumber(), 1234.5);

    // A code the list does not know stays as typed, sets nothing and is refused: the cell stays
    // marked, so the form's check before a save fails while it is there.
    editor = w.type(1, 0, QStringLiteral("xx"));
    ASSERT_NE(editor, nullptr);
    pressKey(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(str(w.field(2, 0)), "XX");
    EXPECT_EQ(str(w.field(2, 2)), "");
    EXPECT_TRUE(w.grid->cellDelegate()->openEditors().isEmpty());
    EXPECT_TRUE(w.grid->property("lUpdated").toBool());
    EXPECT_FALSE(formCheck(w.grid)) << "the refused cell stops the save";
    EXPECT_EQ(w.values->recno(), 2) << "the check leaves the grid on its row";

    // The column's control is one box, kept with the code list it holds from edit to edit.
    EXPECT_FALSE(w.lookup.released) << "the code list stays with the column's control";
    w.grid->setCurrentIndex(w.grid->cursorModel()->index(1, 0));
    w.grid->edit(w.grid->currentIndex());
    ASSERT_EQ(w.grid->cellDelegate()->openEditors().size(), 1);
    auto *box = qobject_cast<forms::DataEntryBox *>(w.grid->cellDelegate()->openEditors().front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(static_cast<QWidget *>(box), editor);
    EXPECT_EQ(box->textColour(), QColor(255, 0, 0)) << "the refused cell opens red";
    box->selectAll();
    typeText(box, QStringLiteral("us"));
    pressKey(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(str(w.field(2, 0)), "USD");
    EXPECT_EQ(str(w.field(2, 2)), "840");
    EXPECT_FALSE(w.grid->property("lUpdated").toBool());
    EXPECT_TRUE(formCheck(w.grid));

    // The rows go into the memo as the form saves them.
    ASSERT_TRUE(forms::writeMemoGrids(w.form));
    EXPECT_EQ(str(w.header->value(1).toText()), "EUR/     1234,50/978/\rUSD/        0,00/840/\r");

    // Releasing the grid's linked windows reaches the kept control's code list.
    w.grid->releaselinkedobject();
    EXPECT_TRUE(w.lookup.released);
}

TEST(MemoGridCells, ARefusedCellStopsTheFormsetsSaveUntilItIsCorrected)
{
    forms::xfrmsetdatastd doc;
    FakeLookup lookup;
    engine::Cursor *values = nullptr;
    {
        engine::SessionGuard guard(doc.session());
        doc.session().create(QStringLiteral("faktura_z"), QStringLiteral("uq_id I, fakvripos M"))->append();
        values = doc.session().create(QStringLiteral("fakvri"), QStringLiteral("valuta C(3), iznos N(12,2)"));
        doc.session().select(QStringLiteral("faktura_z"));
    }
    doc.setCdatasource(QStringLiteral("faktura_z"));
    auto *windows = new forms::DataFormsetWindows(doc);
    forms::StandardFormWidget *entry = windows->window(QStringLiteral("frmData"));
    ASSERT_NE(entry, nullptr);
    auto *layout = new QVBoxLayout(entry);
    auto *grid = new forms::xgrdstdmemo(entry);
    layout->addWidget(grid);
    grid->setRecordSource(QStringLiteral("fakvri"), &doc.session());
    grid->cdatasource = QStringLiteral("faktura_z.fakvripos");
    grid->cflddelimiter = QStringLiteral("/");
    ASSERT_TRUE(grid->init());
    grid->columns()[0]->setCurrentControl(forms::dataEntryCells([&lookup](QWidget *parent) {
        auto *b = new forms::DataEntryBox(parent);
        b->properties().setObject(QStringLiteral("oLookUpObject"), &lookup);
        return b;
    }), QStringLiteral("Lookup_RetFld=tekst;lMustBeInLookUp=.T.;cConvertCodes=U"));
    doc.Init();
    doc.frmBrowse()->exectask(QStringLiteral("EDIT"));
    // The form's refresh read the empty memo; the user adds two lines.
    values->zap();
    values->append();
    values->append();
    values->goTop();
    grid->refresh();
    entry->show();
    QApplication::setActiveWindow(entry);
    grid->setFocus();
    QApplication::processEvents();

    // Row 1 gets a code the list does not hold, row 2 a good one; the refused cell is left.
    const auto typeInto = [grid](int row, const QString &text) {
        grid->setCurrentIndex(grid->cursorModel()->index(row, 0));
        grid->edit(grid->currentIndex());
        const QList<QWidget *> editors = grid->cellDelegate()->openEditors();
        if (editors.size() != 1) return false;
        qobject_cast<QLineEdit *>(editors.front())->selectAll();
        typeText(editors.front(), text);
        pressKey(editors.front(), Qt::Key_Return);
        QApplication::processEvents();
        return grid->cellDelegate()->openEditors().isEmpty();
    };
    ASSERT_TRUE(typeInto(0, QStringLiteral("xy")));
    ASSERT_TRUE(typeInto(1, QStringLiteral("eur")));
    EXPECT_EQ(str(values->valueAt(1, 0).toText().trimmed()), "XY");
    EXPECT_EQ(str(values->valueAt(2, 0).toText().trimmed()), "EUR");
    EXPECT_FALSE(doc.procdataentry()) << "the save's check finds the refused cell";
    EXPECT_EQ(values->recno(), 2);

    // Corrected, the check passes; a save then clears the marks.
    ASSERT_TRUE(typeInto(0, QStringLiteral("usd")));
    EXPECT_TRUE(doc.procdataentry());
    ASSERT_TRUE(typeInto(0, QStringLiteral("zz")));
    EXPECT_TRUE(grid->property("lUpdated").toBool());
    entry->resetControls();
    EXPECT_FALSE(grid->property("lUpdated").toBool()) << "the form's reset after a save clears the mark";
    // A memo read again (refresh, revert) drops the marks with the rows.
    ASSERT_TRUE(typeInto(0, QStringLiteral("zz")));
    ASSERT_TRUE(grid->readmemodata());
    EXPECT_TRUE(doc.procdataentry());
    delete windows;
}

TEST(MemoGridCells, ACellThatOpensAnotherWindowStaysOpenForTheRecordComingBack)
{
    ValueCells w;
    QWidget *editor = w.type(0, 0, QStringLiteral("u"));
    ASSERT_NE(editor, nullptr);
    // The code list's window takes the focus, as the lookup window F5 opens does.
    QWidget list;
    auto *listBox = new QLineEdit(&list);
    list.show();
    QApplication::setActiveWindow(&list);
    listBox->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w.grid->cellDelegate()->openEditors().size(), 1);
    // The record handed back lands in the cell's row.
    auto *box = qobject_cast<forms::DataEntryBox *>(editor);
    ASSERT_NE(box, nullptr);
    box->setLcanproclookup(true);
    w.lookup.cursor->goTo(3);
    engine::Array record;
    w.lookup.lookupGetData(record);
    EXPECT_TRUE(box->proclookup(record));
    EXPECT_EQ(str(w.field(1, 0)), "USD");
    EXPECT_EQ(str(w.field(1, 2)), "840");
    // Back in the grid, a click on another row ends the edit.
    QApplication::setActiveWindow(&w.widget);
    clickCell(*w.grid, 1, 1);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid->cellDelegate()->openEditors().isEmpty());
    EXPECT_EQ(str(w.field(1, 0)), "USD");
}

// --- the memo saved with its header, through the database ---------------------------------

const char *kMemoTable = R"(
TABLE grd_head
uq_id I NOT NULL
opis C(20)
obracun M
KEY uq_id
)";

/// A standard form over a header table of the database whose memo holds cost lines, edited in
/// a memo grid over a work cursor.
class MemoGridDbTest : public AppSchemaTest {
protected:
    void SetUp() override
    {
        AppSchemaTest::SetUp();
        if (HasFatalFailure()) return;
        addTestTables(QString::fromUtf8(kMemoTable));
        if (HasFatalFailure()) return;
        base::appset().connection = &conn;
        ASSERT_EQ(conn.nextKey(QStringLiteral("grd_head"), QStringLiteral("uq_id")), 1);
        run(QStringLiteral("INSERT INTO grd_head (uq_id, opis) VALUES (1, ?)"), {Value::text(QStringLiteral("pošiljka"))});
    }
    void TearDown() override
    {
        window.reset();
        base::appset();
        AppSchemaTest::TearDown();
    }

    struct Window {
        RecordingForm *form = new RecordingForm;
        forms::StandardFormWidget widget{form};
        forms::xgrdstdmemo *grid = new forms::xgrdstdmemo;
        engine::Cursor *lines = nullptr;
    };
    /// Opens the window: the header table, the work cursor and the grid, read from the memo.
    void open(engine::Connection &c)
    {
        window = std::make_unique<Window>();
        RecordingForm &form = *window->form;
        form.setCdatasource(QStringLiteral("grd_head"));
        {
            engine::SessionGuard g(form.session());
            ASSERT_TRUE(shell::DBOpenAlias(c, QStringLiteral("data!grd_head"), QStringLiteral("grd_head")));
            window->lines = form.session().create(QStringLiteral("grd_lines"),
                                                  QStringLiteral("sifra C(8), opis C(20), iznos N(10,2)"));
            form.session().select(QStringLiteral("grd_head"));
        }
        auto *layout = new QVBoxLayout(&window->widget);
        layout->addWidget(window->grid);
        window->grid->setRecordSource(QStringLiteral("grd_lines"), &form.session());
        window->grid->cdatasource = QStringLiteral("grd_head.obracun");
        window->grid->cflddelimiter = QStringLiteral("/");
        ASSERT_TRUE(window->grid->init());
        for (forms::xclmnstd *column : window->grid->columns())
            column->setCurrentControl(forms::dataEntryCells(), QString());
        form.init();
        window->widget.resize(520, 240);
        window->widget.show();
        QApplication::setActiveWindow(&window->widget);
        QApplication::processEvents();
    }
    /// Types a text into a cell and leaves it with Enter.
    void typeCell(int row, int column, const QString &text)
    {
        forms::xgrdstdmemo *grid = window->grid;
        grid->setFocus();
        grid->setCurrentIndex(grid->cursorModel()->index(row, column));
        pressKey(grid, text.front().toUpper().unicode(), text.left(1));
        const QList<QWidget *> editors = grid->cellDelegate()->openEditors();
        ASSERT_EQ(editors.size(), 1);
        typeText(editors.front(), text.mid(1));
        pressKey(editors.front(), Qt::Key_Return);
        QApplication::processEvents();
    }
    QString storedMemo()
    {
        const auto rs = conn.query(QStringLiteral("SELECT obracun FROM grd_head WHERE uq_id = 1"));
        EXPECT_TRUE(rs && rs->rows.size() == 1) << str(conn.lastError());
        return rs && !rs->rows.empty() ? rs->rows.front().front().toText() : QString();
    }
    QStringList shownCodes() const
    {
        QStringList out;
        base::CursorModel *m = window->grid->cursorModel();
        for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, 0)).toString().trimmed();
        return out;
    }

    std::unique_ptr<Window> window;
};

TEST_P(MemoGridDbTest, LinesTypedInTheGridAreSavedWithTheirHeaderAndReadBackUnchanged)
{
    open(conn);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(shownCodes().isEmpty());
    forms::xgrdstdmemo *grid = window->grid;

    // Two cost lines: Down on an empty grid and below the last row adds a row.
    grid->setFocus();
    pressKey(grid, Qt::Key_Down);
    typeCell(0, 0, QStringLiteral("A/B"));
    typeCell(0, 2, QStringLiteral("125,5"));
    pressKey(grid, Qt::Key_Down);
    typeCell(1, 0, QStringLiteral("CARINA"));
    typeCell(1, 1, QStringLiteral("pristojba 1/2"));
    ASSERT_EQ(window->lines->recordCount(), 2);

    window->form->setLupdated(true);
    window->form->exectask(QStringLiteral("SAVE"));
    EXPECT_TRUE(window->form->messages.isEmpty()) << str(window->form->messages.join(' '));
    EXPECT_FALSE(window->form->lupdated());
    // Stored in the "DEL:" form, the delimiter inside a text escaped.
    EXPECT_EQ(str(storedMemo()), "A&SLB     /                    /    125,50/\r"
                                 "CARINA  /pristojba 1&SL2       /      0,00/\r");

    // An edit left unsaved is undone by the revert: the grid reads its memo again.
    typeCell(0, 0, QStringLiteral("PROMJENA"));
    window->form->exectask(QStringLiteral("REVERT"));
    EXPECT_EQ(shownCodes(), (QStringList{"A/B", "CARINA"}));

    // A new window reads the saved lines back unchanged.
    window.reset();
    ASSERT_TRUE(reopen());
    open(conn);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(shownCodes(), (QStringList{"A/B", "CARINA"}));
    EXPECT_EQ(str(engine::rtrim(window->lines->valueAt(2, 1).toText())), "pristojba 1/2");
    EXPECT_DOUBLE_EQ(window->lines->valueAt(1, 2).toNumber(), 125.5);
}

TEST_P(MemoGridDbTest, ASaveWithLinesButNoHeaderRowToHoldThemIsRefused)
{
    open(conn);
    ASSERT_FALSE(HasFatalFailure());
    engine::Cursor *head = window->form->session().cursor(QStringLiteral("grd_head"));
    ASSERT_NE(head, nullptr);
    window->lines->append();
    window->lines->replace(0, Value::text(QStringLiteral("IZGUBLJEN")));
    head->goBottom();
    head->skip(1); // no header row current
    window->form->setLupdated(true);
    window->form->exectask(QStringLiteral("SAVE"));
    EXPECT_TRUE(window->form->lupdated());
    ASSERT_EQ(window->form->messages.size(), 1);
    EXPECT_TRUE(window->form->messages.front().startsWith(QStringLiteral("Podaci nisu spremljeni"))) << str(window->form->messages.front());
    EXPECT_EQ(str(window->form->log.join(' ')).find("aftersave:"), std::string::npos);
}

DBTEST_ON_BOTH_ENGINES(MemoGridDbTest);

} // namespace

TEST(MemoGrid, APlainCellTypedWithANewValueMarksTheFormChangedAndTheSameValueDoesNot)
{
    // The rows live in the work cursor until the form writes them into the memo: the form must
    // know of a change typed in a cell without a data-entry box of its own, or closing the
    // window would drop it without a question.
    struct Case {
        const char *what;
        int column;
        const char *typed;
        bool changed;
    };
    const Case cases[] = {
        {"a new code", 0, "NOVI", true},
        {"a new amount", 1, "12,5", true},
        {"the same amount written otherwise", 1, "1,00", false},
        {"the code it held", 0, "S1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoWindow w;
        w.form->setCaption(QStringLiteral("Troškovi"));
        w.addLine(QStringLiteral("S1"), 1, QDate(2024, 5, 2), false);
        w.lines->goTo(1);
        QLineEdit *cell = w.openCell(0, c.column);
        ASSERT_NE(cell, nullptr);
        typeText(cell, QString::fromLatin1(c.typed));
        pressKey(cell, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(w.form->lupdated(), c.changed);
        EXPECT_EQ(str(w.form->caption()), c.changed ? "* Troškovi" : "Troškovi");
    }
}

TEST(MemoGrid, TheCloseBoxWithACellStillBeingTypedInKeepsTheWindowAndTheTyping)
{
    // The typing of an open cell reaches the rows only when the cell is left: the close box
    // pressed before that must not take the window, and the typing with it, without a word.
    struct Case {
        const char *what;
        int column;
        const char *typed;
        bool kept;        // the window stays open and says why
        bool changed;     // the form holds a change to save
        const char *line; // the code and the amount the line holds afterwards
        const char *cell; // the text of the cell still open in a window kept; "" when none is
    };
    const Case cases[] = {
        {"a new code", 0, "NOVI", true, true, "NOVI 1", ""},
        {"a new amount", 1, "12,5", true, true, "S1 12.5", ""},
        {"an amount that cannot be written", 1, "12x", true, false, "S1 1", "12x"},
        {"the code it held", 0, "S1", false, false, "S1 1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList told;
        const auto previous = shell::setDialogAnswerer([&told](const shell::DialogRequest &r) {
            told << r.message;
            return 1;
        });
        MemoWindow w;
        w.addLine(QStringLiteral("S1"), 1, QDate(2024, 5, 2), false);
        w.lines->goTo(1);
        QLineEdit *cell = w.openCell(0, c.column);
        ASSERT_NE(cell, nullptr);
        typeText(cell, QString::fromLatin1(c.typed));
        w.widget.close();
        QApplication::processEvents();
        shell::setDialogAnswerer(previous);
        EXPECT_EQ(w.widget.isVisible(), c.kept);
        EXPECT_EQ(w.form->lupdated(), c.changed);
        EXPECT_EQ(str(told.join(QStringLiteral(" | "))),
                  c.kept ? "Podaci su promijenjeni i nisu spremljeni. Spremite ih (Ctrl+W) ili odustanite (Esc)." : "");
        EXPECT_EQ(str(w.lines->valueAt(1, 0).toText().trimmed() + QLatin1Char(' ') +
                      engine::shortestDecimal(w.lines->valueAt(1, 1).toNumber())),
                  c.line);
        if (!c.kept) continue;
        const QList<QWidget *> open = w.grid->cellDelegate()->openEditors();
        auto *still = open.size() == 1 ? qobject_cast<QLineEdit *>(open.front()) : nullptr;
        EXPECT_EQ(str(still ? still->text() : QString()), c.cell);
    }
}
