#pragma once

#include "engine/fielddef.h"

#include <QString>

#include <optional>
#include <vector>

namespace shell {

// The data-source list "sectordata.xml" in the working folder: one row per application
// database the installation can reach, as element-centric XML with an inline schema (row
// element `sectordata`; the root element's name is not read).

/// One data source of the list.
struct DataSourceRow {
    QString opis;     ///< caption shown in the chooser
    QString drajver;  ///< native database path, or an ODBC connection text with <<cUID>>/<<cPWD>>
    int dvisible = 0; ///< 1: offered in the chooser; anything else hides the row
};

/// The file name of the list.
QString sectorDataFileName();
/// The columns of the list: opis C(100), drajver C(200), dvisible I.
std::vector<engine::FieldDef> sectorDataFields();

/// The two sample rows: "Baza UBX" on the native database "data.db" in the working folder,
/// and "Baza SQL", an ODBC text for a SQL Server database "Dunvoris" on `server` (server and
/// instance) with the workstation id `workstation` and the user and password placeholders.
std::vector<DataSourceRow> sampleSectorRows(const QString &server, const QString &workstation);

/// Writes the list (UTF-8); the file is replaced only once it is written whole.
bool writeSectorData(const QString &path, const std::vector<DataSourceRow> &rows, QString *error = nullptr);
/// Reads every row of a list file, in file order.
std::optional<std::vector<DataSourceRow>> readSectorData(const QString &path, QString *error = nullptr);

/// The rows a chooser offers: those with `dvisible` 1, in file order, caption and data-source
/// text without surrounding blanks.
std::vector<DataSourceRow> offeredRows(const std::vector<DataSourceRow> &rows);

/// The data sources to choose from: the list of the working folder, first written with the
/// sample rows when it is missing (server and workstation from the installation settings
/// "ODBC/server" and "ODBC/workstation", by default "(local)" and the host name).
std::optional<std::vector<DataSourceRow>> offeredDataSources(const QString &workingFolder, QString *error = nullptr);

} // namespace shell
