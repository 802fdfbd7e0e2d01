// SPDX-License-Identifier: MIT
// How soon after the system clock's change of second the clock paints the new seconds:
//   clock_latency [SECONDS]   (default 60; QT_QPA_PLATFORM picks offscreen or xcb)
// Hosts the clock window with seconds shown and watches the paint events of its seconds
// label; each paint that shows a new caption is one sample, its offset the milliseconds
// since the second it shows began. Prints the median and the largest offset against the
// 20 ms goal and every second that was skipped.
#include "clock/Form_Clock.h"
#include "platform/application.h"
#include "platform/labels.h"
#include "settings/vaksys.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 kGoalMilliseconds = 20;

struct Sample {
    qint64 offset = 0; // after the start of the second shown; negative: painted early
    int shown = 0;
};

class SecondsWatcher : public QObject {
public:
    explicit SecondsWatcher(TRzLabel *label) : m_label(label) { label->installEventFilter(this); }

    std::vector<Sample> samples;
    int skipped = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
            Record(QDateTime::currentMSecsSinceEpoch());
        return false;
    }

private:
    void Record(qint64 now)
    {
        bool ok = false;
        const int shown = m_label->Caption().toInt(&ok);
        if (!ok || shown == m_last)
            return;
        if (m_last >= 0 && shown != (m_last + 1) % 60)
            skipped += (shown - m_last + 59) % 60;
        m_last = shown;
        const int systemSecond = QDateTime::fromMSecsSinceEpoch(now).time().second();
        qint64 offset = now % 1000;
        if ((systemSecond - shown + 60) % 60 == 1)
            offset += 1000; // shown a second late
        else if ((shown - systemSecond + 60) % 60 == 1)
            offset -= 1000; // shown before the system's second changed
        samples.push_back(Sample{offset, shown});
    }

    TRzLabel *m_label;
    int m_last = -1;
};

void Report(std::vector<Sample> samples, int skipped)
{
    if (samples.size() < 2) {
        std::printf("no seconds were painted\n");
        return;
    }
    // The first paint is the window's first frame, not a tick.
    samples.erase(samples.begin());
    std::vector<qint64> offsets;
    for (const Sample &sample : samples)
        offsets.push_back(sample.offset);
    std::sort(offsets.begin(), offsets.end());
    const qint64 median = offsets[offsets.size() / 2];
    const qint64 worst = offsets.back();
    const qint64 p95 = offsets[std::min(offsets.size() - 1, offsets.size() * 95 / 100)];
    std::printf("seconds painted      %zu\n", offsets.size());
    std::printf("offset after change  min %lld  median %lld  p95 %lld  max %lld ms\n", (long long)offsets.front(),
                (long long)median, (long long)p95, (long long)worst);
    std::printf("painted early        %lld\n",
                (long long)std::count_if(offsets.begin(), offsets.end(), [](qint64 o) { return o < 0; }));
    std::printf("seconds skipped      %d\n", skipped);
    std::printf("goal                 max <= %lld ms, none skipped: %s\n", (long long)kGoalMilliseconds,
                worst <= kGoalMilliseconds && offsets.front() >= 0 && skipped == 0 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 60;
    InitializeSettingsStore();
    AppConfig->ShowSeconds = true;
    AppConfig->Use24Hour = true;
    AppConfig->DisableScreenSaver = false;
    Application->Initialize();

    TfrmClock *clock = TForm::Create<TfrmClock>(nullptr);
    SecondsWatcher watcher(clock->lblSeconds);
    QTimer::singleShot(seconds * 1000, clock, &TfrmClock::Close);
    std::printf("platform             %s, %d s\n", qPrintable(QGuiApplication::platformName()), seconds);
    clock->ShowModal();
    Report(watcher.samples, watcher.skipped);
    delete clock;
    FinalizeSettingsStore();
    return 0;
}
