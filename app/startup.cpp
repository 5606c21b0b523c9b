#include "exchange/exchangewindows.h"
#include "startup.h"

#include "buildinfo.h"
#include "configcheck.h"
#include "dashboardprogram.h"
#include "fontwarmup.h"
#include "g2bconfig.h"
#include "g2bintake.h"

#include "customs/g2bfactory.h"
#include "loginwindow.h"
#include "mainwindow.h"
#include "odbcaccessdialog.h"
#include "sectorwindow.h"

#include "base/caerrormessage.h"
#include "base/notices.h"
#include "base/querylog.h"
#include "base/sqltext.h"
#include "base/usermessage.h"
#include "codelists/codelists.h"
#include "codelists/valutacomponent.h"
#include "tariff/custtariffcomponent.h"
#include "contracts/contracts.h"
#include "invoicewindows/invoiceformset.h"
#include "shipments/singleconsignmentformset.h"
#include "forms/navigationtoolbar.h"
#include "invoicing/bookwindows.h"
#include "printing/printcommands.h"
#include "printing/printroads.h"
#include "printing/printtablewindows.h"
#include "transit/declfactory.h"
#include "engine/datasession.h"
#include "shell/app.h"
#include "shell/commandregistry.h"
#include "shell/componentlaunch.h"
#include "shell/context.h"
#include "shell/dashboard.h"
#include "shell/db.h"
#include "shell/messagedialog.h"
#include "shell/scripts.h"
#include "shell/shellnoticesink.h"
#include "shell/tarifflocal.h"
#include "shell/waitwindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QSettings>

