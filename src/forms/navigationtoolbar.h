#pragma once

#include "managedtoolbar.h"

#include <QString>

#include <vector>

namespace forms {

/// One member of the navigation toolbar: a button that sends a task to the active form, or a
/// separator (empty task).
struct NavigationButton {
    QString member;   ///< object name of the action
    QString picture;  ///< picture file name
    QString task;     ///< task sent to the active form; empty for a separator
    QString tooltip;  ///< what the button does and its key, in the user's words
    bool validateFirst = false; ///< the active control's validation runs before the task
    bool refreshAfter = false;  ///< the active form is refreshed after the task
};

/// The navigation toolbar (`xtbrstdmanagednav`) docked at the top of the main window: each
/// button hands its task to whatever standard form is active at the moment of the click.
class NavigationToolbar : public ManagedToolbar {
    Q_OBJECT
public:
    explicit NavigationToolbar(QWidget *parent = nullptr);

    /// The members in toolbar order.
    static const std::vector<NavigationButton> &buttons();
    /// Runs the click of the member named `member` (letter case ignored); unknown names and
    /// separators do nothing.
    void clickMember(const QString &member);

    /// The folder the button pictures are read from.
    static QString pictureFolder();
};

/// Registers the navigation toolbar in the class registry as `genclass.xtbrstdmanagednav`.
void registerNavigationToolbar();

} // namespace forms
