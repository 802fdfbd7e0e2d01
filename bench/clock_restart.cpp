// SPDX-License-Identifier: MIT
// The clock's restart - message, both size searches, the row layout, the tick - timed on one
// big offscreen monitor per run, after the font database is loaded:
//   clock_restart [WIDTHxHEIGHT...]   (default 3840x2160 7680x4320)
// Each size runs in a process of its own, since the offscreen platform's monitors are fixed
// at start. The peer is the same restart with a measuring surface that builds a QFont and
// QFontMetrics for every extent it is asked. The repaint that follows a restart (the labels'
// images built anew) is timed apart: it is not part of the restart.
#include "clock/Form_Clock.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/labels.h"
#include "platform/qt_font.h"
#include "settings/vaksys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kGoalMilliseconds = 10;
constexpr int kRepeats = 40;

class PerSizeMeasurer : public TextMeasurer {
public:
    QSize Extent(const TFont &font, const QString &text) override
    {
        const QFontMetricsF metrics(ToQFont(font));
        return QSize(int(std::ceil(metrics.horizontalAdvance(text))), int(std::ceil(metrics.height())));
    }
};

struct Figures {
    double median = 0;
    double worst = 0;
};

Figures Time(const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return Figures{times[times.size() / 2], times.back()};
}

// One monitor, in this process.
int RunOne(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InitializeSettingsStore();
    AppConfig->ShowSeconds = true;
    AppConfig->Use24Hour = false;
    AppConfig->DisableScreenSaver = false;
    Application->Initialize();
    QFontDatabase::families(); // the font database loaded, as after the first start

    TfrmClock *clock = TForm::Create<TfrmClock>(nullptr);
    clock->show(); // its showing runs the first restart
    QCoreApplication::processEvents();
    clock->repaint();

    const auto fitAndLayOut = [clock] {
        clock->FitFontSizes();
        clock->ArrangeLabels();
    };
    const Figures layer = Time(fitAndLayOut);
    const Figures paint = Time([clock] { clock->actRestartExecute(); });
    PerSizeMeasurer perSize;
    SetTextMeasurerForTesting(&perSize);
    const Figures peer = Time(fitAndLayOut);
    SetTextMeasurerForTesting(nullptr);

    const QRect monitor = clock->geometry();
    std::printf("%dx%d  restart %6.2f ms (max %6.2f)  peer %6.2f ms  ratio %.4f  goal %.0f ms: %s"
                "   whole action with its paint %6.1f ms  digits %d pt\n",
                monitor.width(), monitor.height(), layer.median, layer.worst, peer.median, layer.median / peer.median,
                kGoalMilliseconds, layer.median <= kGoalMilliseconds ? "met" : "MISSED", paint.median,
                clock->lblHours->Font().Size());
    clock->Close();
    delete clock;
    FinalizeSettingsStore();
    return 0;
}

// Runs this program once per monitor size on an offscreen screen of that size.
int RunAll(int argc, char *argv[], const QStringList &sizes)
{
    QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    for (const QString &size : sizes) {
        const QStringList parts = size.split(QLatin1Char('x'));
        if (parts.size() != 2) {
            std::fprintf(stderr, "clock_restart: %s is not WIDTHxHEIGHT\n", qPrintable(size));
            return 2;
        }
        const QString config = dir.filePath(size + QStringLiteral(".json"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QStringLiteral("{\"synchronousWindowSystemEvents\":false,\"windowFrameMargins\":false,"
                                  "\"screens\":[{\"name\":\"monitor\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                                  "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                       .arg(parts[0], parts[1])
                       .toUtf8());
        file.close();
        QProcess one;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        one.setProcessEnvironment(env);
        one.setProcessChannelMode(QProcess::ForwardedChannels);
        one.start(program, {QStringLiteral("--one")});
        if (!one.waitForFinished(120000) || one.exitCode() != 0)
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--one") == 0)
        return RunOne(argc, argv);
    QStringList sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]);
    if (sizes.isEmpty())
        sizes = {QStringLiteral("3840x2160"), QStringLiteral("7680x4320")};
    return RunAll(argc, argv, sizes);
}
