/*
 * Turns a key and its modifiers into the form's action through a stateless table; unlisted keys
 * stay with the control.
 */
#include "formkeys.h"

namespace forms {

FormKey formKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift+F5 gives Inherited, not Lookup; other modifier flags, such as the keypad's, change
    // nothing.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return FormKey::Inherited;
    switch (key) {
    case Qt::Key_F2: return FormKey::Print;
    case Qt::Key_F3:
    case Qt::Key_F6:
    case Qt::Key_F9: return FormKey::Nothing;
    case Qt::Key_F4: return FormKey::Template;
    case Qt::Key_F5: return FormKey::Lookup;
    case Qt::Key_F7: return FormKey::Search;
    case Qt::Key_F8: return FormKey::FindNext;
    case Qt::Key_Escape: return FormKey::Escape;
    default: return FormKey::Inherited;
    }
}

} // namespace forms
