#pragma once

class QWidget;

namespace component {

/// Shows a component's window where the program keeps its document windows: a window not yet
/// placed goes into the main window's work area (the shell's document host), where the
/// shut-down rule counts it; a placed one is shown again, brought to the front and made the
/// active one. A minimized window comes back as it was. Without a document host (a window of
/// its own) it is shown, raised and activated; so is a modal window (a dialog), which stays
/// above the work area.
void showcomponentwindow(QWidget *window);

/// Hides a component's window (a lookup that handed its row back): in the work area its
/// sub-window goes with it, so it no longer counts as open.
void hidecomponentwindow(QWidget *window);

} // namespace component
