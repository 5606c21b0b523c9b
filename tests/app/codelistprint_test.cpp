// "Popis" of the code-list windows, once per engine, over the demo rows: the list a window's F2
// prints holds the columns its list shows, in their order and with their captions, never one the
// window hides nor a password's hash; a list wider than a landscape page goes on over pages of
// columns with every value whole.

#include "workareatestsupport.h"

#include "base/passwordhash.h"
#include "base/secrets.h"
#include "forms/codelistwindow.h"
#include "hosteddocument.h"
#include "codelists/codelists.h"
#include "forms/grid.h"
#include "forms/lookupformset.h"
#include "printing/preparedreport.h"
#include "printing/printmanager.h"

#include <QBuffer>
#include <QHeaderView>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using engine::Value;

std::string str(const QString &s) { return s.toStdString(); }

class CodeListPrintTest : public CodeListDemoTest {
protected:
    forms::LookupFormsetWindow *open(const QString &name)
    {
        EXPECT_TRUE(commands.run(QStringLiteral("doForm(\"%1\")").arg(name)));
        QApplication::processEvents();
        for (auto *w : main->findChildren<forms::LookupFormsetWindow *>())
            if (w->objectName() == name && w->browsegrid()) return w;
        ADD_FAILURE() << "no window " << str(name);
        return nullptr;
    }
    /// The "DEFAULT" list of the window's table as the print manager hands it to the report
    /// engine: laid out over the window's visible columns and rendered to PDF; its layout too.
    struct Printed {
        std::vector<QString> pages;
        std::vector<printing::ShownColumn> shown;
        QStringList headings;
        QStringList fields;
    };
    Printed popis(forms::LookupFormsetWindow *w, const QString &table)
    {
        Printed out;
        printing::ReportJob job;
        job.rptfile = QStringLiteral("default");
        job.startSelect = table;
        job.caption = w->formset().caption();
        job.listShown = printing::shownListColumns(&w->formset(), table, out.shown);
        EXPECT_TRUE(job.listShown) << str(table);
        job.listColumns = out.shown;
        QString reason;
        auto report = printing::PreparedReport::prepare(job, &reason);
        EXPECT_TRUE(report) << str(reason);
        if (!report) return out;
        engine::DataSession &session = w->formset().session();
        engine::SessionGuard inSession(session);
        report->layOutColumns(session);
        for (const printing::ReportItem &item : report->layout().pageHeader.items)
            if (item.label.startsWith(QLatin1String("naslov stupca"))) out.headings << item.text;
        for (const printing::ReportItem &item : report->layout().detail.items) out.fields << item.label.section(QLatin1Char(' '), 1);
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(150);
            writer.setPageLayout(report->pageLayout());
            EXPECT_TRUE(report->render(session, writer, &reason)) << str(reason);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&buffer);
        for (int p = 0; p < doc.pageCount(); ++p) out.pages.push_back(doc.getAllText(p).text());
        return out;
    }
    ScopedSetting reports{QStringLiteral("Printing/reportFolder"), QStringLiteral(NCTS_DATA_DIR "/../reports")};
};

