#pragma once

#include <QString>

class QWidget;

namespace forms {

/// What the user reads beside a box: the text of the nearest label at its left on the same
/// row, without its access-key mark and colon; empty when there is none.
QString labelBeside(const QWidget *box);

} // namespace forms
