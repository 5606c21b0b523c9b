#pragma once

#include <Qt>

namespace forms {

/// What a key does on a standard form, which sees every key before its controls.
enum class FormKey {
    Inherited, ///< not the form's: the control handles it
    Nothing,   ///< the form's, and it does nothing (F3, F6, F9)
    Print,     ///< F2: print the window's print forms
    Template,  ///< F4: the template hook
    Lookup,    ///< F5: the lookup of the active control
    Search,    ///< F7: the search dialog over the active grid
    FindNext,  ///< F8: the next match
    Escape,    ///< Esc: hides the search box when it is the active control
};

/// The form's meaning of a key; function keys count only without Shift, Ctrl and Alt.
FormKey formKeyAction(int key, Qt::KeyboardModifiers modifiers);

} // namespace forms