TEST_P(CodeListPrintTest, EveryCodeListPrintsTheColumnsItsListShowsAndNoneItHides)
{
    useCompany(QStringLiteral("69583062411"), QStringLiteral("Ilica 1"));
    const std::optional<QString> hash = base::hashPassword(QStringLiteral("tajna"));
    ASSERT_TRUE(hash);
    run(QStringLiteral("INSERT INTO operateri (uq_id, oper_id, loginname, sifra, ime, prezime) VALUES (1, 'MARKO', 'marko', ?, "
                       "'Marko', 'Marić')"),
        {Value::text(*hash)});
    for (const forms::CodeListDefinition &d : codelists::codeListDefinitions()) {
        SCOPED_TRACE(str(d.name));
        forms::LookupFormsetWindow *w = open(d.name);
        if (!w) continue;
        forms::xgrdstd *grid = w->browsegrid();
        // What the list hides: its hidden columns, and one more the test hides as a user could not.
        QStringList hidden;
        for (forms::xclmnstd *c : grid->columns())
            if (grid->isColumnHidden(c->index())) hidden << c->controlsource().section(QLatin1Char('.'), -1).toLower();
        const Printed printed = popis(w, d.table);
        ASSERT_FALSE(printed.pages.empty());
        QStringList captions;
        for (const printing::ShownColumn &c : printed.shown) captions << c.caption;
        // Every page of columns begins with the first column again.
        QStringList headings;
        for (const QString &h : printed.headings)
            if (headings.isEmpty() || h != printed.headings.front()) headings << h;
        EXPECT_EQ(headings, captions) << "in the list's order, with its captions";
        for (const QString &field : hidden) EXPECT_FALSE(printed.fields.contains(field)) << str(field);
        for (const QString &page : printed.pages) {
            EXPECT_FALSE(page.contains(QStringLiteral("$argon2"))) << str(page);
            EXPECT_FALSE(page.contains(QStringLiteral("sealed:"))) << str(page);
        }
        if (d.table == QLatin1String("operateri")) {
            EXPECT_TRUE(hidden.contains(QStringLiteral("sifra")));
            EXPECT_TRUE(printed.pages.front().contains(QStringLiteral("MARKO")));
        }
    }
}

TEST_P(CodeListPrintTest, AHiddenColumnIsLeftOutAndAWideListGoesOnOverPagesOfColumnsWithEveryNameWhole)
{
    useCompany(QStringLiteral("69583062411"), QStringLiteral("Ilica 1"));
    // A name as long as the field holds (C(40)).
    const QString longName = QStringLiteral("Međunarodna špedicija i logistika Jadran");
    ASSERT_EQ(longName.size(), 40);
    run(QStringLiteral("INSERT INTO rivora (uq_id, skr_naziv, naziv, oib, sjedadr, sjedmje) VALUES (9001, 'JADRAN_TR', ?, "
                       "'12345678903', 'Riva 1', 'Rijeka')"),
        {Value::text(longName)});
    forms::LookupFormsetWindow *w = open(QStringLiteral("Rivora"));
    ASSERT_NE(w, nullptr);
    forms::xgrdstd *grid = w->browsegrid();
    // The user's window hides the OIB column.
    for (forms::xclmnstd *c : grid->columns())
        if (c->controlsource().endsWith(QLatin1String(".oib"), Qt::CaseInsensitive)) grid->setColumnHidden(c->index(), true);
    const Printed printed = popis(w, QStringLiteral("rivora"));
    EXPECT_FALSE(printed.fields.contains(QStringLiteral("oib")));
    ASSERT_GT(printed.pages.size(), 1u) << "the partners' columns do not fit one landscape page";
    // The first column shown (the code, C(40)) begins every page of columns where there is room
    // for it beside the page's first column: not beside the seat's address (C(120), narrowed
    // to the page). The long name stands whole on one page.
    const QString first = printed.headings.value(0);
    EXPECT_EQ(str(first), "Šifra") << "the key and the GUID are not the list's columns";
    int whole = 0;
    for (const QString &page : printed.pages) {
        EXPECT_TRUE(page.contains(first) || page.contains(QStringLiteral("Adresa"))) << str(page);
        // The reader breaks lines inside words: compared without blanks.
        if (QString(page).remove(QRegularExpression(QStringLiteral("\\s"))).contains(QString(longName).remove(QLatin1Char(' ')))) ++whole;
        EXPECT_FALSE(page.contains(QStringLiteral("12345678903"))) << "the hidden OIB";
    }
    EXPECT_EQ(whole, 1) << "the name is printed whole, once";
}

