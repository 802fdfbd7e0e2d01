// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QRect>
#include <QStringList>

/// One monitor with its full bounds (not the work area), in virtual-desktop pixels.
class TMonitor {
public:
    TMonitor() = default;
    TMonitor(int monitorNum, const QRect &bounds, const QRect &workArea, bool primary)
        : m_num(monitorNum), m_bounds(bounds), m_workArea(workArea), m_primary(primary) {}

    int MonitorNum() const { return m_num; }
    int Left() const { return m_bounds.left(); }
    int Top() const { return m_bounds.top(); }
    int Width() const { return m_bounds.width(); }
    int Height() const { return m_bounds.height(); }
    QRect BoundsRect() const { return m_bounds; }
    QRect WorkareaRect() const { return m_workArea; }
    bool Primary() const { return m_primary; }

private:
    int m_num = 0;
    QRect m_bounds;
    QRect m_workArea;
    bool m_primary = false;
};

/// The framework's screen object. Every call reads the system afresh: nothing is held from
/// one use to the next, so a changed resolution shows at the next reading.
class TScreen {
public:
    /// Monitors in the system's order (the order Qt lists its screens); 0 without a GUI.
    int MonitorCount() const;
    /// The monitor at `index`; raises EListError "List index out of bounds (%d)" outside the list.
    TMonitor Monitors(int index) const;
    /// The installed font families, sorted.
    QStringList Fonts() const;
    /// The screen's logical pixels per inch.
    int PixelsPerInch() const;
};

/// The one screen object.
TScreen &Screen();

/// Tests replace the monitors by these bounds (the first is primary); empty restores the system's.
void SetMonitorsForTesting(const QList<QRect> &bounds);
/// Tests replace the installed families; empty restores the system's.
void SetFontFamiliesForTesting(const QStringList &families);
