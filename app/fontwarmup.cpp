#include "fontwarmup.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QThread>

namespace ncts {

FontWarmup::FontWarmup()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return;
    // A font of the worker's own, made here: the application font's data is shared by the
    // widgets' fonts and is not to be touched by two threads at once.
    QFont font{QString()};
    font.fromString(QGuiApplication::font().toString());
    thread_.reset(QThread::create([font = std::move(font)] { (void)QFontMetrics(font).height(); }));
    thread_->start();
}

FontWarmup::~FontWarmup()
{
    if (thread_) thread_->wait();
}

} // namespace ncts
