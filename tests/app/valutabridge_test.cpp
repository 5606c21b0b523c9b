// The bridge between the two window frameworks, on the demo database: a currency picked in the
// browser of the table component `valuta` arrives in a first-generation data-entry box whose
// lookup names the component, and a currency picked in the first-generation list `valute`
// arrives in a field of a table component whose lookup names that window, each with the whole
// currency row for the fields that depend on it.

#include "apptestsupport.h"

#include "base/appset.h"
#include "codelists/codelists.h"
#include "codelists/valutacomponent.h"
#include "component/appcontrollers.h"
#include "component/appfactory.h"
#include "component/componentlookupwindow.h"
#include "component/xgrdstd2.h"
#include "engine/array.h"
#include "engine/connection.h"
#include "engine/runtimeerror.h"
#include "engine/schema.h"
#include "forms/dataentrybox.h"
#include "forms/grid.h"
#include "forms/lookupformsetwindow.h"
#include "forms/standardformwidget.h"
#include "shell/app.h"
#include "shell/context.h"
#include "shell/db.h"
#include "shell/sectordata.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>


namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

/// A box of the first framework that keeps the record its lookup hands it.
class CurrencyBox : public forms::DataEntryBox {
public:
    using DataEntryBox::DataEntryBox;
    engine::Array record;
    bool updateruledobjects(engine::Array &result) override
    {
        record = result;
        return true;
    }
    QString field(const QString &name) const
    {
        const auto v = forms::lookupResultValue(record, name);
        return v ? v->toText().trimmed() : QStringLiteral("<none>");
    }
};

// --- a table component with a currency field whose lookup is the first-generation list ------

const QString kRatesModule = QStringLiteral("test_tecajevi");

/// The rates of a test table: the letter code of a currency looked up in the list `valute`,
/// and its numeric code, which the chosen currency's row fills.
const char *kRatesTable = R"(
TABLE tecajtest
uq_id I NOT NULL
cguid C(32)
cid_val C(3)
nid_val C(3)
KEY uq_id
)";

class tecajfactory : public component::factory {
public:
    explicit tecajfactory(QObject *parent = nullptr) : component::factory(parent)
    {
        tablename = QStringLiteral("tecajtest");
        modulename = kRatesModule;
        caption = QStringLiteral("Tečajevi");
    }
};

/// The currency box: picking a currency writes its numeric code beside it.
class currencyfield : public component::xtxtstd2 {
public:
    using xtxtstd2::xtxtstd2;
    component::xtxtstd2 *numeric = nullptr;
    bool updateruledobjects(const component::ParamObject &found) override
    {
        if (numeric && found.has(QStringLiteral("SIFRA"))) numeric->setvalue(found.value(QStringLiteral("SIFRA")));
        return true;
    }
};

class tecajview : public component::editorview {
public:
    explicit tecajview(QWidget *parent = nullptr) : component::editorview(parent)
    {
        nid = new component::xtxtstd2(this);
        nid->setObjectName(QStringLiteral("txtnid_val"));
        nid->ControlSource = QStringLiteral("ca__tecajtest.nid_val");
        nid->Init();
        nid->setGeometry(120, 10, 60, 24);
        cid = new currencyfield(this);
        cid->setObjectName(QStringLiteral("txtcid_val"));
        cid->ControlSource = QStringLiteral("ca__tecajtest.cid_val");
        cid->Comment = QStringLiteral("LOOKUP_ID=VALUTA\nLOOKUP_TEMPLATE=CVALUTA\nLOOKUP_RETFLD=tekst\nLMUSTBEINLOOKUP=.T.");
        cid->Init();
        cid->numeric = nid;
        cid->setGeometry(10, 10, 60, 24);
        resize(200, 44);
    }
    currencyfield *cid = nullptr;
    component::xtxtstd2 *nid = nullptr;
};

class ValutaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(copyDemoInto(dir.path()));
        const auto offered = shell::offeredDataSources(dir.path());
        ASSERT_TRUE(offered && !offered->empty());
        session = std::make_shared<shell::db>(offered->front().drajver, offered->front().opis, dir.path());
        ASSERT_TRUE(session->Connect()) << str(session->lastError());
        engine::Connection &conn = session->connection();
        // The component's lookup and the table of the rates component, beside the demo's rows.
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, component, factoryclass, module) "
                                             "VALUES (9001, 'VALUTAK', 'valuta', 'factory', 'valuta')")))
            << str(conn.lastError());
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(QStringLiteral(NCTS_DATA_DIR "/schema"), &error)) << str(error);
        ASSERT_TRUE(schema.addChangeText(900, QString::fromUtf8(kRatesTable), &error)) << str(error);
        ASSERT_TRUE(schema.migrate(conn, &error)) << str(error);
        conn.reloadCatalogue();
        ASSERT_TRUE(lookups.loadData(conn)) << str(lookups.lastError());
        previousCache = shell::setLookupCache(&lookups);
        previousSession = shell::oapp().db;
        shell::oapp().db = session;
        previousConnection = base::appset().connection;
        base::appset().connection = &conn;
        previousHandler = engine::setRuntimeErrorHandler([this](const QString &m) { reported << m; });
        codelists::registerCodeListWindows();
        codelists::registerComponentCodeLists();
        component::registertablecomponent<tecajfactory, tecajview>(kRatesModule);
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<forms::LookupFormsetWindow *>(w) || qobject_cast<component::xfrmstd2 *>(w)) delete w;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine::setRuntimeErrorHandler(previousHandler);
        base::appset().connection = previousConnection;
        shell::oapp().db = previousSession;
        shell::setLookupCache(previousCache);
    }

    /// The visible windows of a kind.
    template <class T> static QList<T *> shown()
    {
        QList<T *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) out << t;
        return out;
    }
    std::vector<std::vector<Value>> stored(const QString &sql)
    {
        const auto rows = session->connection().query(sql);
        EXPECT_TRUE(rows) << str(session->connection().lastError());
        return rows ? rows->rows : std::vector<std::vector<Value>>{};
    }

    QTemporaryDir dir;
    std::shared_ptr<shell::db> session;
    shell::dbLookup lookups;
    QStringList reported;

private:
    const shell::dbLookup *previousCache = nullptr;
    std::shared_ptr<shell::db> previousSession;
    engine::Connection *previousConnection = nullptr;
    engine::RuntimeErrorHandler previousHandler;
};