namespace ncts {

namespace {

constexpr int kStopIcon = 16;
constexpr int kInformationIcon = 64;

/// The start-up that runs now; the command "izlaz()" reaches its shut-down handler.
Startup *running = nullptr;

/// The scripts of the run's database, read by Runscript while the program runs.
std::unique_ptr<shell::ConnectionScriptSource> &runScripts()
{
    static std::unique_ptr<shell::ConnectionScriptSource> source;
    return source;
}

} // namespace

Startup::Startup(QString workingFolder, StartupHooks hooks)
    : workingFolder_(std::move(workingFolder)), hooks_(std::move(hooks))
{
    if (!hooks_.chooseDataSource) hooks_.chooseDataSource = &chooseWithOdbcAccess;
    if (!hooks_.login) hooks_.login = &LoginWindow::login;
    if (!hooks_.eventLoop) hooks_.eventLoop = [] { return QApplication::exec(); };
    if (!hooks_.locateDashboard)
        hooks_.locateDashboard = [this] {
            return QFileDialog::getOpenFileName(window_.get(), QStringLiteral("Gdje je %1?").arg(kDashboardFileName),
                                                workingFolder_, QStringLiteral("%1 (%1)").arg(kDashboardFileName));
        };
}

Startup::~Startup()
{
    checker_.reset();
    shell::setLookupCache(nullptr);
    if (shell::scriptSource() == runScripts().get()) shell::setScriptSource(nullptr);
    runScripts().reset();
    if (shell::oapp().db) shell::oapp().db->DisConnect();
    shell::oapp() = shell::app();
    engine::setRuntimeErrorHandler(previousErrorHandler_);
    base::setFatalEnd(previousFatalEnd_);
    base::setNsqllog(0);
    sink_.reset();
    base::setNoticeSink(previousSink_);
    shell::setDocumentWindowHost({});
    shell::setWorkArea({});
    window_.reset();
    if (running == this) running = nullptr;
}

QString Startup::mainCaption(const QString &ime, const QString &prezime)
{
    return QString::fromUtf8(kProductName) + QStringLiteral(" Verzija: ") + QString::fromUtf8(kProductVersion)
         + QStringLiteral(" Trenutni korisnik: ") + ime.trimmed() + QLatin1Char(' ') + prezime.trimmed();
}

int Startup::fail(const QString &message)
{
    base::messageBox(message, kStopIcon, QStringLiteral("NCTS"));
    return 1;
}

int Startup::run()
{
    running = this;
    previousErrorHandler_ = engine::setRuntimeErrorHandler({});
    engine::setRuntimeErrorHandler(previousErrorHandler_);
    // A failed query cursor ends the program at once, open windows or not: the quit goes
    // through the shut-down handler, which lets it through, before the program ends.
    previousFatalEnd_ = base::setFatalEnd({});
    base::setFatalEnd([this, previous = previousFatalEnd_] {
        fatal_ = true;
        requestQuit();
        if (previous) previous();
        else base::defaultFatalEnd();
    });
    return startUp();
}

int Startup::startUp()
{
    shell::app &oapp = shell::oapp();
    // The fonts are looked up and the dashboard's file is read on workers beside the work up to
    // the main window's first text.
    FontWarmup fonts;
    DashboardReading dashboardFile(workingFolder_);

    // The environment: program-wide formats for the default data session and the main window.
    oapp = shell::app();
    shell::env::applyTo(engine::DataSession::defaultSession());
    window_ = std::make_unique<MainWindow>();
    window_->setShutdownHandler([this] { return izlaz(); });
    // The forms and panels that commands open are document windows of the main window.
    shell::setDocumentWindowHost([main = window_.get()](QWidget *document) { main->addDocumentWindow(document); });
    // The windows of the document and code-list formsets wait hidden in the work area until
    // their formset shows them.
    shell::setWorkArea([main = window_.get()](QWidget *document) -> QWidget * { return main->addDocumentWindow(document, false); });
    // Only the shut-down handler ends the program, not the closing of a dialog.
    QApplication::setQuitOnLastWindowClosed(false);
    if (hooks_.notices) {
        previousSink_ = base::setNoticeSink(hooks_.notices);
    } else {
        sink_ = std::make_unique<shell::ShellNoticeSink>(window_.get());
        previousSink_ = base::setNoticeSink(sink_.get());
    }
    // The main window takes the whole usable screen area.
    window_->showMaximized();

    // The classes the dashboard docks, and the procedures the command texts may call.
    forms::registerNavigationToolbar();
    codelists::registerCodeListWindows();
    shipments::registerShipmentWindows();
    codelists::registerComponentCodeLists();
    tariff::registerTariffComponent();
    contracts::registerContractWindows();
    invoicewindows::registerInvoiceWindows();
    invoicing::registerBookWindows();
    ncts::registerTransitComponents();
    customs::registerG2bComponents();
    shell::CommandRegistry &commands = shell::CommandRegistry::instance();
    shell::registerLaunchCommands(commands, [] { return shell::oapp().Dashboard.data(); });
    printing::registerPrintingCommands(commands);
    printing::registerPrintRoads();
    printing::registerPrintTableWindows();
    exchange::registerExchangeWindows();
    commands.add(QStringLiteral("izlaz"), [](const std::vector<engine::Value> &) { return running && running->requestQuit(); });
    commands.add(QStringLiteral("SqlLog"), [](const std::vector<engine::Value> &) {
        base::SqlLog();
        return true;
    });
    // The SQL log is an installation setting, off unless it is switched on.
    base::setNsqllog(QSettings().value(QStringLiteral("SqlLog/enabled"), false).toBool() ? 1 : 0);

    // The customs G2B client's settings, the workstation, the data source and the database.
    const G2bSettings g2bSettings = G2bSettings::fromSettings();
    oapp.config.g2b = readG2bConfig(g2bSettings);
    reportUnreadableConfiguration(QSettings().fileName(), g2bSettings.configFile, oapp.config.g2b.datapath);
    oapp.readini();
    oapp.ccurrentsectorid.clear();

    QString error;
    const auto offered = shell::offeredDataSources(workingFolder_, &error);
    if (!offered) return fail(base::withDetail(QStringLiteral("Popis izvora podataka nije čitljiv."), error));
    if (const std::optional<int> end = openDataSource(*offered)) return *end;
    engine::Connection &conn = oapp.db->connection();

    // The caches of the run and the stored scripts.
    auto lookup = std::make_shared<shell::dbLookup>();
    if (!lookup->loadData(conn))
        return fail(base::withDetail(QStringLiteral("Konfiguracija pretraživanja nije čitljiva."), lookup->lastError()));
    oapp.singletone.dblookup = lookup;
    shell::setLookupCache(lookup.get());
    auto tariff = std::make_shared<shell::dbLocTables>(workingFolder_);
    if (!tariff->Init(conn)) return fail(tariff->lastError());
    oapp.singletone.dbloctables = tariff;
    runScripts() = std::make_unique<shell::ConnectionScriptSource>(conn);
    shell::setScriptSource(runScripts().get());

    // The login: nobody logged in ends the program.
    oapp.ccurrentuserid.clear();
    hooks_.login(conn, oapp, window_.get());
    if (oapp.ccurrentuserid.trimmed().isEmpty()) {
        izlaz();
        return 0;
    }

    // The session context.
    auto user = std::make_shared<shell::UserAttr>();
    if (!user->Init(conn, oapp.ccurrentuserid)) return fail(user->lastError());
    auto ou = std::make_shared<shell::Poslovnice>();
    if (!ou->Init(conn, user->text(QStringLiteral("posl_id")))) return fail(ou->lastError());
    auto company = std::make_shared<shell::Company>();
    if (!company->Init(conn, QString())) return fail(company->lastError());
    oapp.user = user;
    oapp.ou = ou;
    oapp.company = company;
    oapp.ousrsettings = std::make_shared<shell::USERPROFILE>();
    oapp.ousrsettings->profile_id = oapp.ccurrentuserprofileid;

    // From here on a run-time error shows its report and the program goes on; the shut-down
    // rule stays as it was, so no window with unsaved typing is dropped after an error.
    shell::oenv().dosets();

    window_->setWindowTitle(mainCaption(user->text(QStringLiteral("ime")), user->text(QStringLiteral("prezime"))));

    const DashboardProgram dashboard =
        runDashboardProgram(*window_, workingFolder_, commands, shell::oenv(), hooks_.locateDashboard, &dashboardFile);
    if (!dashboard.ok) {
        fatal_ = true;
        base::showMessage(dashboard.error, true);
        izlaz();
        return 1;
    }
    oapp.Dashboard = dashboard.dashboard;
    // The keyboard goes back to the main window once the dialogs of the start are gone.
    window_->activateWindow();

    // The customs documents: one intake now, then one every minute.
    runG2bIntake();
    checker_ = std::make_unique<G2bChecker>();
    checker_->setEnabled(true);

    int code = 0;
    if (oapp.lCanGoOn) {
        try {
            code = hooks_.eventLoop();
            if (quitAtOnce_) return code;
            if (oapp.Dashboard) oapp.Dashboard->removePanel();
        } catch (...) {
            // A failure that escapes the event loop ends it; the steps after the loop follow.
        }
    }
    if (quitAtOnce_) return code;

    // After the loop: the checker stops before the last intake pass.
    checker_->setEnabled(false);
    checker_.reset();
    runG2bIntake();
    return code;
}

std::optional<int> Startup::openDataSource(const std::vector<shell::DataSourceRow> &offered)
{
    shell::app &oapp = shell::oapp();
    for (;;) {
        const auto choice = hooks_.chooseDataSource(offered, window_.get());
        if (offered.empty()) return fail(QStringLiteral("Popis izvora podataka je prazan (%1).").arg(shell::sectorDataFileName()));
        if (!choice) {
            base::messageBox(QStringLiteral("Nije odabran izvor podataka."), kInformationIcon, QStringLiteral("NCTS"));
            return 0;
        }
        oapp.ccurentdatadriver = choice->drajver.trimmed();
        auto session = std::make_shared<shell::db>(oapp.ccurentdatadriver, choice->opis, workingFolder_);
        if (session->Connect()) {
            oapp.db = std::move(session);
            return std::nullopt;
        }
        // The user is told why and may choose another row, or the same once it is mended.
        base::messageBox(session->lastError(), kStopIcon, QStringLiteral("NCTS"));
    }
}

bool Startup::izlaz()
{
    if (!fatal_ && window_ && window_->openWindowCount() > 1) {
        shell::dialog(QStringLiteral("Prije izlaska iz aplikacije morate zatvoriti sve prozore !"));
        return false;
    }
    quitAtOnce_ = true;
    QCoreApplication::exit(fatal_ ? 1 : 0);
    return true;
}

bool Startup::requestQuit()
{
    if (!izlaz()) return false;
    if (window_) window_->hide();
    return true;
}

} // namespace ncts
