/*
 * Opens, prepares and closes the program's database session, which is either a native database
 * file or an ODBC source. The constructor only classifies the data source text. Connect then opens
 * it through connectNative or connectOdbc, brings the schema up to date in prepareDatabase and,
 * last of all, publishes the connection in the application settings. Failed steps go through
 * refuse, which records the message and closes the connection. ODBC credentials come from the
 * caller or from the installation's settings, where the password is kept sealed.
 */
#include "db.h"

#include "odbcsecret.h"

#include "base/appset.h"
#include "base/notices.h"
#include "base/secrets.h"
#include "base/sqltext.h"
#include "base/usermessage.h"
#include "engine/schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace shell {

namespace {

const QString kUserPlaceholder = QStringLiteral("<<cUID>>");
/// Type bits of a notice box: the information icon, one button.
constexpr int kInformationIcon = 64;
/// The exclamation icon, one button.
constexpr int kExclamationIcon = 48;
const QString kPasswordPlaceholder = QStringLiteral("<<cPWD>>");

/// A value as one item of an ODBC connection text.
QString odbcValue(const QString &value)
{
    // A semicolon would end the item and braces delimit a quoted value, so such texts, and those
    // with outer blanks, are put in braces with each closing brace doubled. Example: `a;b}`
    // becomes `{a;b}}}`.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{'))
                       && !value.contains(QLatin1Char('}')) && value.trimmed() == value;
    if (plain) return value;
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

/// A message with every appearance of the password hidden (a password so short that hiding it
/// would garble the text says nothing on its own).
QString withoutPassword(QString text, const QString &password)
{
    text = ::engine::redactConnectionText(text);
    // Catches the password where redactConnectionText left it standing. One of three characters is
    // not replaced, one of four is.
    if (password.size() >= 4) text.replace(password, QStringLiteral("***"));
    return text;
}

} // namespace

// Expects at least one twin; an empty list would give only the heading and the closing line. The
// keys are joined into one phrase: 12 alone gives "zapis 12", 12 and 15 give "zapisi 12, 15".
// Blank codes get their own wording, as there is no code to quote.
QString codeTwinsNotice(const QString &caption, const std::vector<::engine::CodeTwin> &twins)
{
    QStringList lines;
    lines << QStringLiteral("U bazi podataka \"%1\" šifre ovih šifarnika nisu jedinstvene, pa njihove tablice još nemaju "
                            "jedinstveni indeks:")
                 .arg(caption);
    for (const ::engine::CodeTwin &t : twins) {
        const QString rows = (t.keys.size() == 1 ? QStringLiteral("zapis ") : QStringLiteral("zapisi ")) + t.keys.join(QStringLiteral(", "));
        if (t.code.isEmpty())
            lines << QStringLiteral("- %1.%2: prazna šifra (%3)").arg(t.table, t.field, rows);
        else
            lines << QStringLiteral("- %1.%2: šifra \"%3\" više puta (%4)").arg(t.table, t.field, t.code, rows);
    }
    lines << QStringLiteral("Ispravite ili obrišite te zapise; poruka se ponavlja pri svakom pokretanju dok se ne isprave.");
    return lines.join(QLatin1Char('\n'));
}

// Decides the kind of the whole session: the constructor takes a text without "DRIVER=" as the
// name of a database file.
bool isOdbcDataSource(const QString &dataSource)
{
    return dataSource.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive);
}

std::optional<OdbcCredentials> readOdbcCredentials(QSettings &settings, QString *error)
{
    OdbcCredentials c;
    c.user = settings.value(QStringLiteral("ODBC/user")).toString();
    const auto password = base::openSecret(settings.value(QStringLiteral("ODBC/password")).toString(), error);
    // A password that cannot be opened fails the whole read; the user name is not returned alone.
    if (!password) return std::nullopt;
    c.password = *password;
    return c;
}

bool storeOdbcCredentials(QSettings &settings, const OdbcCredentials &credentials, QString *error)
{
    // Sealing comes before the first setValue, so when it fails the stored user and password stay
    // as they were.
    const auto sealed = base::sealSecret(credentials.password, error);
    if (!sealed) return false;
    settings.setValue(QStringLiteral("ODBC/user"), credentials.user);
    settings.setValue(QStringLiteral("ODBC/password"), *sealed);
    return syncSettingsPrivately(settings, error);
}

// Example: "UID=<<cUID>>;PWD=<<cPWD>>" with user u1 and password p;1 gives "UID=u1;PWD={p;1}". A
// text without placeholders comes back unchanged.
QString mergeOdbcCredentials(const QString &dataSource, const OdbcCredentials &credentials)
{
    QString text = dataSource;
    text.replace(kUserPlaceholder, odbcValue(credentials.user));
    text.replace(kPasswordPlaceholder, odbcValue(credentials.password));
    return text;
}

