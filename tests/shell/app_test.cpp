/*
 * Checks the shell's start-up object, its program-wide settings and its error reporter. The tests
 * feed network names to readini, apply the settings to a session and compare whole report texts.
 * The last two follow an error further: one through the report window opened by usererror, the
 * other from engine::reportRuntimeError through the handler that dosets installs to the presenter.
 * That last test changes process-wide state, so it puts the former handler back and empties the
 * presenter.
 */
#include "shell/app.h"
#include "shell/errorreportwindow.h"

#include "engine/runtimeerror.h"

#include "testsupport.h"

#include <QClipboard>
#include <QLayout>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSysInfo>

#include <memory>

namespace {

TEST(AppObject, WorkstationAndUserComeFromTheNetworkName)
{
    // The name splits at its first '#', and both halves are trimmed: "PC-12#ana#x" gives machine
    // "PC-12" and user "ana#x". Without a '#' the machine is "LOCAL" and the user is empty, while
    // a lone "#" leaves both empty.
    const struct {
        QString name;
        QString machine;
        QString user;
    } cases[] = {
        {QStringLiteral(" PC-12 # ivo "), QStringLiteral("PC-12"), QStringLiteral("ivo")},
        {QStringLiteral("PC-12#ana#x"), QStringLiteral("PC-12"), QStringLiteral("ana#x")},
        {QStringLiteral("PC-12"), QStringLiteral("LOCAL"), QString()},
        {QStringLiteral("#"), QString(), QString()},
    };
    for (const auto &c : cases) {
        shell::app a;
        // Old values are planted first, so the test sees readini overwrite the user id and clear
        // the user name rather than leave them untouched.
        a.ccurrentusername = QStringLiteral("Ivo Ivić");
        a.ccurrentuserid = QStringLiteral("old");
        a.readini(c.name);
        EXPECT_EQ(a.clocalmachineid, c.machine) << c.name.toStdString();
        EXPECT_EQ(a.ccurrentuserid, c.user) << c.name.toStdString();
        EXPECT_TRUE(a.ccurrentusername.isEmpty());
    }
    shell::app a;
    EXPECT_TRUE(a.lCanGoOn);
    // Called without a name, readini finds one itself, and the part before the separator must be
    // the host name.
    a.readini();
    EXPECT_EQ(a.clocalmachineid, QSysInfo::machineHostName()) << "the host name stands before the user";
}

TEST(Environment, ProgramWideSettingsAreGivenToADataSession)
{
    engine::DataSession session;
    // Each setting starts at a value different from the one expected below, so a setting that
    // applyTo skipped would show up.
    session.settings().decimalPoint = QLatin1Char('.');
    session.settings().thousandsSeparator = QLatin1Char(',');
    session.settings().dateFormat = QStringLiteral("MM/dd/yy");
    session.settings().deletedHidden = false;
    session.settings().exact = engine::Exactness::On;
    session.settings().exclusiveUse = true;
    shell::env::applyTo(session);
    const engine::SessionSettings &s = session.settings();
    EXPECT_EQ(s.decimalPoint, QLatin1Char(','));
    EXPECT_EQ(s.thousandsSeparator, QLatin1Char('.'));
    EXPECT_EQ(s.dateFormat, QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(s.deletedHidden);
    EXPECT_EQ(s.exact, engine::Exactness::Off);
    EXPECT_FALSE(s.exclusiveUse);
    const shell::env e;
    EXPECT_EQ(QList<int>({e.nuileft, e.nuitop, e.nuiwidth, e.nuiheight}), QList<int>({0, 0, 0, 0}));
}

// Fills the fields behind the report's lines. The message does not begin with a number, so the
// report made from it has no "Broj greške" line.
engine::RuntimeError sampleError()
{
    engine::RuntimeError e(QStringLiteral("Greška u skripti \"PART;UNOS;BEFORESAVE\" (redak 3)"));
    e.operation = QStringLiteral("Izvođenje spremljene skripte");
    e.object = QStringLiteral("skripta \"PART;UNOS;BEFORESAVE\"");
    e.detail = QStringLiteral("TypeError: Cannot read property 'x' of undefined");
    e.line = 3;
    e.chain = {QStringLiteral("Prozor \"Partneri\": zadatak SAVE"), QStringLiteral("Skripta \"PART;UNOS;BEFORESAVE\"")};
    return e;
}

TEST(ErrorReporter, TheReportSaysWhatFailedWhereWhyAndThroughWhichOperations)
{
    EXPECT_EQ(shell::usererrorText(sampleError()),
              QStringLiteral("Dogodila se greška u radu programa. Program radi dalje.\n"
                             "\n"
                             "Operacija:    Izvođenje spremljene skripte\n"
                             "Objekt:       skripta \"PART;UNOS;BEFORESAVE\"\n"
                             "Redak:        3\n"
                             "Poruka:       Greška u skripti \"PART;UNOS;BEFORESAVE\" (redak 3)\n"
                             "Detalj:       TypeError: Cannot read property 'x' of undefined\n"
                             "Tijek poziva:\n"
                             "  1. Prozor \"Partneri\": zadatak SAVE\n"
                             "  2. Skripta \"PART;UNOS;BEFORESAVE\""));
    // A bare message: the innermost operation stands for the failing one, and the number the
    // message begins with is the error number.
    engine::RuntimeError bare(QStringLiteral("9000: Must Pass a Tag Name when calling ISTAG()"));
    // Object, line and detail stay unset, and the report leaves their lines out instead of
    // printing them empty.
    bare.chain = {QStringLiteral("Naredba provjera()")};
    EXPECT_EQ(shell::usererrorText(bare),
              QStringLiteral("Dogodila se greška u radu programa. Program radi dalje.\n"
                             "\n"
                             "Operacija:    Naredba provjera()\n"
                             "Poruka:       9000: Must Pass a Tag Name when calling ISTAG()\n"
                             "Broj greške:  9000\n"
                             "Tijek poziva:\n"
                             "  1. Naredba provjera()"));
    EXPECT_TRUE(shell::usererrorText(engine::RuntimeError("x")).endsWith("Tijek poziva:\n  (nije poznat)"));
}

TEST(ErrorReporter, TheWindowShowsTheReportCopiesItAndExecutionGoesOn)
{
    const engine::RuntimeError e = sampleError();
    QString shown, title, copied;
    QRect box, grownBox;
    // The window is driven from a callback set up before usererror is called, and what it sees is
    // copied into locals for the checks made afterwards.
    whenShown<shell::ErrorReportWindow>([&](shell::ErrorReportWindow *w) {
        shown = w->textBox()->toPlainText();
        title = w->windowTitle();
        box = w->textBox()->geometry();
        w->resize(w->width() + 100, w->height() + 50);
        // Activating the layout applies the new size at once; otherwise the geometry read next
        // could still be the old one.
        w->layout()->activate();
        grownBox = w->textBox()->geometry();
        // Emptied first so that older clipboard text cannot pass for the copy.
        QApplication::clipboard()->clear();
        w->copyButton()->click();
        copied = QApplication::clipboard()->text();
        w->closeButton()->click();
    });
    EXPECT_TRUE(shell::olib().usererror(e));
    EXPECT_EQ(shown, shell::usererrorText(e));
    EXPECT_EQ(title, QStringLiteral("Greška u radu programa"));
    EXPECT_EQ(copied, shown) << "Kopiraj puts the whole report on the clipboard";
    EXPECT_EQ(grownBox.size(), box.size() + QSize(100, 50)) << "the text box follows the window";
}

TEST(ErrorReporter, AfterDosetsEngineRuntimeErrorsReachTheReportWithTheirChain)
{
    QStringList reports;
    shell::olib().setPresenter([&](const QString &text) { reports << text; });
    // The handler is emptied and exactness turned On so that the reports and the Off setting
    // checked below must come from dosets.
    const engine::RuntimeErrorHandler previous = engine::setRuntimeErrorHandler({});
    engine::DataSession::defaultSession().settings().exact = engine::Exactness::On;

    shell::oenv().dosets();
    {
        // The outer scope is held by pointer so that it can end before the inner one. Ending out
        // of order must remove only its own entry: the report then lists the PRINT task as number
        // 1, with nothing before it.
        auto outer = std::make_unique<engine::OperationScope>(QStringLiteral("Naredba ispis()"));
        const engine::OperationScope inner(QStringLiteral("Prozor \"Valute\": zadatak PRINT"));
        outer.reset(); // a task may outlive the command that started it
        engine::reportRuntimeError(QStringLiteral("9000: Must Pass a Tag Name when calling ISTAG()"));
    }
    engine::reportRuntimeError(QStringLiteral("bez ičega"));

    // Restored ahead of the ASSERT, which leaves the test on failure, and because the presenter
    // holds a reference to the local reports.
    engine::setRuntimeErrorHandler(previous);
    shell::olib().setPresenter({});
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("\nPoruka:       9000: Must Pass a Tag Name when calling ISTAG()\n")));
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("Tijek poziva:\n  1. Prozor \"Valute\": zadatak PRINT"))) << reports[0].toStdString();
    EXPECT_TRUE(reports[1].endsWith(QStringLiteral("(nije poznat)"))) << "scopes that ended leave no trace";
    EXPECT_EQ(engine::DataSession::defaultSession().settings().exact, engine::Exactness::Off);
}

} // namespace
