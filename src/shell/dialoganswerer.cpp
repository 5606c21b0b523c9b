#include "dialoganswerer.h"

#include <utility>

namespace shell {

namespace {
DialogAnswerer &installed()
{
    static DialogAnswerer answerer;
    return answerer;
}
} // namespace

DialogAnswerer setDialogAnswerer(DialogAnswerer answerer)
{
    return std::exchange(installed(), std::move(answerer));
}

const DialogAnswerer &dialogAnswerer()
{
    return installed();
}

} // namespace shell
