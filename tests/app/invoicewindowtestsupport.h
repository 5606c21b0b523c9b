#pragma once
// The invoice windows (the kuna and foreign-currency invoices, the waybill invoices, the credit
// note) in the work area, once per engine, over the contracts' demo rows and those of the
// consignments and invoices. Helpers drive the header and line forms as the user does: a new
// header typed, a lookup list opened by F5 and its row found by the arrow keys, "Stavke", the
// print forms F2 offers, and a print form printed to PDF from the print data the window prepares.

#include "contracttestsupport.h"
#include "printtestsupport.h"

#include "base/notices.h"
#include "invoicewindows/invoiceformset.h"
#include "shipments/singleconsignmentformset.h"

#include <QTabWidget>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

inline std::string str(const QString &s) { return s.toStdString(); }

/// The one-line notices and message boxes shown while it lives, a timed notice with how long it
/// stays ("text (2000 ms)"); at its end the notices go to the receiver they went to before.
class ShownNotices : public base::NoticeSink {
public:
    ShownNotices() : previous_(base::setNoticeSink(this)) {}
    ~ShownNotices() override { base::setNoticeSink(previous_); }
    ShownNotices(const ShownNotices &) = delete;
    ShownNotices &operator=(const ShownNotices &) = delete;
    void showMessage(const QString &text, bool) override { shown << text; }
    void showTimedMessage(const QString &text, int milliseconds) override { shown << QStringLiteral("%1 (%2 ms)").arg(text).arg(milliseconds); }
    void clearMessage() override {}
    void messageBox(const QString &text) override { shown << text; }
    QStringList shown;

private:
    base::NoticeSink *previous_;
};

class InvoiceWindowTest : public ContractWindowTest {
protected:
    void SetUp() override
    {
        ContractWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(demoRowsInserted(demoRows));
        shipments::registerShipmentWindows();
        invoicewindows::registerInvoiceWindows();
    }

    /// Shows the page `index` of the header entry form: 0 "Zaglavlje", 1 "Podaci o robi".
    void page(int index)
    {
        window("frmData")->findChild<QTabWidget *>(QStringLiteral("pageframe1"))->setCurrentIndex(index);
        QApplication::processEvents();
    }
    /// The field of the current row of an alias of the window, as a number; -1 without a row.
    double number(const char *alias, const char *name)
    {
        const engine::Cursor *c = doc->session().cursor(QString::fromLatin1(alias));
        return c && !c->eof() ? c->value(QString::fromLatin1(name))->toNumber() : -1;
    }
    /// What the database holds, read by `sql`, as text.
    std::string stored(const QString &sql) { return column(sql); }

    /// Ctrl+N in the list: a new header with its number and then the boxes of `headerFields`
    /// typed on its first page.
    void newHeader(const QString &number)
    {
        key(grid("frmBrowse"), Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(window("frmData")->isVisible());
        page(0);
        enter("frmData", "ozn_dok", number);
        for (const auto &[name, value] : headerFields) enter("frmData", name, QString::fromUtf8(value));
    }
    /// Ctrl+W in the header entry form.
    void save() { key(box("frmData", "ozn_dok"), Qt::Key_W, Qt::ControlModifier); }
    /// The button "Stavke" of the header entry form.
    void stavke()
    {
        auto *button = window("frmData")->findChild<QPushButton *>(QStringLiteral("cmdstavke"));
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->text(), QStringLiteral("Stavke"));
        button->click();
        QApplication::processEvents();
    }

    /// Ctrl+N in the list of lines, the service `service` and then the boxes of `typed` typed in
    /// the line entry form, Ctrl+W; a failure, with the messages shown, when the form stays open.
    testing::AssertionResult addLine(const char *service, std::initializer_list<std::pair<const char *, QString>> typed = {})
    {
        key(grid("frmBrowse1"), Qt::Key_N, Qt::ControlModifier);
        enter("frmdata1", "sifra", QString::fromLatin1(service));
        for (const auto &[name, value] : typed) enter("frmdata1", name, value);
        key(box("frmdata1", "tekst"), Qt::Key_W, Qt::ControlModifier);
        if (window("frmdata1")->isVisible())
            return testing::AssertionFailure() << "the line " << service << " stays unsaved: " << str(messages.join(QLatin1Char('\n')));
        return testing::AssertionSuccess();
    }

