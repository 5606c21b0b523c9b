#pragma once

#include "forms/formproperties.h"
#include "forms/standardform.h"

#include "reportjob.h"

#include "engine/lifetime.h"

#include <QPointer>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace printing {

/// The visible columns, in their shown order, of the list grid over `alias` of a first-generation
/// window (a formset or a form); false when the window has no grid over it.
bool shownListColumns(QObject *caller, const QString &alias, std::vector<ShownColumn> &columns);
/// The columns as one text (a line per column), as the report engine takes them, and back.
QString encodeListColumns(const std::vector<ShownColumn> &columns);
std::vector<ShownColumn> decodeListColumns(const QString &text);

/// The "Ispis" command of the print manager: it holds the report engine of the form being
/// printed as its linked object (`oLinkedObject`) while the engine lives.
class PrintCommand : public QObject, public forms::PropertyOwner {
    Q_OBJECT
public:
    explicit PrintCommand(QObject *parent = nullptr);
    forms::Properties &properties() override { return props_; }

private:
    forms::Properties props_;
};

/// The print manager of the first-generation windows (`xfrmstdprint`, caption "Ispis obrazaca"),
/// runnable without a window. Opened by F2 with the calling window as `Caller_ID` and its
/// print-form ids in `cObrasci`, it works in the caller's data session: it opens `obrasci`,
/// `obl_obr` and `prn_path` there and lists the forms in the cursor `printman_obr` (ticked, title,
/// copies). `printdocs` ("Ispis") goes through the ticked rows: the caller's `openprintdata`, the
/// workstation's `prn_path` row (owner type "M"), the report engine with its layout, printer and
/// copies (or the preview), then the caller's `closeprintdata`. A form without a row for the
/// workstation gets one stored at once, is not printed this time, and the user is told.
class xfrmstdprint : public forms::StandardForm {
    Q_OBJECT
public:
    explicit xfrmstdprint(QObject *parent = nullptr);
    ~xfrmstdprint() override;

    /// Opens the print tables and the empty list in the caller's session, then fills the list.
    void initsect2() override;

    /// The print loop of "Ispis"; refuses (false) while it runs already. True otherwise.
    bool printdocs();
    /// Whether the print loop runs now (the "Ispis" button is disabled meanwhile).
    bool printing() const { return printing_; }
    /// "Pregled prije ispisa": preview every form of a run instead of printing it.
    bool lpreviewdoc() const;
    void setLpreviewdoc(bool on);

    /// Fills the list again from `cObrasci` (ids split at ";", trimmed, each listed with the
    /// first `obrasci` row of its id; unknown ids left out, a repeated id listed twice).
    void filllist();
    /// The data session the manager works in: the caller's; null once the caller has gone.
    engine::DataSession *workSession() const;
    /// The list of print forms (`printman_obr`); null when it is not open.
    engine::Cursor *list() const;
    /// The "Ispis" command that holds the report engine while it prints.
    PrintCommand *printCommand() const { return command_; }

    /// "Izlaz": gives the caller back its print task and slot, closes what the manager opened
    /// in the caller's session and ends the manager.
    void close();

    /// The list's alias.
    static const QString &listAlias();

private:
    bool callerOpen(const QString &id);
    void callerClose(const QString &id);
    /// The workstation's settings row of a form in `prn_path` (0: none).
    int settingsRow(const QString &id) const;
    /// Appends and stores the workstation's row for a form; false (said) when the store fails.
    bool addSettingsRow(const QString &id, const QString &title);
    void printForm(int settings, int copies, const QString &dataenv);
    QString callerCaption() const;
    void giveBackCaller();
    void closeTables();

    QPointer<QObject> caller_;
    engine::Watch<engine::DataSession> callerSession_;
    PrintCommand *command_;
    bool printing_ = false;
    bool tablesOpen_ = false;
};

} // namespace printing
