#include "app/desktop/startup_timing.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#ifdef __linux__
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#endif

namespace {

Q_LOGGING_CATEGORY(startupLog, "qoru.startup", QtInfoMsg)

#ifdef __linux__
double bootClockMs() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// When the kernel started this process, in CLOCK_BOOTTIME milliseconds, so that the time
// spent loading libraries and running static initialisers before main is counted too.
// Field 22 of /proc/self/stat, in clock ticks; the command name before it may hold
// spaces, so fields are counted from its closing parenthesis.
double processStartMs() {
    std::ifstream statFile("/proc/self/stat");
    std::string line;
    std::getline(statFile, line);
    const auto afterName = line.rfind(')');
    if (afterName == std::string::npos) {
        return bootClockMs();
    }
    std::istringstream fields(line.substr(afterName + 2));
    std::string field;
    constexpr int kStartTimeField = 22;
    constexpr int kFirstFieldAfterName = 3;
    for (int index = kFirstFieldAfterName; index <= kStartTimeField && fields >> field; ++index) {
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!fields || ticksPerSecond <= 0) {
        return bootClockMs();
    }
    return std::stod(field) * 1000.0 / static_cast<double>(ticksPerSecond);
}

double msSinceProcessStart() {
    static const double startMs = processStartMs();
    return bootClockMs() - startMs;
}
#else
// Elsewhere the clock starts with the program's static initialisers, close to its start.
const QElapsedTimer& processTimer() {
    static const QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer;
}
[[maybe_unused]] const QElapsedTimer& startedEarly = processTimer();

double msSinceProcessStart() {
    return static_cast<double>(processTimer().nsecsElapsed()) / 1e6;
}
#endif

} // namespace

void reportStartupTiming(const QQmlApplicationEngine& engine) {
    if (!startupLog().isDebugEnabled() || engine.rootObjects().isEmpty()) {
        return;
    }
    msSinceProcessStart(); // read the start time now, while the process is young

    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (window == nullptr) {
        return;
    }
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = QObject::connect(window, &QQuickWindow::frameSwapped, window, [firstFrame] {
        QObject::disconnect(*firstFrame);
        qCDebug(startupLog, "first frame %.1f", msSinceProcessStart());
    });

    // The list view's model is reset once the stored list has arrived.
    auto* list = window->findChild<QQuickItem*>(QStringLiteral("codeList"));
    auto* model = list != nullptr
                      ? qobject_cast<QAbstractItemModel*>(list->property("model").value<QObject*>())
                      : nullptr;
    if (model == nullptr) {
        qCDebug(startupLog, "list shown: no account list found");
        return;
    }
    auto listShown = std::make_shared<QMetaObject::Connection>();
    *listShown =
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [listShown, model] {
            QObject::disconnect(*listShown);
            qCDebug(startupLog, "list shown %.1f (%d accounts)", msSinceProcessStart(),
                    model->rowCount());
        });
}
