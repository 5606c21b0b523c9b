#pragma once
// The contract, scheme and position-calculation windows in the main window's work area, once per
// engine, over the demo rows of the code lists and of the contracts (their lookups and field
// dictionary included), with three partners and the partner lookup served by the partners' code
// list. Helpers drive the windows as the user does: keys, typing, the task buttons.

#include "workareatestsupport.h"

#include "contracts/contracts.h"
#include "engine/nadtext.h"
#include "forms/boundcontrols.h"
#include "forms/dataformset.h"
#include "forms/lookupformsetwindow.h"
#include "forms/standardformwidget.h"

#include <QPushButton>

class ContractWindowTest : public CodeListDemoTest {
protected:
    void SetUp() override
    {
        CodeListDemoTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(demoRowsInserted({"demo/contracts.rows"}));
        contracts::registerContractWindows();
        // The partners, looked up in their code list (the program's component stands for it
        // with the same row).
        for (auto [code, name, oib, address, place] :
             {std::tuple{"KONZUM", "Konzum plus d.o.o.", "62226620908", "Marijana Čavića 1a", "Zagreb"},
              std::tuple{"PODRAVKA", "Podravka d.d.", "18928523252", "Ante Starčevića 32", "Koprivnica"},
              std::tuple{"BOSCH_DE", "Robert Bosch GmbH", "", "Robert-Bosch-Platz 1", "Gerlingen"}})
            run(QStringLiteral("INSERT INTO rivora (uq_id, skr_naziv, naziv, oib, sjedadr, sjedmje) VALUES (?, ?, ?, ?, ?, ?)"),
                {newKey("rivora"), engine::Value::text(QString::fromUtf8(code)), engine::Value::text(QString::fromUtf8(name)),
                 engine::Value::text(QString::fromUtf8(oib)), engine::Value::text(QString::fromUtf8(address)),
                 engine::Value::text(QString::fromUtf8(place))});
        run(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname) VALUES (?, 'RIVORA', 'Rivora')"), {newKey("lookup")});
        main->resize(1400, 900);
    }
    void TearDown() override
    {
        conn.setStatementHook({});
        forms::StandardForm::setPrintManagerOpener({});
        CodeListDemoTest::TearDown();
    }
    engine::Value newKey(const char *table)
    {
        const auto k = conn.nextKey(QString::fromLatin1(table), QStringLiteral("uq_id"));
        EXPECT_TRUE(k) << conn.lastError().toStdString();
        return engine::Value::integer(k ? *k : 0);
    }

    /// Opens a window as its menu line does; the list of its main table focused.
    void open(const char *name)
    {
        ASSERT_TRUE(commands.run(QStringLiteral("doForm(\"%1\")").arg(QString::fromLatin1(name))));
        QApplication::processEvents();
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (auto *w = qobject_cast<forms::StandardFormWidget *>(sub->widget()))
                if (auto *form = qobject_cast<forms::DataFormsetForm *>(&w->form())) doc = &form->owner();
        ASSERT_TRUE(doc) << "no window " << name << " in the work area";
        ASSERT_TRUE(window("frmBrowse")->isVisible());
        focus(grid("frmBrowse"));
    }
    forms::StandardFormWidget *window(const char *member) const
    {
        forms::StandardForm *form = doc ? doc->member(QString::fromLatin1(member)) : nullptr;
        return form ? dynamic_cast<forms::StandardFormWidget *>(form->view()) : nullptr;
    }
    forms::StandardForm *form(const char *member) const { return doc->member(QString::fromLatin1(member)); }
    forms::xgrdstd *grid(const char *member) const
    {
        return window(member)->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"));
    }
    forms::DataEntryBox *box(const char *member, const char *field) const
    {
        auto *b = window(member)->findChild<forms::DataEntryBox *>(QString::fromLatin1(field));
        EXPECT_NE(b, nullptr) << field;
        return b;
    }
    std::string text(const char *member, const char *field) const { return box(member, field)->text().trimmed().toStdString(); }
    /// Which of the four forms are shown, in member order.
    std::string shown() const
    {
        QStringList out;
        for (const char *m : {"frmBrowse", "frmData", "frmBrowse1", "frmdata1"})
            if (window(m) && window(m)->isVisible()) out << QString::fromLatin1(m);
        return out.join(QLatin1Char(' ')).toStdString();
    }
    void click(const char *member, const char *task)
    {
        auto *button = window(member)->findChild<QPushButton *>(QString::fromLatin1(task));
        ASSERT_NE(button, nullptr) << task;
        button->click();
        QApplication::processEvents();
    }
    /// Types a value into a box and leaves it with Tab, as the user does.
    void enter(const char *member, const char *field, const QString &value)
    {
        forms::DataEntryBox *b = box(member, field);
        ASSERT_NE(b, nullptr);
        retype(b, value);
        if (value.isEmpty()) key(b, Qt::Key_Backspace); // the whole text was selected
        key(b, Qt::Key_Tab);
    }
    /// The texts a grid shows in a column, one per row, trimmed.
    static std::string columnTexts(forms::xgrdstd *grid, const char *field)
    {
        const int col = columnOf(grid, field);
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, col).data().toString().trimmed();
        return out.join(QLatin1Char(' ')).toStdString();
    }
    /// The field of the current row of an alias of the window, as text.
    std::string field(const char *alias, const char *name)
    {
        const engine::Cursor *c = doc->session().cursor(QString::fromLatin1(alias));
        if (!c || c->eof()) return "<none>";
        return engine::rtrim(engine::valueText(*c->value(QString::fromLatin1(name)))).toStdString();
    }
    std::string count(const char *table, const QString &where = QStringLiteral("1 = 1"))
    {
        return column(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromLatin1(table), where));
    }
    /// Leaves the main window as a picture, the shown forms side by side.
    void picture(const QString &name)
    {
        main->mdiArea()->tileSubWindows();
        QApplication::processEvents();
        EXPECT_TRUE(main->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/%1-%2.png").arg(name, QString::fromStdString(GetParam()))));
    }

    QPointer<forms::xfrmsetdatastd> doc;
};
