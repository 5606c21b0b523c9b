#pragma once

#include "shell/sectordata.h"

#include "engine/runtimeerror.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace base {
class NoticeSink;
}

namespace engine {
class Connection;
}

namespace shell {
class ShellNoticeSink;
class app;
} // namespace shell

namespace ncts {

class G2bChecker;
class MainWindow;

/// The interactive steps of the start-up, replaceable where no user sits at the screen.
struct StartupHooks {
    /// Offers the data sources and returns the chosen one (nullopt: none). Default: the
    /// chooser window.
    std::function<std::optional<shell::DataSourceRow>(const std::vector<shell::DataSourceRow> &, QWidget *mainWindow)>
        chooseDataSource;
    /// Logs a user in; the outcome is the application's `ccurrentuserid`. Default: the login
    /// dialog.
    std::function<void(engine::Connection &, shell::app &, QWidget *mainWindow)> login;
    /// Runs the event loop and returns its exit code. Default: QApplication::exec().
    std::function<int()> eventLoop;
    /// Asked where "dashboard.xml" is when it is not found; an empty answer: nowhere. Default:
    /// a file-open dialog.
    std::function<QString()> locateDashboard;
    /// Receives the notices instead of the shell's message window and message boxes.
    base::NoticeSink *notices = nullptr;
};

/// The main program: environment, data-source choice, database session, login, session
/// context, dashboard, the customs documents' intake and its 60-second checker, the event loop
/// and the shut-down rule. One instance runs at a time; it gives the application object back
/// empty when it ends.
class Startup {
public:
    explicit Startup(QString workingFolder, StartupHooks hooks = {});
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    /// Runs the program to its end and returns the exit code: 0 for a normal end (also a
    /// chooser closed without a choice and a login given up), 1 when the program could not go
    /// on or a fatal error (a failed query cursor, a dashboard that cannot be built) ended it.
    int run();

    /// The shut-down handler `izlaz`, asked by every request to quit: with more than one window
    /// open it says "Prije izlaska iz aplikacije morate zatvoriti sve prozore !" and refuses
    /// (false), also after a reported run-time error; otherwise, and on the fatal roads, it ends
    /// the event loop at once, so that nothing after the loop runs, and answers true.
    bool izlaz();
    /// A quit the program issues (the command "izlaz()"): the same as closing the main window.
    bool requestQuit();

    MainWindow *mainWindow() const { return window_.get(); }
    /// The intake checker while the event loop runs, else nullptr.
    G2bChecker *checker() const { return checker_.get(); }
    /// Whether a fatal error ends the program (the shut-down rule no longer holds).
    bool fatalError() const { return fatal_; }
    /// The main window's caption after the login.
    static QString mainCaption(const QString &ime, const QString &prezime);

private:
    int startUp();
    int fail(const QString &message);
    /// The data-source chooser and the database session: offers the list until a row's
    /// database opens (nullopt). A row that cannot be opened is said and the chooser comes
    /// again; no choice ends the program with "Nije odabran izvor podataka." (0), an empty
    /// list with "Popis izvora podataka je prazan (sectordata.xml)." (1): the exit code.
    std::optional<int> openDataSource(const std::vector<shell::DataSourceRow> &offered);
    bool attachContext();

    QString workingFolder_;
    StartupHooks hooks_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<shell::ShellNoticeSink> sink_;
    base::NoticeSink *previousSink_ = nullptr;
    engine::RuntimeErrorHandler previousErrorHandler_;
    std::function<void()> previousFatalEnd_;
    std::unique_ptr<G2bChecker> checker_;
    bool fatal_ = false;
    bool quitAtOnce_ = false;
};

} // namespace ncts
