#include "shell/app.h"
#include "shell/errorreportwindow.h"

#include "engine/runtimeerror.h"

#include "testsupport.h"

#include <QLayout>
#include <QPlainTextEdit>
#include <QSysInfo>

namespace {

TEST(AppObject, WorkstationAndUserComeFromTheNetworkName)
{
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
        a.ccurrentusername = QStringLiteral("Ivo Ivić");
        a.ccurrentuserid = QStringLiteral("old");
        a.readini(c.name);
        EXPECT_EQ(a.clocalmachineid, c.machine) << c.name.toStdString();
        EXPECT_EQ(a.ccurrentuserid, c.user) << c.name.toStdString();
        EXPECT_TRUE(a.ccurrentusername.isEmpty());
    }
    shell::app a;
    EXPECT_TRUE(a.lCanGoOn);
    a.readini();
    EXPECT_EQ(a.clocalmachineid, QSysInfo::machineHostName()) << "the host name stands before the user";
}

TEST(Environment, ProgramWideSettingsAreGivenToADataSession)
{
    engine::DataSession session;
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

shell::ErrorReport sampleError()
{
    shell::ErrorReport e;
    e.line = 42;
    e.program = QStringLiteral("frmpartner.cmdsave.click");
    e.statement = QStringLiteral("x = 1 / 0");
    e.message = QStringLiteral("Dijeljenje nulom.");
    e.number = 1307;
    e.callStack = {{QStringLiteral("it.prg"), QStringLiteral("it"), QStringLiteral("it.prg"), 12, QStringLiteral("READ EVENTS")},
                   {QStringLiteral("frmpartner.sct"), QStringLiteral("frmpartner.cmdsave.click"), QStringLiteral("frmpartner.sct"),
                    42, QStringLiteral("x = 1 / 0")}};
    return e;
}

TEST(ErrorReporter, ReportAndCallStackTexts)
{
    const shell::ErrorReport e = sampleError();
    EXPECT_EQ(shell::usererrorText(e), QStringLiteral("This system needs improvement\r"
                                                      " in line         42\r"
                                                      " of frmpartner.cmdsave.click\r"
                                                      " that said x = 1 / 0\r"
                                                      " because Dijeljenje nulom.\r"
                                                      " and the secret code is       1307"));
    EXPECT_EQ(shell::callStackText(e), QStringLiteral("  1=>   =>1 1\r   =>2 it.prg\r   =>3 it\r   =>4 it.prg\r   =>5 12\r"
                                                      "   =>6 READ EVENTS\r"
                                                      "  2=>   =>1 2\r   =>2 frmpartner.sct\r   =>3 frmpartner.cmdsave.click\r"
                                                      "   =>4 frmpartner.sct\r   =>5 42\r   =>6 x = 1 / 0\r"));
    EXPECT_EQ(shell::errorReportFromMessage(QStringLiteral("9000: Must Pass a Tag Name")).number, 9000);
    EXPECT_EQ(shell::errorReportFromMessage(QStringLiteral("no number here")).number, 0);
}

TEST(ErrorReporter, TheWindowShowsTheReportAndExecutionGoesOn)
{
    const shell::ErrorReport e = sampleError();
    QString shown;
    QSize size;
    QRect box;
    QRect grownBox;
    whenShown<shell::ErrorReportWindow>([&](shell::ErrorReportWindow *w) {
        shown = w->textBox()->toPlainText();
        size = w->size();
        box = w->textBox()->geometry();
        w->resize(300, 400);
        w->layout()->activate();
        grownBox = w->textBox()->geometry();
        w->accept();
    });
    EXPECT_TRUE(shell::olib().usererror(e));
    QString expected = shell::usererrorText(e) + QLatin1Char('\r') + shell::callStackText(e);
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(size, QSize(120, 320));
    EXPECT_EQ(box, QRect(5, 5, 110, 310));
    EXPECT_EQ(grownBox, QRect(5, 5, 290, 390));
}

TEST(ErrorReporter, AfterDosetsEngineRuntimeErrorsReachTheReport)
{
    QStringList reports;
    shell::olib().setPresenter([&](const QString &text) { reports << text; });
    const engine::RuntimeErrorHandler previous = engine::setRuntimeErrorHandler({});
    engine::DataSession::defaultSession().settings().exact = engine::Exactness::On;

    shell::oenv().dosets();
    engine::reportRuntimeError(QStringLiteral("9000: Must Pass a Tag Name when calling ISTAG()"));

    engine::setRuntimeErrorHandler(previous);
    shell::olib().setPresenter({});
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("\r because 9000: Must Pass a Tag Name when calling ISTAG()\r")));
    EXPECT_TRUE(reports[0].contains(QStringLiteral(" and the secret code is       9000")));
    EXPECT_EQ(engine::DataSession::defaultSession().settings().exact, engine::Exactness::Off);
}

} // namespace