    /// What a pick sees of the lookup list: its grid and its row found, before Enter takes it.
    using RowSeen = std::function<void(forms::xgrdstd &list, const engine::Cursor &row)>;
    /// F5 in the header box `field`, the `nth` row of the lookup list whose `column` reads `value`
    /// found by the arrow keys from the top, Enter.
    void pickIn(const char *field, const char *column, const char *value, int nth = 1, const RowSeen &seen = {})
    {
        page(0);
        forms::DataEntryBox *entry = box("frmData", field);
        ASSERT_NE(entry, nullptr);
        key(entry, Qt::Key_F5);
        auto *lookup = qobject_cast<forms::xfrmsetdatastd *>(entry->olookupobject());
        ASSERT_NE(lookup, nullptr) << "the lookup list of " << field;
        auto *list = dynamic_cast<QWidget *>(lookup->frmBrowse()->view());
        ASSERT_TRUE(list && list->isVisible());
        auto *rows = list->findChild<forms::xgrdstd *>(QStringLiteral("browsegrid"));
        ASSERT_NE(rows, nullptr);
        focus(rows);
        const engine::Cursor *c = lookup->session().cursor(lookup->cdatasource());
        ASSERT_NE(c, nullptr);
        const auto current = [&] { return engine::rtrim(c->value(QString::fromLatin1(column))->toText()); };
        key(rows, Qt::Key_Home, Qt::ControlModifier);
        for (int seenRows = 0, i = 0; i < 30; ++i) {
            if (current() == QLatin1String(value) && ++seenRows == nth) break;
            key(rows, Qt::Key_Down);
        }
        ASSERT_EQ(str(current()), value);
        if (seen) seen(*rows, *c);
        key(rows, Qt::Key_Return);
    }
    /// F5 in "Id pošiljke:", the `nth` consignment `id` of the list found by the arrow keys, Enter.
    void pick(const char *id, int nth = 1, const RowSeen &seen = {}) { pickIn("id_pojpos", "id_pojpos", id, nth, seen); }

    /// From now on F2 adds the print forms it offers (the print manager's "cObrasci") to `asked`
    /// instead of opening the print manager.
    void catchPrintManager()
    {
        forms::StandardForm::setPrintManagerOpener([this](const std::vector<forms::ParamRow> &rows) {
            for (const forms::ParamRow &row : rows)
                if (row.name.compare(QLatin1String("cObrasci"), Qt::CaseInsensitive) == 0) asked << row.value.toText();
        });
    }
    /// Prints the current document by the print form `form` (as the print manager names it) with
    /// the layout `layout` of reports/, leaving its first page as the picture `picture`-engine.png;
    /// the print data are released again.
    PrintedPage print(const char *form, const char *layout, const QString &picture)
    {
        PrintedPage page;
        if (!doc->openprintdata(QString::fromLatin1(form))) {
            page.error = QStringLiteral("the window prepared no print data for %1").arg(QString::fromLatin1(form));
            return page;
        }
        page = printPage(QStringLiteral(NCTS_DATA_DIR "/../reports"), QString::fromLatin1(layout), QStringLiteral("stavke"), QString(),
                         doc->session(),
                         QStringLiteral(NCTS_TEST_OUTPUT_DIR "/%1-%2.png").arg(picture, QString::fromStdString(GetParam())));
        doc->closeprintdata(QString::fromLatin1(form).trimmed());
        return page;
    }
    /// The parameters of a window opened as `caller`'s lookup list, filtered by `criteria`.
    static std::vector<forms::ParamRow> lookupCall(forms::StandardForm &caller, const QString &criteria)
    {
        std::vector<forms::ParamRow> rows = forms::controlArray(20);
        forms::setControlRow(rows, QStringLiteral("Caller_ID"), &caller);
        forms::setControlRow(rows, QStringLiteral("cLinkMode"), engine::Value::text(QStringLiteral("LOOKUP")));
        forms::setControlRow(rows, QStringLiteral("ShowMode"), engine::Value::text(QStringLiteral("FLT")));
        forms::setControlRow(rows, QStringLiteral("ShowCriteria"), engine::Value::text(criteria));
        return rows;
    }

    /// The demo files loaded over the contracts' rows, in order.
    std::vector<const char *> demoRows{"demo/shipments.rows", "demo/shipments_awb.rows", "demo/invoices.rows"};
    /// The boxes a new header fills after its number, with what is typed in them, in order: a
    /// header is saved only with its customer.
    std::vector<std::pair<const char *, const char *>> headerFields{{"id_kupca", "PODRAVKA"}};
    /// The print forms F2 offered since catchPrintManager(), one entry per F2.
    QStringList asked;
};
