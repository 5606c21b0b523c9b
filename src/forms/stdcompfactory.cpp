/*
 * Accepts every component id, creates nothing and always reports success.
 */
#include "stdcompfactory.h"

namespace forms {

bool StdCompFactory::create(const QString &) { return true; }

} // namespace forms
