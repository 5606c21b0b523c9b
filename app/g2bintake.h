#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

namespace ncts {

/// Module, factory class and task of the customs message exchange that take in the G2B
/// documents. The exchange registers its factory in the ClassRegistry when it is linked in;
/// until then an intake pass does nothing and says nothing.
inline constexpr char kG2bModule[] = "g2bmsg";
inline constexpr char kG2bFactory[] = "factory";
inline constexpr char kG2bIntakeTask[] = "G2BTODB";

/// The data component of `g2bmsg` (owned by the caller), or nullptr when the exchange has not
/// registered its factory.
QObject *makeG2bDataComponent();

/// One intake pass: a fresh data component of `g2bmsg` runs its task "G2BTODB" and is let go.
/// Without the exchange nothing happens. Whether the task found anything is not used.
void runG2bIntake();

/// The 60-second checker: a timer on the main thread that, while enabled, runs an intake pass
/// on its own data component (made when the checker is created) on every tick.
class G2bChecker : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 60000;

    explicit G2bChecker(QObject *parent = nullptr);
    ~G2bChecker() override;

    /// Starts or stops the ticks.
    void setEnabled(bool enabled);
    bool isEnabled() const { return timer_.isActive(); }
    int interval() const { return timer_.interval(); }
    /// What a tick does: the task "G2BTODB" of the checker's component, when there is one.
    void tick();

private:
    QTimer timer_;
    std::unique_ptr<QObject> component_;
};

} // namespace ncts
