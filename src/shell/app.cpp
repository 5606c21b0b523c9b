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
    engine::setRuntimeErrorHandler([](const engine::RuntimeError &error) { olib().usererror(error); });
    applyTo(engine::DataSession::defaultSession());
}

// --- lib ----------------------------------------------------------------------------------

QString usererrorText(const engine::RuntimeError &e)
{
    static const QRegularExpression numbered(QStringLiteral(R"(^\s*(\d{1,9})\s*:)"));
    int number = e.number;
    if (number == 0)
        if (const auto m = numbered.match(e.message); m.hasMatch()) number = m.captured(1).toInt();
    const QString operation = !e.operation.isEmpty() ? e.operation : e.chain.isEmpty() ? QString() : e.chain.last();

    QStringList lines{QStringLiteral("Dogodila se greška u radu programa. Program radi dalje."), QString()};
    auto add = [&lines](const QString &caption, const QString &value) {
        if (!value.trimmed().isEmpty()) lines << caption.leftJustified(14) + value;
    };
    add(QStringLiteral("Operacija:"), operation);
    add(QStringLiteral("Objekt:"), e.object);
    add(QStringLiteral("Redak:"), e.line > 0 ? QString::number(e.line) : QString());
    add(QStringLiteral("Poruka:"), e.message);
    add(QStringLiteral("Detalj:"), e.detail);
    add(QStringLiteral("Broj greške:"), number != 0 ? QString::number(number) : QString());
    lines << QStringLiteral("Tijek poziva:");
    if (e.chain.isEmpty()) lines << QStringLiteral("  (nije poznat)");
    for (int i = 0; i < e.chain.size(); ++i) lines << QStringLiteral("  %1. %2").arg(i + 1).arg(e.chain[i]);
    return lines.join(QLatin1Char('\n'));
}

bool lib::usererror(const engine::RuntimeError &error)
{
    const QString text = usererrorText(error);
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