QString findSchemaFolder(const QString &workingFolder)
{
    // A default-constructed QSettings finds its store by the organization name, so the setting is
    // read only when one is set. A configured folder is returned without checking that it exists;
    // the candidates below are checked.
    if (!QCoreApplication::organizationName().isEmpty()) {
        const QString configured = QSettings().value(QStringLiteral("Database/schemaFolder")).toString();
        if (!configured.isEmpty()) return configured;
    }
    const QString exe = QCoreApplication::applicationDirPath();
    QStringList candidates{QDir(workingFolder).filePath(QStringLiteral("data/schema"))};
    // With an empty program path, QDir would stand for the current directory, so these candidates
    // are left out.
    if (!exe.isEmpty())
        candidates << QDir(exe).filePath(QStringLiteral("data/schema")) << QDir(exe).filePath(QStringLiteral("../data/schema"))
                   << QDir(exe).filePath(QStringLiteral("../../data/schema")) // the source tree above build/app
                   << QDir(exe).filePath(QStringLiteral("../share/ncts/data/schema"));
    // The order of the list is the priority: the working folder comes before the places around the
    // program.
    for (const QString &c : candidates)
        if (QFileInfo(c).isDir()) return QDir(c).absolutePath();
    return QString();
}

db::db(const QString &dataSource, const QString &dataSourceCaption, const QString &workingFolder)
    : caption(dataSourceCaption.trimmed()), dataSource_(dataSource.trimmed()), workingFolder_(workingFolder)
{
    if (isOdbcDataSource(dataSource_)) {
        // `datasource` stays empty for now; connectOdbc fills it with the redacted text once the
        // connection is open.
        engine = kOdbc;
        datasourcetype = kOdbc;
        return;
    }
    engine = kNative;
    datasourcetype = kNative;
    // A relative name is resolved against the working folder, an absolute one stands. Example:
    // "data/main.db" in "/srv/app" gives the path "/srv/app/data/" and the name "main.db".
    const QFileInfo file(QDir(workingFolder_), dataSource_);
    dbcpath = file.absolutePath() + QLatin1Char('/');
    dbcname = file.fileName();
    datasource = dbcpath + dbcname;
}

// Returns false in every case, so a failing step can simply return its result. Callers build the
// reason from conn_.lastError() as the argument, which is therefore read before the connection is
// closed here.
bool db::refuse(const QString &reason)
{
    lastError_ = reason;
    conn_.close();
    connected = false;
    return false;
}

bool db::Connect()
{
    lastError_.clear();
    connected = false;
    const bool ok = engine == kOdbc ? connectOdbc() : connectNative();
    if (!ok) return false;
    // The shared settings are filled only after this succeeds, so a failed Connect never points
    // them at a closed connection.
    if (!prepareDatabase()) return false;
    // The connection settings of the query cursors name the same, one connection.
    base::AppSettings &settings = base::appset();
    settings.nconectiontype = engine == kOdbc ? 2 : 1;
    settings.cdatasource = datasource;
    settings.cprogramname = QStringLiteral("Ryx");
    settings.cconnectionstring = connectionstring;
    // This is the address of a member, so the object must stay in place while the settings refer
    // to it; DisConnect checks for this same address.
    settings.connection = &conn_;
    connected = true;
    return true;
}

bool db::connectNative()
{
    const QString path = dbcpath + dbcname;
    // A missing file is refused before any attempt to open it, with a message that names the path.
    if (dbcname.isEmpty() || !QFileInfo(path).isFile())
        return refuse(QStringLiteral("Baza podataka \"%1\" ne postoji: %2").arg(caption, path));
    if (!conn_.openNative(path))
        return refuse(base::withDetail(QStringLiteral("Bazu podataka \"%1\" nije moguće otvoriti.").arg(caption), conn_.lastError()));
    datasourcetype = kNative;
    return true;
}

