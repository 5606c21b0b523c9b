#include "sectordata.h"

#include "engine/cursorxml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QSysInfo>

namespace shell {

using engine::Value;

namespace {

bool fail(QString *error, const QString &message)
{
    if (error) *error = message;
    return false;
}

engine::FieldDef field(const QString &name, engine::Type type, int width)
{
    engine::FieldDef f;
    f.name = name;
    f.type = type;
    f.width = width;
    return f;
}

/// An installation setting, or its default where the program keeps no settings (tests).
QString setting(const QString &key, const QString &fallback)
{
    if (QCoreApplication::organizationName().isEmpty()) return fallback;
    return QSettings().value(key, fallback).toString();
}

} // namespace

QString sectorDataFileName() { return QStringLiteral("sectordata.xml"); }

std::vector<engine::FieldDef> sectorDataFields()
{
    return {field(QStringLiteral("opis"), engine::Type::Character, 100),
            field(QStringLiteral("drajver"), engine::Type::Character, 200),
            field(QStringLiteral("dvisible"), engine::Type::Integer, engine::FieldDef::defaultWidth(engine::Type::Integer))};
}

std::vector<DataSourceRow> sampleSectorRows(const QString &server, const QString &workstation)
{
    const QStringList sql{QStringLiteral("DRIVER=SQL Server"), QStringLiteral("SERVER=") + server,
                          QStringLiteral("UID=<<cUID>>"),      QStringLiteral("PWD=<<cPWD>>"),
                          QStringLiteral("APP=UBX"),           QStringLiteral("WSID=") + workstation,
                          QStringLiteral("DATABASE=Dunvoris")};
    return {{QStringLiteral("Baza UBX"), QStringLiteral("data.db"), 1},
            {QStringLiteral("Baza SQL"), sql.join(QLatin1Char(';')), 1}};
}

bool writeSectorData(const QString &path, const std::vector<DataSourceRow> &rows, QString *error)
{
    const auto fields = sectorDataFields();
    std::vector<std::vector<Value>> values;
    for (const DataSourceRow &r : rows) {
        std::vector<Value> row;
        for (const auto &[f, v] : {std::pair{fields[0], Value::text(r.opis)}, std::pair{fields[1], Value::text(r.drajver)},
                                   std::pair{fields[2], Value::integer(r.dvisible)}}) {
            QString why;
            const auto fitted = engine::fitToField(f, v, &why);
            if (!fitted) return fail(error, why);
            row.push_back(*fitted);
        }
        values.push_back(std::move(row));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    file.write(engine::writeElementXml(fields, values, QStringLiteral("sectordata")).toUtf8());
    if (!file.commit()) return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return true;
}

std::optional<std::vector<DataSourceRow>> readSectorData(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QString why;
    const auto values = engine::readElementXmlInto(QString::fromUtf8(file.readAll()), sectorDataFields(), &why);
    if (!values) {
        fail(error, QStringLiteral("%1: %2").arg(path, why));
        return std::nullopt;
    }
    std::vector<DataSourceRow> rows;
    for (const auto &v : *values) rows.push_back({v[0].toText(), v[1].toText(), int(v[2].toInteger())});
    return rows;
}

std::vector<DataSourceRow> offeredRows(const std::vector<DataSourceRow> &rows)
{
    std::vector<DataSourceRow> offered;
    for (const DataSourceRow &r : rows)
        if (r.dvisible == 1) offered.push_back({engine::alltrim(r.opis), engine::alltrim(r.drajver), r.dvisible});
    return offered;
}

std::optional<std::vector<DataSourceRow>> offeredDataSources(const QString &workingFolder, QString *error)
{
    const QString path = QDir(workingFolder).filePath(sectorDataFileName());
    if (!QFile::exists(path)) {
        const auto samples = sampleSectorRows(setting(QStringLiteral("ODBC/server"), QStringLiteral("(local)")),
                                              setting(QStringLiteral("ODBC/workstation"), QSysInfo::machineHostName()));
        if (!writeSectorData(path, samples, error)) return std::nullopt;
    }
    const auto rows = readSectorData(path, error);
    if (!rows) return std::nullopt;
    return offeredRows(*rows);
}

} // namespace shell