TEST_F(ValutaBridgeTest, ACurrencyPickedInTheComponentsBrowserArrivesInAFirstGenerationBox)
{
    forms::StandardFormWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *box = new CurrencyBox(&form);
    auto *next = new forms::DataEntryBox(&form);
    layout->addWidget(box);
    layout->addWidget(next);
    box->setValueType(engine::Type::Character, 3);
    box->init(QStringLiteral("lookup_id=VALUTAK\nlookup_template=CVALUTA\nlookup_retfld=tekst\n"
                             "lautocomplete=.T.\nlmustbeinlookup=.T.\ncconvertcodes=U"));
    form.form().init();
    form.show();

    // "eu" and Tab: completed by the component's rows, the record of the euro for the rules;
    // the component looked unseen.
    focusOn(box);
    type(box, QStringLiteral("eu"));
    press(box, Qt::Key_Tab);
    EXPECT_EQ(str(box->text()), "EUR");
    EXPECT_EQ(box->textColour(), QColor(0, 0, 0));
    EXPECT_EQ(str(box->field("SIFRA")), "978");
    EXPECT_EQ(str(box->field("IMEVAL")), "Euro");
    EXPECT_TRUE(shown<component::browsercontroler>().isEmpty()) << "the check used the browser hidden";

    // "XX" and Tab: no currency begins so: refused.
    focusOn(box);
    box->selectAll();
    type(box, QStringLiteral("XX"));
    press(box, Qt::Key_Tab);
    EXPECT_EQ(box->textColour(), QColor(255, 0, 0));

    // F5 on "EUR": the browser "Valute - pregled" stands on the euro; Down and Enter hand back
    // the next currency, whole.
    focusOn(box);
    box->selectAll();
    type(box, QStringLiteral("EUR"));
    press(box, Qt::Key_Tab);
    focusOn(box);
    press(box, Qt::Key_F5);
    ASSERT_EQ(shown<component::browsercontroler>().size(), 1) << str(reported.join('\n'));
    QPointer<component::browsercontroler> viewer = shown<component::browsercontroler>().front();
    EXPECT_EQ(str(viewer->windowTitle()), "Valute - pregled");
    component::xgrdstd2 *grid = viewer->grid1();
    ASSERT_TRUE(grid);
    auto cell = [&](const char *header) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(header))
                return grid->model()->index(grid->currentIndex().row(), c).data().toString().trimmed();
        return QStringLiteral("<no column>");
    };
    EXPECT_EQ(str(cell("Oznaka")), "EUR");
    focusOn(grid);
    press(grid, Qt::Key_Down);
    EXPECT_EQ(str(cell("Oznaka")), "PLN");
    press(grid, Qt::Key_Return);
    EXPECT_EQ(str(box->text()), "PLN");
    EXPECT_EQ(str(box->field("SIFRA")), "985");
    EXPECT_EQ(str(box->field("KOZN")), "PLN");
    EXPECT_EQ(box->textColour(), QColor(0, 0, 0));
    EXPECT_TRUE(viewer && !viewer->isVisible()) << "the browser went with the choice";
    EXPECT_EQ(QApplication::focusWidget(), box) << "the typing goes on in the box";
    QApplication::processEvents();
    const bool picture = form.grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/bridge-box.png"));
    EXPECT_TRUE(picture);

    // F5 again, a move and Esc: nothing comes back.
    press(box, Qt::Key_F5);
    ASSERT_TRUE(viewer && viewer->isVisible());
    EXPECT_EQ(str(cell("Oznaka")), "PLN");
    EXPECT_TRUE(viewer->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/bridge-browser.png")));
    focusOn(grid);
    press(grid, Qt::Key_Up);
    press(grid, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(str(box->text()), "PLN");
    EXPECT_TRUE(reported.isEmpty()) << str(reported.join('\n'));
}

TEST_F(ValutaBridgeTest, ACurrencyPickedInTheFirstGenerationListArrivesInAComponentField)
{
    tecajfactory f;
    std::unique_ptr<component::editorcontroler> editor(dynamic_cast<component::editorcontroler *>(f.create(QStringLiteral("editor"))));
    ASSERT_TRUE(editor) << str(reported.join('\n'));
    editor->show();
    editor->exectask(QStringLiteral("NEW"));
    auto *view = dynamic_cast<tecajview *>(editor->view());
    ASSERT_TRUE(view);

    // F5 in the currency field: the list "Valute" opens; Down and Enter pick the euro.
    focusOn(view->cid);
    press(view->cid, Qt::Key_F5);
    ASSERT_EQ(shown<forms::LookupFormsetWindow>().size(), 1) << str(reported.join('\n'));
    QPointer<forms::LookupFormsetWindow> list = shown<forms::LookupFormsetWindow>().front();
    EXPECT_EQ(str(list->windowTitle()), "Valute");
    forms::xgrdstd *grid = list->browsegrid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->currentIndex().row(), 0) << "an empty field: the list's first row";
    focusOn(grid);
    press(grid, Qt::Key_Down);
    EXPECT_TRUE(list->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/bridge-list.png")));
    press(grid, Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(str(view->cid->text()), "EUR");
    EXPECT_EQ(str(view->nid->text()), "978") << "the whole row came back";
    EXPECT_TRUE(view->cid->valueisvalid);
    EXPECT_TRUE(shown<forms::LookupFormsetWindow>().isEmpty()) << "the list went with the choice";
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("* ")));
    QApplication::processEvents();
    EXPECT_TRUE(editor->grab().save(QStringLiteral(NCTS_TEST_OUTPUT_DIR "/bridge-editor.png")));

    // A typed code is checked in the list, hidden: one that is no currency is refused.
    focusOn(view->cid);
    view->cid->selectAll();
    type(view->cid, QStringLiteral("XYZ"));
    press(view->cid, Qt::Key_S, QString(), Qt::ControlModifier);
    EXPECT_FALSE(view->cid->valueisvalid);
    EXPECT_TRUE(stored(QStringLiteral("SELECT cid_val FROM tecajtest")).empty()) << "a refused value is not saved";
    view->cid->selectAll();
    type(view->cid, QStringLiteral("USD"));
    press(view->cid, Qt::Key_S, QString(), Qt::ControlModifier);
    const auto rows = stored(QStringLiteral("SELECT cid_val, nid_val FROM tecajtest"));
    ASSERT_EQ(rows.size(), 1u) << str(reported.join('\n'));
    EXPECT_EQ(str(rows[0][0].toText().trimmed()), "USD");
    EXPECT_EQ(str(rows[0][1].toText().trimmed()), "840");
    EXPECT_TRUE(shown<forms::LookupFormsetWindow>().isEmpty()) << "the checks used the list hidden";
    EXPECT_TRUE(reported.isEmpty()) << str(reported.join('\n'));
}

} // namespace