TEST_P(CodeListPrintTest, AWindowThatShowsAHashAndASealedTextPrintsNeither)
{
    // A window of the test's own over a table with a password's hash and a sealed access code,
    // both shown in its list, as a careless window could.
    {
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << error.toStdString();
        const int version = schema.latestVersion();
        ASSERT_TRUE(schema.addChangeText(version + 1, QString::fromUtf8(hosted::kTables), &error)) << error.toStdString();
        ASSERT_TRUE(schema.addChangeText(version + 2, QStringLiteral(R"(
TABLE wtajne
uq_id I NOT NULL
sifra C(10)
naziv C(40)
lozinka C(120)
pristup C(200)
KEY uq_id
)"),
                                         &error))
            << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn, &error)) << error.toStdString();
        conn.reloadCatalogue();
    }
    QTemporaryDir keys;
    ASSERT_TRUE(keys.isValid());
    base::setSecretKeyPath(keys.filePath(QStringLiteral("secret.key")));
    struct KeyBack {
        ~KeyBack() { base::setSecretKeyPath(QString()); }
    } keyBack;
    const std::optional<QString> hash = base::hashPassword(QStringLiteral("tajna"));
    const std::optional<QString> sealed = base::sealSecret(QStringLiteral("PRISTUP-1234"));
    ASSERT_TRUE(hash && sealed);
    for (int k : {1, 2})
        run(QStringLiteral("INSERT INTO wtajne (uq_id, sifra, naziv, lozinka, pristup) VALUES (?, ?, ?, ?, ?)"),
            {Value::integer(k), Value::text(QStringLiteral("T%1").arg(k)), Value::text(QStringLiteral("Tajni red %1").arg(k)),
             Value::text(*hash), Value::text(*sealed)});
    useCompany(QStringLiteral("69583062411"), QStringLiteral("Ilica 1"));
    forms::CodeListDefinition definition{QStringLiteral("wtajne"), QStringLiteral("wtajne"), QStringLiteral("Tajne"),
                                         {{QStringLiteral("Šifra:"), QStringLiteral("sifra")},
                                          {QStringLiteral("Naziv:"), QStringLiteral("naziv")},
                                          {QStringLiteral("Lozinka:"), QStringLiteral("lozinka")},
                                          {QStringLiteral("Pristup:"), QStringLiteral("pristup")}}};
    forms::registerCodeList(definition);
    forms::LookupFormsetWindow *w = open(QStringLiteral("wtajne"));
    ASSERT_NE(w, nullptr);
    QStringList shownFields;
    for (forms::xclmnstd *c : w->browsegrid()->columns())
        if (!w->browsegrid()->isColumnHidden(c->index())) shownFields << c->controlsource().section(QLatin1Char('.'), -1).toLower();
    ASSERT_TRUE(shownFields.contains(QStringLiteral("lozinka")) && shownFields.contains(QStringLiteral("pristup")))
        << "the window shows both: " << str(shownFields.join(QLatin1Char(',')));

    const Printed printed = popis(w, QStringLiteral("wtajne"));
    ASSERT_FALSE(printed.pages.empty());
    EXPECT_FALSE(printed.fields.contains(QStringLiteral("lozinka")));
    EXPECT_FALSE(printed.fields.contains(QStringLiteral("pristup")));
    const QString all = printed.pages.front();
    EXPECT_TRUE(all.contains(QStringLiteral("Tajni red 1")) && all.contains(QStringLiteral("Tajni red 2"))) << str(all);
    for (const QString &page : printed.pages) {
        EXPECT_FALSE(page.contains(QStringLiteral("$argon2"))) << str(page);
        EXPECT_FALSE(page.contains(QStringLiteral("sealed:"))) << str(page);
        EXPECT_FALSE(page.contains(QStringLiteral("PRISTUP-1234"))) << str(page);
        EXPECT_FALSE(page.contains(QStringLiteral("Lozinka")) || page.contains(QStringLiteral("Pristup"))) << str(page);
    }
    w->parentWidget()->close();
    QApplication::processEvents();
}

DBTEST_ON_BOTH_ENGINES(CodeListPrintTest);

} // namespace
