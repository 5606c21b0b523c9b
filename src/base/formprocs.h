#pragma once

#include <QString>

class QWidget;

namespace base {

/// Disables every member (direct child widget) of the container. On the first call for a form
/// the members' names and enabled states are remembered in the form's property `enablestatus`
/// (a list of [name, enabled] rows); later calls for that form only disable.
void returnenabledf(QWidget *container, QWidget *form);

/// Gives the members of the container named in the form's `enablestatus` their remembered
/// enabled states; nothing when the form has no such property. The property stays.
void restoreenabledf(QWidget *container, QWidget *form);

/// The path text + "." + the name of the container's first member in tab order (a direct child
/// that takes focus by Tab); empty when no member does.
QString GetFrstTabIndex(const QString &path, const QWidget *container);

/// Closes every open form, the last opened first; a form that refuses to close (its close event
/// ignored) stops this at once with false, leaving it and the forms opened before it open. Then
/// every form still shown is hidden, and after the exit timer has looked (1.5 seconds) the result
/// is true when no form other than `mainWindow` is still open.
bool ReleaseAllForms(QWidget *mainWindow = nullptr);

} // namespace base
