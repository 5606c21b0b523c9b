#pragma once

#include "engine/datasession.h"
#include "engine/lifetime.h"

#include "dataentrybox.h"

#include <QString>

namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace forms {

/// What an incremental search box shows after a step: its value, the caret and the length of
/// the selection after the caret.
struct SearchBoxText {
    QString value;
    int caret = 0;
    int selLength = 0;
};

/// The search behind the incremental search box (`xtxtsearch`): the typed beginning of a value
/// is completed from the first row of an alias whose field begins with it (or from a seek in
/// an index tag), and the alias stands on that row; nothing found leaves the alias past its
/// last row.
class IncrementalSearch {
public:
    void setSession(engine::DataSession *session) { session_ = session; }
    QString calias;
    QString cfield;
    QString ctag;

    /// One step after the user changed the text: `caret` is the caret after the change and
    /// `lastKey` the key code that changed it.
    SearchBoxText handlekey(const QString &value, int caret, int lastKey);
    /// The value of the alias's current row, the caret kept and the rest selected.
    SearchBoxText synchronize(int caret) const;

private:
    engine::Cursor *cursor() const;
    QString fieldText(const engine::Cursor &c) const;

    engine::Watch<engine::DataSession> session_;
};

/// The incremental search text box (`xtxtsearch`): as the user types, the value is completed
/// from `calias`.`cfield`, the completed part stays selected so that the next key replaces it,
/// and the other controls of its container are refreshed to follow the alias. Refreshing the
/// box makes it show the alias's current row. Typing alone marks nothing changed; the values
/// the box sets itself are changes made by code.
class IncrementalSearchBox : public DataEntryBox {
    Q_OBJECT
public:
    explicit IncrementalSearchBox(QWidget *parent = nullptr);

    IncrementalSearch &search() { return search_; }
    /// Refresh the sibling controls after each search (default true).
    bool lrefreshparent = true;

public slots:
    /// Follows the alias's current row (the box's refresh).
    void refresh();
    /// Refreshes every other control of the box's container that has a refresh operation.
    void refreshparent();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void interactiveChange();
    void display(const SearchBoxText &text, bool byCode = true);
    engine::DataSession &session();

    IncrementalSearch search_;
    int lastKey_ = 0;
};

} // namespace forms
