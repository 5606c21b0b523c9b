// The layouts the program brings in reports/: "DEFAULT" (a list of the calling window's cursor)
// and "TECLIST" (an exchange-rate list), rendered to PDF and compared with reviewed pictures.

#include "printdbtestsupport.h"
#include "referencesupport.h"

#include "printing/reportcolumns.h"

#include "shell/tableaccess.h"

#include <algorithm>

using namespace printing;
using engine::Value;

namespace {

// The directory comes from the build as a string literal, and the two adjacent literals join at
// compile time, so the tests read the layouts in the source tree whatever folder they run from.
const QString kReports = QStringLiteral(NCTS_SOURCE_DIR "/reports");

/// Copies a layout of the program's reports/ into the test's working folder.
void copyLayout(const printtest::WorkFolder &work, const QString &name)
{
    const QString to = work.reports() + QLatin1Char('/') + name;
    // QFile::copy does not overwrite an existing file, so a copy left at the target has to go
    // first. The result of remove is ignored, because normally there is nothing to remove.
    QFile::remove(to);
    // ASSERT needs a function returning void, and on failure it ends this helper, not the test
    // that called it.
    ASSERT_TRUE(QFile::copy(kReports + QLatin1Char('/') + name, to)) << name.toStdString();
}

/// Prepares a layout of reports/ for a job over `start` in `session`, its column list laid out.
std::optional<PreparedReport> prepared(engine::DataSession &session, const QString &stem, const QString &start,
                                       const QString &caption)
{
    // This helper returns a value, so it can report a failed prepare with EXPECT but not with
    // ASSERT. The caller has to check the optional before using it. Columns are laid out here,
    // before the report is handed back, because the tests read its orientation and items straight
    // away.
    ReportJob job;
    job.rptfile = stem;
    job.startSelect = start;
    job.caption = caption;
    QString reason;
    auto report = PreparedReport::prepare(job, &reason);
    EXPECT_TRUE(report) << reason.toStdString();
    if (report) report->layOutColumns(session);
    return report;
}

// The date on top of "Popis" changes with the day: left out of the comparison (mm on the page).
const QList<QRectF> kDateOfPortraitList{QRectF(150, 12, 48, 8)};

// Adds nothing to its base; it gives these tests a suite name of their own, which the macro
// further down runs on both engines.
class DefaultLayoutTest : public printdb::PrintDbTest {};

// Stores captions and ten currencies in the database, opens the table as a window would, and
// prints it with no start cursor named. The headings must then be the stored captions, not the
// field names.
TEST_P(DefaultLayoutTest, TheListOfAWindowsTableIsHeadedByTheDictionaryCaptions)
{
    copyLayout(work, QStringLiteral("default.rpt"));
    // The firm's name is part of the expected text and of the reference picture, so it is fixed
    // for the length of the test.
    printtest::FirmScope firm(QStringLiteral("Demo Špedicija d.o.o."), QStringLiteral("69583062411"));
    const struct {
        const char *field, *caption;
    } captions[] = {{"SIFRA", "Šifra"}, {"TEKST", "Oznaka"}, {"IMEVAL", "Naziv"}, {"KOZN", "Kom. oznaka"}};
    int key = 1;
    // One caption row is stored per field of VALUTA. The field uq_id gets none, and the test
    // expects it to be missing from the list.
    for (const auto &c : captions)
        run(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                           "VALUES (?, 'DATA!VALUTA', ?, 'FIELD', 'CAPTION', ?, 'C')"),
            {Value::integer(key++), Value::text(QString::fromLatin1(c.field)), Value::text(QString::fromUtf8(c.caption))});
    const char *currencies[][4] = {{"191", "HRK", "Hrvatska kuna", "kn"},       {"978", "EUR", "Euro", "EUR"},
                                   {"840", "USD", "Američki dolar", "USD"},     {"756", "CHF", "Švicarski franak", "CHF"},
                                   {"826", "GBP", "Britanska funta", "GBP"},    {"941", "RSD", "Srpski dinar", "RSD"},
                                   {"977", "BAM", "Konvertibilna marka", "KM"}, {"203", "CZK", "Češka kruna", "CZK"},
                                   {"348", "HUF", "Mađarska forinta", "HUF"},   {"985", "PLN", "Poljski zlot", "PLN"}};
    for (const auto &c : currencies)
        run(QStringLiteral("INSERT INTO valuta (uq_id, sifra, tekst, imeval, kozn) VALUES (?, ?, ?, ?, ?)"),
            {Value::integer(nextKey(QStringLiteral("valuta"))), Value::text(QString::fromUtf8(c[0])), Value::text(QString::fromUtf8(c[1])),
             Value::text(QString::fromUtf8(c[2])), Value::text(QString::fromUtf8(c[3]))});
    // The job below has an empty startSelect, so the cursor to list has to be open before the
    // report is prepared.
    ASSERT_TRUE(shell::DBOpenAlias(QStringLiteral("data!valuta"), QStringLiteral("valuta")));
    const auto report = prepared(session, QStringLiteral("default"), QString(), QStringLiteral("Valute"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->pageLayout().orientation(), QPageLayout::Portrait) << "four columns fit an A4 page";
    QString reason;
    int pages = 0;
    const auto pdf = printtest::renderPdf(*report, session, &reason, &pages);
    ASSERT_TRUE(pdf) << reason.toStdString();
    ASSERT_EQ(pages, 1);
    // Expected strings below are written without spaces because they are compared with the
    // flattened page text. Taking page 0 relies on the page count having been checked just above.
    const QString text = printtest::flat(printtest::pdfPages(*pdf).at(0));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Valute"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Datum:") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    // The firm's name runs straight into the four captions, so this one string checks their order
    // and that no other heading precedes Šifra.
    EXPECT_TRUE(text.contains(QStringLiteral("DemoŠpedicijad.o.o.ŠifraOznakaNazivKom.oznaka"))) << text.toStdString();
    // The first row runs into the start of the second: "kn" ends HRK and "978" begins EUR. An
    // extra column or a row in between would break the match.
    EXPECT_TRUE(text.contains(QStringLiteral("191HRKHrvatskakunakn978EUREuroEUR"))) << text.toStdString();
    // The last row is followed directly by the footer, so nothing is printed after PLN, and the
    // page total is 1.
    EXPECT_TRUE(text.contains(QStringLiteral("985PLNPoljskizlotPLNStr.1od1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("uq_id"))) << "key fields are not listed";
    // The picture is compared in the sqlite run alone; the text checks above hold for both
    // engines.
    if (GetParam() == "sqlite") printtest::compareWithReference(*pdf, QStringLiteral("default-valute"), 1, kDateOfPortraitList);
}

// Fixture for lists whose cursors are made in a session of its own, with no engine parameter. The
// guard refers to the session and is declared after it, so it is built later and destroyed
// earlier; swapping the two members would break that.
class ListLayoutTest : public ::testing::Test {
protected:
    ListLayoutTest() : guard_(session) {}
    printtest::WorkFolder work;
    engine::DataSession session;
    engine::SessionGuard guard_;
};

// Prints three lists of growing width through the same layout: one that fits upright, one that
// needs the page turned, and one that is too wide even then and is spread over several pages of
// columns.
TEST_P(DefaultLayoutTest, AListWiderThanAPortraitPageTurnsItAndKeepsItsTopToTheMargins)
{
    copyLayout(work, QStringLiteral("default.rpt"));
    printtest::FirmScope firm(QStringLiteral("Demo Špedicija d.o.o."), QStringLiteral("69583062411"));
    // The first case also holds the fields that must be left out (uq_id, cguid and the memo
    // napomena), leaving naziv, iznos, vrijedi and aktivan. In the third, column a is repeated on
    // four pages, so that b to e can be read beside it.
    const struct {
        const char *fields;
        QPageLayout::Orientation orientation;
        int columnPages; ///< pages of columns, each beginning with the first column
    } cases[] = {
        {"uq_id I, cguid C(32), naziv C(30), napomena M, iznos N(12,2), vrijedi D, aktivan L", QPageLayout::Portrait, 1},
        {"uq_id I, naziv C(40), adresa C(40), mjesto C(30), iznos N(14,2), datum D", QPageLayout::Landscape, 1},
        {"a C(60), b C(60), c C(60), d C(60), e C(60)", QPageLayout::Landscape, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields);
        engine::Cursor *list = session.create(QStringLiteral("popis"), QString::fromLatin1(c.fields));
        ASSERT_NE(list, nullptr);
        list->append();
        // Character fields alone get a text; the others keep the blank of the appended row. The
        // printed row of the first case therefore reads Tekst, 0,00, nothing for the date, and Ne
        // for the logical.
        for (int f = 0; f < list->fieldCount(); ++f)
            if (list->fields()[std::size_t(f)].type == engine::Type::Character) list->replace(f, Value::text(QStringLiteral("Tekst")));
        const auto report = prepared(session, QStringLiteral("default"), QStringLiteral("popis"), QStringLiteral("Popis"));
        ASSERT_TRUE(report);
        EXPECT_EQ(report->pageLayout().orientation(), c.orientation);
        const ReportLayout &layout = report->layout();
        // Usable width in millimetres: A4 less 24 for the two side margins, so 297 - 24 = 273 when
        // turned and 210 - 24 = 186 upright. Item positions count from the left margin, hence the
        // 0 expected for the firm's line below.
        const double page = c.orientation == QPageLayout::Landscape ? 297 - 24 : 210 - 24;
        // The columns: no key field, no memo; within the page, the first again on each page of columns.
        QStringList headings;
        double right = 0;
        // Heading items are recognised by the start of their label. Their texts are collected in
        // order, repeats included, together with the rightmost edge that any of them reaches.
        for (const ReportItem &item : layout.pageHeader.items)
            if (item.label.startsWith(QLatin1String("naslov stupca"))) {
                headings << item.text;
                right = std::max(right, item.rect.right());
            }
        for (const QString &h : headings) {
            EXPECT_NE(h, QStringLiteral("uq_id"));
            EXPECT_NE(h, QStringLiteral("cguid"));
            EXPECT_NE(h, QStringLiteral("napomena"));
        }
        // A heading without a value below it, or the reverse, shows as a difference here; repeated
        // columns count on both sides.
        EXPECT_EQ(int(layout.detail.items.size()), int(headings.size()));
        EXPECT_LE(right, page + 0.01);
        EXPECT_EQ(layout.columnPages, c.columnPages);
        // The first heading must appear once per page of columns, four times in the third case.
        // With no headings at all, value(0) gives an empty string that is counted 0 times, so the
        // check fails instead of reading past the list.
        EXPECT_EQ(int(headings.count(headings.value(0))), c.columnPages) << headings.join(QLatin1Char(',')).toStdString();
        // The date stands at the right margin, the firm's line spans the page, in either turn.
        for (const ReportItem &item : layout.pageHeader.items) {
            // These items are found by the expression in their label. Their edges are compared
            // with the width of the chosen orientation, so an item left at its portrait place on a
            // turned page would fail.
            if (item.label.contains(QLatin1String("DATE()"))) {
                EXPECT_NEAR(item.rect.right(), page, 0.01);
            }
            if (item.label.contains(QLatin1String("company.naziv"))) {
                EXPECT_NEAR(item.rect.left(), 0, 0.01);
                EXPECT_NEAR(item.rect.right(), page, 0.01);
            }
        }
        QString reason;
        const auto pdf = printtest::renderPdf(*report, session, &reason);
        ASSERT_TRUE(pdf) << reason.toStdString();
        if (c.orientation == QPageLayout::Portrait) {
            const QString text = printtest::flat(printtest::pdfPages(*pdf).at(0));
            // The heading naziv is followed at once by the start of iznos, which shows that the
            // memo declared between them took no column.
            EXPECT_TRUE(text.contains(QStringLiteral("nazivizn"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Tekst0,00NeStr."))) << "an empty date blank, a logical Da or Ne: "
                                                                         << text.toStdString();
        }
        // The next case creates the alias popis again with other fields, so this one has to be
        // closed first.
        session.close(QStringLiteral("popis"));
    }
}

// Parameterised tests run only once their suite is instantiated; this covers both tests of
// DefaultLayoutTest above.
COMPONENT_TEST_ON_BOTH_ENGINES(DefaultLayoutTest);

/// Every layout of reports/ printed over one row of each cursor it names, their fields typed as
/// the application's tables type them (a field no table holds: a date when its name or use says
/// so, a number when the layout gives it a picture or counts with it, else a text).
class EveryLayoutTest : public printdb::PrintDbTest {
protected:
    // A cursor to be made for a layout. The position of a definition in defs is also the field's
    // index in the created cursor, which the tests rely on when they fill the row.
    struct Fields {
        QString alias;
        std::vector<engine::FieldDef> defs;
    };
    /// Makes the firm of a stored `company` row the program's firm while the test runs.
    void useStoredFirm()
    {
        // The row goes in first because loadData reads the firm back from this connection. The
        // swap comes last: if loading fails, the program keeps its firm and there is nothing to
        // restore.
        run(QStringLiteral("INSERT INTO company (uq_id, naziv, oib, sjedadr, sjedpb, sjedmje, zirorn) "
                           "VALUES (1, 'Demo Špedicija d.o.o.', '69583062411', 'Savska 41', '10000', 'Zagreb', '2360000-1101234567')"));
        auto company = std::make_shared<shell::Company>();
        ASSERT_TRUE(company->loadData(conn()));
        previousFirm_ = shell::oapp().company;
        shell::oapp().company = company;
    }
    // The firm belongs to the program object shared by the tests, so it is put back even after a
    // failed assertion; GoogleTest calls TearDown in that case too.
    void TearDown() override
    {
        if (previousFirm_) shell::oapp().company = *previousFirm_;
        printdb::PrintDbTest::TearDown();
    }
    // The optional tells "nothing was replaced" from "the firm replaced was a null pointer", which
    // also has to be restored.
    std::optional<std::shared_ptr<shell::Company>> previousFirm_;

    /// The expressions of a layout, as its file writes them.
    static QStringList expressions(const QString &xml, QStringList *pictured)
    {
        // Gathers the expr attributes of the field tags, then those of the group tags. A field's
        // expression also goes to pictured, if the caller passed it, when the tag has a format
        // with a 9 in it or calc="sum"; this is later taken as a sign of a number.
        QStringList out;
        // A tag is read up to the first ">", so a comparison inside an attribute has to be written
        // as &gt; to be read whole.
        static const QRegularExpression item(QStringLiteral("<field\\b[^>]*>"));
        static const QRegularExpression expr(QStringLiteral("\\bexpr=\"([^\"]*)\""));
        static const QRegularExpression format(QStringLiteral("\\bformat=\"[^\"]*9"));
        static const QRegularExpression groups(QStringLiteral("<group\\b[^>]*\\bexpr=\"([^\"]*)\""));
        // The ampersand is replaced last. Done first, "&amp;lt;" would become "&lt;" and then "<",
        // although the file means the literal text "&lt;".
        const auto unescape = [](QString e) {
            return e.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        };
        for (auto it = item.globalMatch(xml); it.hasNext();) {
            const QString tag = it.next().captured(0);
            const auto m = expr.match(tag);
            if (!m.hasMatch()) continue;
            out << unescape(m.captured(1));
            if (pictured && (format.match(tag).hasMatch() || tag.contains(QLatin1String("calc=\"sum\"")))) *pictured << out.back();
        }
        for (auto it = groups.globalMatch(xml); it.hasNext();) out << unescape(it.next().captured(1));
        return out;
    }
    /// The type of a field no table of the schema gives.
    static engine::FieldDef guessed(const QString &name, const QStringList &uses, const QStringList &pictured)
    {
        // The definition gets the part after the last dot, while the patterns below search for the
        // name as the layout writes it. For "zaglavlje.datum" the field is "datum"; a name without
        // a dot stays as it is.
        const QString bare = name.section(QLatin1Char('.'), -1);
        // A name counts as a number as the first argument of STR, ROUND, ABS or INT, or next to
        // one of - * / > <. Plus is not among them, since it joins texts as well.
        const QRegularExpression asNumber(QStringLiteral("(STR|ROUND|ABS|INT)\\(\\s*%1\\b|\\b%1\\s*[-*/><]|[-*/><]\\s*%1\\b")
                                              .arg(QRegularExpression::escape(name)));
        engine::FieldDef f;
        f.name = bare;
        bool dated = bare.startsWith(QLatin1String("datum")) || bare.startsWith(QLatin1String("period_"));
        bool numeric = false;
        for (const QString &e : uses) {
            if (e.contains(QRegularExpression(QStringLiteral("DTOC\\(\\s*%1\\s*\\)").arg(QRegularExpression::escape(name))))) dated = true;
            if (asNumber.match(e).hasMatch()) numeric = true;
        }
        // The name must stand whole: a letter, digit, underscore or dot beside it rules the match
        // out, so "iznos" is not found in "iznos_val" or in "tecaji.iznos".
        for (const QString &e : pictured)
            if (QRegularExpression(QStringLiteral("(^|[^\\w.])%1($|[^\\w.])").arg(QRegularExpression::escape(name))).match(e).hasMatch())
                numeric = true;
        // A name that stands alone as the condition of IIF is a logical ("IIF(sealsok, 'Da', 'Ne')").
        const QRegularExpression asCondition(QStringLiteral("IIF\\(\\s*%1\\s*,").arg(QRegularExpression::escape(name)));
        const bool logical = std::any_of(uses.begin(), uses.end(), [&](const QString &e) { return asCondition.match(e).hasMatch(); });
        // The order settles conflicts. A date compared with ">" also matches the number pattern,
        // and a logical may stand in an expression with a picture, so date is tried first, then
        // logical, then number; text is what remains.
        if (dated) {
            f.type = engine::Type::Date;
            f.width = 8;
        } else if (logical) {
            f.type = engine::Type::Logical;
            f.width = 1;
        } else if (numeric) {
            f.type = engine::Type::Numeric;
            f.width = 16;
            f.decimals = 2;
        } else {
            f.type = engine::Type::Character;
            f.width = 60;
        }
        return f;
    }
    /// The field's type in the first of the tables that holds it.
    std::optional<engine::FieldDef> fromSchema(const QString &field, const QStringList &tables)
    {
        // The order of tables is the order of preference: the first one holding the name decides
        // the type. A table whose columns cannot be read is passed over, and an empty result
        // leaves the type to be guessed.
        for (const QString &t : tables)
            if (const auto columns = conn().tableColumns(t))
                for (const engine::FieldDef &f : *columns)
                    if (f.name.compare(field, Qt::CaseInsensitive) == 0) return f;
        return std::nullopt;
    }
    /// The cursors a layout names, with the fields it reads of each; bare names go to `driving`.
    std::vector<Fields> cursorsOf(const QString &xml, const QString &driving)
    {
        // Turns a layout's text into the cursors needed to print it. Expressions are collected
        // first, since guessing the type of one field looks at its uses throughout the layout, not
        // just where it was found.
        QStringList pictured;
        const QStringList uses = expressions(xml, &pictured);
        // Quoted texts are removed before names are searched; otherwise the Da in "IIF(sealsok,
        // 'Da', 'Ne')" would become a field.
        static const QRegularExpression quoted(QStringLiteral("'[^']*'|\"[^\"]*\""));
        // Aliases stand in either case ("CA__GDHEAD.locrefnum" in the transit layouts).
        static const QRegularExpression qualified(QStringLiteral("\\b([a-z_][a-z0-9_]*)\\.([a-z_][a-z0-9_]*)\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
        // A bare name has no dot on either side and no bracket after it. "DTOC(datum)" gives datum
        // but not DTOC, "a.b" gives neither part, and the dots keep out .T. and .AND. too.
        static const QRegularExpression bareName(QStringLiteral("(?<![\\w.])([A-Za-z_][A-Za-z0-9_]*)\\b(?![\\w.(])"));
        // Tables tried after the cursor's own, for fields that a cursor gathers from several
        // tables.
        const QStringList documentTables{QStringLiteral("faktura_s"), QStringLiteral("obracun_s"), QStringLiteral("pojpos_z"),
                                         QStringLiteral("zbpos_z"),   QStringLiteral("faktura_z"), QStringLiteral("obracun_z"),
                                         QStringLiteral("tecaji"),    QStringLiteral("ugo_col"),   QStringLiteral("ugo_val")};
        std::vector<Fields> out;
        const auto add = [&](const QString &alias, const QString &field) {
            if (alias == QLatin1String("company")) return; // the firm, from the program
            // Inserting may move the vector's contents, so the iterator is taken again from insert
            // before it is used below.
            auto it = std::find_if(out.begin(), out.end(), [&](const Fields &f) { return f.alias == alias; });
            if (it == out.end()) it = out.insert(out.end(), Fields{alias, {}});
            // A field used in several expressions is defined once; its first appearance fixes its
            // place in the cursor.
            for (const engine::FieldDef &d : it->defs)
                if (d.name.compare(field, Qt::CaseInsensitive) == 0) return;
            QStringList tables{alias == QLatin1String("zaglavlje") ? QStringLiteral("faktura_z") : alias};
            // A component's cursor "CA__GDARR" holds the rows of its table `gdarr`.
            if (alias.startsWith(QLatin1String("ca__"), Qt::CaseInsensitive)) tables << alias.mid(4).toLower();
            // The shared tables come last, so a field of the same name in the alias's own table
            // wins.
            tables << documentTables;
            // Uses are searched under the spelling the expressions have: bare for the driving
            // cursor, with the alias in front for the others.
            const QString named = alias == driving ? field : alias + QLatin1Char('.') + field;
            std::optional<engine::FieldDef> def = fromSchema(field, tables);
            // A date the layout reads as one is a date whatever table holds a field of its name.
            const engine::FieldDef guess = guessed(named, uses, pictured);
            // The schema's type stands unless there is none or the guess is a date and the table
            // says otherwise; a date with time is then also replaced by a plain date.
            if (!def || (guess.type == engine::Type::Date && def->type != engine::Type::Date)) def = guess;
            it->defs.push_back(*def);
        };
        // Names are taken from a copy with the quoted texts removed. The expressions themselves
        // stay unchanged, because add searches them again when it guesses.
        for (const QString &e : uses) {
            const QString plain = QString(e).remove(quoted);
            for (auto m = qualified.globalMatch(plain); m.hasNext();) {
                const auto q = m.next();
                add(q.captured(1), q.captured(2));
            }
            for (auto m = bareName.globalMatch(plain); m.hasNext();) {
                const QString name = m.next().captured(1);
                if (name.startsWith(QLatin1Char('_'))) continue; // the report's own values (_PAGENO)
                add(driving, name);
            }
        }
        return out;
    }
};

// For each layout but the default one, builds the cursors it names with one row of empty dates,
// ones and short texts, prints it, and looks for remains of a blank date.
TEST_P(EveryLayoutTest, EveryLayoutPrintsAnEmptyDateAsNothing)
{
    useStoredFirm();
    const QStringList layouts = QDir(kReports).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
    // Without a lower bound, a wrong folder would give an empty list and the loop would pass
    // having printed nothing.
    ASSERT_GE(layouts.size(), 20);
    for (const QString &name : layouts) {
        if (name == QLatin1String("default.rpt")) continue; // a list of the window's columns: the list tests
        SCOPED_TRACE(name.toStdString());
        copyLayout(work, name);
        QFile file(kReports + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(file.readAll());
        // Names written without an alias are given to a cursor of this name, which also drives the
        // job.
        const QString driving = QStringLiteral("ispis");
        const std::vector<Fields> cursors = cursorsOf(xml, driving);
        QStringList opened;
        for (const Fields &c : cursors) {
            engine::Cursor *cursor = session.create(c.alias, c.defs);
            ASSERT_NE(cursor, nullptr) << c.alias.toStdString();
            opened << c.alias;
            ASSERT_TRUE(cursor->append());
            for (std::size_t f = 0; f < c.defs.size(); ++f) {
                const engine::FieldDef &d = c.defs[f];
                // Types not handled below, such as a logical, keep their blank value. Dates get an
                // invalid QDate, the empty date this test is about.
                Value v = d.blank();
                if (d.type == engine::Type::Date || d.type == engine::Type::DateTime) v = Value::date(QDate());
                else if (d.type == engine::Type::Integer) v = Value::integer(1);
                else if (engine::isNumericType(d.type)) v = Value::number(1, d.decimals);
                else if (d.type == engine::Type::Memo) v = Value::memo(QStringLiteral("A"));
                else if (engine::isTextType(d.type)) v = Value::text(QStringLiteral("A"));
                ASSERT_TRUE(cursor->replace(int(f), v)) << d.name.toStdString();
            }
            cursor->goTop();
        }
        // A layout that qualifies all its names leaves the driving cursor uncreated. The job still
        // has to start from one, so a cursor with a single row is made for it.
        if (!session.cursor(driving)) {
            engine::Cursor *one = session.create(driving, QStringLiteral("rb N(3,0)"));
            ASSERT_NE(one, nullptr);
            ASSERT_TRUE(one->append());
            one->goTop();
            opened << driving;
        }
        const auto report = prepared(session, name.section(QLatin1Char('.'), 0, 0), driving, QStringLiteral("Ispis"));
        ASSERT_TRUE(report);
        QString reason;
        const auto pdf = printtest::renderPdf(*report, session, &reason);
        // EXPECT lets the loop go on to close the cursors and try the next layout, hence the
        // separate test before the PDF is read.
        EXPECT_TRUE(pdf) << reason.toStdString();
        if (pdf) {
            const QString text = printtest::pdfPages(*pdf).at(0);
            // The blank date of the legacy engine, "  .  .", or a zero date, anywhere on the page.
            const QString flat = printtest::flat(text);
            // Flattening drops the blanks, so a date printed as "  .  ." shows up as two dots side
            // by side.
            for (const char *stray : {"..", "1899", "00.00."})
                EXPECT_FALSE(flat.contains(QString::fromLatin1(stray))) << "\"" << stray << "\" on the page: " << text.toStdString();
        }
        // Layouts share aliases, the driving one among them, so the cursors are closed before the
        // next layout creates its own.
        for (const QString &alias : opened) session.close(alias);
    }
}

// Prints two consignments, the first with a long goods text and the second with a short one, and
// checks that the long text is complete and that the second follows it.
TEST_P(EveryLayoutTest, TheBorderoPrintsAGoodsTextOf300CharactersWhole)
{
    useStoredFirm();
    copyLayout(work, QStringLiteral("bordero.rpt"));
    QFile file(kReports + QStringLiteral("/bordero.rpt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Words of every length, numbered so that a lost or doubled line shows.
    QString goods;
    // The number of x's is w % 7, so word 1 is "riječ1x", word 6 ends in six x's and word 7 has
    // none. Lengths vary, and so do the places where lines break.
    for (int w = 1; goods.size() < 300; ++w) goods += QStringLiteral("riječ%1%2 ").arg(w).arg(QString(w % 7, QLatin1Char('x')));
    // The text is cut to 299 characters and closed with "!", 300 in total. The mark shows where
    // the text ends when the position of POS2 is compared below.
    goods = goods.left(299) + QLatin1Char('!');
    ASSERT_EQ(goods.size(), 300);
    const std::vector<Fields> cursors = cursorsOf(QString::fromUtf8(file.readAll()), QStringLiteral("pojpos_z"));
    for (const Fields &c : cursors) {
        engine::Cursor *cursor = session.create(c.alias, c.defs);
        ASSERT_NE(cursor, nullptr);
        // The driving cursor gets two rows, so that something follows the long text; the others
        // need one.
        for (int row = 0; row < (c.alias == QLatin1String("pojpos_z") ? 2 : 1); ++row) {
            ASSERT_TRUE(cursor->append());
            for (std::size_t f = 0; f < c.defs.size(); ++f) {
                const engine::FieldDef &d = c.defs[f];
                Value v = d.blank();
                // The two fields the test looks for are matched by name before the type is
                // considered: the goods text, and an identifier that prints as POS1 or POS2. Other
                // texts stay blank.
                if (d.name.compare(QLatin1String("opirobe"), Qt::CaseInsensitive) == 0) v = Value::memo(row == 0 ? goods : QStringLiteral("Kratko"));
                else if (d.name.compare(QLatin1String("id_pojpos"), Qt::CaseInsensitive) == 0) v = Value::text(QStringLiteral("POS%1").arg(row + 1));
                else if (d.type == engine::Type::Integer) v = Value::integer(1);
                else if (engine::isNumericType(d.type)) v = Value::number(1, d.decimals);
                else if (d.type == engine::Type::Date) v = Value::date(QDate());
                ASSERT_TRUE(cursor->replace(int(f), v)) << d.name.toStdString();
            }
        }
        // Appending leaves the cursor on its last row, so it is moved back to the first before
        // printing.
        cursor->goTop();
    }
    const auto report = prepared(session, QStringLiteral("bordero"), QStringLiteral("pojpos_z"), QStringLiteral("Bordero"));
    ASSERT_TRUE(report);
    QString reason;
    const auto pdf = printtest::renderPdf(*report, session, &reason);
    ASSERT_TRUE(pdf) << reason.toStdString();
    QString all;
    // The pages are joined because a growing text may push the second consignment onto another
    // page.
    for (const QString &page : printtest::pdfPages(*pdf)) all += page;
    const QString flat = printtest::flat(all);
    EXPECT_TRUE(flat.contains(printtest::flat(goods))) << "the whole goods text: " << all.toStdString();
    // This character is the ellipsis, which would mark a text cut to fit its box.
    EXPECT_FALSE(all.contains(QChar(0x2026))) << "a growing box is never cut";
    // The next consignment's line stands below the whole text, not over it.
    EXPECT_TRUE(flat.indexOf(QStringLiteral("POS2")) > flat.indexOf(QStringLiteral("!"))) << all.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("Kratko")));
    EXPECT_FALSE(flat.contains(QStringLiteral(".."))) << "an empty date prints as nothing: " << all.toStdString();
}

COMPONENT_TEST_ON_BOTH_ENGINES(EveryLayoutTest);

// Two lists and their rates are loaded, the second list is made current, and the page must show
// that list's header with its five rates out of the seven rows.
TEST_F(ListLayoutTest, TheRateListShowsTheCurrentListsHeaderAndExactlyItsRates)
{
    copyLayout(work, QStringLiteral("teclist.rpt"));
    printtest::FirmScope firm(QStringLiteral("Demo Špedicija d.o.o."), QStringLiteral("69583062411"));
    engine::Cursor *lists = printtest::makeCursor(
        session, QStringLiteral("teclist"), QStringLiteral("uq_id I, id_banke C(10), brliste C(10), datum D, cid_val C(3), nid_val C(3)"),
        {{Value::integer(1), Value::text("HNB"), Value::text("111"), Value::date(QDate(2025, 6, 11)), Value::text("HRK"), Value::text("191")},
         {Value::integer(2), Value::text("HNB"), Value::text("112"), Value::date(QDate(2025, 6, 12)), Value::text("HRK"), Value::text("191")}});
    // The columns are list, numeric code, letter code, unit and three rates. Rows of list 1 stand
    // first and last, around the five of list 2, so printing without the filter would show at both
    // ends.
    const char *rates[][7] = {
        {"1", "978", "EUR", "1", "7.52000000", "7.53450000", "7.54900000"},
        {"2", "978", "EUR", "1", "7.51234567", "7.52345678", "7.53456789"},
        {"2", "840", "USD", "1", "6.91000000", "6.93000000", "6.95000000"},
        {"2", "756", "CHF", "1", "7.71000000", "7.73000000", "7.75000000"},
        {"2", "826", "GBP", "1", "8.81000000", "8.83000000", "8.85000000"},
        {"2", "348", "HUF", "100", "1.91000000", "1.93000000", "1.95000000"},
        {"1", "840", "USD", "1", "6.90000000", "6.92000000", "6.94000000"},
    };
    std::vector<std::vector<Value>> rows;
    for (const auto &r : rates)
        rows.push_back({Value::integer(QString::fromLatin1(r[0]).toInt()), Value::text(QString::fromLatin1(r[1])),
                        Value::text(QString::fromLatin1(r[2])), Value::number(QString::fromLatin1(r[3]).toInt(), 0),
                        Value::number(QString::fromLatin1(r[4]).toDouble(), 8), Value::number(QString::fromLatin1(r[5]).toDouble(), 8),
                        Value::number(QString::fromLatin1(r[6]).toDouble(), 8)});
    engine::Cursor *tecaji = printtest::makeCursor(
        session, QStringLiteral("tecaji"),
        QStringLiteral("id_liste I, nid_val C(3), cid_val C(3), jedinica N(3,0), ktecaj N(16,8), stecaj N(16,8), ptecaj N(16,8)"), rows);
    // As the list window keeps it: the rates follow the current list.
    ASSERT_TRUE(tecaji->setFilter(QStringLiteral("id_liste = teclist.uq_id")));
    // The filter reads uq_id from the current row of teclist, so the list is chosen before the
    // rates go to their top. With list 2 current, the first rate is the second row, 7.51234567.
    lists->goTo(2);
    tecaji->goTop();
    const auto report = prepared(session, QStringLiteral("teclist"), QStringLiteral("tecaji"), QString());
    ASSERT_TRUE(report);
    QString reason;
    int pages = 0;
    const auto pdf = printtest::renderPdf(*report, session, &reason, &pages);
    ASSERT_TRUE(pdf) << reason.toStdString();
    ASSERT_EQ(pages, 1);
    const QString text = printtest::flat(printtest::pdfPages(*pdf).at(0));
    // Number 112 and 12.06.2025 belong to list 2; a report that moved teclist back to its first
    // row would print 111 and 11.06.2025.
    EXPECT_TRUE(text.contains(QStringLiteral("Banka:HNBBrojliste:112Datum:12.06.2025Valutaliste:HRK(191)"))) << text.toStdString();
    // Each string is a whole line run together: "EUR97817,51234567…" is EUR, 978, unit 1, then
    // 7,51234567. For HUF the unit is 100, so 348 is followed by 100 and 1,91000000.
    for (const char *line : {"EUR97817,512345677,523456787,53456789", "USD84016,910000006,930000006,95000000",
                             "HUF3481001,910000001,930000001,95000000"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << " in " << text.toStdString();
    // This is the middle EUR rate of list 1, which the filter hides.
    EXPECT_FALSE(text.contains(QStringLiteral("7,53450000"))) << "a rate of another list";
    EXPECT_TRUE(text.contains(QStringLiteral("Brojtečajeva:5"))) << text.toStdString();
    // Nothing is masked here: the date asked for above is the list's own, fixed by the test data.
    printtest::compareWithReference(*pdf, QStringLiteral("teclist"), 1);
}

} // namespace
