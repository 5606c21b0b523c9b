#pragma once

#include "shell/sectordata.h"

#include <QDialog>

#include <optional>
#include <vector>

class QListWidget;
class QPushButton;

namespace ncts {

/// The data-source chooser `sector`: a modal, always-on-top window centred on the main window
/// with the list of offered data sources and an OK button. Made, it sets the main window's
/// caption to "NCTS [" + the first offered caption + "]"; the caption does not follow the
/// selection. Esc and the close box close it without a choice.
class SectorWindow : public QDialog {
    Q_OBJECT
public:
    SectorWindow(std::vector<shell::DataSourceRow> rows, QWidget *mainWindow);

    /// The main window caption while the chooser is up.
    static QString chooserCaption(const std::vector<shell::DataSourceRow> &rows);

    /// The row chosen with OK; nullopt until then, and when the list is empty.
    const std::optional<shell::DataSourceRow> &choice() const { return choice_; }

    QListWidget *list() const { return list_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }

    /// Runs the chooser modally over `mainWindow` and returns the chosen row (nullopt: none).
    static std::optional<shell::DataSourceRow> choose(const std::vector<shell::DataSourceRow> &rows,
                                                      QWidget *mainWindow);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void acceptChoice();

    std::vector<shell::DataSourceRow> rows_;
    std::optional<shell::DataSourceRow> choice_;
    QListWidget *list_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

} // namespace ncts
