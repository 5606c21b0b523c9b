#pragma once

#include <memory>

class QThread;

namespace ncts {

/// Looks up the window font of the program on a worker thread while the start-up goes on: the
/// platform's font configuration, its list of installed fonts and the font chosen for the window
/// font's request are read once per process and kept for every thread, so the first text the
/// main window measures finds them read. The object waits for the worker when it goes.
class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();

    FontWarmup(const FontWarmup &) = delete;
    FontWarmup &operator=(const FontWarmup &) = delete;

private:
    std::unique_ptr<QThread> thread_;
};

} // namespace ncts
