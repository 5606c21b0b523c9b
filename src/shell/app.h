#pragma once

#include "engine/datasession.h"
#include "engine/runtimeerror.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace shell {

class Company;
class Dashboard;
class Poslovnice;
class USERPROFILE;
class UserAttr;
class db;
class dbLocTables;
class dbLookup;

/// Settings of the customs G2B client (`oapp.config.g2b`).
struct G2bConfig {
    QString TraderAppId; ///< identity written into every B2G envelope
    QString datapath;    ///< the G2B documents folder, ending in a separator
    /// Scheme and host of the NCTS messages' namespaces (setting "G2B/namespaceBase"); no default.
    QString namespaceBase;
    /// Scheme and host of the B2G envelope's namespace (setting "G2B/b2gNamespaceBase"); no default.
    QString b2gNamespaceBase;
};

/// `oapp.config`: the settings read at start.
struct AppConfig {
    G2bConfig g2b;
};

/// `oapp.singletone`: the caches shared by the whole run.
struct Singletone {
    std::shared_ptr<dbLookup> dblookup;       ///< the lookup configuration
    std::shared_ptr<dbLocTables> dbloctables; ///< the local copy of the customs tariff
};

/// The application object (`oapp`): the session context that every subsystem reads: who is
/// logged in on which workstation, the chosen data source and database session, the record
/// objects of the session and the dashboard.
class app {
public:
    QString cpermlevel;            ///< permission level; stays empty
    QString ccurrentusername;      ///< first and last name of the logged-in user
    QString ccurrentuserid;        ///< oper_id of the logged-in user, untrimmed; empty: nobody
    QString ccurrentusergroupid;   ///< the logged-in user's group
    QString clocalmachineid;       ///< the workstation name; owner of per-workstation settings
    QString ccurrentuserprofileid; ///< the logged-in user's profile id
    QString ccurrentsectorid;      ///< emptied at start, not read
    bool lCanGoOn = true;          ///< the event loop runs only while true

    AppConfig config;
    QString ccurentdatadriver; ///< the chosen data-source text
    std::shared_ptr<shell::db> db; ///< the database session
    Singletone singletone;
    std::shared_ptr<UserAttr> user;
    std::shared_ptr<Poslovnice> ou;
    std::shared_ptr<Company> company;
    std::shared_ptr<USERPROFILE> ousrsettings; ///< the user-profile settings store
    QPointer<shell::Dashboard> Dashboard;      ///< owned by the main window

    /// The workstation's network name "machine#user": the setting "Workstation/networkName"
    /// when it is set, else the host name, "#" and the login user.
    static QString networkName();
    /// Sets clocalmachineid and ccurrentuserid from the network name (and empties
    /// ccurrentusername): the trimmed parts before and after the first "#"; without "#" the
    /// workstation is "LOCAL" and the user id stays empty.
    void readini();
    void readini(const QString &networkName);
};

/// The environment keeper (`oenv`): the program-wide settings and the usable screen area.
class env {
public:
    /// The usable area of the main window, set by the dashboard; windows keep inside it.
    int nuileft = 0;
    int nuitop = 0;
    int nuiwidth = 0;
    int nuiheight = 0;

    /// The program-wide settings: decimal point ",", thousands separator ".", dates
    /// dd.mm.yyyy with four-digit years, deleted rows hidden, text "=" a prefix test unless
    /// exact equality is asked for, tables used shared.
    static engine::SessionSettings programSettings();
    /// Gives a data session the program-wide settings.
    static void applyTo(engine::DataSession &session);
    /// Applied once after the login: makes `olib().usererror` the report of run-time errors and
    /// gives the default data session the program-wide settings.
    void dosets();
};

/// The report text of a run-time error, with Croatian captions: a first line saying that the
/// program goes on, then "Operacija:" (the failing operation, else the innermost one of the
/// chain), "Objekt:", "Redak:", "Poruka:", "Detalj:", "Broj greške:" (each only when known) and
/// "Tijek poziva:" with the chain of operations, outermost first, one numbered line each.
QString usererrorText(const engine::RuntimeError &error);

/// The run-time error reporter (`olib`).
class lib {
public:
    /// Shows a report text and returns when the user closed it.
    using Presenter = std::function<void(const QString &text)>;

    /// Shows the report of a run-time error and returns true: execution goes on with the
    /// statement after the failing one.
    bool usererror(const engine::RuntimeError &error);
    /// Replaces the way the report is shown (the default is the modal report window); an empty
    /// presenter restores the default.
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

private:
    Presenter presenter_;
};

/// The run's application object, environment keeper and error reporter.
app &oapp();
env &oenv();
lib &olib();

} // namespace shell
