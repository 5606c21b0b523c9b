#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace printing {

// The printer environment of a layout's header: lines of a key, "=" and a value (DEVICE,
// COPIES, OUTPUT, ORIENTATION, PAPERSIZE, DEFAULTSOURCE and any other), patched in memory before
// every print so that the layout file itself is only ever read.

/// The environment text split into lines (CR LF, LF or CR), each trimmed; empty lines kept.
QStringList environmentLines(const QString &text);
/// The lines that contain "=", each followed by CR LF, as the header stores them.
QString environmentText(const QStringList &lines);

/// The report engine's patch: lays each `overlay` line (trimmed, holding "=") over the lines
/// (replacing the first line that begins with its key up to and including the first "=", letter
/// case as written, else appended), then "DEVICE=" + printer, "COPIES=" + the larger of copies
/// and 1 (each replacing the first line that begins so, else appended), drops the first
/// "OUTPUT=" line and every line without "=".
QStringList patchEnvironment(const QStringList &lines, const QString &overlay, const QString &printer, int copies);

/// The printer-choice dialog's environment: exactly ORIENTATION, PAPERSIZE, COPIES and
/// DEFAULTSOURCE, in this order.
QStringList choiceEnvironment(int orientation, int paperSize, int copies, int defaultSource);

/// The settings a header names, for preselection; a key no line names stays unset.
struct EnvironmentPreset {
    std::optional<QString> device;
    std::optional<int> orientation;
    std::optional<int> paperSize;
    std::optional<int> copies;
    std::optional<int> defaultSource;
};

/// Reads a header for the printer-choice dialog: for each line, upper-cased, the first of DEVICE,
/// ORIENTATION, PAPERSIZE, COPIES, DEFAULTSOURCE that it contains decides what the text after "="
/// gives (numbers as whole numbers).
EnvironmentPreset readPreset(const QStringList &lines);

/// The value of the first line that begins with `key` + "=" (letter case ignored).
std::optional<QString> environmentValue(const QStringList &lines, const QString &key);

} // namespace printing
