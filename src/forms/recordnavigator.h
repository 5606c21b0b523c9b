#pragma once

#include "stdcommandbutton.h"
#include "stdcontrols.h"

#include "engine/value.h"

#include <QString>

namespace forms {

class RecordNavigator;

/// A button of the record navigator: its click moves the table to its target.
class RecordNavigatorButton : public StdCommandButton {
    Q_OBJECT
public:
    RecordNavigatorButton(const QString &target, RecordNavigator *navigator);
    bool onclick() override;

private:
    QString target_;
    RecordNavigator *navigator_;
};

/// The record navigator (`xcntstdnav`): buttons First, Prev, Next and Last that move the table
/// selected in the window's data session, enable only the buttons that lead somewhere from the
/// new position, and refresh the window.
class RecordNavigator : public StdContainer {
    Q_OBJECT
public:
    explicit RecordNavigator(QWidget *parent = nullptr);

    StdCommandButton *cmdFirst() const { return first_; }
    StdCommandButton *cmdPrev() const { return prev_; }
    StdCommandButton *cmdNext() const { return next_; }
    StdCommandButton *cmdLast() const { return last_; }

    /// Moves to "FIRST", "PREV", "NEXT" or "LAST" (trimmed, any case); false for another
    /// target or when no table is selected, with nothing moved.
    bool navigate(const QString &target);
    /// Enables the buttons for a position: "FIRST", "MID", "LAST" (trimmed, any case) or 1, 2,
    /// 3. False for another text (after enabling all) or another value (nothing changed).
    bool setbuttons(const engine::Value &position);

public slots:
    /// Refreshes the window: its standard form's refresh where it has one.
    void refreshparent();

private:
    StdCommandButton *first_;
    StdCommandButton *prev_;
    StdCommandButton *next_;
    StdCommandButton *last_;
};

} // namespace forms