bool db::connectOdbc()
{
    OdbcCredentials credentials;
    // The installation's settings serve the chosen data source; credentials the caller gave
    // bypass them.
    std::unique_ptr<QSettings> installation;
    // With the caller's credentials `installation` stays null, which also skips the sealing step
    // and the later notice about a clear password.
    if (credentials_) {
        credentials = *credentials_;
    } else {
        QString why;
        installation = std::make_unique<QSettings>(QStringLiteral("Ryx"), QCoreApplication::applicationName());
        QSettings &settings = *installation;
        // A password written in clear into the settings is sealed before it is used.
        if (!sealClearOdbcPassword(settings, &why))
            return refuse(base::withDetail(QStringLiteral("Lozinku za bazu podataka \"%1\" nije moguće zaštićeno spremiti.")
                                               .arg(caption),
                                           why));
        const auto stored = readOdbcCredentials(settings, &why);
        if (!stored)
            return refuse(base::withDetail(QStringLiteral("Pristupni podaci za bazu podataka \"%1\" nisu čitljivi.").arg(caption), why));
        credentials = *stored;
    }
    const QString text = mergeOdbcCredentials(dataSource_, credentials);
    // Only this redacted text is kept in the members and later in the settings; the full text with
    // the password stays local to this function.
    const QString shown = ::engine::redactConnectionText(text);
    if (!conn_.openOdbc(text)) {
        // The driver's message may repeat the password, so it is cleaned before it becomes part of
        // lastError_.
        const QString why = withoutPassword(conn_.lastError(), credentials.password);
        return refuse(base::withDetail(QStringLiteral("Spajanje na bazu podataka \"%1\" nije uspjelo.").arg(caption), why));
    }
    // Asked only after the connection has opened, so a failed attempt shows its error alone.
    if (installation)
        if (const QString notice = clearPasswordNotice(*installation, caption, dataSource_); !notice.isEmpty())
            base::messageBox(notice, kInformationIcon, QStringLiteral("NCTS"));
    datasource = shown;
    driver = shown;
    connectionstring = shown;
    datasourcetype = kOdbc;
    return true;
}

bool db::prepareDatabase()
{
    const auto dialect = conn_.dialect();
    // Other dialects skip the schema, the code-twin check and the branch prefix, and go straight
    // to the dictionary query.
    if (dialect == ::engine::Dialect::SQLite || dialect == ::engine::Dialect::PostgreSQL) {
        const QString folder = schemaFolder_.isEmpty() ? findSchemaFolder(workingFolder_) : schemaFolder_;
        if (folder.isEmpty())
            return refuse(QStringLiteral("Mapa sheme baze podataka (data/schema) nije pronađena."));
        // A database that already holds every change of the folder is not written to: the change
        // files are read and applied only when the folder names a version above the stored one.
        QString why;
        const auto latest = ::engine::Schema::folderVersion(folder);
        ::engine::Schema schema;
        // Without a readable folder version isCurrent is not called and loading is tried anyway. A
        // failed load keeps migrate from running, and `why` then holds the reason of the step that
        // failed.
        if ((!latest || !::engine::Schema::isCurrent(conn_, *latest))
            && (!schema.loadFolder(folder, &why) || !schema.migrate(conn_, &why)))
            return refuse(base::withDetail(QStringLiteral("Bazu podataka \"%1\" nije moguće pripremiti.").arg(caption), why));
        // Codes held twice or blank keep their code list's unique index back: said at every
        // start until they are mended.
        const auto twins = ::engine::Schema::deferredIndexes(conn_, &why);
        // An empty optional means the check itself failed and stops the connection; a filled list
        // only shows a notice, and the connection goes on.
        if (!twins)
            return refuse(base::withDetail(QStringLiteral("Bazu podataka \"%1\" nije moguće pripremiti.").arg(caption), why));
        if (!twins->empty()) base::messageBox(codeTwinsNotice(caption, *twins), kExclamationIcon, QStringLiteral("NCTS"));
        // The administrator's setting names the branch whose keys this database makes.
        QString prefix = branchPrefix_ ? *branchPrefix_ : QString();
        // A prefix given by the caller wins even when it is empty; the setting is read only if
        // none was given.
        if (!branchPrefix_ && !QCoreApplication::organizationName().isEmpty())
            prefix = QSettings().value(QStringLiteral("Database/branchPrefix")).toString();
        prefix = prefix.trimmed();
        // A prefix that is blank after trimming is not passed on, and the connection is used
        // without one.
        if (!prefix.isEmpty() && !conn_.setBranchPrefix(prefix))
            return refuse(base::withDetail(
                QStringLiteral("Oznaku poslovnice \"%1\" nije moguće dati bazi podataka \"%2\".").arg(prefix, caption),
                conn_.lastError()));
    }
    // The dictionary's columns, without rows; the field-property readers fill the cursor.
    const QString sql = base::removesuitedatabase(
        base::RemoveChr13(QStringLiteral("select * from datadictionary where 0=1"), dialect));
    // The condition is never true, so the query yields only the field list, and it also proves
    // that the table can be read.
    const auto dictionary = conn_.query(sql);
    if (!dictionary)
        return refuse(base::withDetail(QStringLiteral("Rječnik podataka baze \"%1\" nije čitljiv.").arg(caption), conn_.lastError()));
    // Uses the same alias under which DataDictionary::GetObjProp leaves its result, so the cursor
    // exists before the first read.
    session_.create(QStringLiteral("ca__datadictionary"), dictionary->fields);
    return true;
}

void db::DisConnect()
{
    // Applies only while the settings still name this connection, so those of another session that
    // connected later are left alone.
    if (base::oappset().connection == &conn_) base::appset();
    // The cursors are closed before the connection they were filled from.
    session_.closeAll();
    conn_.close();
    connected = false;
}

} // namespace shell
