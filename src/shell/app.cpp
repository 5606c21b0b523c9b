#include "app.h"

#include "errorreportwindow.h"

#include "engine/runtimeerror.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>

namespace shell {

namespace {

QString loginUser()
{
    for (const char *name : {"USER", "LOGNAME", "USERNAME"}) {
        const QString user = qEnvironmentVariable(name);
        if (!user.isEmpty()) return user;
    }
    return QString();
}

QString right(long long n, int width) { return QString::number(n).rightJustified(width); }

} // namespace

// --- app ----------------------------------------------------------------------------------

QString app::networkName()
{
    if (!QCoreApplication::organizationName().isEmpty()) {
        const QString configured = QSettings().value(QStringLiteral("Workstation/networkName")).toString();
        if (!configured.isEmpty()) return configured;
    }
    return QSysInfo::machineHostName() + QLatin1Char('#') + loginUser();
}

void app::readini() { readini(networkName()); }

void app::readini(const QString &name)
{
    ccurrentusername.clear();
    ccurrentuserid.clear();
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    if (hash < 0) {
        clocalmachineid = QStringLiteral("LOCAL");
        return;
    }
    clocalmachineid = name.left(hash).trimmed();
    ccurrentuserid = name.mid(hash + 1).trimmed();
}

// --- env ----------------------------------------------------------------------------------

engine::SessionSettings env::programSettings()
{
    engine::SessionSettings s;
    s.decimalPoint = QLatin1Char(',');
    s.thousandsSeparator = QLatin1Char('.');
    s.dateFormat = QStringLiteral("dd.MM.yyyy");
    s.deletedHidden = true;
    s.exact = engine::Exactness::Off;
    s.exclusiveUse = false;
    return s;
}

void env::applyTo(engine::DataSession &session) { session.settings() = programSettings(); }

void env::dosets()
{
    engine::setRuntimeErrorHandler([](const QString &message) { olib().usererror(errorReportFromMessage(message)); });
    applyTo(engine::DataSession::defaultSession());
}

// --- lib ----------------------------------------------------------------------------------

QString usererrorText(const ErrorReport &e)
{
    return QStringList{QStringLiteral("This system needs improvement"),
                       QStringLiteral(" in line ") + right(e.line, 10),
                       QStringLiteral(" of ") + e.program,
                       QStringLiteral(" that said ") + e.statement,
                       QStringLiteral(" because ") + e.message,
                       QStringLiteral(" and the secret code is ") + right(e.number, 10)}
        .join(QLatin1Char('\r'));
}

QString callStackText(const ErrorReport &e)
{
    QString out;
    int level = 0;
    for (const ErrorReport::Level &l : e.callStack) {
        ++level;
        out += right(level, 3) + QStringLiteral("=>");
        const QStringList items{QString::number(level), l.program,           l.module,
                                l.sourceFile,           QString::number(l.line), l.sourceLine};
        for (int i = 0; i < items.size(); ++i)
            out += QStringLiteral("   =>") + QString::number(i + 1) + QLatin1Char(' ') + items[i] + QLatin1Char('\r');
    }
    return out;
}

ErrorReport errorReportFromMessage(const QString &message)
{
    static const QRegularExpression numbered(QStringLiteral(R"(^\s*(\d{1,9})\s*:)"));
    ErrorReport e;
    e.message = message;
    if (const auto m = numbered.match(message); m.hasMatch()) e.number = m.captured(1).toInt();
    return e;
}

bool lib::usererror(const ErrorReport &error)
{
    const QString text = usererrorText(error) + QLatin1Char('\r') + callStackText(error);
    if (presenter_) presenter_(text);
    else ErrorReportWindow::showReport(text);
    return true;
}

// --- the run's objects --------------------------------------------------------------------

app &oapp()
{
    static app instance;
    return instance;
}

env &oenv()
{
    static env instance;
    return instance;
}

lib &olib()
{
    static lib instance;
    return instance;
}

} // namespace shell
